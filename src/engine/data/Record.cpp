/*
 * Converts records to JSON text and back through plain function pointers, turning the JSON
 * library's exceptions into JsonError. For a read, a per-thread pointer tells the converters how
 * to treat a fault: null means throw, otherwise note it in the caller's list and go on. Repairs to
 * the text enter that list before faults in fields.
 */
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

thread_local FieldByFieldRead* currentFieldByFieldRead = nullptr;

FieldByFieldRead* FieldByFieldRead::Current() {
    return currentFieldByFieldRead;
}

void FieldByFieldRead::Note(const JsonError& fault, std::string_view outcome) {
    JsonError full(fault.path(), fault.detail() + "; " + std::string(outcome));
    // Innermost part first: with `where` holding "Tiles" and "[3]", a fault at "ID" goes under
    // "[3]", then under "Tiles".
    for (auto part = where.rbegin(); part != where.rend(); ++part) full = full.Under(*part);
    faults->push_back(std::move(full));
}

void ReadRecordText(std::string_view text, void* record, RecordReader reader,
                    std::vector<JsonError>* fieldFaults, bool keyFaults) {
    std::vector<JsonTextError> repairs;
    const nlohmann::ordered_json j = fieldFaults ? ReadJsonSalvaging(text, repairs) : ReadJson(text);
    if (fieldFaults) fieldFaults->insert(fieldFaults->end(), repairs.begin(), repairs.end());
    FieldByFieldRead fieldByField{fieldFaults, {}, keyFaults};
    // Puts the outer read's pointer back on return and on throw, before `fieldByField` dies.
    struct Scope {
        FieldByFieldRead* previous;
        ~Scope() { currentFieldByFieldRead = previous; }
    } scope{currentFieldByFieldRead};
    currentFieldByFieldRead = fieldFaults ? &fieldByField : nullptr;
    try {
        reader(j, record);
    } catch (const nlohmann::ordered_json::exception& e) {
        throw JsonError("", e.what());
    }
}

}  // namespace detail
}  // namespace engine
