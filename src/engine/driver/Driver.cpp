/*
 * Lets a program outside the game steer it with JSON command lines and answers each line with one
 * JSON reply. Driver::Start parses a line and hands it to Commands, whose handlers are coroutines
 * that yield whenever they need the game to run a frame. DriverCall holds such a suspended
 * handler: its owner runs a frame, calls FrameRan, and repeats until WantsFrame is false and the
 * reply is ready. Handle does this loop itself. A command that cannot run throws, and the
 * exception becomes a reply with "ok" false.
 */
#include "engine/driver/Driver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/app/App.h"
#include "engine/data/JsonText.h"
#include "engine/driver/DriverCommands.h"
#include "engine/driver/DriverObjects.h"
#include "engine/driver/DriverState.h"
#include "engine/driver/DriverTask.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

using Json = driver::Json;

// A command that cannot run as given; its message becomes the error reply.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The arguments of one command, checked as they are read.
class Args {
  public:
    // Refuses arguments the command does not know, so a misspelt optional one gives an error and
    // not a silent fallback.
    Args(Json command, std::string name, const std::vector<std::string>& allowed)
        : command_(std::move(command)), name_(std::move(name)) {
        for (const auto& [key, value] : command_.items()) {
            if (key == "cmd") continue;
            const bool known = std::find(allowed.begin(), allowed.end(), key) != allowed.end();
            if (!known) throw CommandError("unknown argument " + Quoted(key) + " for " + Quoted(name_));
        }
    }

    bool Has(const char* key) const { return command_.contains(key); }

    double Number(const char* key) const {
        const Json& value = Required(key);
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            throw CommandError(Quoted(key) + " must be a number");
        return value.get<double>();
    }
    double Number(const char* key, double fallback) const { return Has(key) ? Number(key) : fallback; }

    // A number from min to max.
    double Number(const char* key, double min, double max) const {
        // Both ends are allowed.
        const double value = Number(key);
        if (value < min || value > max)
            throw CommandError(Quoted(key) + " must be from " + Plain(min) + " to " + Plain(max));
        return value;
    }

    // A screen coordinate in pixels; far beyond any screen is a mistake, and no float holds 1e300.
    float Coordinate(const char* key) const {
        return static_cast<float>(Number(key, -kMaxCoordinate, kMaxCoordinate));
    }

    // A whole number from min to max (no more than INT64_MAX).
    int64_t Integer(const char* key, int64_t fallback, int64_t min, int64_t max = INT64_MAX) const {
        // The fallback is returned unchecked, so it may lie outside min and max.
        if (!Has(key)) return fallback;
        const Json& value = command_[key];
        bool fits = false;
        if (value.is_number_unsigned()) {
            // The order matters: the unsigned comparison with max comes first, so the signed
            // conversion after it cannot wrap. 18446744073709551615 stops at the first test. `max`
            // itself must not be negative.
            fits = value.get<uint64_t>() <= static_cast<uint64_t>(max) && value.get<int64_t>() >= min;
        } else if (value.is_number_integer()) {
            // A number written with a fraction or exponent matches neither branch and is refused,
            // even 2.0.
            fits = value.get<int64_t>() >= min && value.get<int64_t>() <= max;
        }
        if (!fits)
            throw CommandError(Quoted(key) + " must be a whole number " +
                               (max == INT64_MAX
                                    ? "of at least " + std::to_string(min)
                                    : "from " + std::to_string(min) + " to " + std::to_string(max)));
        return value.get<int64_t>();
    }

    std::string String(const char* key) const {
        const Json& value = Required(key);
        if (!value.is_string()) throw CommandError(Quoted(key) + " must be a string");
        return value.get<std::string>();
    }

    Vector2 Point(const char* key) const {
        const Json& value = Required(key);
        auto coordinate = [](const Json& j) {
            return j.is_number() && std::fabs(j.get<double>()) <= kMaxCoordinate;
        };
        // The size is checked before the items are touched.
        if (!value.is_array() || value.size() != 2 || !coordinate(value[0]) || !coordinate(value[1]))
            throw CommandError(Quoted(key) + " must be [x, y] in pixels (at most " + Plain(kMaxCoordinate) +
                               " either way)");
        return {value[0].get<float>(), value[1].get<float>()};
    }

    bool Boolean(const char* key) const {
        const Json& value = Required(key);
        if (!value.is_boolean()) throw CommandError(Quoted(key) + " must be true or false");
        return value.get<bool>();
    }

