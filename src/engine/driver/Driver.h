#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

class App;
class DriverTask;
namespace driver {
class Commands;
}

// One command line being carried out: answered at once, or waiting for the frames it runs.
// Whoever drives the app runs each frame it asks for (App::Step) and then calls FrameRan; the
// stdin loop does so at once, the page in its own loop. It must not outlive its Driver.
class DriverCall {
  public:
    DriverCall(DriverCall&&) noexcept;
    DriverCall& operator=(DriverCall&&) noexcept;
    ~DriverCall();

    // True while the command waits for a frame to run.
    bool WantsFrame() const;
    // The frame it asked for has run: it goes on to its next frame or to its end.
    void FrameRan();
    // The reply line (JSON without the newline), once WantsFrame() is false.
    const std::string& reply() const { return reply_; }

  private:
    friend class Driver;
    explicit DriverCall(std::string reply);
    DriverCall(std::string name, DriverTask task);

    std::string name_;
    std::unique_ptr<DriverTask> task_;
    std::string reply_;
};

// The automation driver: one JSON command a line in, one JSON line out, operating a running
// app the way a player would (input events, one frame per event). Commands and replies are
// described in docs/driver.md.
class Driver {
  public:
    explicit Driver(App& app);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Starts one command line. A malformed line gets {"ok":false,"error":...} at once; the
    // driver goes on.
    DriverCall Start(const std::string& line);
    // Runs one command line with its frames; the reply is one line of JSON without the newline.
    std::string Handle(const std::string& line);
    // A quit command was handled (or the game asked to quit).
    bool finished() const;
    // {"ok":false,"error":message}, as every refused command is answered.
    static std::string ErrorReply(const std::string& message);

    App& app() { return app_; }

  private:
    App& app_;
    bool quit_ = false;
    std::unique_ptr<driver::Commands> commands_;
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
