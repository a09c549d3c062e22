/*
 * Writes log lines and reads them back from memory, from the log file and from stderr. Log is
 * static and shared by all tests of the process, so line numbers are compared with a mark or with
 * the first captured line, not with fixed values, and stderr is switched on again after being
 * silenced.
 */
#include "engine/log/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

using engine::Log;
using engine::LogLevel;
using testsupport::LogCapture;

namespace {

// Gives an empty string when the file cannot be opened, so a search for an expected line then
// fails.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Log, CapturesLevelsTextsAndNumbersInOrder) {
    LogCapture capture;
    Log::Info("第一行");
    Log::Warning("格子[ID:{0}]类型无效", 1005);
    // Placeholders go by number, not by position: {1} takes 2 and {0} takes 11, which gives 2-11.
    Log::Error("{1}-{0}", 11, 2);
    // Without arguments the text is not formatted, so braces in it are kept.
    Log::Info("no arguments: {0} stays as written");

    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(capture.Described(),
              (std::vector<std::string>{"Info: 第一行", "Warning: 格子[ID:1005]类型无效", "Error: 2-11",
                                        "Info: no arguments: {0} stays as written"}));
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].n, lines[0].n + i);
}

TEST(Log, LinesSinceAndClearKeepNumbering) {
    Log::Info("before");
    // The mark is the number that the next line will get.
    const std::size_t mark = Log::Mark();
    Log::Info("after");
    auto since = Log::LinesSince(mark);
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0].n, mark);
    EXPECT_EQ(since[0].text, "after");

    Log::ClearCapture();
    EXPECT_TRUE(Log::Lines().empty());
    Log::Info("later");
    auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Clearing drops the lines but not the counter: the line before had the number mark, so this
    // one has mark + 1.
    EXPECT_EQ(lines[0].n, mark + 1);
}

TEST(Log, WritesToTheOpenedFileOnly) {
    testsupport::TempDir dir;
    const auto file = dir / "tidyshop.log";
    Log::Info("not in the file");
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Warning("在文件里 {0}", 7);
    // Closed before the file is read back; the line after it must no longer reach the file.
    Log::CloseFile();
    Log::Info("closed already");

    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("[warning] 在文件里 7"), std::string::npos) << text;
    EXPECT_EQ(text.find("not in the file"), std::string::npos);
    EXPECT_EQ(text.find("closed already"), std::string::npos);
}

TEST(Log, OpenFileFailureIsReported) {
    testsupport::TempDir dir;
    LogCapture capture;
    EXPECT_FALSE(Log::OpenFile(dir.path()));  // a folder, not a file
    // The failure is logged as exactly one error, besides the false that is returned.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST(Log, StderrCanBeSilenced) {
    testing::internal::CaptureStderr();
    Log::SetStderrEnabled(false);
    Log::Error("silent line");
    // Needed for the loud line and for the tests that run later in the same process.
    Log::SetStderrEnabled(true);
    Log::Error("loud line");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("silent line"), std::string::npos);
    EXPECT_NE(err.find("[error] loud line"), std::string::npos) << err;
}

TEST(Log, WorkerThreadsLoseNoLines) {
    // Keeps the 1200 lines out of the test output until the threads have ended.
    Log::SetStderrEnabled(false);
    LogCapture capture;
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied, since the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) Log::Info("thread {0} line {1}", t, i);
        });
    }
    // The lines are read only after every writer has ended, so the count is final.
    for (auto& thread : threads) thread.join();
    Log::SetStderrEnabled(true);

    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::set<std::string> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Threads may mix in any order, but the numbers must still rise by one without a gap.
        EXPECT_EQ(lines[i].n, lines[0].n + i);
        texts.insert(lines[i].text);
    }
    // Each pair of thread and line makes a different text, so equal sizes mean that none was
    // written twice in place of another.
    EXPECT_EQ(texts.size(), lines.size());
}
