#include "engine/data/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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
        awaitingValue_ = true;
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

    // Takes back what the text may have left half-made where it broke off: a key whose value never
    // came, and a number that ran into the break (the cut or the damage may have shortened it).
    void DropUnfinished(bool lastNumberMayBeCut) {
        if (open_.empty()) return;
        Json& container = *open_.back().container;
        if (container.is_array()) {
            auto& items = *container.get_ptr<Json::array_t*>();
            if (lastNumberMayBeCut && lastScalarWasNumber_ && !items.empty() && &items.back() == lastScalar_)
                items.pop_back();
            return;
        }
        Members& members = MembersOf(container);
        if (members.empty()) return;
        const bool unfinished = awaitingValue_ && pendingMember_ == &members.back().second;
        const bool cut = lastNumberMayBeCut && lastScalarWasNumber_ && lastScalar_ == &members.back().second;
        if (unfinished || cut) members.pop_back();
    }
    // Whether anything of the document was read at all.
    bool started() const { return !open_.empty() || !root_.is_null(); }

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
        awaitingValue_ = false;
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
        lastScalarWasNumber_ =
            std::is_arithmetic_v<std::remove_cvref_t<T>> && !std::is_same_v<std::remove_cvref_t<T>, bool>;
        lastScalar_ = Place(Json(std::forward<T>(value)));
        return true;
    }

    bool Open(Json empty) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            failure_ = Failure{0, "nested deeper than " + std::to_string(maxDepth_) + " levels"};
            return false;
        }
        open_.push_back(Frame{Place(std::move(empty)), nullptr});
        lastScalar_ = nullptr;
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
    bool awaitingValue_ = false;
    Json* lastScalar_ = nullptr;
    bool lastScalarWasNumber_ = false;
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

namespace {

void CheckSize(std::string_view text, const JsonReadOptions& options) {
    if (text.size() > options.maxBytes) {
        throw JsonTextError(0, 0,
                            "the text has " + std::to_string(text.size()) + " bytes, more than the " +
                                std::to_string(options.maxBytes) + " a document may have");
    }
}

// Runs the parser over the text into `builder`; true when the whole text was one document.
bool Parse(std::string_view text, const JsonReadOptions& options, DocumentBuilder& builder) {
    try {
        return Json::sax_parse(text.data(), text.data() + text.size(), &builder, Json::input_format_t::json,
                               true, options.allowComments);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw JsonTextError(0, 0, Reason(e.what()));
    }
}

JsonTextError FailureOf(std::string_view text, const DocumentBuilder& builder) {
    const auto& failure = builder.failure();
    if (!failure) return JsonTextError(0, 0, "unreadable JSON");
    if (failure->position == 0) return JsonTextError(0, 0, Reason(failure->what));
    const auto [line, column] = LineColumn(text, failure->position - 1);
    return JsonTextError(line, column, Reason(failure->what));
}

// Whether the value just before the break at `breakAt` is a number that runs into the break with
// nothing between them ("34" cut at the end of the text, "34u" where a byte was damaged): the cut
// or the damage may have shortened it. The run of characters back from the break up to the last
// delimiter must start a number, right after a place where a value begins.
bool NumberRunsIntoBreak(std::string_view text, std::size_t breakAt) {
    constexpr std::string_view kDelimiters = ",:[]{}\" \t\r\n";
    std::size_t start = std::min(breakAt, text.size());
    while (start > 0 && kDelimiters.find(text[start - 1]) == std::string_view::npos) --start;
    if (start == std::min(breakAt, text.size())) return false;
    if (text[start] != '-' && (text[start] < '0' || text[start] > '9')) return false;
    return start == 0 || std::string_view(":,[ \t\r\n").find(text[start - 1]) != std::string_view::npos;
}

// The text with every number that no double holds (1e400) written as null instead, each one
// listed in `repairs`. Strings are passed over whole.
std::string WithOverflowsAsNull(std::string_view text, std::vector<JsonTextError>& repairs) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const char c = out[i];
        if (c == '"') {
            for (++i; i < out.size() && out[i] != '"'; ++i)
                if (out[i] == '\\') ++i;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < out.size() && std::strchr("0123456789+-.eE", out[end]) && out[end] != '\0') ++end;
        const std::string number = out.substr(i, end - i);
        if (!std::isfinite(std::strtod(number.c_str(), nullptr))) {
            const auto [line, column] = LineColumn(text, i);
            repairs.emplace_back(line, column, "the number " + number + " is out of range; read as nothing");
            out.replace(i, number.size(), "null" + std::string(number.size() - 4, ' '));
        }
        i = end;
    }
    return out;
}

}  // namespace

Json ReadJson(std::string_view text, const JsonReadOptions& options) {
    CheckSize(text, options);
    Json document;
    DocumentBuilder builder(document, options.maxDepth);
    if (!Parse(text, options, builder)) throw FailureOf(text, builder);
    return document;
}

Json ReadJsonSalvaging(std::string_view text, std::vector<JsonTextError>& repairs,
                       const JsonReadOptions& options) {
    CheckSize(text, options);
    std::string scrubbed;
    for (int attempt = 0;; ++attempt) {
        const std::string_view current = attempt == 0 ? text : std::string_view(scrubbed);
        Json document;
        DocumentBuilder builder(document, options.maxDepth);
        if (Parse(current, options, builder)) return document;
        const JsonTextError failure = FailureOf(current, builder);
        if (attempt == 0 && failure.reason().starts_with("number overflow")) {
            scrubbed = WithOverflowsAsNull(text, repairs);
            continue;
        }
        if (!builder.started()) throw failure;
        // Where the text broke: the character the parser stopped at, or its end.
        const std::size_t position = builder.failure() ? builder.failure()->position : current.size();
        const std::size_t breakAt =
            position >= current.size() || position == 0 ? current.size() : position - 1;
        builder.DropUnfinished(NumberRunsIntoBreak(current, breakAt));
        repairs.emplace_back(
            failure.line(), failure.column(),
            "the text breaks off here (" + failure.reason() + "); what came before it is read");
        return document;
    }
}

Json ReadJsonOrDiscarded(std::string_view text, const JsonReadOptions& options) {
    try {
        return ReadJson(text, options);
    } catch (const JsonTextError&) {
        return Json(Json::value_t::discarded);
    }
}

}  // namespace engine
