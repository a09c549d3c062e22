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

    static FieldByFieldRead* Current();
    // Records a fault whose path is relative to where the reader is.
    void Note(const JsonError& fault);
};

std::string WriteRecordText(const void* record, RecordWriter writer, bool pretty);
void ReadRecordText(std::string_view text, void* record, RecordReader reader,
                    std::vector<JsonError>* fieldFaults = nullptr);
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

// Like FromJsonText, field by field: a field that cannot be read keeps its default and is listed
// in `fieldFaults`; a number too large for its field is taken as the nearest one that fits (and
// listed); a list drops the items it cannot read. Throws JsonError only when the text does not
// parse or is not an object.
template <typename T>
T FromJsonTextFieldByField(std::string_view text, std::vector<JsonError>& fieldFaults) {
    T record{};
    detail::ReadRecordText(
        text, &record, [](const nlohmann::ordered_json& j, void* p) { from_json(j, *static_cast<T*>(p)); },
        &fieldFaults);
    return record;
}

}  // namespace engine
