/*
 * Converts the fields of a struct to and from JSON, choosing the conversion at compile time from
 * the type of each field. The macros at the end generate to_json and from_json, which pass each
 * listed field to WriteField or ReadField; these call WriteValue or ReadValue, which recurse into
 * optionals, lists, maps and nested records. Faults travel up as JsonError, and each level adds
 * its own key or index to the path. In a field-by-field read the nearest field or item notes the
 * fault in the thread's current read, and reading goes on from there.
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

#include <cmath>
#include <limits>
#include <optional>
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
// std::vector<bool> is left out because it packs its elements and hands out proxies, not bool
// references, so it is not handled item by item.
template <typename U, typename A>
struct IsVector<std::vector<U, A>> : std::bool_constant<!std::is_same_v<U, bool>> {};

template <typename T>
struct IsStringMap : std::false_type {};
template <typename U, typename H>
struct IsStringMap<OrderedMap<std::string, U, H>> : std::true_type {};

// Holds for a type that has both converters, which is how a record nested in another record is
// recognised.
template <typename T>
concept IsRecord = requires(const Json& cj, Json& j, T& t, const T& ct) {
    from_json(cj, t);
    to_json(j, ct);
};

// The path starts empty; the callers that catch the error put their key or index on it.
[[noreturn]] inline void WrongType(const char* expected, const Json& j) {
    throw JsonError("", std::string("expected ") + expected + ", got " + j.type_name());
}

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
    // Keeps the pointer found at the start, so the destructor pops from the same path that was
    // pushed to. Outside a field-by-field read it is null and the scope does nothing.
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
    // The scopes of the field are still open here, so the fault needs no path of its own.
    detail::FieldByFieldRead::Current()->Note(fault);
    bool negative = false;
    if constexpr (std::is_signed_v<V>) negative = value < V{};
    // For an unsigned 8-bit field, 300 becomes 255 and -5 becomes 0. It uses lowest() because
    // min() of a floating-point type is its smallest positive value.
    return negative ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

template <typename T>
void ReadInteger(const Json& j, T& out) {
    auto fits = [&](auto value) {
        out = std::in_range<T>(value) ? static_cast<T>(value) : OutOfRange<T>(j, value);
    };
    // Must come before the signed case: is_number_integer() is also true for unsigned numbers, and
    // one above the int64_t maximum would come out wrong if read as signed.
    if (j.is_number_unsigned()) {
        fits(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
        fits(j.get<std::int64_t>());
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // A number written with a fraction part is accepted if it is whole: 3.0 reads as 3, while
        // 3.5 is a wrong type.
        if (!std::isfinite(d) || std::trunc(d) != d) WrongType("integer", j);
        // The limit lies just inside the int64_t range (about 9.22e18), because casting a double
        // beyond that range is undefined.
        if (d < -9.2e18 || d > 9.2e18) {
            out = OutOfRange<T>(j, d);
            return;
        }
        fits(static_cast<std::int64_t>(d));
    } else {
        WrongType("integer", j);
    }
}

template <typename T>
void ReadValue(const Json& j, T& out) {
    // bool has to be tested before the integral case, since it counts as an integral type too and
    // would then accept numbers.
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) WrongType("boolean", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        // Only the range of the underlying type is checked, so a number that matches no enumerator
        // is still stored.
        std::underlying_type_t<T> raw{};
        ReadInteger(j, raw);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) WrongType("number", j);
        const double value = j.get<double>();
        // The comparison is made as double, before the cast: 1e300 does not fit a float, and
        // casting it would be undefined.
        out = std::abs(value) <= std::numeric_limits<T>::max() ? static_cast<T>(value)
                                                               : OutOfRange<T>(j, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) WrongType("string", j);
        out = j.get_ref<const std::string&>();
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            ReadValue(j, value);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) WrongType("array", j);
        // The list in the text replaces the default one and is not appended to it.
        out.clear();
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            const std::string where = "[" + std::to_string(i) + "]";
            try {
                FieldScope scope(where);
                ReadValue(j[i], item);
            } catch (const JsonError& e) {
                if (!ReadingFieldByField()) throw e.Under(where);
                // The scope has already been closed by the throw, so the index must be added here.
                // With "[1]" unreadable among three items, the list ends up with items 0 and 2.
                detail::FieldByFieldRead::Current()->Note(e.Under(where));
                continue;  // the item is left out
            }
            out.push_back(std::move(item));
        }
    } else if constexpr (IsStringMap<T>::value) {
        RequireObject(j);
        out.clear();
        for (const auto& [key, value] : j.items()) {
            // Names the map's value type from what out[key] returns; decltype does not evaluate
            // it, so no entry is added.
            std::remove_cvref_t<decltype(out[key])> item{};
            try {
                FieldScope scope(key);
                ReadValue(value, item);
            } catch (const JsonError& e) {
                if (!ReadingFieldByField()) throw e.Under(key);
                detail::FieldByFieldRead::Current()->Note(e.Under(key));
                continue;  // the entry is left out
            }
            out[key] = std::move(item);
        }
    } else if constexpr (IsRecord<T>) {
        from_json(j, out);
    } else {
        // Types not handled above go to the library's own conversion. Its exception becomes a
        // JsonError here so that the callers can still add the path.
        try {
            j.get_to(out);
        } catch (const Json::exception& e) {
            throw JsonError("", e.what());
        }
    }
}

template <typename T>
Json WriteValue(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) throw JsonError("", "not a finite number: " + std::to_string(value));
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsOptional<T>::value) {
        // An empty optional inside a list is written as null, which keeps the positions of the
        // other items; ReadValue turns the null back into an empty optional.
        return value ? WriteValue(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        // Starting from an array makes an empty list come out as [] and not as null; the map case
        // below does the same with {}.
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

template <typename T>
void ReadField(const Json& j, const char* key, T& out) {
    // The generated from_json has already made sure that j is an object.
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        FieldScope scope(key);
        // Reads into a copy, so a failure halfway leaves the field as it was. The copy starts from
        // the present value, so a nested record with missing keys keeps what the outer constructor
        // gave it.
        T value = out;
        ReadValue(*it, value);
        out = std::move(value);
    } catch (const JsonError& e) {
        if (!ReadingFieldByField()) throw e.Under(key);
        detail::FieldByFieldRead::Current()->Note(e.Under(key));  // the field keeps its default
    }
}

}  // namespace engine::record

// Calls m(field) for every argument.
#define TIDY_RECORD_PARENS ()
// Each further field needs one more scan by the preprocessor. The nesting gives 4 x 4 x 4 = 64
// innermost scans plus those of the outer levels; a list far longer than that would leave macro
// names in the code.
#define TIDY_RECORD_EXPAND(...) \
    TIDY_RECORD_EXPAND3(TIDY_RECORD_EXPAND3(TIDY_RECORD_EXPAND3(TIDY_RECORD_EXPAND3(__VA_ARGS__))))
#define TIDY_RECORD_EXPAND3(...) \
    TIDY_RECORD_EXPAND2(TIDY_RECORD_EXPAND2(TIDY_RECORD_EXPAND2(TIDY_RECORD_EXPAND2(__VA_ARGS__))))
#define TIDY_RECORD_EXPAND2(...) \
    TIDY_RECORD_EXPAND1(TIDY_RECORD_EXPAND1(TIDY_RECORD_EXPAND1(TIDY_RECORD_EXPAND1(__VA_ARGS__))))
#define TIDY_RECORD_EXPAND1(...) __VA_ARGS__
#define TIDY_RECORD_FOR_EACH(m, ...) __VA_OPT__(TIDY_RECORD_EXPAND(TIDY_RECORD_FOR_EACH_STEP(m, __VA_ARGS__)))
// A macro is not expanded inside its own expansion. AGAIN and its parentheses are therefore kept
// apart, so that the next step is only formed in a later scan.
#define TIDY_RECORD_FOR_EACH_STEP(m, field, ...) \
    m(field) __VA_OPT__(TIDY_RECORD_FOR_EACH_AGAIN TIDY_RECORD_PARENS(m, __VA_ARGS__))
#define TIDY_RECORD_FOR_EACH_AGAIN() TIDY_RECORD_FOR_EACH_STEP

// The member's name is also the JSON key, so renaming a member changes the file format. j and r
// are the parameter names in TIDY_RECORD_DEFINE.
#define TIDY_RECORD_WRITE_FIELD(field) ::engine::record::WriteField(j, #field, r.field);
#define TIDY_RECORD_READ_FIELD(field) ::engine::record::ReadField(j, #field, r.field);

// The object is created before the fields are written, so a record whose optionals are all empty
// gives {} and not null.
#define TIDY_RECORD_DEFINE(Type, ...)                                           \
    [[maybe_unused]] void to_json(nlohmann::ordered_json& j, const Type& r) {   \
        j = nlohmann::ordered_json::object();                                   \
        TIDY_RECORD_FOR_EACH(TIDY_RECORD_WRITE_FIELD, __VA_ARGS__)              \
    }                                                                           \
    [[maybe_unused]] void from_json(const nlohmann::ordered_json& j, Type& r) { \
        ::engine::record::RequireObject(j);                                     \
        TIDY_RECORD_FOR_EACH(TIDY_RECORD_READ_FIELD, __VA_ARGS__)               \
    }