    // One of the names, as its index.
    size_t Choice(const char* key, std::initializer_list<const char*> names) const {
        const std::string value = String(key);
        size_t index = 0;
        std::string list;
        for (const char* n : names) {
            // Callers use the index to look up a parallel array or compare it with a literal, so
            // the order of the names is part of their logic.
            if (value == n) return index;
            list += (index++ ? ", " : "") + std::string(n);
        }
        throw CommandError(Quoted(key) + " must be one of " + list + ", not " + Quoted(value));
    }

    static constexpr double kMaxCoordinate = 1e6;

  private:
    static std::string Plain(double value) {
        // to_string always writes six decimals: 86400.000000 loses its zeros, then the bare point,
        // and gives 86400. The point is what keeps the zeros of the whole part from being stripped
        // too.
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    const Json& Required(const char* key) const {
        auto it = command_.find(key);
        if (it == command_.end()) throw CommandError(Quoted(name_) + " needs " + Quoted(key));
        return *it;
    }

    // Owned: a command that runs frames reads its arguments after the line is gone.
    Json command_;
    std::string name_;
};

// One day, 24 x 3600 seconds.
constexpr double kMaxWaitSeconds = 86400;
// As many frames as a day of game time takes at 60 frames a second: no check needs more, and a
// command asking for more would keep the driver from answering, and from its quit, for ever.
constexpr int64_t kMaxFrames = 86400 * 60;

// A screenshot replaces only a regular file, in a folder that is already there: a driver line must
// not be able to replace a device or a link, nor make folders anywhere.
void CheckScreenshotFile(const std::filesystem::path& file) {
    std::error_code error;
    // symlink_status looks at a link itself and not at what it points to. If the status cannot be
    // read, the type is neither of the two accepted ones and the file is refused.
    const auto type = std::filesystem::symlink_status(file, error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
        throw CommandError(Quoted(file.string()) + " is not a regular file; a screenshot replaces only one");
    // A bare name such as shot.png has no parent path; it goes into the working directory.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error))
        throw CommandError("the folder " + Quoted(folder.string()) + " does not exist");
}

Json Ok() {
    return Json{{"ok", true}};
}

Json Error(const std::string& message) {
    return Json{{"ok", false}, {"error", message}};
}

std::string Dump(const Json& j) {
    // Always one line, since an indent of -1 adds no line breaks. Bytes that are not valid UTF-8,
    // as a log line or an object name may hold, are replaced; by default dump() would throw on
    // them.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

namespace driver {

// The commands, each working on the app. A command that runs frames asks for each of them
// (`co_yield DriverTask::kFrame`); the events it queued before reach the game in that frame.
class Commands {
  public:
    explicit Commands(App& app, bool& quit) : app_(app), quit_(quit) {}

    // Looks the command up and starts its handler. An unknown name or argument throws from here,
    // before there is a task; faults in the handler's body come out when the task is resumed.
    DriverTask Run(const std::string& name, const Json& command) {
        using Handler = DriverTask (Commands::*)(Args);
        // Each name with its handler and the arguments it accepts; an argument missing from this
        // list is refused before the handler sees it.
        static const std::map<std::string, std::pair<Handler, std::vector<std::string>>> table = {
            {"step", {&Commands::Step, {"frames"}}},
            {"wait", {&Commands::Wait, {"seconds"}}},
            {"pointer", {&Commands::Pointer, {"action", "x", "y", "button"}}},
            {"touch", {&Commands::Touch, {"phase", "x", "y"}}},
            {"key", {&Commands::Key, {"key", "shift"}}},
            {"wheel", {&Commands::Wheel, {"x", "y", "notches"}}},
            {"text", {&Commands::Text, {"text"}}},
            {"click", {&Commands::Click, {"target"}}},
            {"drag", {&Commands::Drag, {"from", "to", "steps"}}},
            {"find", {&Commands::Find, {"target"}}},
            {"tree", {&Commands::Tree, {"target", "depth"}}},
            {"state", {&Commands::State, {"what"}}},
            {"logs", {&Commands::Logs, {"since"}}},
            {"screenshot", {&Commands::Screenshot, {"file"}}},
            {"pause", {&Commands::Pause, {}}},
            {"resume", {&Commands::Resume, {}}},
            {"quit", {&Commands::Quit, {}}},
        };
        auto it = table.find(name);
        if (it == table.end()) {
            Json reply;
            // Commands registered elsewhere are asked only after the table, so a built-in name
            // wins over a registered one. They answer at once and cannot run frames.
            if (DriverCommands::Run(name, command, reply)) return Now(std::move(reply));
            std::vector<std::string> names = DriverCommands::Names();
            for (const auto& [n, entry] : table) names.push_back(n);
            std::sort(names.begin(), names.end());
            std::string known;
            for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
            throw CommandError("unknown command " + Quoted(name) + " (" + known + ")");
        }
        const auto& [handler, allowed] = it->second;
        // Args gets its own copy of the command, and as a by-value parameter it moves into the
        // coroutine. A reference would dangle at the first frame, because the parsed line is local
        // to Start.
        return (this->*handler)(Args(command, name, allowed));
    }

  private:
    Runtime& runtime() { return app_.runtime(); }
    float screenHeight() { return app_.platform().ScreenSize().y; }

    // Wraps a finished reply as a task that asks for no frame.
    static DriverTask Now(Json reply) { co_return reply; }

    Json FrameReply() {
        Json reply = Ok();
        reply["frame"] = runtime().timeState().frameCount;
        reply["time"] = runtime().timeState().time;
        // Present only when the game is quitting, which also explains why fewer frames ran than
        // were asked for.
        if (app_.quitRequested()) reply["quit"] = true;
        return reply;
    }

    // The event reaches the game in the next frame the command runs.
    void Queue(InputEvent event) { runtime().input().Queue(std::move(event)); }

    // Moves and touches use the defaults for `down` and `button`.
    static InputEvent PointerEvent(InputEvent::Kind kind, Vector2 at, bool down = false, int button = 0) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.down = down;
        e.button = button;
        return e;
    }

    DriverTask Step(Args args) {
        // 0 frames is allowed and just reports the current frame and time.
        const int64_t frames = args.Integer("frames", 1, 0, kMaxFrames);
        for (int64_t i = 0; i < frames && !app_.quitRequested(); ++i) co_yield DriverTask::kFrame;
        co_return FrameReply();
    }

    DriverTask Wait(Args args) {
        // A day of game time is more than any check needs; far more would overflow the frame count.
        const double seconds = args.Number("seconds", 0, kMaxWaitSeconds);
        // A reference, so it shows the time moving on between frames.
        const TimeState& time = runtime().timeState();
        const double start = time.time;
        // Game time stands still at a time scale of 0; do not wait for ever.
        const double frameSeconds = std::max(app_.options().headlessFrameSeconds, 1e-3);
        // Ten times the frames expected at normal speed, plus 600 for short waits. With frames of
        // 0.25 s, waiting 2 s expects 8 frames and gives up after 680. A time scale down to about
        // a tenth can still finish.
        const int64_t limit = 600 + static_cast<int64_t>(std::ceil(seconds / frameSeconds)) * 10;
        int64_t frames = 0;
        // The small tolerance absorbs rounding: frame lengths added up may end a hair below the
        // goal and would cost one frame more.
        while (time.time - start < seconds - 1e-9 && !app_.quitRequested()) {
            if (++frames > limit)
                throw CommandError("game time stopped advancing (time scale " +
                                   std::to_string(time.timeScale) + ") after " +
                                   std::to_string(time.time - start) + " s");
            co_yield DriverTask::kFrame;
        }
        co_return FrameReply();
    }

    DriverTask Pointer(Args args) {
        const size_t action = args.Choice("action", {"down", "move", "up"});
        const Vector2 at{args.Coordinate("x"), args.Coordinate("y")};
        const int64_t button = args.Integer("button", 0, 0);
        if (button > 1) throw CommandError("'button' must be 0 or 1");
        // The index follows the names above: 0 is down, 1 is move, 2 is up. A move carries no
        // button, though one that was given is still checked.
        if (action == 1)
            Queue(PointerEvent(InputEvent::Kind::PointerMove, at));
        else
            Queue(PointerEvent(InputEvent::Kind::PointerButton, at, action == 0, static_cast<int>(button)));
        co_yield DriverTask::kFrame;
        co_return FrameReply();
    }

    DriverTask Touch(Args args) {
        // In the order of the phase names below; the index from Choice picks the kind.
        static constexpr InputEvent::Kind kinds[] = {
            InputEvent::Kind::TouchBegan, InputEvent::Kind::TouchMoved, InputEvent::Kind::TouchEnded,
            InputEvent::Kind::TouchCanceled};
        const size_t phase = args.Choice("phase", {"began", "moved", "ended", "cancelled"});
        const Vector2 at{args.Coordinate("x"), args.Coordinate("y")};
        Queue(PointerEvent(kinds[phase], at));
        co_yield DriverTask::kFrame;
        co_return FrameReply();
    }

    // A whole key press: down and up arrive in the same frame; with "shift" the shift key is held
    // with it (Shift+Tab). "Back" is a phone's Back key, which the game hears as Escape.
    DriverTask Key(Args args) {
        // Must stay in step with the names below, 16 of each: a key added to one list only would
        // shift or overrun the lookup.
        static constexpr KeyCode codes[] = {
            KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Backspace, KeyCode::Escape,
            KeyCode::Delete, KeyCode::Left,        KeyCode::Right,     KeyCode::Home,
            KeyCode::End,    KeyCode::Tab,         KeyCode::Up,        KeyCode::Down,
            KeyCode::Space,  KeyCode::R,           KeyCode::H,         KeyCode::Escape};
        const size_t key =
            args.Choice("key", {"Return", "KP_Enter", "Backspace", "Escape", "Delete", "Left", "Right",
                                "Home", "End", "Tab", "Up", "Down", "Space", "R", "H", "Back"});
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = codes[key];
        // Absent means not held; a value that is not a boolean is an error.
        e.shift = args.Has("shift") && args.Boolean("shift");
        e.down = true;
        Queue(e);
        e.down = false;
        Queue(e);
        co_yield DriverTask::kFrame;
        co_return FrameReply();
    }

    // Turns the mouse wheel over a point: positive notches away from the player (up).
    DriverTask Wheel(Args args) {
        // The wheel event is given no position, so a move to the point has to be queued ahead of
        // it.
        Queue(PointerEvent(InputEvent::Kind::PointerMove, {args.Coordinate("x"), args.Coordinate("y")}));
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        e.wheel = static_cast<float>(args.Number("notches", -100, 100));
        Queue(e);
        co_yield DriverTask::kFrame;
        co_return FrameReply();
    }

    DriverTask Text(Args args) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        // The whole string goes in as one event, in one frame.
        e.text = args.String("text");
        Queue(std::move(e));
        co_yield DriverTask::kFrame;
        co_return FrameReply();
    }

    // Finds the object a command names, with the layouts brought up to date first so that
    // positions read afterwards are current. The pointer is not owned, and the game may destroy
    // the object in any frame, so a handler must take what it needs before it yields.
    SceneObject* Target(const Args& args, const char* key = "target") {
        std::string error;
        Canvas::UpdateAllLayouts();
        SceneObject* object = driver::FindTarget(args.String(key), error);
        if (!object) throw CommandError(error);
        return object;
    }

    DriverTask Click(Args args) {
        SceneObject* object = Target(args);
        // Copied now because the click itself may destroy the object, and the reply still names
        // it.
        const std::string path = object->Path();
        if (!object->activeInHierarchy()) throw CommandError(Quoted(path) + " is inactive");
        const Rect r = driver::ScreenRect(*object, screenHeight());
        const Vector2 centre = r.center();
        const Vector2 screen = app_.platform().ScreenSize();
        // Written as a negated "inside" test so that a NaN coordinate is refused too. The far
        // edges are outside: on a screen 1920 wide, x may go up to but not reach 1920.
        if (!(centre.x >= 0 && centre.y >= 0 && centre.x < screen.x && centre.y < screen.y))
            throw CommandError(Quoted(path) + " is off screen (centre at " + std::to_string(centre.x) + ", " +
                               std::to_string(centre.y) + ")");

        // What the pointer will land on, to tell a covered target from a dead one.
        Json hit;
        // Asked before the press, since the press may change what lies there. Without an event
        // system or a hit the reply holds null.
        if (EventSystem* events = EventSystem::current()) {
            // The raycast counts y from the opposite edge: on a screen 1080 high, 100 becomes 980.
            const auto hits = events->RaycastAll({centre.x, screenHeight() - centre.y});
            if (!hits.empty() && hits.front().gameObject) hit = hits.front().gameObject->Path();
        }
        Queue(PointerEvent(InputEvent::Kind::PointerButton, centre, true));
        co_yield DriverTask::kFrame;
        // Press and release go into separate frames, so the game sees the button held for one
        // frame. The reply is built after both and shows the state they left.
        Queue(PointerEvent(InputEvent::Kind::PointerButton, centre, false));
        co_yield DriverTask::kFrame;
        Json reply = FrameReply();
        reply["target"] = path;
        reply["at"] = Json::array({centre.x, centre.y});
        reply["hit"] = hit;
        co_return reply;
    }

    DriverTask Drag(Args args) {
        const Vector2 from = args.Point("from");
        const Vector2 to = args.Point("to");
        // At least one step, as the number divides below.
        const int64_t steps = args.Integer("steps", 10, 1, kMaxFrames);
        Queue(PointerEvent(InputEvent::Kind::PointerButton, from, true));
        co_yield DriverTask::kFrame;
        for (int64_t i = 1; i <= steps; ++i) {
            // Starts at 1/steps and ends at exactly 1, so the last move is at the end point. From
            // x = 0 to 100 in 4 steps the moves are at 25, 50, 75 and 100. With the press and the
            // release a drag takes steps + 2 frames, 12 by default.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Queue(PointerEvent(InputEvent::Kind::PointerMove, Vector2::Lerp(from, to, t)));
            co_yield DriverTask::kFrame;
        }
        Queue(PointerEvent(InputEvent::Kind::PointerButton, to, false));
        co_yield DriverTask::kFrame;
        co_return FrameReply();
    }

    DriverTask Find(Args args) {
        // No frame is run: the object is described as it stands.
        SceneObject* object = Target(args);
        Json reply = Ok();
        reply["object"] = driver::DescribeObject(*object, screenHeight());
        co_return reply;
    }

    DriverTask Tree(Args args) {
        const int64_t depth = args.Integer("depth", -1, -1);
        // Capped so that a huge depth still fits an int; -1 is passed on unchanged.
        const int levels = static_cast<int>(std::min<int64_t>(depth, 1 << 20));
        Json reply = Ok();
        if (args.Has("target")) {
            reply["object"] = driver::DescribeTree(*Target(args), screenHeight(), levels);
            co_return reply;
        }
        // Target does this for a named object; the whole tree needs it done here.
        Canvas::UpdateAllLayouts();
        Json roots = Json::array();
        runtime().ForEachRoot([&](SceneObject* root) {
            // Roots already marked for destruction are left out.
            if (!root->destroyPending()) roots.push_back(driver::DescribeTree(*root, screenHeight(), levels));
        });
        reply["roots"] = std::move(roots);
        co_return reply;
    }

    DriverTask State(Args args) {
        const std::string what = args.String("what");
        Json state;
        // The state is filled in by whoever answers to that name; an unknown name is answered with
        // the list of known ones.
        if (!DriverState::Query(what, state)) {
            std::string known;
            for (const auto& n : DriverState::Names()) known += (known.empty() ? "" : ", ") + n;
            throw CommandError("unknown state " + Quoted(what) +
                               " (known: " + (known.empty() ? "none" : known) + ")");
        }
        Json reply = Ok();
        reply["state"] = std::move(state);
        co_return reply;
    }

    DriverTask Logs(Args args) {
        const auto since = static_cast<size_t>(args.Integer("since", 0, 0));
        const size_t next = Log::Mark();
        Json lines = Json::array();
        for (const LogLine& line : Log::LinesSince(since)) {
            if (line.n >= next) break;  // written after the mark: the next call gets them
            lines.push_back(Json{{"n", line.n}, {"level", LevelName(line.level)}, {"text", line.text}});
        }
        Json reply = Ok();
        reply["lines"] = std::move(lines);
        reply["next"] = next;
        co_return reply;
    }

    DriverTask Screenshot(Args args) {
        const std::string file = args.String("file");
        if (file.empty()) throw CommandError("'file' must name a file");
        // Checked before anything is drawn, so a refused file name has no effect.
        CheckScreenshotFile(file);
        IRenderer* renderer = Renderers::Current();
        if (!renderer) throw CommandError("no renderer is drawing, so there is nothing to capture");
        // Draws directly and does not yield, so this command asks for no frame of the game between
        // the last command and the picture.
        Renderers::DrawFrame();
        if (!renderer->SaveScreenshot(file))
            throw CommandError("could not save the screenshot to " + Quoted(file));
        Json reply = Ok();
        reply["file"] = file;
        co_return reply;
    }

    // Takes no arguments, but the empty list in the table still makes Args refuse any that are
    // given.
    DriverTask Pause(Args) {
        runtime().Pause(true);
        Json reply = Ok();
        reply["paused"] = true;
        co_return reply;
    }

    DriverTask Resume(Args) {
        runtime().Pause(false);
        Json reply = Ok();
        reply["paused"] = false;
        co_return reply;
    }

    DriverTask Quit(Args) {
        // Both are set: the app is asked to stop, and the driver's own flag makes finished() true.
        // The reply is returned without running another frame.
        app_.RequestQuit();
        quit_ = true;
        co_return Ok();
    }

    App& app_;
    // The flag of the Driver that owns this object, which reads it in finished().
    bool& quit_;
};

}  // namespace driver

namespace {

// The reply to a command that failed, by what failed.
std::string FailureReply(const std::string& name) {
    try {
        // Rethrows the exception being handled to sort it by type, so this may be called only from
        // inside a catch block; elsewhere `throw;` ends the program.
        throw;
    } catch (const CommandError& e) {
        return Dump(Error(e.what()));
    } catch (const DriverCommandError& e) {
        return Dump(Error(e.what()));
    } catch (const std::exception& e) {
        // Anything but a command error is unexpected, so it is logged as well, and the reply names
        // the command. The command errors must be caught first, or this handler would take
        // CommandError too.
        Log::Error("[Driver] {0} failed: {1}", name, e.what());
        return Dump(Error(name + " failed: " + e.what()));
    }
}

}  // namespace

// A call that is over from the start: it has no task, so WantsFrame is false.
DriverCall::DriverCall(std::string reply) : reply_(std::move(reply)) {}

// Runs the handler at once, so a command that needs no frame has its reply by the time the
// constructor returns.
DriverCall::DriverCall(std::string name, DriverTask task)
    : name_(std::move(name)), task_(std::make_unique<DriverTask>(std::move(task))) {
    FrameRan();  // up to its first frame
}

// A move hands over the suspended task, and the source no longer wants frames.
DriverCall::DriverCall(DriverCall&&) noexcept = default;
DriverCall& DriverCall::operator=(DriverCall&&) noexcept = default;
DriverCall::~DriverCall() = default;

bool DriverCall::WantsFrame() const {
    // A task exists only while its handler is waiting for a frame; FrameRan drops it at the end.
    return task_ != nullptr;
}

// Continues the handler after a frame. While it asks for another one, nothing else changes; once
// it ends or throws, the reply is set and the task released. Calling this on a finished call does
// nothing.
void DriverCall::FrameRan() {
    if (!task_) return;
    try {
        if (task_->Resume()) return;
        // Inside the try as well, so a failure while taking or writing out the reply still gives
        // an error reply.
        reply_ = Dump(task_->TakeReply());
    } catch (...) {
        reply_ = FailureReply(name_);
    }
    task_.reset();
}

// Commands keeps references to the app and to `quit_`, so the app must outlive the driver.
Driver::Driver(App& app) : app_(app), commands_(std::make_unique<driver::Commands>(app, quit_)) {}

// Defined here because Commands is a complete type only in this file, and deleting it needs that.
Driver::~Driver() = default;

std::string Driver::ErrorReply(const std::string& message) {
    return Dump(Error(message));
}

bool Driver::finished() const {
    return quit_ || app_.quitRequested();
}

// Each check that fails returns a finished call holding the error, so the caller treats bad lines
// and good ones alike.
DriverCall Driver::Start(const std::string& line) {
    Json command;
    try {
        // Read with the default options: comments are refused, as are texts over 16 MiB or nested
        // deeper than 128.
        command = ReadJson(line);
    } catch (const JsonTextError& e) {
        return DriverCall(Dump(Error(std::string("malformed command: ") + e.what())));
    }
    if (!command.is_object()) return DriverCall(Dump(Error("a command is a JSON object")));
    auto cmd = command.find("cmd");
    if (cmd == command.end() || !cmd->is_string())
        return DriverCall(Dump(Error("a command needs \"cmd\" (a string)")));
    const std::string name = cmd->get<std::string>();
    try {
        return DriverCall(name, commands_->Run(name, command));
    } catch (...) {
        // Catches what Run throws before a task exists. Faults in the handler itself, even before
        // its first frame, are already turned into a reply by FrameRan.
        return DriverCall(FailureReply(name));
    }
}

// Blocks until the command is done, running the frames itself. An owner with its own frame loop
// uses Start and FrameRan instead.
std::string Driver::Handle(const std::string& line) {
    DriverCall call = Start(line);
    while (call.WantsFrame()) {
        // Once the app is quitting no more frames are run, but the handler is still resumed so
        // that it reaches its end and gives a reply.
        if (!app_.quitRequested()) app_.Step();
        call.FrameRan();
    }
    return call.reply();
}

}  // namespace engine
