#pragma once

#include <string>
#include <string_view>

namespace engine {

// Whether a name inside a bundle (or a path inside the resources folder) stays inside it:
// relative, '/'-separated, no ".." step, no backslash, no NUL, no drive letter. When it does
// not, `why` says what is wrong with it.
bool IsSafeEntryName(std::string_view name, std::string& why);

}  // namespace engine
