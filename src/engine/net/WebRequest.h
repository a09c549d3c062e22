#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A GET of a packaged file: a "file://" URL or a plain local path. Other schemes fail with
// "unsupported scheme". For now the request completes inside Get(); callers still Wait() so that
// they keep working once requests finish on a worker thread.
class WebRequest {
  public:
    enum class Result { InProgress, Success, Failure };

    static WebRequest Get(const std::string& url);

    // Blocks until the request is done.
    void Wait() {}

    std::string url;
    bool isDone = false;
    Result result = Result::InProgress;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::string error;
};

}  // namespace engine
