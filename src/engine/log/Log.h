#pragma once

#include <fmt/core.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One captured line; `n` numbers the lines of the run from 0 and keeps counting across
// ClearCapture(), so a Mark() taken earlier stays meaningful.
struct LogLine {
    std::size_t n = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

// Game-wide logging at three levels: stderr, the log file once opened, and an in-memory capture
// that tests and the driver read. Safe to call from any thread.
class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // "{0}"-style texts: fmt positional arguments, checked at compile time.
    template <typename A, typename... Args>
    static void Info(fmt::format_string<A, Args...> format, A&& a, Args&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<A>(a), std::forward<Args>(args)...));
    }
    template <typename A, typename... Args>
    static void Warning(fmt::format_string<A, Args...> format, A&& a, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(format, std::forward<A>(a), std::forward<Args>(args)...));
    }
    template <typename A, typename... Args>
    static void Error(fmt::format_string<A, Args...> format, A&& a, Args&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<A>(a), std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view text);

    // While one lives, what this thread logs is dropped: work done ahead of need, whose faults
    // are told when the work is asked for and done again.
    class QuietHere {
      public:
        QuietHere();
        ~QuietHere();
        QuietHere(const QuietHere&) = delete;
        QuietHere& operator=(const QuietHere&) = delete;
    };

    // Also writes to this file (appending; rolled over when it grows large). Replaces a file
    // opened before. Returns false, logging why, when the file cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static void SetStderrEnabled(bool enabled);

    static std::vector<LogLine> Lines();
    // Captured lines whose number is n or more.
    static std::vector<LogLine> LinesSince(std::size_t n);
    // The number the next line will get; pass it to LinesSince later.
    static std::size_t Mark();
    // Drops the captured lines; numbering goes on.
    static void ClearCapture();

    // The capture keeps at most this many of the latest lines.
    static constexpr std::size_t kCaptureLimit = 20000;
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
