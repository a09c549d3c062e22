#pragma once

// Building a JSON object from a table whose keys are already known to differ, such as the keys of
// a map. The library's ordered object looks each new key up among the keys before it, which makes
// an object of n keys cost n²: a table of 300 000 levels took minutes. This appends in one pass.
// Include it only where a document is built (it needs the whole JSON library).

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace engine {

// {"key": value(item), ...} in the table's order; `table` yields pairs of a key convertible to a
// string and an item.
template <typename Table, typename ValueOf>
nlohmann::ordered_json ObjectOfUniqueKeys(const Table& table, ValueOf valueOf) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    auto& members = *object.get_ptr<nlohmann::ordered_json::object_t*>();
    using Members = nlohmann::ordered_json::object_t::Container;
    auto& list = static_cast<Members&>(members);
    list.reserve(table.size());
    for (const auto& [key, item] : table) list.emplace_back(std::string(key), valueOf(item));
    return object;
}

}  // namespace engine
