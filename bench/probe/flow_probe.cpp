// The frames a player meets on the way between screens: each flow played through the automation
// driver, one frame per command (a click is a move, a press and a release), every frame timed.
// Headless at 1080x1920 the frames are set against one full-screen blended copy measured in the
// same process after the flow; in the game's 540x960 window (under Xvfb) against the bare SDL
// window frame that bench/goals.sh measures beside it and passes in.
//
//   flow_probe [--window] [--window-floor-ms MS] [--flow NAME]
//
// Without --flow every flow runs in a process of its own (a fresh game, as a player starts it)
// and one row a flow is printed: frames, median, 99th percentile, slowest and where it fell.
//
// FLOW_PROBE_DIGESTS=<folder> (headless) also writes, after each timed frame and outside its time,
// a digest of the frame's pixels, one line a frame, to <folder>/<flow>.digests: two builds whose
// files are the same drew every frame of every flow alike (bench/compare_frames.sh).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/BoardScene.h"
#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "core/MusicMgr.h"
#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "floor/ScreenCopy.h"
#include "progress/LevelMusicSettings.h"
#include "screens/MainPanel.h"
#include "support/HeldBand.h"
#include "support/KeepApart.h"

namespace {

using Clock = std::chrono::steady_clock;

// FLOW_PROBE_MEASURE=<moment> runs that moment's frame in here alone, for callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredMoment*' flow_probe --flow F
KEEP_APART void MeasuredMoment(engine::Driver& driver, const std::string& command) {
    driver.Handle(command);
}

// One flow being played: the driver, the frames timed so far and what each was.
class Player {
  public:
    explicit Player(engine::App& app) : app_(app), driver_(app) {
        scale_ = app.platform().ScreenSize().x / 1080.0f;
    }

    // Frames of nothing but time passing.
    void Frames(int n, const std::string& what) {
        for (int i = 0; i < n; ++i)
            Timed(R"({"cmd":"step","frames":1})", what + " +" + std::to_string(i + 1));
    }
    void Seconds(double s, const std::string& what) { Frames(static_cast<int>(s * 60 + 0.5), what); }

    // A click at canvas pixels (1080x1920, top-left origin): move, press, release.
    void ClickAt(float x, float y, const std::string& what) {
        Pointer("move", x * scale_, y * scale_, what + " move");
        Pointer("down", x * scale_, y * scale_, what + " press");
        Pointer("up", x * scale_, y * scale_, what + " release");
    }
    // A click at the centre of a named object; false when it is not on the screen.
    bool Click(const std::string& target) {
        const auto reply =
            nlohmann::json::parse(driver_.Handle(nlohmann::json{{"cmd", "find"}, {"target", target}}.dump()));
        if (!reply.value("ok", false) || !reply["object"].value("activeInHierarchy", false)) {
            std::fprintf(stderr, "flow_probe: %s is not on the screen\n", target.c_str());
            missing_ = true;
            return false;
        }
        const auto& r = reply["object"]["screenRect"];
        const float x = r[0].get<float>() + r[2].get<float>() / 2,
                    y = r[1].get<float>() + r[3].get<float>() / 2;
        Pointer("move", x, y, target + " move");
        Pointer("down", x, y, target + " press");
        Pointer("up", x, y, target + " release");
        return true;
    }
    // A finger-like drag in canvas pixels, one frame per move.
    void Drag(float fx, float fy, float tx, float ty, int steps, const std::string& what) {
        Pointer("move", fx * scale_, fy * scale_, what + " move");
        Pointer("down", fx * scale_, fy * scale_, what + " press");
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Pointer("move", (fx + (tx - fx) * t) * scale_, (fy + (ty - fy) * t) * scale_, what + " drag");
        }
        Pointer("up", tx * scale_, ty * scale_, what + " release");
    }
    void Type(const std::string& text, const std::string& what) {
        Timed(nlohmann::json{{"cmd", "text"}, {"text", text}}.dump(), what);
    }
    // Level 1-1's cells (3x3) in canvas pixels; a column moved n cells up, a row n to the right.
    void MoveColumn(int c, int n) {
        const float x = 300.0f + 240.0f * static_cast<float>(c), y = 1410.0f;
        Drag(x, y, x, y - 240.0f * static_cast<float>(n), 12, "column " + std::to_string(c));
        Seconds(0.5, "after column " + std::to_string(c));
    }
    void MoveRow(int r, int n) {
        const float x = 300.0f, y = 1410.0f - 240.0f * static_cast<float>(r);
        Drag(x, y, x + 240.0f * static_cast<float>(n), y, 12, "row " + std::to_string(r));
        Seconds(0.5, "after row " + std::to_string(r));
    }

