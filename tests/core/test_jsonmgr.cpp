/*
 * Checks how records are saved as JSON and loaded back, and above all that a player's file is not
 * lost when something goes wrong. A load tries the user file, then the packaged copy if there is
 * no user file, and otherwise ends in the record's defaults. What a load finds decides where a
 * later save goes: a broken file is replaced once a copy of it has been kept, while a file that
 * could not be read or copied stays and saves go to a ".pending" file beside it. The tests
 * therefore depend on the order of load and save, and compare files, returned records and log
 * lines.
 */
#include "core/JsonMgr.h"
#include "engine/data/RecordJson.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "support/EndedProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using engine::File;
using engine::LogLevel;
using testsupport::LogCapture;

namespace {

// The defaults differ from zero and empty for Gold and Name, so a field that kept its default can
// be told from one that was read as blank.
struct SavedRecord {
    int Gold = 100;
    std::string Name = "玩家";
    std::vector<int> Passed;
    bool operator==(const SavedRecord&) const = default;
};
TIDY_RECORD_DECLARE(SavedRecord);
// The order of the fields here is the order in the saved text, which the tests compare character
// by character.
TIDY_RECORD_DEFINE(SavedRecord, Gold, Name, Passed)

void WriteRaw(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the bytes as given, which matters for the tests that compare the file
    // with the same text afterwards.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The directory iterator promises no order, so the result suits a comparison with an empty list;
// sort it before comparing several names.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    return names;
}

class JsonMgrTest : public testsupport::IsolatedDataTest {
  protected:
    std::string UserFile(const std::string& name) const {
        return persistent.path().string() + "/" + name + ".json";
    }
    std::string PackageFile(const std::string& name) const {
        return (dataRoot / "PackagedAssets" / "Json").string() + "/" + name + ".json";
    }
    // JsonMgr is a single object shared by the tests of one process, so what it remembers about a
    // file can outlast a test.
    JsonMgr& store = JsonMgr::Instance();
};

}  // namespace

TEST_F(JsonMgrTest, NoUserFileAndNoPackageCopyGivesTheDefault) {
    LogCapture capture;
    SavedRecord loaded = store.LoadData<SavedRecord>("PlayerData", JsonType::EngineSerializer);
    EXPECT_EQ(loaded, SavedRecord{});

    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(capture.Described());
    EXPECT_EQ(testsupport::Describe(lines[0]), "Info: 用户文件不存在: " + UserFile("PlayerData"));
    EXPECT_EQ(testsupport::Describe(lines[1]),
              "Info: [JsonMgr] 尝试加载Android平台初始文件: " + PackageFile("PlayerData"));
    const std::string failed = "[JsonMgr] 初始文件加载失败: " + PackageFile("PlayerData") + ", 错误: ";
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    // rfind with position 0 can match at the start alone, which makes it a "starts with" check.
    // The reason after the prefix comes from the request and is not fixed here.
    EXPECT_EQ(lines[2].text.rfind(failed, 0), 0u) << lines[2].text;
    EXPECT_GT(lines[2].text.size(), failed.size());      // the request's reason follows
    EXPECT_FALSE(File::Exists(UserFile("PlayerData")));  // nothing is written by a load
}

TEST_F(JsonMgrTest, SavedRecordLoadsBackEqualWithoutLogging) {
    SavedRecord record;
    record.Gold = 250;
    record.Name = "小店";
    record.Passed = {1, 2, 3};
    store.SaveData(record, "PlayerData", JsonType::EngineSerializer);
    EXPECT_EQ(File::ReadAllText(UserFile("PlayerData")), R"({"Gold":250,"Name":"小店","Passed":[1,2,3]})");

    // The capture starts after the save, so the silence checked below is that of the load.
    LogCapture capture;
    EXPECT_EQ(store.LoadData<SavedRecord>("PlayerData", JsonType::EngineSerializer), record);
    EXPECT_TRUE(capture.Lines().empty()) << testing::PrintToString(capture.Described());

    // The default choice reads and writes the same text.
    store.SaveData(record, "Other");
    EXPECT_EQ(File::ReadAllText(UserFile("Other")), File::ReadAllText(UserFile("PlayerData")));
    EXPECT_EQ(store.LoadData<SavedRecord>("Other"), record);
}

