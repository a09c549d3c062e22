/*
 * Builds the message texts of JSON errors, putting the field path or the line and column before
 * the reason when there is one.
 */
#include "engine/data/JsonError.h"

#include <utility>

namespace engine {
namespace {

std::string Describe(const std::string& path, const std::string& detail) {
    return path.empty() ? detail : path + ": " + detail;
}

std::string Placed(std::size_t line, std::size_t column, const std::string& reason) {
    if (line == 0) return reason;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

}  // namespace

// The base is built first, so Describe reads path and detail before they are moved from.
JsonError::JsonError(std::string path, std::string detail)
    : std::runtime_error(Describe(path, detail)), path_(std::move(path)), detail_(std::move(detail)) {}

JsonError JsonError::Under(std::string_view parent) const {
    std::string full(parent);
    if (!path_.empty()) {
        // An index joins without a dot: "[2].Type" under "Tiles" gives "Tiles[2].Type".
        if (path_.front() != '[') full += '.';
        full += path_;
    }
    return JsonError(std::move(full), detail_);
}

JsonTextError::JsonTextError(std::size_t line, std::size_t column, std::string reason)
    : JsonError("", Placed(line, column, reason)), line_(line), column_(column), reason_(std::move(reason)) {}

}  // namespace engine
