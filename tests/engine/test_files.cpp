/*
 * Checks reading, atomic writing and copying of files, lookup of the data folders, stored
 * preferences and requests for local URLs, against real files in temporary folders. A test usually
 * puts a state on disk with plain writes, calls the engine, then checks the result and which names
 * are left in the folder. Path overrides, injected read failures, the written hook and loaded
 * preferences are reached through static calls and outlast a single call, so a test that sets one
 * has to clear it again. In the preference tests a reset drops the values in memory, which makes
 * the next getter read the disk.
 */
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/net/WebRequest.h"
#include "support/EndedProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>

using engine::File;
using engine::LogLevel;
using engine::Paths;
using engine::Prefs;
using engine::WebRequest;
using testsupport::TempDir;

namespace {

// Writes straight to the final path, with no temp file or rename, so a test can plant damaged or
// stale content without using the code under test. The stream closes on return, so the text can be
// read back at once.
void WriteRaw(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Directory iteration has no fixed order, so the names are sorted before they are compared. Names
// starting with a dot are listed too, which is how a leftover temp file shows up. Subfolders are
// not entered.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for one scope, restoring the old value after.
class ScopedEnv {
  public:
    // A null value unsets the variable for the scope. Only the pointer to the name is kept, so the
    // name must outlive this object; string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    // Empty means the variable was not set before, which differs from being set to an empty
    // string; the destructor then unsets it.
    std::optional<std::string> old_;
};

}  // namespace

TEST(File, ReadReportsWhyItFailed) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(File::ReadAllText(dir / "missing.json", error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    // On Linux a folder can be opened for reading and fails only at the read itself, so this
    // covers an error after a successful open.
    EXPECT_FALSE(File::ReadAllText(dir.path(), error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

TEST(File, AtomicWriteCreatesAndReplacesWholeFiles) {
    TempDir dir;
    const auto path = dir / "data.bin";
    // The length is given because the text holds a zero byte: a, zero, b and newline are 4 bytes
    // and the Chinese character is 3 in UTF-8, 7 in all. Without it the string would end after
    // "a".
    const std::string binary("a\0b\n中", 7);
    // The longer text goes first, so a write that reused the file without cutting it would leave a
    // tail behind.
    File::WriteAllTextAtomic(path, "first version, longer than the second");
    File::WriteAllTextAtomic(path, binary);
    EXPECT_EQ(File::ReadAllText(path), binary);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"data.bin"});  // no temp files left
}

// The browser writes its storage back after each save: it is told once the whole new file is there.
TEST(File, EachWholeFileWriteIsToldOnceTheFileIsInPlace) {
    // The hook's lambda captures nothing and reaches this list because it is static. Clearing it
    // keeps entries from an earlier run of the test in the same process out of the comparison.
    static std::vector<std::string> told;
    told.clear();
    TempDir dir;
    File::SetWrittenHook([](const std::filesystem::path& path) {
        // Reading the file inside the hook proves the order: a call made before the file is in
        // place would record "missing" or old text.
        told.push_back(path.filename().string() + "=" + File::ReadAllText(path).value_or("missing"));
    });
    File::WriteAllTextAtomic(dir / "a.json", "1");
    File::Copy(dir / "a.json", dir / "b.json");
    // The failed write must add no entry to the list.
    EXPECT_THROW(File::WriteAllTextAtomic(dir / "no-such-folder" / "c.json", "2"), std::runtime_error);
    File::SetWrittenHook(nullptr);
    File::WriteAllTextAtomic(dir / "a.json", "3");
    EXPECT_EQ(told, (std::vector<std::string>{"a.json=1", "b.json=1"}));
}

TEST(File, FailedWriteLeavesTheOldFileAndNoTempFile) {
    TempDir dir;
    const auto target = dir / "save.json";
    WriteRaw(target, "old content");

    // The file may not grow past 8 bytes: the write of the temp file fails part way.
    std::signal(SIGXFSZ, SIG_IGN);
    // Going past the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, which is the path tested here.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is stored and checked later, since the limit holds for the whole process and
    // would also hit test output sent to a file.
    bool threw = false;
    std::string message;
    try {
        File::WriteAllTextAtomic(target, "new content that is much longer than eight bytes");
    } catch (const std::runtime_error& e) {
        threw = true;
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_TRUE(threw);
    EXPECT_NE(message.find("save.json"), std::string::npos) << message;
    EXPECT_EQ(File::ReadAllText(target), "old content");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(File, WriteOverAFolderOrIntoAMissingFolderThrows) {
    TempDir dir;
    const auto folder = dir / "taken";
    std::filesystem::create_directory(folder);
    // The file inside shows that the failed write neither replaced nor emptied the folder.
    WriteRaw(folder / "inside.txt", "keep");
    EXPECT_THROW(File::WriteAllTextAtomic(folder, "x"), std::runtime_error);
    EXPECT_EQ(File::ReadAllText(folder / "inside.txt"), "keep");
    EXPECT_THROW(File::WriteAllTextAtomic(dir / "no" / "such" / "file.json", "x"), std::runtime_error);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"taken"});
}

TEST(File, WriteIntoAReadOnlyFolderThrowsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    TempDir dir;
    const auto folder = dir / "locked";
    std::filesystem::create_directory(folder);
    WriteRaw(folder / "save.json", "old");
    // Read and execute still let the old file be found and opened, but without write permission no
    // entry can be created or renamed in the folder.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(File::WriteAllTextAtomic(folder / "save.json", "new"), std::runtime_error);
    // Write permission comes back before the check, because entries in the folder could not be
    // deleted without it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(File::ReadAllText(folder / "save.json"), "old");
}

TEST(File, CopyAndDirectories) {
    TempDir dir;
    WriteRaw(dir / "a.txt", "abc");
    File::Copy(dir / "a.txt", dir / "b.txt");
    EXPECT_EQ(File::ReadAllText(dir / "b.txt"), "abc");
    EXPECT_THROW(File::Copy(dir / "missing", dir / "b.txt"), std::runtime_error);
    EXPECT_EQ(File::ReadAllText(dir / "b.txt"), "abc");

    EXPECT_TRUE(File::CreateDirectory(dir / "x" / "y"));
    EXPECT_TRUE(File::Exists(dir / "x" / "y"));
    // A regular file cannot be a parent folder; this failure is reported as false, not thrown.
    EXPECT_FALSE(File::CreateDirectory(dir / "a.txt" / "z"));
}

// What a kill between creating and renaming leaves, and what is not the writer's to remove.
TEST(File, StaleTempFilesOfEndedWritersAreRemoved) {
    TempDir dir;
    const pid_t ended = testsupport::EndedProcessId();
    // The name is a dot, the target's name, ".tmp-", the writer's process id, a dash and a number.
    // The id tells whether the writer still runs.
    const std::string endedTemp = ".PlayerData.json.tmp-" + std::to_string(ended) + "-3";
    // The parent process is still running, so its temp file has to stay.
    const std::string runningTemp = ".LevelStates.json.tmp-" + std::to_string(::getppid()) + "-0";
    // Of these six, only the two with the ended id and a purely numeric ending may go. ".notes"
    // has no number after the id, "1b" is not a number, and PlayerData.json is an ordinary file.
    for (const std::string& name :
         {endedTemp, std::string(".prefs.json.tmp-") + std::to_string(ended) + "-12", runningTemp,
          std::string("PlayerData.json"), std::string(".notes.tmp-") + std::to_string(ended),
          std::string(".x.tmp-") + std::to_string(ended) + "-1b"})
        WriteRaw(dir / name, "{");
    // The name fits the pattern, but it is a folder, so it is left alone.
    std::filesystem::create_directory(dir / (".Folder.tmp-" + std::to_string(ended) + "-1"));

    EXPECT_EQ(File::RemoveStaleTempFiles(dir.path()), 2);
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{".Folder.tmp-" + std::to_string(ended) + "-1", runningTemp,
                                        ".notes.tmp-" + std::to_string(ended),
                                        ".x.tmp-" + std::to_string(ended) + "-1b", "PlayerData.json"}));
    EXPECT_EQ(File::RemoveStaleTempFiles(dir / "missing"), 0);
}

TEST(File, KeptCopiesNeverReplaceOneAnotherAndTheOldestGoPastTheLimit) {
    TempDir dir;
    const auto file = dir / "save.json";
    std::vector<std::string> texts;
    for (int i = 0; i < 7; ++i) {
        texts.push_back("damaged " + std::to_string(i));
        WriteRaw(file, texts.back());
        const auto copy = File::KeepCopy(file, "broken", 4);
        EXPECT_EQ(File::ReadAllText(copy), texts.back());
        EXPECT_EQ(File::KeepCopy(file, "broken", 4), copy) << "the same text is kept once";
    }
    std::vector<std::string> kept;
    for (const auto& copy : File::KeptCopies(file, "broken")) kept.push_back(*File::ReadAllText(copy));
    // Seven different texts with a limit of 4 leave "damaged 3" to "damaged 6".
    EXPECT_EQ(kept, std::vector<std::string>(texts.end() - 4, texts.end()))
        << "the newest four, oldest first";
}

TEST(File, InjectedReadFailuresFailEvenForRoot) {
    TempDir dir;
    WriteRaw(dir / "save.json", "{}");
    // The path is spelled differently from the one read below, and "sub" does not exist, so the
    // match must work on the path with ".." folded away.
    File::FailReadsForTests(dir / "sub" / ".." / "save.json", "Input/output error");
    std::string error;
    EXPECT_FALSE(File::ReadAllText(dir / "save.json", error));
    EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
    File::ClearReadFailuresForTests();
    EXPECT_EQ(File::ReadAllText(dir / "save.json"), "{}");
}

TEST(Paths, SetterWinsOverEnvironmentWhichWinsOverDefault) {
    TempDir dir;
    const std::string fromEnv = (dir / "env").string();
    const std::string xdg = (dir / "xdg").string();
    ScopedEnv persistentEnv("TIDY_PERSISTENT_DIR", fromEnv.c_str());
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());