    void Untimed(const std::function<void()>& play) {
        const size_t kept = frames_.size();
        play();
        frames_.resize(kept);
        labels_.resize(kept);
    }

    const std::vector<double>& frames() const { return frames_; }
    const std::vector<std::string>& labels() const { return labels_; }
    bool missing() const { return missing_; }

  private:
    void Pointer(const char* action, float x, float y, const std::string& what) {
        Timed(nlohmann::json{{"cmd", "pointer"}, {"action", action}, {"x", x}, {"y", y}}.dump(), what);
    }
    void Timed(const std::string& command, const std::string& what) {
        static const char* measure = std::getenv("FLOW_PROBE_MEASURE");
        const auto start = Clock::now();
        if (measure && what == measure)
            MeasuredMoment(driver_, command);
        else
            driver_.Handle(command);
        const auto end = Clock::now();
        frames_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        labels_.push_back(what);
        // FLOW_PROBE_SLOW_MS=N lists the frames slower than N ms on stderr with their times on the
        // monotonic clock, for `perf report --time` to look at those frames alone.
        static const char* slow = std::getenv("FLOW_PROBE_SLOW_MS");
        if (slow && frames_.back() > std::atof(slow))
            std::fprintf(stderr, "slow frame %.6f,%.6f %s\n",
                         std::chrono::duration<double>(start.time_since_epoch()).count(),
                         std::chrono::duration<double>(end.time_since_epoch()).count(), what.c_str());
        Digest(what);
    }

    // The frame just drawn, as a 64-bit FNV-1a digest of its pixels.
    void Digest(const std::string& what) {
        static const char* folder = std::getenv("FLOW_PROBE_DIGESTS");
        if (!folder || !digests_) return;
        engine::PixelBuffer frame;
        if (!engine::Renderers::Current() || !engine::Renderers::Current()->Capture(frame)) return;
        uint64_t h = 1469598103934665603ull;
        for (const uint8_t b : frame.rgba) h = (h ^ b) * 1099511628211ull;
        std::fprintf(digests_, "%zu %016llx %s\n", frames_.size(), static_cast<unsigned long long>(h),
                     what.c_str());
    }

  public:
    void WriteDigestsTo(FILE* file) { digests_ = file; }

  private:
    engine::App& app_;
    engine::Driver driver_;
    FILE* digests_ = nullptr;
    float scale_ = 1;
    std::vector<double> frames_;
    std::vector<std::string> labels_;
    bool missing_ = false;
};

struct Flow {
    const char* name;
    const char* scene;
    bool guideSeen;  // the player has seen the first-play guide (and so has the title's buttons)
    bool editor;     // the title menu shows the level editor's button
    std::function<void(Player&)> play;
};

// The title menu at rest: the game's start is the start's own measure, not a transition.
void ToTitle(Player& p) {
    p.Untimed([&] { p.Seconds(3, "title"); });
}

