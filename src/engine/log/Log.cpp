/*
 * Sends each log line through one spdlog logger into a dist sink, which fans it out to stderr, an
 * in-memory capture and, while one is open, a rotating file. The logger and its sinks are built on
 * first use and shared by all threads; only the quiet counter is per thread. Captured lines carry
 * rising numbers, so a reader can take a mark, let work run, and then ask for what was logged
 * since.
 */
#include "engine/log/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// Folds spdlog's wider scale into three levels: critical counts as Error, trace and debug as Info.
LogLevel FromSpdlog(spdlog::level::level_enum level) {
    if (level >= spdlog::level::err) return LogLevel::Error;
    if (level == spdlog::level::warn) return LogLevel::Warning;
    return LogLevel::Info;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Info:
            break;
    }
    return spdlog::level::info;
}

// Keeps the latest lines in memory. The dist sink above it already serialises writes; the own
// mutex guards readers on other threads.
class CaptureSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
  public:
    std::vector<LogLine> Since(std::size_t n) {
        std::lock_guard lock(mutex_);
        std::vector<LogLine> out;
        // Binary search works because numbers only rise from front to back. If n was already
        // dropped from the front, the result starts at the oldest line still held.
        auto first = std::lower_bound(lines_.begin(), lines_.end(), n,
                                      [](const LogLine& line, std::size_t k) { return line.n < k; });
        out.assign(first, lines_.end());
        return out;
    }

    std::size_t Mark() {
        std::lock_guard lock(mutex_);
        return next_;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::lock_guard lock(mutex_);
        // The payload is only a view into the message being logged, so the text is copied to
        // outlive the call.
        lines_.push_back(
            {next_++, FromSpdlog(msg.level), std::string(msg.payload.data(), msg.payload.size())});
        if (lines_.size() > Log::kCaptureLimit) lines_.pop_front();
    }
    void flush_() override {}

  private:
    std::mutex mutex_;
    std::deque<LogLine> lines_;
    std::size_t next_ = 0;
};

struct LogState {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> all = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> err = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::mutex fileMutex;
    spdlog::sink_ptr file;
    std::unique_ptr<spdlog::logger> logger;

    LogState() {
        err->set_pattern("[%H:%M:%S.%e] [%l] %v");
        all->add_sink(err);
        all->add_sink(capture);
        logger = std::make_unique<spdlog::logger>("tidyshop", all);
        logger->set_level(spdlog::level::trace);
        // Info is the lowest level Write passes on, so every line is flushed at once and survives
        // a crash that follows it.
        logger->flush_on(spdlog::level::info);
    }
};

// Never destroyed: other statics may still log while the program exits.
LogState& State() {
    static LogState* state = new LogState();
    return *state;
}

}  // namespace

namespace {
// A depth rather than a flag, so when scopes nest, leaving the inner one keeps the thread quiet
// until the outer one ends.
thread_local int g_quietDepth = 0;
}  // namespace

Log::QuietHere::QuietHere() {
    ++g_quietDepth;
}

Log::QuietHere::~QuietHere() {
    --g_quietDepth;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (g_quietDepth > 0) return;
    // Passed as a plain string view, the text is not taken as a format string, so braces in it
    // come out unchanged.
    State().logger->log(ToSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
}

bool Log::OpenFile(const std::filesystem::path& path) {
    constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
    LogState& state = State();
    spdlog::sink_ptr sink;
    try {
        // The new sink is made before the old one is touched, so a failed open leaves the current
        // log file in use. At 2 MiB the file rolls over, with one older file kept.
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), kMaxBytes, 1);
    } catch (const std::exception& e) {
        Error(fmt::format("[Log] cannot open log file {}: {}", path.string(), e.what()));
        return false;
    }
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    std::lock_guard lock(state.fileMutex);
    if (state.file) state.all->remove_sink(state.file);
    state.file = sink;
    state.all->add_sink(sink);
    return true;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.fileMutex);
    if (!state.file) return;
    // Detached first, so no new lines reach the sink while it is flushed and let go.
    state.all->remove_sink(state.file);
    state.file->flush();
    state.file.reset();
}

void Log::SetStderrEnabled(bool enabled) {
    // Only the stderr sink's own level changes; the file and the capture go on receiving lines.
    State().err->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

std::vector<LogLine> Log::Lines() {
    return State().capture->Since(0);
}

std::vector<LogLine> Log::LinesSince(std::size_t n) {
    return State().capture->Since(n);
}

std::size_t Log::Mark() {
    return State().capture->Mark();
}

void Log::ClearCapture() {
    State().capture->Clear();
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Info:
            break;
    }
    return "Info";
}

}  // namespace engine
