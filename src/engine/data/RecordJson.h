/*
 * Generates a record's to_json and from_json from one list of its fields, and holds the templates
 * that convert each value by its type. A fault is thrown as a JsonError with an empty path, and
 * each level it passes on its way out adds its own key or index. In a field-by-field read the
 * nearest field, item or entry catches the fault instead, notes it and goes on. For that,
 * FieldScope keeps the thread's current path in step with the nesting.
 */
#pragma once

// The full record serializer, for the .cpp files that define records:
//   TIDY_RECORD_DEFINE(TileData, ID, X, Y, Type, HasItem, ItemImageID)
// Keys are written in the order listed. Enums are numbers. A std::optional field that holds
// nothing is not written, and stays empty when its key is missing; any other missing key keeps
// the constructor default. Unknown keys are ignored. A value of the wrong JSON type, or a number
// that does not fit its field, throws JsonError naming the field (a field-by-field read notes it
// and goes on). A number that is not finite cannot be written.

#include "engine/data/OrderedMap.h"
#include "engine/data/Record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::record {

using Json = nlohmann::ordered_json;

template <typename T>
struct IsOptional : std::false_type {};
template <typename U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
// A vector<bool> is not counted as a vector here, so ReadValue and WriteValue leave it to the JSON
// library's own conversion.
template <typename U, typename A>
struct IsVector<std::vector<U, A>> : std::bool_constant<!std::is_same_v<U, bool>> {};

template <typename T>
struct IsStringMap : std::false_type {};
template <typename U, typename H>
struct IsStringMap<OrderedMap<std::string, U, H>> : std::true_type {};

// Holds for a type with both converters, as the two macros give it. They are found through the
// type's own namespace, which is why the macros belong there.
template <typename T>
concept IsRecord = requires(const Json& cj, Json& j, T& t, const T& ct) {
    from_json(cj, t);
    to_json(j, ct);
};

[[noreturn]] inline void WrongType(const char* expected, const Json& j) {
    throw JsonError("", std::string("expected ") + expected + ", got " + j.type_name());
}

// Throws even in a field-by-field read: without an object there are no fields to go on with, so
// the enclosing field, item or entry decides what becomes of it.
inline void RequireObject(const Json& j) {
    if (!j.is_object()) WrongType("object", j);
}

// Inside a field-by-field read, the reader goes on at the next field or item; otherwise a fault
// ends the read.
inline bool ReadingFieldByField() {
    return detail::FieldByFieldRead::Current() != nullptr;
}

// Notes where the reader is while it reads one field or item of a field-by-field read.
class FieldScope {
  public:
    // The read is looked up once and kept, so the destructor pops from the same path that the
    // constructor pushed to. Outside a field-by-field read both do nothing.
    explicit FieldScope(std::string_view part) : read_(detail::FieldByFieldRead::Current()) {
        if (read_) read_->where.emplace_back(part);
    }
    ~FieldScope() {
        if (read_) read_->where.pop_back();
    }
    // A copy would pop the same part a second time.
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

  private:
    detail::FieldByFieldRead* read_;
};

