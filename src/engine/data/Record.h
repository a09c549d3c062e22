#pragma once

// Records: plain structs whose public fields are their JSON file format. A record's header
// declares its converters with TIDY_RECORD_DECLARE(Type); its .cpp includes
// "engine/data/RecordJson.h" and lists the fields once with TIDY_RECORD_DEFINE(Type, ...).
// Both macros go in the namespace of the record.

#include <nlohmann/json_fwd.hpp>

#include "engine/data/JsonError.h"

#include <string>
#include <string_view>

#define TIDY_RECORD_DECLARE(Type)                           \
    void to_json(nlohmann::ordered_json& j, const Type& r); \
    void from_json(const nlohmann::ordered_json& j, Type& r)

namespace engine {

namespace detail {
using RecordWriter = void (*)(nlohmann::ordered_json& j, const void* record);
using RecordReader = void (*)(const nlohmann::ordered_json& j, void* record);
std::string WriteRecordText(const void* record, RecordWriter writer, bool pretty);
void ReadRecordText(std::string_view text, void* record, RecordReader reader);
}  // namespace detail

// Compact text, or indented by 4 spaces when pretty. Throws JsonError (e.g. invalid UTF-8).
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

}  // namespace engine
