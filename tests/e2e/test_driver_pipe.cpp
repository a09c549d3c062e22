// Runs the real game binary in driver mode and talks to it through its stdin and stdout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

using Json = nlohmann::json;

// The binary sits in the build folder, one level above the test executables.
std::filesystem::path GameBinary() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tidyshop";
}

// The game as a child process with pipes on its stdin and stdout; stderr is left as it is.
class GameProcess {
  public:
    explicit GameProcess(const std::vector<std::string>& args) {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            posix_spawn_file_actions_addclose(&actions, fd);

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("LSAN_OPTIONS=")) env.emplace_back(*e);
        env.push_back(std::string("LSAN_OPTIONS=suppressions=") + TIDY_SOURCE_DIR + "/tests/lsan.supp");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        std::vector<std::string> argStorage{GameBinary().string()};
        argStorage.insert(argStorage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStorage) argv.push_back(a.data());
        argv.push_back(nullptr);

        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        if (spawned != 0) pid_ = -1;
    }

    ~GameProcess() {
        CloseInput();
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && !exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }

    void Send(const std::string& line) {
        const std::string data = line + "\n";
        ASSERT_EQ(::write(in_, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    }

    void CloseInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    // The next line of stdout; nothing at the end of output or after a minute of silence.
    std::optional<std::string> ReadLine() {
        while (true) {
            if (const size_t newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    Json Command(const std::string& line) {
        Send(line);
        auto reply = ReadLine();
        if (!reply) {
            ADD_FAILURE() << "no reply to " << line;
            return Json();
        }
        Json parsed = Json::parse(*reply, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not JSON on stdout: " << *reply;
        return parsed;
    }

    // Waits for the exit; the exit code, or -1 for a signal.
    int Wait() {
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return *exitCode_;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::optional<int> exitCode_;
};

class DriverPipeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(GameBinary())) << GameBinary() << " is not built";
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

    reply = game.Command("this is not json");
    EXPECT_EQ(reply["ok"], false);

    // The panel comes out of the "ui" bundle, opened on the loader thread: give a loaded
    // machine time to deliver it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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

    EXPECT_EQ(game.Command(R"({"cmd":"quit"})"), (Json{{"ok", true}}));
    EXPECT_EQ(game.ReadLine(), std::nullopt) << "nothing after the quit reply";
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(DriverPipeTest, EndOfInputQuitsLikeTheQuitCommand) {
    GameProcess game(Args());
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.Command(R"({"cmd":"step"})")["ok"], true);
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