// A number outside the field's range: a fault, or in a field-by-field read the nearest value
// that fits, noted.
template <typename T, typename V>
T OutOfRange(const Json& j, V value) {
    JsonError fault("", "number " + j.dump() + " does not fit the field");
    if (!ReadingFieldByField()) throw fault;
    detail::FieldByFieldRead::Current()->Note(fault, "the nearest value that fits is taken");
    bool negative = false;
    // The sign picks the end of the range: for an 8-bit unsigned field 300 gives 255 and -5 gives
    // 0. An unsigned V has no sign to test.
    if constexpr (std::is_signed_v<V>) negative = value < V{};
    // lowest() and not min(), which for a floating-point type is the smallest positive value.
    return negative ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

template <typename T>
void ReadInteger(const Json& j, T& out) {
    auto fits = [&](auto value) {
        out = std::in_range<T>(value) ? static_cast<T>(value) : OutOfRange<T>(j, value);
    };
    // Tested first because is_number_integer() is also true for unsigned numbers, and those above
    // INT64_MAX would not survive the signed branch.
    if (j.is_number_unsigned()) {
        fits(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
        fits(j.get<std::int64_t>());
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) WrongType("integer", j);
        // The limits lie just inside the range of int64_t (about 9.22e18), so the cast below is
        // always defined.
        if (d < -9.2e18 || d > 9.2e18) {
            out = OutOfRange<T>(j, d);
            return;
        }
        fits(static_cast<std::int64_t>(d));
    } else {
        WrongType("integer", j);
    }
}

// Picks the conversion at compile time, and the order of the branches matters: bool is itself an
// integral type, so it has to come before them. Containers and optionals call back into this
// function for what they hold, and records go through their own from_json, so nesting works to any
// depth the types have.
template <typename T>
void ReadValue(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) WrongType("boolean", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        ReadInteger(j, raw);
        // Any number the underlying type can hold is accepted, also one that no enumerator has.
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) WrongType("number", j);
        // The range is checked as a double, before narrowing: 1e39 is a fine double but too large
        // for a float.
        const double value = j.get<double>();
        out = std::abs(value) <= std::numeric_limits<T>::max() ? static_cast<T>(value)
                                                               : OutOfRange<T>(j, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) WrongType("string", j);
        out = j.get_ref<const std::string&>();
    } else if constexpr (IsOptional<T>::value) {
        // A null empties the optional, whereas a missing key never gets here and leaves the field
        // as it was.
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            ReadValue(j, value);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) WrongType("array", j);
        out.clear();
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            // The index is the one in the text, not in the result: [1, "x", 3] read as integers
            // field by field gives {1, 3} with the fault at [1].
            const std::string where = "[" + std::to_string(i) + "]";
            try {
                // Ends with the try block, so the path is already popped when the handler runs.
                // Under(where) then adds the index once, not twice.
                FieldScope scope(where);
                ReadValue(j[i], item);
            } catch (const JsonError& e) {
                if (!ReadingFieldByField()) throw e.Under(where);
                detail::FieldByFieldRead::Current()->Note(e.Under(where), "the item is left out");
                continue;
            }
            out.push_back(std::move(item));
        }
    } else if constexpr (IsStringMap<T>::value) {
        RequireObject(j);
        out.clear();
        for (const auto& [key, value] : j.items()) {
            std::remove_cvref_t<decltype(out[key])> item{};
            try {
                FieldScope scope(key);
                ReadValue(value, item);
            } catch (const JsonError& e) {
                // Same scheme as for list items, with the key in place of the index; only this
                // entry is lost.
                if (!ReadingFieldByField()) throw e.Under(key);
                detail::FieldByFieldRead::Current()->Note(e.Under(key), "the entry is left out");
                continue;
            }
            out[key] = std::move(item);
        }
    } else if constexpr (IsRecord<T>) {
        from_json(j, out);
    } else {
        try {
            j.get_to(out);
        } catch (const Json::exception& e) {
            // Library exceptions become JsonError here so that the callers above can catch them
            // and add the path.
            throw JsonError("", e.what());
        }
    }
}

// The reverse of ReadValue, with the same order of containers, optionals and records. There is no
// field-by-field writing: the first value that cannot be written ends it.
template <typename T>
Json WriteValue(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        // The library would write null for infinity or NaN, and the value would be lost without a
        // word.
        if (!std::isfinite(value)) throw JsonError("", "not a finite number: " + std::to_string(value));
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsOptional<T>::value) {
        // An empty optional inside a list becomes null, which keeps the later items at their
        // index. As a field it is not written at all, see WriteField.
        return value ? WriteValue(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            try {
                array.push_back(WriteValue(value[i]));
            } catch (const JsonError& e) {
                throw e.Under("[" + std::to_string(i) + "]");
            }
        }
        return array;
    } else if constexpr (IsStringMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, item] : value) {
            try {
                object[key] = WriteValue(item);
            } catch (const JsonError& e) {
                throw e.Under(key);
            }
        }
        return object;
    } else if constexpr (IsRecord<T>) {
        Json j;
        to_json(j, value);
        return j;
    } else {
        return Json(value);
    }
}

template <typename T>
void WriteField(Json& j, const char* key, const T& value) {
    if constexpr (IsOptional<T>::value) {
        if (!value) return;
    }
    try {
        j[key] = WriteValue(value);
    } catch (const JsonError& e) {
        throw e.Under(key);
    }
}

using FieldNames = std::span<const char* const>;

inline bool IsFieldName(std::string_view key, FieldNames names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

// Same length, one byte different.
inline bool OneByteApart(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t different = 0;
    for (std::size_t i = 0; i < a.size() && different < 2; ++i) different += a[i] != b[i] ? 1 : 0;
    return different == 1;
}

// The key of `j` that is no field's name but one byte apart from `field` and from no other name
// of the record: the name `field` was written under before it was damaged. Field-by-field reads
// only.
inline const std::string* DamagedNameOf(const Json& j, std::string_view field, FieldNames names) {
    const std::string* found = nullptr;
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        if (IsFieldName(key, names) || !OneByteApart(key, field)) continue;
        for (const char* other : names)
            if (other != field && OneByteApart(key, other)) return nullptr;
        if (found) return nullptr;  // two candidates: neither is taken
        found = &key;
    }
    return found;
}

// Reads into a copy, so a fault halfway leaves the field whole. The copy starts from the present
// value and not from an empty one: a nested record with missing keys keeps what the outer
// constructor gave it.
template <typename T>
void ReadFieldValue(const Json& value, std::string_view key, T& out) {
    try {
        FieldScope scope(key);
        T read = out;
        ReadValue(value, read);
        out = std::move(read);
    } catch (const JsonError& e) {
        if (!ReadingFieldByField()) throw e.Under(key);
        detail::FieldByFieldRead::Current()->Note(e.Under(key), "the default is kept");
    }
}