const std::vector<Flow>& Flows() {
    static const std::vector<Flow> flows = {
        {"sign-in -> title", "login", false, false,
         [](Player& p) {
             p.Untimed([&] { p.Seconds(1, "sign-in card"); });  // the start is the start's measure
             p.ClickAt(540, 1105, "account field");
             p.Type("xiaoming", "typing");
             p.ClickAt(540, 1275, "sign in");
             p.Seconds(4, "title coming");
         }},
        {"title -> shop -> advert -> close", "game", true, false,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/shopBtn");
             p.Seconds(2, "shop");
             p.Click("Item2Cost");
             p.Seconds(16, "advert");
             p.Click("closeBtn");
             p.Seconds(1, "advert closed");
             p.Click("CloseBtn");
             p.Seconds(1, "shop closed");
         }},
        {"title -> chooser -> chapters -> level", "game", true, false,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/levelSelectBtn");
             p.Seconds(1.5, "chooser");
             p.Click("ChapterBtn2");
             p.Seconds(1.5, "chapter 2 by button");
             p.Drag(200, 1000, 900, 1000, 10, "swipe");
             p.Seconds(1.5, "chapter 1 by swipe");
             p.Click("Level1");
             p.Seconds(3, "level start");
         }},
        {"title -> level start", "game", true, false,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/startGameBtn");
             p.Seconds(3, "level start");
         }},
        {"a win and its screen", "game", true, false,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/startGameBtn");
             p.Seconds(2, "level start");
             p.MoveColumn(2, 1);
             p.MoveColumn(0, -1);
             p.Seconds(4, "win screen");
         }},
        {"a fail, its countdown, the skip offer", "game", true, false,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/startGameBtn");
             p.Seconds(2, "level start");
             for (int i = 0; i < 4; ++i) {
                 p.MoveRow(0, 1);
                 p.MoveRow(0, -1);
             }
             p.Seconds(12, "fail countdown");
         }},
        {"settings", "game", true, false,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/levelSelectBtn");
             p.Seconds(1.5, "chooser");
             p.Click("Canvas/Middle/LevelSelectPanel/settingBtn");
             p.Seconds(1.5, "settings");
             p.Click("CloseBtn");
             p.Seconds(1, "settings closed");
         }},
        {"the guide", "game", false, false,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/startGameBtn");
             p.Seconds(3, "guide");
             p.ClickAt(540, 1500, "guide page");
             p.Seconds(3, "guide page 2");
             p.ClickAt(540, 1500, "guide end");
             p.Seconds(3, "level");
         }},
        {"the editor opening", "game", true, true,
         [](Player& p) {
             ToTitle(p);
             p.Click("Canvas/Middle/MainPanel/editorBtn");
             p.Seconds(2, "editor");
         }},
    };
    return flows;
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// Median time of one full-screen blended copy as a bare SDL program makes it (headless).
double ScreenCopyMs() {
    benchfloor::ScreenCopy copy;
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        const auto start = Clock::now();
        copy.Copy();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Percentile(times, 0.5);
}

