#include "engine/data/Record.h"

#include "engine/data/JsonText.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace detail {

std::string WriteRecordText(const void* record, RecordWriter writer, bool pretty) {
    try {
        nlohmann::ordered_json j;
        writer(j, record);
        return j.dump(pretty ? 4 : -1);
    } catch (const nlohmann::ordered_json::exception& e) {
        throw JsonError("", e.what());
    }
}

void ReadRecordText(std::string_view text, void* record, RecordReader reader) {
    const nlohmann::ordered_json j = ReadJson(text);
    try {
        reader(j, record);
    } catch (const nlohmann::ordered_json::exception& e) {
        throw JsonError("", e.what());
    }
}

}  // namespace detail
}  // namespace engine
