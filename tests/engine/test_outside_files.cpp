// Every reader of files from outside the game refuses what is not a regular file, or is larger
// than it may be, before reading it: quickly, in little memory, and with an error like any other
// unreadable file's.
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ZipArchive.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/ReadableFile.h"
#include "engine/log/Log.h"
#include "support/BoundedRun.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using engine::File;

namespace {

// Puts something that is not a file to read at `path`.
struct Spoiler {
    const char* name;
    // The lambdas use ASSERT_ macros, which need a void function; limit matters only to the
    // oversized file.
    std::function<void(const std::filesystem::path& path, std::uint64_t limit)> make;
    const char* expected;  // part of the error
};

// ftruncate sets the length without writing data, so even a file past a large limit takes next to
// no disk space where the file system keeps holes. Its bytes read as zeros.
void Sparse(const std::filesystem::path& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// Opening a FIFO for reading normally blocks until a writer comes, and the two devices never reach
// an end, so a plain read would hang or fill memory. The symlinks need a check that looks at the
// target, not the link. The last file is one byte over, the smallest size to refuse.
const Spoiler kSpoilers[] = {
    {"a FIFO without a writer", [](const auto& p, auto) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
     "not a regular file"},
    {"/dev/zero", [](const auto& p, auto) { std::filesystem::create_symlink("/dev/zero", p); },
     "not a regular file"},
    {"a link to a device", [](const auto& p, auto) { std::filesystem::create_symlink("/dev/urandom", p); },
     "not a regular file"},
    {"a file over the limit", [](const auto& p, std::uint64_t limit) { Sparse(p, limit + 1); }, "more than"},
};

struct Reader {
    const char* name;
    // Must be the limit the reader itself applies, as the oversized file is made just one byte
    // longer.
    std::uint64_t limit;
    // Where the reader's file goes, under the test's folders.
    std::function<std::filesystem::path(const testsupport::TempDir& dir)> place;
    // Reads it; what it reports.
    std::function<std::string(const std::filesystem::path& file)> read;
};

// Serves the readers that report through the log and not an error string. The test clears the
// capture before each run, so the text belongs to one case.
std::string CapturedLog() {
    std::string text;
    for (const auto& line : engine::Log::Lines()) text += line.text + "\n";
    return text;
}

const Reader kReaders[] = {
    {"whole-file read", File::kTextLimit, [](const auto& dir) { return dir / "save.json"; },
     [](const auto& file) {
         std::string error;
         return File::ReadAllText(file, error) ? std::string("read") : error;
     }},
    {"bundle", File::kBundleLimit, [](const auto& dir) { return dir / "ui"; },
     [](const auto& file) {
         std::string error;
         return engine::ZipArchive::OpenFile(file, error) ? std::string("opened") : error;
     }},
    {"prefs", File::kTextLimit,
     [](const auto& dir) {
         engine::Paths::SetPersistentData(dir.path());
         return dir / engine::Prefs::kFileName;
     },
     [](const auto&) {
         // Reset first, so that GetInt cannot answer from values held since an earlier case.
         engine::Prefs::ResetForTests();
         engine::Prefs::GetInt("volume", 3);
         return CapturedLog();
     }},
    {"level resource", File::kTextLimit,
     [](const auto& dir) {
         engine::Paths::SetAppData(dir.path());
         // The folders must exist before the spoiler puts its file there. Load is later given the
         // name without Resources and .json.
         std::filesystem::create_directories(dir / "Resources" / "Levels");
         return dir / "Resources" / "Levels" / "Level1_1.json";
     },
     [](const auto&) {
         auto level = engine::Resources::Load<engine::TextAsset>("Levels/Level1_1");
         return (level ? std::string("loaded ") + std::to_string(level->text.size()) : std::string()) + "\n" +
                CapturedLog();
     }},
};

}  // namespace

TEST(OutsideFiles, WhatIsNotARegularFileOrTooLargeIsRefusedQuicklyAndInLittleMemory) {
    for (const Reader& reader : kReaders) {
        for (const Spoiler& spoiler : kSpoilers) {
            SCOPED_TRACE(std::string(reader.name) + " of " + spoiler.name);
            // A new folder for each pair: mkfifo and create_symlink fail where something already
            // exists.
            testsupport::TempDir dir;
            const std::filesystem::path file = reader.place(dir);
            spoiler.make(file, reader.limit);
            engine::Log::ClearCapture();
            const auto run =
                testsupport::RunBounded([&] { return reader.read(file); }, std::chrono::seconds(5));
            // The paths outlast this round but point into dir, which does not, so they are reset
            // before the next case.
            engine::Paths::SetPersistentData({});
            engine::Paths::SetAppData({});
            EXPECT_TRUE(run.finished) << "the read hung";
            EXPECT_LT(run.grewKb, 32 * 1024) << "the read took memory";
            EXPECT_NE(run.output.find(spoiler.expected), std::string::npos) << run.output;
        }
    }
}

TEST(OutsideFiles, AFileAtItsLimitIsRead) {
    testsupport::TempDir dir;
    const auto file = dir / "limit.json";
    Sparse(file, 1000);
    std::string error;
    // The limit is inclusive: 1000 bytes pass at 1000 and fail at 999. On a failed read value_or
    // gives one character, so the size check fails and prints the error.
    EXPECT_EQ(File::ReadAllText(file, error, 1000).value_or("?").size(), 1000u) << error;
    EXPECT_FALSE(File::ReadAllText(file, error, 999));
    EXPECT_NE(error.find("1000 bytes, more than the 999"), std::string::npos) << error;
}

// The size is checked when the file is opened; what it gains before it is read is read too, up to
// the limit, and past the limit the read is refused.
TEST(OutsideFiles, AFileThatGrowsAfterItsCheckIsReadWholeOrRefusedPastTheLimit) {
    testsupport::TempDir dir;
    const auto file = dir / "growing.json";
    struct Case {
        size_t grownBy;
        bool read;
    };
    // Open allows 10100 bytes and sees 100. Growth to 103 and 5100 stays within that and must be
    // read whole; 20100 is past it.
    for (const Case& c : {Case{0, true}, Case{3, true}, Case{5000, true}, Case{20000, false}}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(100, 'a');
        std::string error;
        auto opened = engine::ReadableFile::Open(file, 10100, error);
        ASSERT_TRUE(opened) << error;
        {
            // The inner block closes the stream, which flushes the added bytes to the file before
            // ReadAll runs.
            std::ofstream grow(file, std::ios::app | std::ios::binary);
            grow << std::string(c.grownBy, 'b');
        }
        const auto text = opened->ReadAll(error);
        ASSERT_EQ(text.has_value(), c.read) << "grown by " << c.grownBy << ": " << error;
        if (text) {
            EXPECT_EQ(*text, std::string(100, 'a') + std::string(c.grownBy, 'b'));
        } else {
            EXPECT_NE(error.find("more than"), std::string::npos) << error;
        }
    }
}
