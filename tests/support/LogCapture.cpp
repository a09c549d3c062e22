/*
 * Answers questions about the log lines written since a capture's mark. Each query fetches the
 * lines afresh, so a later call also sees what was logged in between.
 */
#include "support/LogCapture.h"

namespace testsupport {

std::string Describe(const engine::LogLine& line) {
    return std::string(engine::LogLevelName(line.level)) + ": " + line.text;
}

std::vector<std::string> LogCapture::Described() const {
    std::vector<std::string> out;
    for (const auto& line : Lines()) out.push_back(Describe(line));
    return out;
}

// The whole text must be equal; HasContaining accepts a part.
bool LogCapture::Has(engine::LogLevel level, const std::string& text) const {
    for (const auto& line : Lines()) {
        if (line.level == level && line.text == text) return true;
    }
    return false;
}

bool LogCapture::HasContaining(engine::LogLevel level, const std::string& part) const {
    for (const auto& line : Lines()) {
        if (line.level == level && line.text.find(part) != std::string::npos) return true;
    }
    return false;
}

std::size_t LogCapture::Count(engine::LogLevel level) const {
    std::size_t count = 0;
    for (const auto& line : Lines()) count += line.level == level ? 1 : 0;
    return count;
}

}  // namespace testsupport

namespace engine {
// Stands in the namespace of LogLine because GoogleTest finds PrintTo by argument-dependent
// lookup.
void PrintTo(const LogLine& line, std::ostream* os) {
    *os << testsupport::Describe(line);
}
}  // namespace engine
