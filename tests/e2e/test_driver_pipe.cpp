// Runs the real game binary in driver mode and talks to it through its stdin and stdout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

using Json = nlohmann::json;

// The game as a child process with pipes on its stdin and stdout; stderr is left as it is.
class GameProcess {
  public:
    explicit GameProcess(const std::vector<std::string>& args)
        : program_("tidyshop", args, {true, true, {}}) {}

    bool started() const { return program_.started(); }

    void Send(const std::string& line) {
        const std::string data = line + "\n";
        ASSERT_EQ(::write(program_.input(), data.data(), data.size()), static_cast<ssize_t>(data.size()));
    }

    void CloseInput() { program_.CloseInput(); }

    // The next line of stdout; nothing at the end of output or after a minute of silence.
    std::optional<std::string> ReadLine() {
        while (true) {
            if (const size_t newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            pollfd p{program_.output(), POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(program_.output(), chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Relies on exactly one stdout line per command. An extra line would be taken as the reply to
    // the next command and shift all later ones.
    Json Command(const std::string& line) {
        Send(line);
        auto reply = ReadLine();
        if (!reply) {
            ADD_FAILURE() << "no reply to " << line;
            return Json();
        }
        // With exceptions off, bad JSON gives a discarded value, which the next check reports
        // along with the raw text.
        Json parsed = Json::parse(*reply, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not JSON on stdout: " << *reply;
        return parsed;
    }

    // Waits for the exit; the exit code, or -1 for a signal.
    int Wait() { return program_.Wait(); }

  private:
    testsupport::RunningProgram program_;
    std::string buffer_;
};

class DriverPipeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(testsupport::BuiltProgram("tidyshop")))
            << testsupport::BuiltProgram("tidyshop") << " is not built";
        ::signal(SIGPIPE, SIG_IGN);
    }
    std::vector<std::string> Args() {
        return {"--headless", "--driver", "--scene", "gallery",    "--seed",
                "7",          "--screen", "540x960", "--data-dir", dataDir.path().string()};
    }
    testsupport::TempDir dataDir;
};

TEST_F(DriverPipeTest, AnswersEachCommandAndQuitsCleanly) {
    GameProcess game(Args());
    ASSERT_TRUE(game.started());

    Json reply = game.Command(R"({"cmd":"step","frames":2})");
    EXPECT_EQ(reply["ok"], true);
    EXPECT_EQ(reply["frame"], 2);

    // A bad line must get a refusal and leave the game running, as the later commands show.
    reply = game.Command("this is not json");
    EXPECT_EQ(reply["ok"], false);

    // The panel comes out of the "ui" bundle, opened on the loader thread: give a loaded
    // machine time to deliver it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each miss steps one frame and sleeps briefly, giving the loader thread real time. If the
    // deadline passes, the loop just ends and the click below reports the failure.
    while (game.Command(R"({"cmd":"find","target":"ConfettiButton"})")["ok"] != true &&
           std::chrono::steady_clock::now() < deadline) {
        game.Command(R"({"cmd":"step","frames":1})");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    reply = game.Command(R"({"cmd":"click","target":"ConfettiButton"})");
    EXPECT_EQ(reply["ok"], true) << reply;
    reply = game.Command(R"({"cmd":"find","target":"Canvas/Middle/GalleryPanel/Status"})");
    EXPECT_EQ(reply["object"]["text"], "按钮点击了 1 次");
    EXPECT_EQ(reply["object"]["screenRect"][2], 500) << "laid out on the 540×960 screen";

    reply = game.Command(R"({"cmd":"logs","since":0})");
    bool logged = false;
    for (const auto& line : reply["lines"]) logged = logged || line["text"] == "[Gallery] 按钮点击了 1 次";
    EXPECT_TRUE(logged) << reply;

    // Compares the whole object, so any field besides ok would fail.
    EXPECT_EQ(game.Command(R"({"cmd":"quit"})"), (Json{{"ok", true}}));
    EXPECT_EQ(game.ReadLine(), std::nullopt) << "nothing after the quit reply";
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(DriverPipeTest, EndOfInputQuitsLikeTheQuitCommand) {
    GameProcess game(Args());
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.Command(R"({"cmd":"step"})")["ok"], true);
    // Closing the pipe's only write end is what the game sees as end of input.
    game.CloseInput();
    EXPECT_EQ(game.ReadLine(), std::nullopt);
    EXPECT_EQ(game.Wait(), 0);
}

// One game on one save: while a game runs on a data folder, a second one there says on its screen
// that the game is already open, closes by itself and writes nothing into the folder; games on
// folders of their own run side by side.
TEST_F(DriverPipeTest, ASecondGameOnTheSameDataFolderSaysSoAndWritesNothing) {
    auto gameArgs = [](const std::filesystem::path& data) {
        return std::vector<std::string>{"--headless", "--driver",   "--scene",
                                        "game",       "--data-dir", data.string()};
    };
    GameProcess first(gameArgs(dataDir.path()));
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.Command(R"({"cmd":"wait","seconds":2})")["ok"], true);
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir.path()))
            names.push_back(
                entry.path().filename().string() + ":" +
                std::to_string(std::filesystem::last_write_time(entry).time_since_epoch().count()));
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing();

    GameProcess second(gameArgs(dataDir.path()));
    ASSERT_TRUE(second.started());
    Json reply = second.Command(R"({"cmd":"step","frames":2})");
    reply = second.Command(R"({"cmd":"find","target":"AlreadyOpenText"})");
    ASSERT_EQ(reply["ok"], true) << reply;
    const std::string text = reply["object"]["text"];
    EXPECT_NE(text.find("已经打开"), std::string::npos) << text;
    EXPECT_NE(text.find(dataDir.path().string()), std::string::npos) << "names the folder: " << text;
    reply = second.Command(R"({"cmd":"wait","seconds":10})");
    EXPECT_EQ(reply["quit"], true) << "closes by itself: " << reply;
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(listing(), before) << "the second game wrote into the folder";

    // Another folder is another save: its game runs as any other.
    testsupport::TempDir other;
    GameProcess elsewhere(gameArgs(other.path()));
    ASSERT_TRUE(elsewhere.started());
    EXPECT_EQ(elsewhere.Command(R"({"cmd":"find","target":"AlreadyOpenText"})")["ok"], false);
    EXPECT_EQ(elsewhere.Command(R"({"cmd":"quit"})"), (Json{{"ok", true}}));
    EXPECT_EQ(elsewhere.Wait(), 0);

    EXPECT_EQ(first.Command(R"({"cmd":"quit"})"), (Json{{"ok", true}}));
    EXPECT_EQ(first.Wait(), 0);
}

}  // namespace
