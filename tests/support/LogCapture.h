#pragma once

#include "engine/log/Log.h"

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// The log lines written since it was made.
class LogCapture {
  public:
    LogCapture() : mark_(engine::Log::Mark()) {}

    std::vector<engine::LogLine> Lines() const { return engine::Log::LinesSince(mark_); }
    // "Info: text" per line, for comparing whole sequences with readable failures.
    std::vector<std::string> Described() const;
    bool Has(engine::LogLevel level, const std::string& text) const;
    // A line of that level with `part` in it.
    bool HasContaining(engine::LogLevel level, const std::string& part) const;
    std::size_t Count(engine::LogLevel level) const;

  private:
    std::size_t mark_;
};

std::string Describe(const engine::LogLine& line);

}  // namespace testsupport

namespace engine {
void PrintTo(const LogLine& line, std::ostream* os);
}