TEST_F(JsonMgrTest, BrokenUserFileGivesTheDefaultAndStaysUntilTheNextSave) {
    const std::string text = "not a record";
    WriteRaw(UserFile("LevelStates"), text);
    LogCapture capture;
    EXPECT_EQ(store.LoadData<SavedRecord>("LevelStates", JsonType::EngineSerializer), SavedRecord{});
    auto lines = capture.Lines();
    // Two lines mean that the packaged copy was not tried: a broken user file leads straight to
    // the default, unlike a missing one.
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(capture.Described());
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("Json解析失败: LevelStates, 错误: ", 0), 0u) << lines[0].text;
    // The parser takes the "n" as the start of null and fails at the "o", hence column 2.
    EXPECT_NE(lines[0].text.find("line 1, column 2: syntax error"), std::string::npos) << lines[0].text;
    const auto kept = File::KeptCopies(UserFile("LevelStates"), "broken");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testsupport::Describe(lines[1]),
              "Warning: [JsonMgr] 无法解析的文件已另存为: " + kept[0].string());
    EXPECT_EQ(File::ReadAllText(UserFile("LevelStates")), text);

    // This save may replace the file because the load has kept a copy of the broken text.
    store.SaveData(SavedRecord{}, "LevelStates", JsonType::EngineSerializer);
    EXPECT_EQ(File::ReadAllText(UserFile("LevelStates")), R"({"Gold":100,"Name":"玩家","Passed":[]})");
    // The player's broken save outlives the save that replaced it.
    EXPECT_EQ(File::ReadAllText(kept[0]), text);
}

// A file cut short keeps what was written before the cut, and says where it breaks off.
TEST_F(JsonMgrTest, AFileCutShortKeepsTheValuesBeforeTheCut) {
    // Gold is complete before the cut. Name has lost its closing quote, so its half-read value is
    // dropped and the default stays.
    WriteRaw(UserFile("LevelStates"), R"({"Gold": 5, "Name": "小)");
    LogCapture capture;
    const auto loaded = store.LoadData<SavedRecord>("LevelStates", JsonType::EngineSerializer);
    EXPECT_EQ(loaded.Gold, 5);
    EXPECT_EQ(loaded.Name, "玩家");
    EXPECT_TRUE(capture.HasContaining(LogLevel::Warning, "the text breaks off here"))
        << testing::PrintToString(capture.Described());
    // The file was partly usable, but a copy is still kept, since the next save would drop
    // whatever was not read.
    EXPECT_EQ(File::KeptCopies(UserFile("LevelStates"), "broken").size(), 1u);
}

// One bad value must not cost the player everything else in the file.
TEST_F(JsonMgrTest, AFieldThatCannotBeReadKeepsItsDefaultAndTheOthersAreKept) {
    const std::string text = R"({"Gold":"five","Name":"小店","Passed":[1,"x",3]})";
    WriteRaw(UserFile("PlayerData"), text);
    LogCapture capture;
    const auto loaded = store.LoadData<SavedRecord>("PlayerData", JsonType::EngineSerializer);
    EXPECT_EQ(loaded.Gold, 100);
    EXPECT_EQ(loaded.Name, "小店");
    // In a list a bad element is left out and its neighbours move up, so the result has two
    // elements. The field does not fall back to its default as Gold does.
    EXPECT_EQ(loaded.Passed, (std::vector<int>{1, 3}));
    const auto warnings = capture.Lines();
    ASSERT_EQ(warnings.size(), 3u) << testing::PrintToString(capture.Described());
    EXPECT_NE(warnings[0].text.find("PlayerData"), std::string::npos);
    EXPECT_NE(warnings[0].text.find("Gold: expected integer"), std::string::npos) << warnings[0].text;
    // The warning gives the element's position in the file, not in the shortened list.
    EXPECT_NE(warnings[1].text.find("Passed[1]"), std::string::npos) << warnings[1].text;
    const auto kept = File::KeptCopies(UserFile("PlayerData"), "broken");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(File::ReadAllText(kept[0]), text) << "the file as it was";
}

