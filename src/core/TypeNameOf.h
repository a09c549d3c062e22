#pragma once

#include <string>
#include <string_view>

// The bare class name of T ("GameManager"), without namespaces or template arguments.
template <class T>
std::string TypeNameOf() {
    std::string_view f = __PRETTY_FUNCTION__;  // "... [with T = Name; ...]"
    const size_t start = f.find("T = ") + 4;
    size_t end = f.find_first_of(";]", start);
    std::string_view full = f.substr(start, end - start);
    if (const size_t lt = full.find('<'); lt != std::string_view::npos) full = full.substr(0, lt);
    if (const size_t colon = full.rfind("::"); colon != std::string_view::npos) full = full.substr(colon + 2);
    return std::string(full);
}
