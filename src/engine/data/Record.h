#pragma once

// Records: plain structs whose public fields are their JSON file format. A record's header
// declares its converters with TIDY_RECORD_DECLARE(Type); its .cpp includes
// "engine/data/RecordJson.h" and lists the fields once with TIDY_RECORD_DEFINE(Type, ...).
// Both macros go in the namespace of the record.

#include <nlohmann/json_fwd.hpp>

#include "engine/data/JsonError.h"

#include <string>
#include <string_view>
#include <vector>

#define TIDY_RECORD_DECLARE(Type)                           \
    void to_json(nlohmann::ordered_json& j, const Type& r); \
    void from_json(const nlohmann::ordered_json& j, Type& r)

namespace engine {

namespace detail {
using RecordWriter = void (*)(nlohmann::ordered_json& j, const void* record);
using RecordReader = void (*)(const nlohmann::ordered_json& j, void* record);
// The field-by-field read running on this thread, if any (see FromJsonTextFieldByField): where in
// the record the reader is, and the faults found so far.
struct FieldByFieldRead {
    std::vector<JsonError>* faults;
    std::vector<std::string> where;
    // Whether missing and unknown keys are faults too (and a damaged key name is read).
    bool keyFaults = true;

    static FieldByFieldRead* Current();
    // Records a fault whose path is relative to where the reader is, and what the reader made of
    // it ("the default is kept").
    void Note(const JsonError& fault, std::string_view outcome);
};

std::string WriteRecordText(const void* record, RecordWriter writer, bool pretty);
void ReadRecordText(std::string_view text, void* record, RecordReader reader,
                    std::vector<JsonError>* fieldFaults = nullptr, bool keyFaults = true);
}  // namespace detail

// Compact text, or indented by 4 spaces when pretty. Throws JsonError (e.g. invalid UTF-8, or a
// number that is not finite: JSON has no infinity and would get null, which reads back as nothing).
template <typename T>
std::string ToJsonText(const T& record, bool pretty = false) {
    return detail::WriteRecordText(
        &record, [](nlohmann::ordered_json& j, const void* p) { to_json(j, *static_cast<const T*>(p)); },
        pretty);
}

// A record made with its default constructor, then the fields present in the text. Throws
// JsonError on malformed text (with the parser's message) or a wrongly typed value.
template <typename T>
T FromJsonText(std::string_view text) {
    T record{};
    detail::ReadRecordText(
        text, &record, [](const nlohmann::ordered_json& j, void* p) { from_json(j, *static_cast<T*>(p)); });
    return record;
}

// Like FromJsonText, field by field, for saves that should lose no more than the damage; every
// fault is listed in `fieldFaults`:
// - a field that cannot be read keeps its default; a number too large for its field is taken as
//   the nearest one that fits; a list drops the items it cannot read;
// - a key that is missing keeps its field's default (an older version may not have written it);
//   a key no field has is left out, unless it differs in one byte from exactly one missing key,
//   when it is read as that field (a damaged name, as a flipped bit leaves it);
// - a number no double holds (1e400) is read as nothing, and a text cut short or broken off gives
//   every value read before the break.
// Throws JsonError only when nothing of an object could be read. Without `keyFaults`, keys are
// taken as FromJsonText takes them (a text that need not hold every key, such as a default).
template <typename T>
T FromJsonTextFieldByField(std::string_view text, std::vector<JsonError>& fieldFaults,
                           bool keyFaults = true) {
    T record{};
    detail::ReadRecordText(
        text, &record, [](const nlohmann::ordered_json& j, void* p) { from_json(j, *static_cast<T*>(p)); },
        &fieldFaults, keyFaults);
    return record;
}

}  // namespace engine