// Root reads a file of mode 000, so the I/O error is injected as well as made with permissions.
TEST_F(JsonMgrTest, AFileThatCannotBeReadIsNeverReplacedInThatRun) {
    // spoil makes the file unreadable and mend undoes it, so one body can run both ways of failing
    // and also the recovery.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
        std::function<void(const std::string&)> mend;
    };
    const Case cases[] = {
        {"I/O error", [](const std::string& f) { File::FailReadsForTests(f, "Input/output error"); },
         [](const std::string&) { File::ClearReadFailuresForTests(); }},
        {"mode 000",
         [](const std::string& f) { std::filesystem::permissions(f, std::filesystem::perms::none); },
         [](const std::string& f) { std::filesystem::permissions(f, std::filesystem::perms::owner_all); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name, so what the store remembers from one case cannot affect
        // the next.
        const std::string name = std::string("Save ") + c.name;
        const std::string file = UserFile(name);
        const std::string stored = R"({"Gold":250,"Name":"小店","Passed":[1,2]})";
        WriteRaw(file, stored);
        c.spoil(file);
        // Tests whether spoil had any effect for this user. The file is mended before the case is
        // skipped, so no changed permissions are left behind.
        if (File::ReadAllText(file)) {
            c.mend(file);
            std::cout << "[ SKIPPED  ] " << c.name << ": this user reads the file anyway\n";
            continue;
        }

        LogCapture capture;
        EXPECT_EQ(store.LoadData<SavedRecord>(name, JsonType::EngineSerializer), SavedRecord{});
        EXPECT_TRUE(capture.Has(LogLevel::Warning, "[JsonMgr] 存档保持原样，本次运行不会覆盖它: " + file +
                                                       "；进度另存到: " + file + ".pending"))
            << testing::PrintToString(capture.Described());
        SavedRecord played;
        played.Gold = 30;
        store.SaveData(played, name, JsonType::EngineSerializer);
        // The second save has to go to the pending file as well, although that file now exists.
        store.SaveData(played, name, JsonType::EngineSerializer);
        EXPECT_EQ(store.LoadData<SavedRecord>(name, JsonType::EngineSerializer), played)
            << "while the file stays unreadable, the progress saved beside it is read";

        c.mend(file);
        EXPECT_EQ(File::ReadAllText(file), stored) << "the player's save is untouched";
        EXPECT_EQ(File::ReadAllText(file + ".pending"), R"({"Gold":30,"Name":"玩家","Passed":[]})");
        // Once the real file can be read it wins over the pending one: Gold is 250 again, not 30.
        EXPECT_EQ(store.LoadData<SavedRecord>(name, JsonType::EngineSerializer).Gold, 250);
        // The successful load above has lifted the block, so this save reaches the real file.
        // Without that load it would still go to the pending one.
        store.SaveData(played, name, JsonType::EngineSerializer);
        EXPECT_EQ(File::ReadAllText(file), File::ReadAllText(file + ".pending")) << "read again, saved again";
    }
}

TEST_F(JsonMgrTest, ABrokenFileWithoutABrokenCopyIsNotReplaced) {
    // The text is 10 bytes of JSON and 200 spaces. It breaks off after the comma, so Gold is
    // readable but the file counts as broken and needs a copy.
    const std::string text = "{\"Gold\":7," + std::string(200, ' ');
    WriteRaw(UserFile("PlayerData"), text);
    {
        // Files may grow to 100 bytes only: the copy of the 210-byte file cannot be made.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write merely fails and the store can react to it.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Lowering the soft limit alone lets the process raise it again; a lowered hard limit
        // could not be undone without privileges.
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The limit concerns writing, so the load itself still returns the value before the cut.
        EXPECT_EQ(store.LoadData<SavedRecord>("PlayerData", JsonType::EngineSerializer).Gold, 7);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    // The failed attempt must not leave a shortened copy that could be taken for a full one.
    EXPECT_TRUE(File::KeptCopies(UserFile("PlayerData"), "broken").empty());
    // The original is now the sole copy of the broken text, so the save goes beside it. The limit
    // is already restored, so the pending file can be written.
    store.SaveData(SavedRecord{}, "PlayerData", JsonType::EngineSerializer);
    EXPECT_EQ(File::ReadAllText(UserFile("PlayerData")), text);
    EXPECT_TRUE(File::Exists(UserFile("PlayerData") + ".pending"));
}

TEST_F(JsonMgrTest, TempFilesOfKilledSavesAreRemovedAtTheFirstLoad) {
    // The temp file names carry a process ID. An ID whose process has ended marks the files as
    // left over and not part of a save in progress.
    const pid_t ended = testsupport::EndedProcessId();
    WriteRaw(persistent / (".PlayerData.json.tmp-" + std::to_string(ended) + "-0"), "{\"Go");
    WriteRaw(persistent / (".LevelStates.json.tmp-" + std::to_string(ended) + "-1"), "");
    LogCapture capture;
    // Loading PlayerData clears the LevelStates leftover too, so the clean-up covers the folder
    // and not just the requested name.
    store.LoadData<SavedRecord>("PlayerData", JsonType::EngineSerializer);
    EXPECT_EQ(Names(persistent.path()), std::vector<std::string>{});
    EXPECT_TRUE(capture.Has(LogLevel::Info, "[JsonMgr] 已清理中断的保存留下的临时文件: 2 个"));
}

TEST_F(JsonMgrTest, UnreadableUserFileGivesTheDefault) {
    // The path exists but cannot be read as a file. It is handled as a read error, so no packaged
    // copy is tried and no broken copy is made.
    std::filesystem::create_directories(UserFile("PlayerData"));  // a folder where the file should be
    LogCapture capture;
    EXPECT_EQ(store.LoadData<SavedRecord>("PlayerData", JsonType::EngineSerializer), SavedRecord{});
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("读取文件失败: PlayerData, 错误: ", 0), 0u) << lines[0].text;
    EXPECT_EQ(lines[1].level, LogLevel::Warning) << "where the file is kept and where saves go";
    store.SaveData(SavedRecord{}, "PlayerData", JsonType::EngineSerializer);
    EXPECT_TRUE(File::Exists(UserFile("PlayerData") + ".pending"));
}

TEST_F(JsonMgrTest, PackageCopyIsReadButNeverCopied) {
    // Name is absent and keeps its default, while Unknown is skipped without a warning, as the
    // exact log list below shows.
    WriteRaw(PackageFile("PlayerData"), R"({"Gold":7,"Unknown":1})");
    LogCapture capture;
    SavedRecord loaded = store.LoadData<SavedRecord>("PlayerData", JsonType::EngineSerializer);
    EXPECT_EQ(loaded.Gold, 7);
    EXPECT_EQ(loaded.Name, "玩家");
    EXPECT_EQ(
        capture.Described(),
        (std::vector<std::string>{"Info: 用户文件不存在: " + UserFile("PlayerData"),
                                  "Info: [JsonMgr] 尝试加载Android平台初始文件: " + PackageFile("PlayerData"),
                                  "Info: [JsonMgr] 成功加载初始文件: PlayerData"}));
    EXPECT_FALSE(File::Exists(UserFile("PlayerData")));

    WriteRaw(PackageFile("Broken"), "not json");
    LogCapture second;
    EXPECT_EQ(store.LoadData<SavedRecord>("Broken", JsonType::EngineSerializer), SavedRecord{});
    EXPECT_EQ(second.Count(LogLevel::Error), 1u);
    EXPECT_EQ(second.Lines().back().text.rfind("Json解析失败: Broken, 错误: ", 0), 0u);
    EXPECT_EQ(Names(persistent.path()), std::vector<std::string>{});  // no backup of a package copy
}

TEST_F(JsonMgrTest, EmptyNameStillMakesAPath) {
    EXPECT_EQ(JsonMgr::UserPath(""), persistent.path().string() + "/.json");
    SavedRecord record;
    record.Gold = 1;
    // The empty name is an ordinary key: the record goes to ".json" and comes back equal.
    store.SaveData(record, "", JsonType::EngineSerializer);
    EXPECT_TRUE(File::Exists(persistent / ".json"));
    EXPECT_EQ(store.LoadData<SavedRecord>("", JsonType::EngineSerializer), record);
}

TEST_F(JsonMgrTest, FailedSaveReachesTheCallerAndKeepsTheOldFile) {
    store.SaveData(SavedRecord{}, "PlayerData", JsonType::EngineSerializer);
    const auto before = File::ReadAllText(UserFile("PlayerData"));
    // SaveData does not create the folder "missing"; the failure reaches the caller as an
    // exception.
    EXPECT_THROW(store.SaveData(SavedRecord{}, "missing/PlayerData", JsonType::EngineSerializer),
                 std::runtime_error);

    SavedRecord bad;
    bad.Name = "\xff";  // not UTF-8: the serializer refuses it
    // The byte 0xff cannot occur in UTF-8. The refusal has to come before the old file is touched,
    // which the comparison below confirms.
    EXPECT_THROW(store.SaveData(bad, "PlayerData", JsonType::EngineSerializer), std::runtime_error);
    EXPECT_EQ(File::ReadAllText(UserFile("PlayerData")), before);
}
