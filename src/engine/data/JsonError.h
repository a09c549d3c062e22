#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Malformed JSON text or a value of the wrong type for its field. `path` names the field, for
// example "Tiles[2].Type"; it is empty for a fault in the text itself.
class JsonError : public std::runtime_error {
  public:
    JsonError(std::string path, std::string detail);

    const std::string& path() const { return path_; }
    const std::string& detail() const { return detail_; }

    // The same fault, one level further out: "Type" under "[2]" becomes "[2].Type".
    JsonError Under(std::string_view parent) const;

  private:
    std::string path_;
    std::string detail_;
};

// A fault in the text itself: malformed, a number no double holds (1e400), or a document
// beyond the reading limits. `line` and `column` count from 1; both are 0 when the fault has no
// one place (a text that is too long as a whole).
class JsonTextError : public JsonError {
  public:
    JsonTextError(std::size_t line, std::size_t column, std::string reason);

    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    // The fault without its place, e.g. "syntax error while parsing value - invalid literal".
    const std::string& reason() const { return reason_; }

  private:
    std::size_t line_;
    std::size_t column_;
    std::string reason_;
};

}  // namespace engine