// Plays one flow in this process; prints "name|frames|median|p99|slowest|where|floor".
int PlayOne(const Flow& flow, bool window) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("flow_probe_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (flow.guideSeen) std::ofstream(data / "PlayerData.json") << R"({"GuideShown":true})";
    RegisterGameComponents();
    RegisterGameScenes();
    MainPanel::showEditorButton = flow.editor;
    engine::AppOptions options;
    options.headless = !window;
    options.fixedFrameTimeInWindow = true;  // the same frames in a window as headless
    options.dataDir = data.string();
    options.seed = 1;
    double floorMs = 0;
    std::vector<double> frames;
    std::vector<std::string> labels;
    bool missing = false;
    {
        engine::App app(options);
        std::string error;
        if (!app.Init(error)) {
            std::fprintf(stderr, "flow_probe: %s\n", error.c_str());
            return 1;
        }
        MusicMgr::Instance()->SetSettingsSource(std::make_shared<LevelMusicSettings>());
        engine::SceneManager::LoadScene(flow.scene);
        Player player(app);
        FILE* digests = nullptr;
        if (const char* folder = std::getenv("FLOW_PROBE_DIGESTS"); folder && !window) {
            std::string name = flow.name;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            digests = std::fopen((std::filesystem::path(folder) / (name + ".digests")).c_str(), "w");
            player.WriteDigestsTo(digests);
        }
        flow.play(player);
        if (digests) std::fclose(digests);
        frames = player.frames();
        labels = player.labels();
        missing = player.missing();
        if (!window) floorMs = ScreenCopyMs();
        app.RequestQuit();
    }
    std::filesystem::remove_all(data);
    // The three slowest moments, slowest first.
    std::vector<size_t> order(frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return frames[x] > frames[y]; });
    std::string where;
    for (size_t i = 0; i < std::min<size_t>(3, order.size()); ++i) {
        char ms[32];
        std::snprintf(ms, sizeof ms, " %.0f", frames[order[i]]);
        where += (i ? ", " : "") + labels[order[i]] + ms;
    }
    std::printf("%s|%zu|%.3f|%.3f|%.3f|%s%s|%.3f\n", flow.name, frames.size(), Percentile(frames, 0.5),
                Percentile(frames, 0.99), frames[order[0]], where.c_str(),
                missing ? " (a target missing)" : "", floorMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false;
    double windowFloorMs = 0;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) window = true;
        if (std::strcmp(argv[i], "--window-floor-ms") == 0 && i + 1 < argc)
            windowFloorMs = std::atof(argv[++i]);
        if (std::strcmp(argv[i], "--flow") == 0 && i + 1 < argc) only = argv[++i];
    }
    if (!only.empty()) {
        for (const Flow& flow : Flows())
            if (only == flow.name) return PlayOne(flow, window);
        std::fprintf(stderr, "flow_probe: no flow named '%s'\n", only.c_str());
        return 2;
    }
    std::printf("%-40s %6s %8s %8s %8s %8s %9s %9s %9s  %s\n", "flow", "frames", "median", "p99", "slowest",
                window ? "window" : "copy", "p99/floor", "max/floor", "max/16.7", "slowest frames (ms)");
    double worstP99 = 0, worstSlowest = 0;
    bool failed = false;
    for (const Flow& flow : Flows()) {
        std::string command =
            std::string("'") + argv[0] + "' --flow '" + flow.name + "'" + (window ? " --window" : "");
        FILE* child = ::popen(command.c_str(), "r");
        char line[1024] = {};
        const bool got = child && std::fgets(line, sizeof line, child);
        if (child) ::pclose(child);
        std::vector<std::string> f;
        if (got) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            for (size_t at = 0;;) {
                const size_t bar = s.find('|', at);
                f.push_back(s.substr(at, bar - at));
                if (bar == std::string::npos) break;
                at = bar + 1;
            }
        }
        if (f.size() != 7) {
            std::printf("%-40s failed\n", flow.name);
            failed = true;
            continue;
        }
        const double p99 = std::atof(f[3].c_str()), slowest = std::atof(f[4].c_str());
        const double floorMs = window ? windowFloorMs : std::atof(f[6].c_str());
        auto ratio = [&](double v) { return floorMs > 0 ? v / floorMs : 0.0; };
        worstP99 = std::max(worstP99, ratio(p99));
        worstSlowest = std::max(worstSlowest, ratio(slowest));
        std::printf("%-40s %6s %6.2fms %6.2fms %6.2fms %6.2fms %8.2fx %8.2fx %8.2fx  %s\n", flow.name,
                    f[1].c_str(), std::atof(f[2].c_str()), p99, slowest, floorMs, ratio(p99), ratio(slowest),
                    slowest / 16.7, f[5].c_str());
    }
    // For bench/goals.sh: the worst flow's ratios.
    std::printf("worst p99/floor %.2f slowest/floor %.2f%s\n", worstP99, worstSlowest,
                failed ? " (a flow failed)" : "");
    return failed ? 1 : 0;
}