    Paths::SetPersistentData(dir / "set");
    EXPECT_EQ(Paths::PersistentData(), dir / "set");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "set"));  // made on first use

    // An empty path removes the override, so the environment counts again.
    Paths::SetPersistentData({});
    EXPECT_EQ(Paths::PersistentData(), dir / "env");
    {
        ScopedEnv noEnv("TIDY_PERSISTENT_DIR", nullptr);
        EXPECT_EQ(Paths::PersistentData(), dir / "xdg" / "TidyShop");
        // With both variables unset, the result falls back to .local/share under HOME. The three
        // guards restore the values at the closing brace.
        ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", dir.path().c_str());
        EXPECT_EQ(Paths::PersistentData(), dir / ".local" / "share" / "TidyShop");
    }
}

TEST(Paths, DataFoldersSitUnderTheDataRoot) {
    TempDir dir;
    const std::string root = (dir / "built").string();
    ScopedEnv dataEnv("TIDY_DATA_ROOT", root.c_str());
    EXPECT_EQ(Paths::DataRoot(), dir / "built");
    EXPECT_EQ(Paths::Resources(), dir / "built" / "Resources");
    EXPECT_EQ(Paths::PackagedAssets(), dir / "built" / "PackagedAssets");
    // The setter beats the environment here too, and the Resources folder follows the new root at
    // once.
    Paths::SetDataRoot(dir / "other");
    EXPECT_EQ(Paths::Resources(), dir / "other" / "Resources");
    Paths::SetDataRoot({});

    // Unset so that a value from the surrounding environment cannot hide the default under the
    // source folder.
    ScopedEnv appEnv("TIDY_APP_DATA_DIR", nullptr);
    EXPECT_EQ(Paths::AppData(), std::filesystem::path(TIDY_SOURCE_DIR) / "content");
    Paths::SetAppData(dir / "app");
    EXPECT_EQ(Paths::AppData(), dir / "app");
    Paths::SetAppData({});
}

