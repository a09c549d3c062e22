/*
 * Judges a name as text alone, without touching the disk, and stops at the first rule it breaks;
 * `why` is left unchanged when the name is accepted.
 */
#include "engine/assets/EntryNames.h"

#include <cctype>

namespace engine {

bool IsSafeEntryName(std::string_view name, std::string& why) {
    if (name.empty()) {
        why = "the name is empty";
        return false;
    }
    if (name.find('\0') != std::string_view::npos) {
        why = "the name contains a NUL character";
        return false;
    }
    if (name.find('\\') != std::string_view::npos) {
        why = "the name contains a backslash";
        return false;
    }
    if (name.front() == '/') {
        why = "the name is an absolute path";
        return false;
    }
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        why = "the name starts with a drive letter";
        return false;
    }
    size_t start = 0;
    // Compares whole steps, so "a/../b" is refused while "a..b" passes. The last step has no slash
    // after it and ends at the size of the name, which is how "a/.." is caught.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        if (name.substr(start, slash - start) == "..") {
            why = "the name climbs out with \"..\"";
            return false;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace engine
