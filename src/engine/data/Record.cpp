#include "engine/data/Record.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

std::string Describe(const std::string& path, const std::string& detail) {
    return path.empty() ? detail : path + ": " + detail;
}

}  // namespace

JsonError::JsonError(std::string path, std::string detail)
    : std::runtime_error(Describe(path, detail)), path_(std::move(path)), detail_(std::move(detail)) {}

JsonError JsonError::Under(std::string_view parent) const {
    std::string full(parent);
    if (!path_.empty()) {
        if (path_.front() != '[') full += '.';
        full += path_;
    }
    return JsonError(std::move(full), detail_);
}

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

void FieldByFieldRead::Note(const JsonError& fault) {
    JsonError full = fault;
    for (auto part = where.rbegin(); part != where.rend(); ++part) full = full.Under(*part);
    faults->push_back(std::move(full));
}

void ReadRecordText(std::string_view text, void* record, RecordReader reader,
                    std::vector<JsonError>* fieldFaults) {
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception& e) {
        throw JsonError("", e.what());
    }
    FieldByFieldRead fieldByField{fieldFaults, {}};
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
