/*
 * Checks that assets asked for by a path without extension are found, decoded and delivered as the
 * game code expects. Each case writes real files into throwaway folders, loads them back through
 * Resources, TemplateSprites or WebRequest, and compares the result and often the number of errors
 * logged. Pictures and sounds are built byte by byte, so the expected sizes and pixels are known.
 * Asynchronous cases run in two stages: the background work ends first, then runtime.Step()
 * delivers it. Caches, registries and switches outlive a single test, so the cases that change
 * them put them back at their end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AsyncOperation.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateSpriteSource.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ZipArchive.h"
#include "engine/io/FileSystem.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture.h"
#include "engine/template/SpriteRefs.h"
#include "engine/template/Template.h"
#include "engine/ui/Sprite.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

using testsupport::Crc32;
using testsupport::PutBig32;

// An RGBA PNG of one colour, compressed with stored deflate blocks so no library is needed.
std::string SolidPng(int width, int height) {
    // Each row is one filter byte followed by four bytes a pixel, so an 8×4 picture gives 4 × (1 +
    // 32) = 132 bytes.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        // Red is 0x10, green 0x20, blue 0x30, and alpha is full. Later tests look for these values
        // in pixels(), so changing them here breaks those checks.
        for (int x = 0; x < width; ++x) raw += std::string("\x10\x20\x30\xff", 4);
    }
    // The two-byte zlib header must be a multiple of 31 when read as one big-endian number: 0x7801
    // is 31 × 991.
    std::string zlib = "\x78\x01";
    // A stored block keeps its length in 16 bits, so larger data is cut into blocks of at most
    // 65535 bytes. The at == 0 part lets empty data still produce one final block.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        // The lowest bit marks the last block and the next two bits, both zero, say "stored". The
        // rest of the byte is padding, as the length must start on a byte boundary.
        zlib += static_cast<char>(last ? 1 : 0);
        // The length goes low byte first, then its complement, which decoders compare with it: 132
        // is written as 84 00 7B FF.
        zlib += static_cast<char>(n & 0xFF);
        zlib += static_cast<char>(n >> 8);
        zlib += static_cast<char>(~n & 0xFF);
        zlib += static_cast<char>((~n >> 8) & 0xFF);
        zlib += raw.substr(at, n);
        at += n;
        if (last) break;
    }
    // Adler-32 of the uncompressed rows, not of the blocks. It starts from a = 1, and the trailer
    // holds b in the high half, high byte first, unlike the block lengths.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(zlib, (b << 16) | a);

    // The length in front counts the data alone, while the checksum covers the type and the data.
    auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        PutBig32(out, static_cast<uint32_t>(data.size()));
        out += type + data;
        PutBig32(out, Crc32(type + data));
        return out;
    };
    std::string header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    // Eight bits a channel, colour type 6 (RGBA), then the standard compression and filter methods
    // and no interlacing. The explicit count is needed because the string would otherwise end at
    // its first zero byte.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}

// Gives each test its own packaged folder under dataRoot and its own overlay under appData, with
// helpers that write into either. Paths handed to the helpers carry an extension, while those
// handed to Resources::Load do not.
class ResourcesTest : public testsupport::IsolatedDataTest {
  protected:
    // Into the packaged resources folder, or into the overlay the editor writes.
    void Packaged(const std::string& file, const std::string& text) {
        Put(dataRoot / "Resources" / file, text);
    }
    void Overlay(const std::string& file, const std::string& text) {
        Put(appData / "Resources" / file, text);
    }

    static void Put(const std::filesystem::path& path, const std::string& text) {
        // Tests name nested files such as Levels/Deeper/Level9_9.json without making the folders
        // first. PNG, WAV and zip data pass through here as strings too, so the contents must
        // reach the disk byte for byte.
        std::filesystem::create_directories(path.parent_path());
        File::WriteAllTextAtomic(path, text);
    }

    // Step() runs one frame, and finished background loads are delivered there.
    testing_support::TestRuntime runtime;
};

TEST_F(ResourcesTest, TheOverlayComesBeforeThePackagedResources) {
    Packaged("Levels/Level1_1.json", "packaged 1-1");
    Packaged("Levels/Level1_2.json", "packaged 1-2");
    Overlay("Levels/Level1_1.json", "edited 1-1");

    auto edited = Resources::Load<TextAsset>("Levels/Level1_1");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, "Level1_1");
    EXPECT_EQ(edited->text, "edited 1-1");
    EXPECT_EQ(Resources::Load<TextAsset>("Levels/Level1_2")->text, "packaged 1-2");
    EXPECT_FALSE(Resources::Load<TextAsset>("Levels/Level9_9"));

    // The packaged copy of this path was loaded just above, so a text cache keyed by path would
    // return the old words here.
    Overlay("Levels/Level1_2.json", "saved just now");
    EXPECT_EQ(Resources::Load<TextAsset>("Levels/Level1_2")->text, "saved just now")
        << "nothing stale is cached";
}

TEST_F(ResourcesTest, LoadAllGivesEveryTextOfAFolderByNameWithOverlayCopiesWinning) {
    Packaged("Levels/Level1_1.json", "p11");
    Packaged("Levels/Level1_2.json", "p12");
    Packaged("Levels/LevelGoldRewards.txt", "gold");
    Packaged("Levels/picture.png", "not text");
    Packaged("Levels/Deeper/Level9_9.json", "not in this folder");
    Overlay("Levels/Level1_2.json", "o12");
    Overlay("Levels/Level2_1.json", "o21");
    Overlay("Levels/Level2_1.txt", "a .json copy of the same name is preferred");

    std::vector<std::string> got;
    for (const auto& text : Resources::LoadAll<TextAsset>("Levels"))
        got.push_back(text->name + "=" + text->text);
    // The order matters in this comparison. A name found in both folders, or with two extensions,
    // appears once, and neither the picture nor the file in the deeper folder is listed.
    EXPECT_EQ(got, (std::vector<std::string>{"Level1_1=p11", "Level1_2=o12", "Level2_1=o21",
                                             "LevelGoldRewards=gold"}));
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("Nowhere").empty());
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
    // The file really exists where ../secret leads, so a null result shows a refusal and not
    // merely a missing file.
    Put(dataRoot / "secret.json", "outside the resources");
    for (const char* path : {"../secret", "/etc/passwd", "Levels\\..\\..\\secret", ""}) {
        SCOPED_TRACE(path);
        // A fresh capture for each path, so that the count of one belongs to that path alone.
        LogCapture log;
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    LogCapture log;
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("../").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(ResourcesTest, LoadsSpritesAtlasesClipsAndTemplates) {
    Packaged("UI/button.png", SolidPng(8, 4));
    auto sprite = Resources::Load<Sprite>("UI/button");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "button");
    EXPECT_EQ(sprite->width(), 8);
    EXPECT_EQ(sprite->height(), 4);

    Packaged("Items/Item1.png", SolidPng(64, 32));
    // The sprite "too-big" ends at x = 40 + 32 = 72, past the width of 64. "1-11-2" ends at y = 8
    // + 24 = 32, exactly on the bottom edge, and is kept.
    Packaged("Items/Item1.json", R"({"texture": "Item1.png", "width": 64, "height": 32, "sprites": {
        "1-11-1": {"x": 0, "y": 0, "w": 32, "h": 32},
        "1-11-2": {"x": 32, "y": 8, "w": 16, "h": 24, "border": [1, 2, 3, 4]},
        "too-big": {"x": 40, "y": 0, "w": 32, "h": 32}}})");
    LogCapture atlasLog;
    auto atlas = Resources::Load<SpriteAtlas>("Items/Item1");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name, "Item1");
    EXPECT_EQ(atlas->spriteCount(), 2u) << "the sprite outside the texture is left out";
    EXPECT_EQ(atlasLog.Count(LogLevel::Error), 1u);
    auto second = atlas->GetSprite("1-11-2");
    ASSERT_TRUE(second);
    // Counted from the bottom, this sprite's y would be 32 - 8 - 24 = 0, so the value 8 below
    // tells the two conventions apart.
    EXPECT_EQ(second->rect.x, 32);
    EXPECT_EQ(second->rect.y, 8) << "y counts from the top, as sprites do";
    EXPECT_EQ(second->rect.height, 24);
    EXPECT_EQ(second->border, (SliceBorder{1, 2, 3, 4}));
    EXPECT_EQ(second->texture, atlas->texture());
    EXPECT_FALSE(atlas->GetSprite("9-99-9"));

    Packaged("Items/Broken.json", R"({"texture": "../elsewhere.png", "sprites": {}})");
    LogCapture brokenLog;
    EXPECT_FALSE(Resources::Load<SpriteAtlas>("Items/Broken"));
    EXPECT_EQ(brokenLog.Count(LogLevel::Error), 1u);

    std::string wav = "RIFF";
    wav +=
        std::string("\x24\x00\x00\x00", 4) + "WAVEfmt " + std::string("\x10\x00\x00\x00\x01\x00\x01\x00", 8);
    // Numbers are low byte first: 40 1F is 8000 frames a second, 80 3E is 16000 bytes a second,
    // then 2 bytes a frame and 16 bits a sample. The 4000 bytes of data are thus 2000 frames, or
    // 0.25 seconds.
    wav += std::string("\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00", 12) + "data";
    wav += std::string("\xa0\x0f\x00\x00", 4) + std::string(4000, '\0');  // 2000 frames at 8 kHz
    Packaged("Sound/beep.wav", wav);
    auto clip = Resources::Load<AudioClip>("Sound/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "beep");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_EQ(clip->samples, 2000);
    EXPECT_FLOAT_EQ(clip->length, 0.25f);
    EXPECT_TRUE(clip->LoadAudioData());

    // The RIFF and WAVE marks are where they belong, so the loader has to notice that no usable
    // format or data follows them.
    Packaged("Sound/noise.wav", "RIFF....WAVEjunk");
    LogCapture clipLog;
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/noise"));
    EXPECT_EQ(clipLog.Count(LogLevel::Error), 1u);

    // The cache is shared by the whole process, and another test loads a different template from
    // the same path, UI/Panel. Clearing before and after keeps either from receiving the other's.
    TemplateCache::Clear();
    Packaged("UI/Panel.json", R"({"name": "PackagedPanel"})");
    Overlay("UI/Edited.json", R"({"name": "EditedPanel"})");
    auto packaged = Resources::Load<const Template>("UI/Panel");
    ASSERT_TRUE(packaged);
    EXPECT_EQ(packaged->root().name, "PackagedPanel");
    EXPECT_EQ(Resources::Load<const Template>("UI/Panel"), packaged) << "packaged templates are parsed once";
    auto edited = Resources::Load<const Template>("UI/Edited");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->root().name, "EditedPanel");
    TemplateCache::Clear();
}

TEST_F(ResourcesTest, AtlasPicturesAreDecodedOneByOneWhenFirstAsked) {
    Packaged("Items/Item2.png", SolidPng(64, 32));
    Packaged("Items/Item2/2-11-1.png", SolidPng(32, 32));
    Packaged("Items/Item2/2-11-2.png", "not a picture at all, and long enough to pass for a header");
    Packaged("Items/Item2.json", R"({"texture": "Item2.png", "width": 64, "height": 32, "sprites": {
        "2-11-1": {"x": 0, "y": 0, "w": 32, "h": 32, "file": "Item2/2-11-1.png"},
        "2-11-2": {"x": 32, "y": 0, "w": 32, "h": 32, "file": "Item2/2-11-2.png"},
        "2-11-3": {"x": 32, "y": 0, "w": 32, "h": 32, "file": "../Item1.png"},
        "2-11-4": {"x": 32, "y": 0, "w": 16, "h": 16}}})");
    // One capture runs through the whole test: the first error comes from loading the index, and
    // the second only when the broken picture's pixels are asked for.
    LogCapture log;
    auto atlas = Resources::Load<SpriteAtlas>("Items/Item2");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 3u) << "a file outside the atlas folder is refused";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    auto own = atlas->GetSprite("2-11-1");
    auto cut = atlas->GetSprite("2-11-4");
    ASSERT_TRUE(own && cut);
    EXPECT_NE(own->texture, atlas->texture());
    EXPECT_EQ(own->rect, (Rect{0, 0, 32, 32}));
    EXPECT_FALSE(own->texture->decoded());
    EXPECT_FALSE(atlas->texture()->decoded()) << "nothing is decoded before it is needed";

    // Asking for pixels() is what triggers the decoding. The atlas picture stays untouched until
    // the next sprite, which is cut from it, needs its own.
    EXPECT_EQ(own->texture->pixels()[0], 0x10);
    EXPECT_FALSE(atlas->texture()->decoded()) << "a picture with its own file never needs the atlas";
    EXPECT_EQ(cut->texture->pixels()[1], 0x20);

    const auto& broken = atlas->GetSprite("2-11-2")->texture->pixels();
    // The size stated in the index holds even when decoding fails, so code that reads pixels by
    // width and height stays within the buffer.
    EXPECT_EQ(broken.size(), 32u * 32u * 4u);
    EXPECT_EQ(broken[3], 0) << "a picture that cannot be decoded is drawn transparent";
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// The browser's data set ships the pictures' own files without the whole atlas beside them.
TEST_F(ResourcesTest, AnAtlasWithItsSizeStatedLoadsWithoutItsWholePicture) {
    // Item3.png is deliberately never written. The stated width and height let the index load
    // without it, and only 3-11-2, which has no file of its own, ever needs it.
    Packaged("Items/Item3/3-11-1.png", SolidPng(32, 32));
    Packaged("Items/Item3.json", R"({"texture": "Item3.png", "width": 64, "height": 32, "sprites": {
        "3-11-1": {"x": 0, "y": 0, "w": 32, "h": 32, "file": "Item3/3-11-1.png"},
        "3-11-2": {"x": 32, "y": 0, "w": 32, "h": 32}}})");
    Packaged("Items/Item4.json", R"({"texture": "Item4.png", "sprites": {
        "4-11-1": {"x": 0, "y": 0, "w": 32, "h": 32, "file": "Item4/4-11-1.png"}}})");
    LogCapture log;
    auto atlas = Resources::Load<SpriteAtlas>("Items/Item3");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetSprite("3-11-1")->texture->pixels()[0], 0x10);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    EXPECT_EQ(atlas->GetSprite("3-11-2")->texture->pixels()[3], 0)
        << "a picture cut from the missing atlas is drawn transparent";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "and its loss is told when it is drawn";

    EXPECT_FALSE(Resources::Load<SpriteAtlas>("Items/Item4"))
        << "without a stated size the whole picture is read at once, and must be there";
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(ResourcesTest, TemplatesGetTheirSpritesFromPicturesAndAtlases) {
    Overlay("UI/button.png", SolidPng(5, 5));
    Packaged("Item1.png", SolidPng(16, 16));
    // No size is stated here, so the 16×16 picture itself has to be present for the sprite's
    // rectangle to be checked.
    Packaged("Item1.json",
             R"({"texture": "Item1.png", "sprites": {"1-11-1": {"x": 4, "y": 4, "w": 8, "h": 8}}})");
    Packaged("Item2/2-11-1.png", SolidPng(6, 6));  // no atlas index: the template engine's own layout
    InstallTemplateSpriteSource();

    // The first part names an atlas and the second a sprite in it. With an empty first part, the
    // second is the path of a picture of its own.
    auto button = TemplateSprites::Resolve({"", "UI/button"});
    ASSERT_TRUE(button) << "from the overlay";
    EXPECT_EQ(button->width(), 5);
    EXPECT_EQ(TemplateSprites::Resolve({"", "UI/button"}), button) << "loaded once";
    auto item = TemplateSprites::Resolve({"Item1", "1-11-1"});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->rect.x, 4);
    EXPECT_EQ(item->width(), 8);
    EXPECT_FALSE(TemplateSprites::Resolve({"Item1", "no-such"}));
    auto loose = TemplateSprites::Resolve({"Item2", "2-11-1"});
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->width(), 6);

    // A picture the art build generated is sized from its header and decoded when first drawn.
    Put(dataRoot / "Generated" / "UI" / "banner.png", SolidPng(7, 3));
    // The 7×3 size is known before any pixel is decoded. The later pixels() call decodes the
    // picture and gives 7 × 3 × 4 = 84 bytes.
    auto generated = TemplateSprites::Resolve({"", "UI/banner"});
    ASSERT_TRUE(generated);
    EXPECT_EQ(generated->width(), 7);
    EXPECT_FALSE(generated->texture->decoded());
    EXPECT_EQ(generated->texture->pixels().size(), 7u * 3u * 4u);

    // The resolver and the sprite cache are global. Left in place, they could hand later tests
    // sprites that came from this test's folders.
    TemplateSprites::SetResolver(nullptr);
    ClearTemplateSpriteSource();
    Sprite::ClearCache();
}

// A type with no built-in loader, used to show that loading depends on what is registered for the
// type.
struct Note {
    std::string body;
};

TEST_F(ResourcesTest, NewKindsPlugInThroughTheRegistry) {
    Packaged("Notes/first.note", "remember the milk");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Note>("Notes/first"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a kind nobody registered is named in an error";

    // The loader gets the path without its extension as source.name, folder included, and the raw
    // file contents as source.bytes.
    AssetLoaders::Register<Note>({".note"}, [](const AssetSource& source) {
        return std::make_shared<Note>(Note{source.name + ": " + source.bytes});
    });
    auto note = Resources::Load<Note>("Notes/first");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->body, "Notes/first: remember the milk");
    EXPECT_EQ(Resources::LoadAll<Note>("Notes").size(), 1u);

    AssetLoaders::Register<TextAsset>({".json"}, [](const AssetSource& source) {
        return std::make_shared<TextAsset>(TextAsset{"replaced", source.bytes});
    });
    Packaged("a.json", "{}");
    EXPECT_EQ(Resources::Load<TextAsset>("a")->name, "replaced") << "registering a type again replaces it";

    // The registry is shared as well. Note has to be removed and the replaced text loader put
    // back, or later tests would get texts named "replaced".
    AssetLoaders::Unregister(typeid(Note));
    AssetLoaders::RestoreBuiltins();
    EXPECT_EQ(Resources::Load<TextAsset>("a")->name, "a");
    EXPECT_FALSE(AssetLoaders::Find<Note>());
}

TEST_F(ResourcesTest, LoadAsyncArrivesInALaterFrame) {
    Packaged("Levels/Level1_1.json", "one");
    Packaged("UI/Panel.json", R"({"name": "Panel"})");
    auto text = Resources::LoadAsync<TextAsset>("Levels/Level1_1");
    auto tmpl = Resources::LoadAsync<const Template>("UI/Panel");
    auto missing = Resources::LoadAsync<TextAsset>("Levels/None");
    // Waits for the background work alone, for 2000 rounds of at least a millisecond, so a stuck
    // load fails the checks below instead of hanging the run.
    for (int i = 0; i < 2000 && PendingAsyncOperations() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The work has finished by now, yet the operation is not done until a frame delivers it.
    EXPECT_FALSE(text->isDone());
    runtime.Step();
    ASSERT_TRUE(text->isDone());
    EXPECT_EQ(text->As<TextAsset>()->text, "one");
    ASSERT_TRUE(tmpl->isDone());
    ASSERT_TRUE(tmpl->As<const Template>());
    EXPECT_EQ(tmpl->As<const Template>()->root().name, "Panel");
    // A path that finds nothing still completes, with a null asset, so callers must check the
    // asset and not only isDone().
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset);
    TemplateCache::Clear();
}

TEST_F(ResourcesTest, HeadlessRunsDeliverEveryLoadOnTheFrameAfterItWasAsked) {
    // With this switch on, the frame of delivery no longer depends on how fast the loader thread
    // is: a load asked for before a Step() is delivered in that Step().
    AsyncOperation::SetDeliverNextFrame(true);
    std::vector<int> deliveredOnFrame;
    // The 80 ms are far longer than a frame needs, so the load is still running when Step() begins
    // and the frame has to wait for it. The numbers pushed are labels for the order of delivery,
    // not frame counts.
    auto slow = AsyncOperation::Start([] { std::this_thread::sleep_for(std::chrono::milliseconds(80)); },
                                      [&] { deliveredOnFrame.push_back(1); });
    runtime.Step();
    auto quick = AsyncOperation::Start([] {}, [&] { deliveredOnFrame.push_back(2); });
    EXPECT_TRUE(slow->isDone()) << "the frame waits for a load that is late";
    for (int i = 0; i < 2000 && PendingAsyncOperations() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(quick->isDone()) << "never inside the frame that asked";
    runtime.Step();
    EXPECT_TRUE(quick->isDone());
    EXPECT_EQ(deliveredOnFrame, (std::vector<int>{1, 2}));
    // The switch is global. The checks above are EXPECT, which does not leave the test on failure,
    // so this line is still reached.
    AsyncOperation::SetDeliverNextFrame(false);
}

// Waits until no background work is pending, without delivering results. After about two seconds
// or more it returns anyway, leaving the caller's checks to fail.
void WaitForLoaderThread() {
    for (int i = 0; i < 2000 && PendingAsyncOperations() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ResourcesTest, SentWebRequestsFinishOnTheMainThreadInALaterFrame) {
    Packaged("Json/PlayerData.json", "{\"gold\": 5}");
    Packaged("pic.png", SolidPng(3, 2));
    // The zip is saved under a name with no extension, so the kind of download asked for has to
    // decide how the bytes are read.
    ZipWriter zip;
    std::string error;
    ASSERT_TRUE(zip.Add("a.txt", "inside", error));
    Packaged("bundle", zip.Finish(error).value());
    const auto folder = (dataRoot / "Resources").string();

    auto text = WebRequest::Send("file://" + folder + "/Json/PlayerData.json");
    auto texture = WebRequest::Send(folder + "/pic.png", WebRequest::Download::Texture);
    auto bundle = WebRequest::Send(folder + "/bundle", WebRequest::Download::AssetBundle);
    auto notBundle = WebRequest::Send(folder + "/pic.png", WebRequest::Download::AssetBundle);
    auto notPicture = WebRequest::Send(folder + "/bundle", WebRequest::Download::Texture);
    auto missing = WebRequest::Send(folder + "/nothing.json");
    auto remote = WebRequest::Send("https://example.com/PlayerData.json");
    WaitForLoaderThread();
    // The loader thread is idle by now, but the result must not show before the next frame.
    EXPECT_FALSE(text->isDone);
    EXPECT_EQ(text->result, WebRequest::Result::InProgress);
    runtime.Step();

    ASSERT_TRUE(text->isDone);
    EXPECT_EQ(text->result, WebRequest::Result::Success) << text->error;
    EXPECT_EQ(text->text, "{\"gold\": 5}");
    EXPECT_EQ(text->bytes.size(), text->text.size());
    ASSERT_TRUE(texture->texture) << texture->error;
    EXPECT_EQ(texture->texture->width(), 3);
    ASSERT_TRUE(bundle->assetBundle) << bundle->error;
    EXPECT_EQ(bundle->assetBundle->LoadAsset<TextAsset>("a")->text, "inside");
    // Failures finish on the same frame as successes. They carry an error text and no object, so a
    // caller waiting on isDone is not left waiting.
    for (const auto& failed : {notBundle, notPicture, missing, remote}) {
        SCOPED_TRACE(failed->url);
        EXPECT_TRUE(failed->isDone);
        EXPECT_EQ(failed->result, WebRequest::Result::Failure);
        EXPECT_FALSE(failed->error.empty());
        EXPECT_FALSE(failed->texture);
        EXPECT_FALSE(failed->assetBundle);
    }
    EXPECT_NE(remote->error.find("unsupported scheme"), std::string::npos);

    // Wait() completes the request by itself: no Step() comes between sending it and reading the
    // result.
    auto waited = WebRequest::Send(folder + "/Json/PlayerData.json");
    waited->Wait();
    EXPECT_TRUE(waited->isDone);
    EXPECT_EQ(waited->result, WebRequest::Result::Success);
}

}  // namespace
