#pragma once

#include <string>

namespace engine {

// A text or binary file loaded as it is (".json", ".txt", ".bytes"): its name and its content.
struct TextAsset {
    std::string name;
    std::string text;

    // The same content, for binary files.
    const std::string& bytes() const { return text; }
};

}  // namespace engine