// Adds nothing to the base fixture, whose persistent folder is where these tests place and look
// for prefs.json.
class PrefsTest : public testsupport::IsolatedDataTest {};

TEST_F(PrefsTest, ValuesSurviveSaveAndReload) {
    Prefs::SetInt("CurrentSkinId", 3);
    Prefs::SetFloat("MusicVolume", 0.25f);
    Prefs::SetString("OwnedSkins", "0,1,3");
    Prefs::SetString("Gone", "x");
    Prefs::DeleteKey("Gone");
    ASSERT_TRUE(Prefs::Save());

    // Without this the getters would answer from memory and the test would say nothing about the
    // saved file.
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("CurrentSkinId"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("OwnedSkins"), "0,1,3");
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    // Another kind of value, or no value, gives the default.
    EXPECT_EQ(Prefs::GetInt("OwnedSkins", -1), -1);
    EXPECT_EQ(Prefs::GetString("CurrentSkinId", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("Missing", 42), 42);
}

TEST_F(PrefsTest, UnsavedChangesAreNotWritten) {
    Prefs::SetInt("a", 1);
    Prefs::ResetForTests();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(File::Exists(persistent / Prefs::kFileName));
}

TEST_F(PrefsTest, BrokenFileIsKeptAndPrefsStartEmpty) {
    // The JSON stops after a comma, so it can be read but not parsed.
    WriteRaw(persistent / "prefs.json", "{\"CurrentSkinId\": 2,");
    testsupport::LogCapture capture;
    // This first getter triggers the load, so the log capture has to exist before it.
    EXPECT_EQ(Prefs::GetInt("CurrentSkinId", -1), -1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    const auto kept = File::KeptCopies(persistent / "prefs.json", "broken");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind("prefs.json.broken-", 0), 0u) << kept[0];
    EXPECT_EQ(File::ReadAllText(kept[0]), "{\"CurrentSkinId\": 2,");

    Prefs::SetInt("CurrentSkinId", 5);
    ASSERT_TRUE(Prefs::Save());
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("CurrentSkinId"), 5);
    EXPECT_EQ(File::ReadAllText(kept[0]), "{\"CurrentSkinId\": 2,");
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverReplacedInThatRun) {
    const auto file = persistent / "prefs.json";
    WriteRaw(file, R"({"CurrentSkinId": 2, "Music": 1})");
    // Unlike the broken file above, this one may hold good values that just can't be read now, so
    // saves must go beside it.
    File::FailReadsForTests(file, "Input/output error");
    testsupport::LogCapture capture;
    EXPECT_EQ(Prefs::GetInt("CurrentSkinId", -1), -1);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u) << "where it is kept and where saves go";
    Prefs::SetInt("CurrentSkinId", 5);
    ASSERT_TRUE(Prefs::Save());
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("CurrentSkinId"), 5) << "still unreadable: the run's own copy is read";

    File::ClearReadFailuresForTests();
    EXPECT_EQ(File::ReadAllText(file), R"({"CurrentSkinId": 2, "Music": 1})");
    // A missing pending file becomes an empty string, so the check fails normally instead of
    // reading an empty optional.
    EXPECT_NE(File::ReadAllText(persistent / "prefs.json.pending").value_or("").find("\"CurrentSkinId\": 5"),
              std::string::npos);
    // Readable again: what the run saved beside it is newer, and is taken back in.
    Prefs::ResetForTests();
    // The two files are merged by key: 5 from the pending file replaces 2, while Music, which only
    // the main file holds, stays 1.
    EXPECT_EQ(Prefs::GetInt("CurrentSkinId"), 5);
    EXPECT_EQ(Prefs::GetInt("Music"), 1);
    EXPECT_FALSE(File::Exists(persistent / "prefs.json.pending"));
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("CurrentSkinId"), 5) << "written into the file";
}

