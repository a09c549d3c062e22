#pragma once

#include <string>
#include <utility>

// A configuration value that must never reach a log line, a label or a saved file. It has no
// formatter and no stream output, so it cannot be printed by accident; the one place that hands
// it to a platform SDK calls Reveal().
class Secret {
  public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}

    const std::string& Reveal() const { return value_; }
    bool empty() const { return value_.empty(); }

  private:
    std::string value_;
};