// An exact key always wins; a damaged name is looked for only when the exact one is absent and key
// faults are wanted.
template <typename T>
void ReadField(const Json& j, const char* key, T& out, FieldNames names) {
    auto it = j.find(key);
    if (it != j.end()) {
        ReadFieldValue(*it, key, out);
        return;
    }
    detail::FieldByFieldRead* read = detail::FieldByFieldRead::Current();
    if (!read || !read->keyFaults) return;  // a missing key keeps the constructor default
    if (const std::string* damaged = DamagedNameOf(j, key, names)) {
        read->Note(JsonError(key, "the key is written as \"" + *damaged + "\""), "its value is read");
        ReadFieldValue(j.at(*damaged), key, out);
        return;
    }
    read->Note(JsonError(key, "the key is missing"), "the default is kept");
}

// Field-by-field reads note the keys that are no field's name (and not read as one).
inline void NoteUnknownKeys(const Json& j, FieldNames names) {
    detail::FieldByFieldRead* read = detail::FieldByFieldRead::Current();
    if (!read || !read->keyFaults) return;
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        if (IsFieldName(key, names)) continue;
        bool readAsAField = false;
        // Repeats the question ReadField asked, with the same conditions, so each key is either
        // read as a field or noted here, not both. Comparing addresses identifies the key itself.
        // The two must change together.
        for (const char* name : names)
            if (!j.contains(name) && DamagedNameOf(j, name, names) == &key) readAsAField = true;
        if (!readAsAField) read->Note(JsonError(key, "no field has this key"), "it is left out");
    }
}

}  // namespace engine::record

// Calls m(field) for every argument.
#define TIDY_RECORD_PARENS ()
// Each layer rescans its argument four times, giving 64 innermost passes, and each pass unfolds
// one more field. A list too long for the passes would leave a macro name in the code and not
// compile.
#define TIDY_RECORD_EXPAND(...) \
    TIDY_RECORD_EXPAND3(TIDY_RECORD_EXPAND3(TIDY_RECORD_EXPAND3(TIDY_RECORD_EXPAND3(__VA_ARGS__))))
#define TIDY_RECORD_EXPAND3(...) \
    TIDY_RECORD_EXPAND2(TIDY_RECORD_EXPAND2(TIDY_RECORD_EXPAND2(TIDY_RECORD_EXPAND2(__VA_ARGS__))))
#define TIDY_RECORD_EXPAND2(...) \
    TIDY_RECORD_EXPAND1(TIDY_RECORD_EXPAND1(TIDY_RECORD_EXPAND1(TIDY_RECORD_EXPAND1(__VA_ARGS__))))
#define TIDY_RECORD_EXPAND1(...) __VA_ARGS__
#define TIDY_RECORD_FOR_EACH(m, ...) __VA_OPT__(TIDY_RECORD_EXPAND(TIDY_RECORD_FOR_EACH_STEP(m, __VA_ARGS__)))
// Handles one field and leaves the rest for the next pass. The name and its parentheses are kept
// apart, because a macro may not expand inside itself; they meet only on a later scan. __VA_OPT__
// ends the chain after the last field.
#define TIDY_RECORD_FOR_EACH_STEP(m, field, ...) \
    m(field) __VA_OPT__(TIDY_RECORD_FOR_EACH_AGAIN TIDY_RECORD_PARENS(m, __VA_ARGS__))
#define TIDY_RECORD_FOR_EACH_AGAIN() TIDY_RECORD_FOR_EACH_STEP

// The key is the member's name as spelled, so renaming a member changes the file format. `j` and
// `r` are the parameters of the functions TIDY_RECORD_DEFINE makes.
#define TIDY_RECORD_WRITE_FIELD(field) ::engine::record::WriteField(j, #field, r.field);
#define TIDY_RECORD_READ_FIELD(field) ::engine::record::ReadField(j, #field, r.field, kFieldNames);
#define TIDY_RECORD_FIELD_NAME(field) #field,

// Starting from an empty object makes a record with nothing to write come out as {} and not null.
// When reading, the object check has to come first, since the later steps look up keys, and
// unknown keys are noted last, after the faults of the fields in their listed order.
#define TIDY_RECORD_DEFINE(Type, ...)                                           \
    [[maybe_unused]] void to_json(nlohmann::ordered_json& j, const Type& r) {   \
        j = nlohmann::ordered_json::object();                                   \
        TIDY_RECORD_FOR_EACH(TIDY_RECORD_WRITE_FIELD, __VA_ARGS__)              \
    }                                                                           \
    [[maybe_unused]] void from_json(const nlohmann::ordered_json& j, Type& r) { \
        ::engine::record::RequireObject(j);                                     \
        static constexpr const char* kFieldNames[] = {                          \
            TIDY_RECORD_FOR_EACH(TIDY_RECORD_FIELD_NAME, __VA_ARGS__)};         \
        TIDY_RECORD_FOR_EACH(TIDY_RECORD_READ_FIELD, __VA_ARGS__)               \
        ::engine::record::NoteUnknownKeys(j, kFieldNames);                      \
    }