TEST_F(PrefsTest, ANumberTooLargeForItsKindGivesTheDefault) {
    // A float ends near 3.4e38, so 1e39 and -1e300 don't fit. "Huge" is 2^64 - 1, which would
    // become -1 if cut to an int, and "Big" is 2^31, one past the largest int.
    WriteRaw(persistent / "prefs.json", R"({"MusicVolume": 1e39, "SoundVolume": -1e300,)"
                                        R"( "Huge": 18446744073709551615, "Big": 2147483648})");
    EXPECT_EQ(Prefs::GetInt("Huge", 7), 7) << "not -1";
    EXPECT_EQ(Prefs::GetInt("Big", 7), 7);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundVolume", 0.5f), 0.5f);
}

TEST_F(PrefsTest, FailedSaveIsLoggedAndReported) {
    Prefs::SetInt("a", 1);  // prefs.json's place is taken by a folder
    std::filesystem::create_directory(persistent / "prefs.json");
    // A folder with something in it cannot be removed as an empty one or replaced by a rename, so
    // the save has to fail.
    WriteRaw(persistent / "prefs.json" / "x", "x");
    testsupport::LogCapture capture;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST(WebRequest, ReadsFileUrlsAndLocalPaths) {
    TempDir dir;
    WriteRaw(dir / "a b.json", "{\"x\":1}");
    const std::string plain = (dir / "a b.json").string();
    std::string encoded = plain;
    // Only the URL forms carry the escaped space; the plain path is passed with a real one.
    encoded.replace(encoded.find(' '), 1, "%20");

    // The path starts with a slash, so the second form has an empty host, which counts as local
    // just like "localhost".
    for (const std::string& url : {plain, "file://" + encoded, "file://localhost" + encoded}) {
        SCOPED_TRACE(url);
        WebRequest request = WebRequest::Get(url);
        request.Wait();
        EXPECT_TRUE(request.isDone);
        ASSERT_EQ(request.result, WebRequest::Result::Success) << request.error;
        EXPECT_EQ(request.text, "{\"x\":1}");
        EXPECT_EQ(request.bytes.size(), request.text.size());
    }
}

TEST(WebRequest, FailsCleanly) {
    // The second field is a fragment to find in the message, not the whole text.
    struct Case {
        std::string url;
        std::string error;
    };
    const Case cases[] = {
        {"http://example.com/a.json", "unsupported scheme: http"},
        {"jar:file:///app.apk!/assets/Json/PlayerData.json", "unsupported scheme: jar"},
        {"file://otherhost/a.json", "another host"},
        {"/no/such/file.json", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // There is no Wait here: these failures are already done when Get returns.
        WebRequest request = WebRequest::Get(c.url);
        EXPECT_TRUE(request.isDone);
        EXPECT_EQ(request.result, WebRequest::Result::Failure);
        EXPECT_NE(request.error.find(c.error), std::string::npos) << request.error;
        EXPECT_TRUE(request.text.empty());
    }
}
