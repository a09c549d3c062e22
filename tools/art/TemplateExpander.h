#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace art {

// What a picture template may refer to.
struct TemplateInputs {
    // Named values: numbers for arithmetic ("W" = "256") or any text ("face" = "#f3d9a4").
    std::map<std::string, std::string> values;
    // {{include:name}} inserts this file, expanded the same way.
    std::map<std::string, std::filesystem::path> includes;
    // {{embed:name}} inserts this PNG as a data URI for an <image href="...">.
    std::map<std::string, std::filesystem::path> embeds;
};

// Expands every {{...}} of an SVG template:
//   {{name}}          the value of `name`, as given
//   {{W - 2 * pad}}   arithmetic over numeric values: + - * / ( ), min(a, b), max(a, b)
//   {{set:pad = 6}}   defines (or redefines) a numeric value for the text that follows; writes nothing
//   {{include:name}}  a file's text without its XML prolog; ids in it are shared with the template
//   {{embed:name}}    a PNG file as "data:image/png;base64,..."
// Throws std::runtime_error naming the placeholder that cannot be expanded.
std::string ExpandTemplate(std::string_view text, const TemplateInputs& inputs);

// The arithmetic of the placeholders, on its own.
double EvaluateExpression(std::string_view expression, const std::map<std::string, std::string>& values);

}  // namespace art
