#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

class App;

// The automation driver: one JSON command a line in, one JSON line out, operating a running
// app the way a player would (input events, one frame per event). Commands and replies are
// described in docs/driver.md.
class Driver {
  public:
    explicit Driver(App& app);

    // Runs one command line; the reply is one line of JSON without the newline. A malformed
    // line gets {"ok":false,"error":...}; the driver goes on.
    std::string Handle(const std::string& line);
    // A quit command was handled (or the game asked to quit).
    bool finished() const;

    App& app() { return app_; }

  private:
    App& app_;
    bool quit_ = false;
};

// Reads commands from `in` until quit or the end of input (which quits the same way), writing
// each reply to `out`. The exit code.
int RunDriver(App& app, std::istream& in, std::ostream& out);
// RunDriver on stdin/stdout; anything else that writes to stdout meanwhile goes to stderr,
// so the replies stay the only thing on stdout.
int RunDriverOnStdio(App& app);

// "1080x1920" as a screen size; nothing unless both are whole numbers from 1 to 16384.
std::optional<Vector2> ParseScreenSize(std::string_view text);

}  // namespace engine
