#include "engine/data/JsonText.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;

// Builds the document from the parser's events. The library's own builder finds each new key by
// a linear search through the object's keys so far, which makes an object of n keys cost n²;
// here an object that grows past a few keys gets a hash index of its keys instead.
class DocumentBuilder {
  public:
    DocumentBuilder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(Json::number_integer_t value) { return Value(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Value(value); }
    bool string(std::string& value) { return Value(std::move(value)); }
    bool binary(Json::binary_t& value) { return Value(std::move(value)); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
        Frame& frame = open_.back();
        Members& members = MembersOf(*frame.container);
        members.emplace_back(std::move(name), nullptr);
        if (auto existing = frame.FindEarlier(members)) {
            members.pop_back();
            pendingMember_ = &members[*existing].second;
        } else {
            pendingMember_ = &members.back().second;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failure_ = Failure{position, e.what()};
        return false;
    }

    // Where the text went wrong (a byte count, 0 for no one place) and why.
    struct Failure {
        std::size_t position;
        std::string what;
    };
    const std::optional<Failure>& failure() const { return failure_; }

  private:
    // Keys of one open object by their index in it, once it has enough keys to need them.
    struct KeyIndex {
        struct Hash {
            const Members* members;
            std::size_t operator()(std::size_t i) const {
                return std::hash<std::string>{}((*members)[i].first);
            }
        };
        struct Equal {
            const Members* members;
            bool operator()(std::size_t a, std::size_t b) const {
                return (*members)[a].first == (*members)[b].first;
            }
        };
        std::unordered_set<std::size_t, Hash, Equal> keys;
        explicit KeyIndex(const Members* members) : keys(64, Hash{members}, Equal{members}) {}
    };

    struct Frame {
        Json* container;
        std::unique_ptr<KeyIndex> index;

        // The place of an earlier member with the same key as the last one, if there is one.
        std::optional<std::size_t> FindEarlier(const Members& members) {
            constexpr std::size_t kScanLimit = 16;
            const std::size_t last = members.size() - 1;
            if (!index && members.size() <= kScanLimit) {
                for (std::size_t i = 0; i < last; ++i)
                    if (members[i].first == members[last].first) return i;
                return std::nullopt;
            }
            if (!index) {
                index = std::make_unique<KeyIndex>(&members);
                for (std::size_t i = 0; i < last; ++i) index->keys.insert(i);
            }
            auto [it, inserted] = index->keys.insert(last);
            if (inserted) return std::nullopt;
            return *it;
        }
    };

    static Members& MembersOf(Json& object) { return *object.get_ptr<Json::object_t*>(); }

    // Where the next value goes: the root, the member whose key came last, or an array's end.
    Json* Place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back().container;
        if (container.is_array()) {
            auto& items = *container.get_ptr<Json::array_t*>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *pendingMember_ = std::move(value);
        return pendingMember_;
    }

    template <typename T>
    bool Value(T&& value) {
        Place(Json(std::forward<T>(value)));
        return true;
    }

    bool Open(Json empty) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            failure_ = Failure{0, "nested deeper than " + std::to_string(maxDepth_) + " levels"};
            return false;
        }
        open_.push_back(Frame{Place(std::move(empty)), nullptr});
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    int maxDepth_;
    std::vector<Frame> open_;
    Json* pendingMember_ = nullptr;
    std::optional<Failure> failure_;
};

// Line and column (both from 1) of a byte offset.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The library's message without its "[json.exception.x.n] " tag and "parse error at line L,
// column C: " prefix.
std::string Reason(std::string what) {
    if (what.starts_with("[json.exception.")) {
        const std::size_t close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    if (what.starts_with("parse error")) {
        const std::size_t column = what.find("column ");
        const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
        if (colon != std::string::npos) what.erase(0, colon + 2);
    }
    return what;
}

}  // namespace

Json ReadJson(std::string_view text, const JsonReadOptions& options) {
    if (text.size() > options.maxBytes) {
        throw JsonTextError(0, 0,
                            "the text has " + std::to_string(text.size()) + " bytes, more than the " +
                                std::to_string(options.maxBytes) + " a document may have");
    }
    Json document;
    DocumentBuilder builder(document, options.maxDepth);
    bool read = false;
    try {
        read = Json::sax_parse(text.data(), text.data() + text.size(), &builder, Json::input_format_t::json,
                               true, options.allowComments);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw JsonTextError(0, 0, Reason(e.what()));
    }
    if (read) return document;
    const auto& failure = builder.failure();
    if (!failure) throw JsonTextError(0, 0, "unreadable JSON");
    if (failure->position == 0) throw JsonTextError(0, 0, Reason(failure->what));
    const auto [line, column] = LineColumn(text, failure->position - 1);
    throw JsonTextError(line, column, Reason(failure->what));
}

Json ReadJsonOrDiscarded(std::string_view text, const JsonReadOptions& options) {
    try {
        return ReadJson(text, options);
    } catch (const JsonTextError&) {
        return Json(Json::value_t::discarded);
    }
}

}  // namespace engine
