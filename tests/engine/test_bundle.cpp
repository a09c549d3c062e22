/*
 * Exercises asset bundles end to end: zip bytes are built in memory, written to a temporary
 * directory, opened as bundles, and the assets read back are compared with what went in.
 * Well-formed archives come from the real zip writer or the packer, malformed ones from a
 * hand-written encoder. Failures are checked through the log, so a capture has to exist before the
 * call whose errors it should see. Asynchronous cases depend on order: wait until the loader
 * thread has nothing pending, then step the runtime, since the result reaches the request on the
 * main thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundlePacker.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ZipArchive.h"
#include "engine/io/FileSystem.h"
#include "engine/template/Template.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

using testsupport::Crc32;
using testsupport::Put16;
using testsupport::Put32;

// A zip written byte by byte, stored entries only, so that names libzip's writer would refuse
// (and wrong checksums) can be tried.
struct RawEntry {
    // Written as it stands, with its length taken from size(), so an embedded NUL or a climbing
    // path reaches the reader intact.
    std::string name;
    std::string data;
    // Stores a checksum that differs from the data's in its lowest bit; the data itself is written
    // unchanged.
    bool badCrc = false;
};
// Lays out the three parts of a zip in order: a local header with name and data per entry, then
// the central directory, then the end record. The directory grows in a string of its own while the
// entries are written, because it must follow the last of them.
std::string RawZip(const std::vector<RawEntry>& entries) {
    std::string out;
    std::string directory;
    for (const auto& e : entries) {
        // Taken before anything of this entry is appended, since the directory has to point at the
        // start of the local header.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = Crc32(e.data) ^ (e.badCrc ? 1u : 0u);
        // The local header and the directory record share this run of fields, so one lambda writes
        // both and they cannot disagree. The size goes in twice, as compressed and as uncompressed
        // size, which are equal for stored data.
        auto common = [&](std::string& s) {
            Put16(s, 20);    // version needed
            Put16(s, 0);     // flags
            Put16(s, 0);     // stored
            Put16(s, 0);     // time
            Put16(s, 0x21);  // date 1980-01-01
            Put32(s, crc);
            Put32(s, static_cast<uint32_t>(e.data.size()));
            Put32(s, static_cast<uint32_t>(e.data.size()));
            Put16(s, static_cast<uint32_t>(e.name.size()));
            Put16(s, 0);  // extra
        };
        Put32(out, 0x04034b50);
        common(out);
        out += e.name;
        out += e.data;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);  // made by
        common(directory);
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += e.name;
    }
    // Must be read before the directory is appended; afterwards out.size() would be the
    // directory's end, not its start.
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // The entry count appears twice: for this disk and for the whole archive. A single-file
    // archive needs both to be equal.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

// Builds a silent 16-bit PCM WAV with a 44-byte header. A frame holds one two-byte sample per
// channel, so Wav(2, 22050, 11025) carries 11025 * 2 * 2 = 44100 data bytes and lasts 11025 /
// 22050 = 0.5 s.
std::string Wav(int channels, int rate, int frames) {
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own eight leading bytes: 44 header bytes minus 8 gives 36, plus
    // the samples.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint32_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    out += std::string(dataBytes, '\0');
    return out;
}

// Packs the entries with the production writer. The map hands them over sorted by name, so the
// order in the archive does not depend on how a test lists them. A failure is recorded as a test
// failure and yields an empty string, so the caller carries on.
std::string Zip(const std::map<std::string, std::string>& entries) {
    ZipWriter writer;
    std::string error;
    for (const auto& [name, bytes] : entries) EXPECT_TRUE(writer.Add(name, bytes, error)) << error;
    auto bytes = writer.Finish(error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or("");
}

// Looks at error-level lines only; the same text logged as a warning does not count.
bool HasErrorContaining(const LogCapture& log, const std::string& part) {
    return log.HasContaining(LogLevel::Error, part);
}

// Polls until no asynchronous operation is pending, for at least two seconds before giving up. It
// neither reports a timeout nor hands results over: requests stay unfinished until the runtime is
// stepped, which the tests rely on to tell the two stages apart.
void WaitForLoaderThread() {
    for (int i = 0; i < 2000 && PendingAsyncOperations() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Gives each test a fresh directory and runtime, so files and pending loads do not leak between
// tests.
class BundleTest : public ::testing::Test {
  protected:
    // The file name matters beyond the path: a bundle opened from it takes that as its own name.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        auto path = dir / name;
        File::WriteAllTextAtomic(path, bytes);
        return path;
    }

    // Declared before the runtime, so it is destroyed after it, and the files outlast whatever the
    // runtime still holds.
    TempDir dir;
    testing_support::TestRuntime runtime;
};

// Assets are asked for by entry name without the extension but with the folder, as in "sub/notes".
// The requested type has to fit the entry as well: GamePanel exists as text, yet asking for it as
// a clip gives nothing.
TEST_F(BundleTest, LoadsAssetsByNameAndKind) {
    auto path = Write("ui", Zip({{"GamePanel.json", "{\"a\":1}"},
                                 {"sub/notes.txt", "hello"},
                                 {"btn_click.wav", Wav(2, 22050, 11025)}}));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "ui");
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 3u);

    auto text = bundle->LoadAsset<TextAsset>("GamePanel");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, "GamePanel");
    EXPECT_EQ(text->text, "{\"a\":1}");
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("GamePanel"), text) << "the same asset twice is one object";
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("sub/notes")->text, "hello");

    auto clip = bundle->LoadAsset<AudioClip>("btn_click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "btn_click");
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_FLOAT_EQ(clip->length, 0.5f);

    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Missing"));
    EXPECT_FALSE(bundle->LoadAsset<AudioClip>("GamePanel")) << "a text entry is no clip";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "a missing asset is an answer, not a fault";
}

// Templates made ahead are the ones a later load hands out; one that cannot be made says so only
// when it is asked for, as it would have without the look ahead.
TEST_F(BundleTest, TemplatesMadeAheadAreTheOnesLoadedLaterAndFaultsWaitUntilAsked) {
    auto bundle =
        AssetBundle::LoadFromFile(Write("ui", Zip({{"WinPanel.json", R"({"name": "WinPanel"})"},
                                                   {"Broken.json", R"({"name": "Broken", "panel": 1})"},
                                                   {"notes.txt", "hello"}})));
    ASSERT_TRUE(bundle);
    LogCapture log;
    // Nothing is ready when this returns, so the loop below polls for up to 2000 rounds and stops
    // at the first non-empty batch.
    bundle->MakeAhead(typeid(const Template));
    std::vector<std::shared_ptr<Asset>> made;
    for (int i = 0; i < 2000 && made.empty(); ++i) {
        made = bundle->TakeMadeAhead();
        if (made.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Three entries went in and one comes out: Broken.json fails without a word at this stage, and
    // notes.txt is no template.
    ASSERT_EQ(made.size(), 1u);
    // Compares pointers, not contents: the later load must return the very object made ahead
    // instead of parsing the entry again.
    EXPECT_EQ(bundle->LoadAsset<const Template>("WinPanel"), AssetCast<const Template>(made[0]));
    EXPECT_TRUE(bundle->TakeMadeAhead().empty()) << "each handed over once";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(bundle->LoadAsset<const Template>("Broken"));
    EXPECT_TRUE(HasErrorContaining(log, "Broken.json"));
}

// Runs each bad input through the file, memory and asynchronous ways of opening, and expects the
// same reason from each along with no bundle.
TEST_F(BundleTest, BrokenBundlesGiveAnErrorAndNothing) {
    const std::string good = Zip({{"GamePanel.json", std::string(2000, 'x')}});
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        const char* reason;
    };
    // The NUL case passes its length explicitly, 14 characters + 1 NUL + 4 more = 19; without it
    // the string would end at the NUL and the name would be an ordinary one.
    const std::vector<Case> cases = {
        {"missing", "", "no such file"},
        {"truncated", good.substr(0, good.size() / 2), "bundle"},
        {"not a zip", "this is not an archive at all, only text", "bundle"},
        {"empty file", std::string(), "bundle"},
        {"climbing name", RawZip({{"../evil.json", "{}"}}), "would leave the archive"},
        {"nested climb", RawZip({{"ok/../../evil.json", "{}"}}), "would leave the archive"},
        {"absolute name", RawZip({{"/etc/evil.json", "{}"}}), "absolute"},
        {"backslash", RawZip({{"a\\..\\evil.json", "{}"}}), "backslash"},
        {"drive letter", RawZip({{"C:evil.json", "{}"}}), "drive letter"},
        {"NUL in name", RawZip({{std::string("GamePanel.json\0../x", 19), "{}"}}), "NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "ui";
        // The cases share one path, so the previous case's file has to go first. Removing a file
        // that is not there is no error.
        std::filesystem::remove(path);
        // The label decides whether a file is written, not the bytes: "missing" and "empty file"
        // both have none, but the second leaves a zero-length file on disk.
        if (std::string(c.what) != "missing") Write("ui", c.bytes);
        LogCapture log;
        EXPECT_FALSE(AssetBundle::LoadFromFile(path));
        EXPECT_TRUE(HasErrorContaining(log, "cannot open bundle " + path.string()))
            << ::testing::PrintToString(log.Described());
        EXPECT_TRUE(HasErrorContaining(log, c.reason)) << ::testing::PrintToString(log.Described());

        // Cases without bytes are about files, so they have no in-memory counterpart.
        if (!c.bytes.empty()) {
            LogCapture memoryLog;
            EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes, "ui"));
            EXPECT_TRUE(HasErrorContaining(memoryLog, c.reason));
        }

        // A separate capture, because the synchronous attempt above has already logged the same
        // reason and would satisfy the check by itself.
        LogCapture asyncLog;
        auto request = AssetBundle::LoadFromFileAsync(path);
        runtime.Step();
        WaitForLoaderThread();
        runtime.Step();
        EXPECT_TRUE(request->isDone());
        // A failed open still counts as done; callers tell failure by the null bundle, not by
        // isDone.
        EXPECT_FALSE(request->assetBundle);
        EXPECT_TRUE(HasErrorContaining(asyncLog, c.reason));
    }
}

// Opening succeeds because the directory is sound; the wrong checksum shows only when Bad.txt is
// read, and its neighbour stays loadable.
TEST_F(BundleTest, ADamagedEntryIsAnErrorForThatAssetOnly) {
    auto path = Write("ui", RawZip({{"Good.txt", "fine"}, {"Bad.txt", "broken bytes", true}}));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Good")->text, "fine");
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Bad"));
    EXPECT_TRUE(HasErrorContaining(log, "cannot read Bad.txt")) << ::testing::PrintToString(log.Described());
}

// Waits for the loader without stepping first, which proves that a finished background load stays
// invisible until the next frame. Opening and loading are checked in the same way.
TEST_F(BundleTest, AsynchronousOpenAndLoadArriveInALaterFrame) {
    auto path = Write("sound", Zip({{"click.wav", Wav(1, 8000, 800)}}));
    auto open = AssetBundle::LoadFromFileAsync(path);
    WaitForLoaderThread();
    EXPECT_FALSE(open->isDone()) << "the loader finished, but the main thread has not taken it over yet";
    runtime.Step();
    ASSERT_TRUE(open->isDone());
    ASSERT_TRUE(open->assetBundle);

    auto load = open->assetBundle->LoadAssetAsync<AudioClip>("click");
    WaitForLoaderThread();
    EXPECT_FALSE(load->isDone());
    EXPECT_FALSE(load->asset);
    runtime.Step();
    ASSERT_TRUE(load->isDone());
    auto clip = load->As<AudioClip>();
    ASSERT_TRUE(clip);
    // 800 frames at 8000 Hz make 0.1 s.
    EXPECT_FLOAT_EQ(clip->length, 0.1f);
    // The synchronous load returns the same object, so both ways of loading share one cache.
    EXPECT_EQ(open->assetBundle->LoadAsset<AudioClip>("click"), clip) << "the async load is remembered too";

    // An asset that is not there finishes the request with a null asset instead of leaving it
    // pending.
    auto missing = open->assetBundle->LoadAssetAsync<TextAsset>("nothing");
    runtime.Step();
    WaitForLoaderThread();
    runtime.Step();
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset);
}

// Complete makes the result available on the spot, with no frame stepped in between, for the open
// and for the load from it.
TEST_F(BundleTest, CompleteFinishesAnAsynchronousOpenAtOnce) {
    auto path = Write("ui", Zip({{"a.txt", "A"}}));
    auto open = AssetBundle::LoadFromFileAsync(path);
    open->Complete();
    ASSERT_TRUE(open->isDone());
    ASSERT_TRUE(open->assetBundle);
    auto load = open->assetBundle->LoadAssetAsync<TextAsset>("a");
    load->Complete();
    EXPECT_EQ(load->As<TextAsset>()->text, "A");
    runtime.Step(2);  // the late hand-over of the loader finds them done already
    EXPECT_EQ(load->As<TextAsset>()->text, "A");
}

// A clip can drop its samples and fetch them again only while its bundle is open. Unloading with
// true drops the samples too, but code still holding the clip keeps a usable object with its
// length, 80 / 8000 = 0.01 s.
TEST_F(BundleTest, UnloadClosesTheBundleAndCanLetClipDataGo) {
    auto path = Write("sound", Zip({{"click.wav", Wav(1, 8000, 80)}}));
    auto bundle = AssetBundle::LoadFromFile(path);
    auto clip = bundle->LoadAsset<AudioClip>("click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_TRUE(clip->LoadAudioData()) << "read again from the open bundle";
    EXPECT_FALSE(clip->wavData().empty());

    bundle->Unload(true);
    EXPECT_TRUE(bundle->unloaded());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded) << "unloaded with its objects";
    EXPECT_EQ(clip->length, 0.01f) << "the clip object itself stays valid";
    LogCapture log;
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_FALSE(bundle->LoadAsset<AudioClip>("click"));
    // One error from each of the two calls above. A closed bundle is reported as a fault, unlike a
    // missing asset in an open one, which logs none.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// The chain is ui to uisprites to base, so the direct dependencies of ui are one bundle and the
// full set two. Bundle names are independent of folder names: uisprites is packed from "sprites".
TEST(BundlePacker, PacksFoldersAndAManifestWithEveryLevelOfDependencies) {
    TempDir src;
    TempDir out;
    for (const auto& [file, text] :
         std::vector<std::pair<std::string, std::string>>{{"ui/GamePanel.json", "{}"},
                                                          {"ui/panels/WinPanel.json", "{}"},
                                                          {"ui/.hidden", "skip me"},
                                                          {"sprites/icon.txt", "icon"},
                                                          {"base/font.txt", "font"}}) {
        std::filesystem::create_directories((src / file).parent_path());
        File::WriteAllTextAtomic(src / file, text);
    }
    std::string error;
    ASSERT_TRUE(PackBundles(out.path(),
                            {{"ui", src / "ui", {"uisprites"}},
                             {"uisprites", src / "sprites", {"base"}},
                             {"base", src / "base", {}}},
                            error))
        << error;

    auto ui = AssetBundle::LoadFromFile(out / "ui");
    ASSERT_TRUE(ui);
    // Names are relative to the source folder and keep their subfolders; the dot file is left out.
    EXPECT_EQ(ui->GetAllAssetNames(), (std::vector<std::string>{"GamePanel.json", "panels/WinPanel.json"}));
    // The packer adds this main bundle itself; it holds the manifest with the dependency lists.
    auto main = AssetBundle::LoadFromFile(out / "Android");
    ASSERT_TRUE(main);
    auto manifest = main->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kEntryName);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"ui", "uisprites", "base"}));
    EXPECT_EQ(manifest->GetDirectDependencies("ui"), (std::vector<std::string>{"uisprites"}));
    EXPECT_EQ(manifest->GetAllDependencies("ui"), (std::vector<std::string>{"base", "uisprites"}));
    EXPECT_TRUE(manifest->GetAllDependencies("base").empty());
    EXPECT_TRUE(manifest->GetAllDependencies("unknown").empty());

    const std::string before = File::ReadAllText(out / "ui").value();
    // The dependency is dropped this time and the bytes still match, so a bundle's own file does
    // not record what it depends on.
    ASSERT_TRUE(PackBundles(out.path(), {{"ui", src / "ui", {}}}, error)) << error;
    EXPECT_EQ(File::ReadAllText(out / "ui").value(), before) << "the same input packs to the same bytes";
}

// Each plan must be rejected before the first file is written. The source folder exists and holds
// a file, so apart from the last case nothing but the plan itself can cause the refusal.
TEST(BundlePacker, RefusesBadPlansWithoutWritingAnything) {
    TempDir src;
    TempDir out;
    File::WriteAllTextAtomic(src / "a.txt", "a");
    struct Case {
        const char* what;
        std::vector<BundleInput> bundles;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"unknown dependency", {{"ui", src.path(), {"nowhere"}}}, "not among the bundles"},
        {"circle", {{"a", src.path(), {"b"}}, {"b", src.path(), {"a"}}}, "circle"},
        {"itself", {{"a", src.path(), {"a"}}}, "itself"},
        {"main name", {{"Android", src.path(), {}}}, "main bundle"},
        {"path as name", {{"../ui", src.path(), {}}}, "cannot name a bundle"},
        {"twice", {{"a", src.path(), {}}, {"a", src.path(), {}}}, "twice"},
        {"no folder", {{"a", src / "missing", {}}}, "not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(PackBundles(out.path(), c.bundles, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The output directory is shared by the cases, so a file left by one would fail the ones
        // after it as well.
        EXPECT_TRUE(std::filesystem::is_empty(out.path()));
    }
}

// The form is name=folder, optionally followed by a colon and comma-separated dependencies. Name
// and folder must both be non-empty, which is why "ui=:dep" is refused although it has a
// dependency.
TEST(BundlePacker, ReadsBundleArguments) {
    std::string error;
    auto plain = ParseBundleArgument("ui=content/ui", error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "ui");
    EXPECT_EQ(plain->source, "content/ui");
    EXPECT_TRUE(plain->dependencies.empty());
    auto withDeps = ParseBundleArgument("ui=/tmp/ui:uisprites,base", error);
    ASSERT_TRUE(withDeps);
    EXPECT_EQ(withDeps->source, "/tmp/ui");
    EXPECT_EQ(withDeps->dependencies, (std::vector<std::string>{"uisprites", "base"}));
    for (const char* bad : {"ui", "=dir", "ui=", "ui=:dep"})
        EXPECT_FALSE(ParseBundleArgument(bad, error)) << bad;
}

// Covers the extremes of size: an empty entry, a single byte that is not valid text, and about
// 174,600 bytes of repeating lines.
TEST(ZipArchive, WrittenArchivesReadBackEntryForEntry) {
    std::string compressible;
    for (int i = 0; i < 20000; ++i) compressible += "shelf " + std::to_string(i % 37) + "\n";
    const std::map<std::string, std::string> entries = {
        {"empty.txt", ""}, {"panels/GamePanel.json", compressible}, {"one.bin", std::string(1, '\xff')}};
    const std::string bytes = Zip(entries);
    // The repeating entry alone would exceed this bound of roughly 43,600 bytes if it were stored
    // uncompressed.
    ASSERT_LT(bytes.size(), compressible.size() / 4) << "what compresses is deflated";
    std::string error;
    auto archive = ZipArchive::OpenMemory(bytes, error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->names(), (std::vector<std::string>{"empty.txt", "one.bin", "panels/GamePanel.json"}));
    for (const auto& [name, data] : entries) {
        auto read = archive->Read(name, error);
        ASSERT_TRUE(read) << name << ": " << error;
        // Compared inside EXPECT_TRUE so that a mismatch prints the entry's name, not both full
        // contents.
        EXPECT_TRUE(*read == data) << name;
    }
    EXPECT_FALSE(archive->Read("missing.txt", error));
    // Closing ends reading for good: an entry that was readable a moment ago now fails, and the
    // reason says so.
    archive->Close();
    EXPECT_FALSE(archive->Read("one.bin", error));
    EXPECT_NE(error.find("closed"), std::string::npos) << error;
}

// Starts from one valid archive and damages a single aspect per case, so each failure has one
// cause.
TEST(ZipArchive, DamagedArchivesAreRefusedOnOpeningOrReadingWithAReason) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "tile " + std::to_string(i % 11) + ";";
    const std::string good = Zip({{"a.txt", text}});
    // The end record is 22 bytes when the archive has no comment. The offsets used below count
    // from here: 4 is the disk number, 8 and 10 the two entry counts, 20 the comment length.
    const size_t end = good.size() - 22;  // the end record
    // Returns a copy with a 16-bit value overwritten low byte first, as zip stores it. The archive
    // is taken by value, so the valid original stays intact and calls can be nested to change two
    // fields.
    auto with16 = [](std::string bytes, size_t at, uint32_t value) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8);
        return bytes;
    };
    std::string flippedData = good;
    // The local header takes 30 bytes and the name 5, so without extra fields the data starts at
    // 35 and this hits its sixth byte.
    flippedData[40] ^= 0x55;  // inside the deflated bytes of a.txt
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no end record", good.substr(0, end)},
        {"a comment longer than the file", with16(good, end + 20, 5)},
        {"several disks", with16(good, end + 4, 1)},
        {"more entries than the directory holds", with16(with16(good, end + 8, 2), end + 10, 2)},
        {"a changed method", with16(good, 8, 12)},
        {"damaged deflated bytes", flippedData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto archive = ZipArchive::OpenMemory(c.bytes, error);
        // Either stage may catch the damage: an archive that opens must then fail on reading the
        // entry. In both cases the reason ends up in the same error string.
        if (archive) {
            EXPECT_FALSE(archive->Read("a.txt", error));
        }
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
