/*
 * Checks how the item manager turns a picture id such as "4-12-2" into a sprite: the chapter picks
 * one of three atlases, the whole id names the sprite, and "1-11-1" stands in when that atlas
 * lacks it. Most tests build small atlases in memory and hand them to a manager on an inactive
 * object, because the manager examines its atlases on waking. From then on lookups fill a cache by
 * id, and a warm-up adds one picture per frame once all three atlases are there. The last test
 * leaves the fixture aside and goes through the atlases generated for the build.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/TileItemPictures.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "progress/ItemManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

namespace {

using engine::LogLevel;

// A small atlas: one 8 x 8 region per named sprite, side by side.
std::shared_ptr<const engine::SpriteAtlas> TestAtlas(const std::string& name,
                                                     const std::vector<std::string>& sprites) {
    // An empty sprite list gives a width of 0 and an index without sprites: an atlas that is
    // present but holds no picture, which differs from a null atlas.
    const int width = 8 * static_cast<int>(sprites.size());
    std::string index = R"({"texture": ")" + name + R"(.png", "width": )" + std::to_string(width) +
                        R"(, "height": 8, "sprites": {)";
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (i) index += ",";
        // Regions lie 8 pixels apart, so the third sprite (i = 2) starts at x = 16 and the texture
        // for three sprites is 24 wide.
        index += "\"" + sprites[i] + R"(": {"x": )" + std::to_string(8 * i) + R"(, "y": 0, "w": 8, "h": 8})";
    }
    index += "}}";
    // Each texel is opaque white, so the pictures cannot be told apart by their pixels; the tests
    // compare sprite names instead.
    auto texture = std::make_shared<engine::Texture>(width, 8, std::vector<std::uint8_t>(width * 8 * 4, 255));
    return engine::SpriteAtlas::FromIndex(name, index, texture, "test:" + name);
}

class ItemManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No atlas files: only what a test hands over is there.
        engine::Paths::SetDataRoot(emptyData.path());
        engine::Paths::SetAppData(emptyData.path());
    }
    void TearDown() override {
        // The roots and the picture lookup are process-wide, so they are put back here, or later
        // tests would see this test's empty folder and its manager.
        engine::Paths::SetDataRoot({});
        engine::Paths::SetAppData({});
        TileItemPictures::SetLookup(nullptr);
    }

    // The scene's manager: its atlases are set before it wakes.
    ItemManager* Make(std::shared_ptr<const engine::SpriteAtlas> one,
                      std::shared_ptr<const engine::SpriteAtlas> two,
                      std::shared_ptr<const engine::SpriteAtlas> three) {
        engine::SceneObject* host = engine::SceneObject::Create("ItemManager");
        // On an active object the component would wake inside AddComponent, while its three
        // atlases are still null, and report them as missing.
        host->SetActive(false);
        auto* manager = host->AddComponent<ItemManager>();
        manager->itemAtlas1 = std::move(one);
        manager->itemAtlas2 = std::move(two);
        manager->itemAtlas3 = std::move(three);
        host->SetActive(true);
        return manager;
    }
    ItemManager* MakeWithAllAtlases() {
        // The first atlas holds a chapter 3 picture on purpose, since it serves more than chapter
        // 1. It also holds "1-11-1", the default picture, for the other two atlases as well.
        return Make(TestAtlas("Item1", {"1-11-1", "1-12-1", "3-22-2"}), TestAtlas("Item2", {"4-12-2"}),
                    TestAtlas("Item3", {"7-21-1"}));
    }

    // Declared before the runtime, so it is destroyed after it and the folder outlives whatever
    // the runtime still holds.
    testsupport::TempDir emptyData;
    testing_support::TestRuntime rt;
};

TEST_F(ItemManagerTest, ResolvesPictureIdsThroughTheirChaptersAtlas) {
    ItemManager* manager = MakeWithAllAtlases();
    ASSERT_TRUE(manager->IsAtlasesLoaded());
    struct Case {
        std::string id;
        const char* sprite;  // null: none
    };
    // An id needs exactly three parts and a chapter from 1 to 7. "1-11" has too few, "1-11-1-2"
    // too many, and the leading dash of "-1-11-1" also makes one too many; 0 and 8 are out of
    // range. Chapter 5 is valid but its picture is absent, so the default comes back.
    const std::vector<Case> cases = {
        {"1-12-1", "1-12-1"}, {"4-12-2", "4-12-2"},  {"7-21-1", "7-21-1"},
        {"3-22-2", "3-22-2"}, {"3-11-9", "1-11-1"},  // not in its atlas: the default picture
        {"5-11-1", "1-11-1"}, {"8-11-1", nullptr},   {"0-11-1", nullptr},
        {"1-11", nullptr},    {"1-11-1-2", nullptr}, {"a-11-1", nullptr},
        {"", nullptr},        {"-1-11-1", nullptr},  {"1--1", "1-11-1"},  // only the chapter is read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto sprite = manager->GetItemImage(c.id);
        if (!c.sprite) {
            EXPECT_EQ(sprite, nullptr);
            EXPECT_FALSE(manager->itemImageCache.contains(c.id)) << "failed lookups are not cached";
            continue;
        }
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name, c.sprite);
    }
}

TEST_F(ItemManagerTest, TheDefaultPictureIsRememberedForTheIdItReplaced) {
    ItemManager* manager = MakeWithAllAtlases();
    auto first = manager->GetItemImage("3-11-9");
    // The default is stored under the id that was asked for, so the next request for "3-11-9"
    // needs no atlas.
    EXPECT_EQ(manager->itemImageCache.at("3-11-9"), first);
    manager->atlasCache.clear();  // the cache alone answers now
    EXPECT_EQ(manager->GetItemImage("3-11-9"), first);
    // No frame has been stepped, so the warm-up has got no further than its first picture, and
    // with the atlases gone nothing else can supply this one.
    EXPECT_EQ(manager->GetItemImage("1-12-1"), nullptr) << "not yet warmed";
}

TEST_F(ItemManagerTest, TileSizeCodesAndPictureCounts) {
    EXPECT_EQ(ItemManager::GetTileTypeCode(TileType::Size_1x1), "11");
    EXPECT_EQ(ItemManager::GetTileTypeCode(TileType::Size_1x2), "12");
    EXPECT_EQ(ItemManager::GetTileTypeCode(TileType::Size_2x1), "21");
    EXPECT_EQ(ItemManager::GetTileTypeCode(TileType::Size_2x2), "22");
    // A value that matches none of the four sizes gets the code of the 1x1 tile.
    EXPECT_EQ(ItemManager::GetTileTypeCode(static_cast<TileType>(7)), "11");
    ItemManager* manager = MakeWithAllAtlases();
    // The counts add up to 5 + 2 + 2 + 2 = 11 pictures per chapter, the figure behind the total in
    // the warm-up test. An unknown code counts 0.
    for (const auto& [code, count] : std::vector<std::pair<std::string, int>>{
             {"11", 5}, {"12", 2}, {"21", 2}, {"22", 2}, {"33", 0}, {"", 0}})
        EXPECT_EQ(manager->GetImageCount(code), count) << code;
}

TEST_F(ItemManagerTest, MissingAtlasesAreReportedAndTheOthersStillServe) {
    testsupport::LogCapture log;
    ItemManager* manager = Make(TestAtlas("Item1", {"1-11-1"}), nullptr, nullptr);
    EXPECT_EQ(log.Described(),
              (std::vector<std::string>{"Error: ItemManager: 图集2 (itemAtlas2) 未在Inspector中引用！",
                                        "Error: ItemManager: 图集3 (itemAtlas3) 未在Inspector中引用！",
                                        "Error: ItemManager: 图集未能全部加载，请在Inspector中检查引用！"}));
    EXPECT_FALSE(manager->IsAtlasesLoaded());
    // "2-11-4" is not in this atlas either, so the answer is the default picture, which is cached
    // under that id.
    EXPECT_NE(manager->GetItemImage("2-11-4"), nullptr) << "Item1 still answers";
    EXPECT_EQ(manager->GetItemImage("4-11-1"), nullptr);
    rt.Step(5);
    // The one entry is "2-11-4" from above. The failed "4-11-1" left none, and five frames of
    // warm-up would have added more.
    EXPECT_EQ(manager->itemImageCache.size(), 1u) << "no warm-up without all three";
}

TEST_F(ItemManagerTest, AManagerMadeOnFirstUseWithoutAtlasFilesHasNone) {
    testsupport::LogCapture log;
    ItemManager* manager = ItemManager::Instance();
    ASSERT_NE(manager, nullptr);
    // One error for each of the three missing atlases and one for the summary.
    EXPECT_EQ(log.Count(LogLevel::Error), 4u);
    EXPECT_EQ(manager->GetItemImage("1-11-1"), nullptr);
}

TEST_F(ItemManagerTest, WarmsTheCacheOnePicturePerFrame) {
    int loadedEvents = 0;
    engine::SceneObject* host = engine::SceneObject::Create("ItemManager");
    host->SetActive(false);
    auto* manager = host->AddComponent<ItemManager>();
    manager->itemAtlas1 = TestAtlas("Item1", {"1-11-1"});
    manager->itemAtlas2 = TestAtlas("Item2", {});
    manager->itemAtlas3 = TestAtlas("Item3", {});
    // The listener goes on before the object is activated because the event fires during the wake;
    // added afterwards, it would miss it. This is why the test does not use Make.
    manager->OnAtlasesLoaded.AddListener([&loadedEvents] { ++loadedEvents; });
    host->SetActive(true);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(manager->itemImageCache.size(), 1u) << "the first picture comes with the creation";
    EXPECT_TRUE(manager->itemImageCache.contains("1-11-1"));
    rt.Step(1);
    EXPECT_EQ(manager->itemImageCache.size(), 2u);
    EXPECT_TRUE(manager->itemImageCache.contains("1-11-2"));
    // One picture came with the creation and one with the first step, so 75 more frames reach 77,
    // ending with "7-22-2".
    rt.Step(75);
    EXPECT_EQ(manager->itemImageCache.size(), 77u) << "7 chapters x 11 pictures, each as the default here";
    EXPECT_TRUE(manager->itemImageCache.contains("7-22-2"));
    // Extra frames after the last picture must neither add entries nor start the round again.
    rt.Step(3);
    EXPECT_EQ(manager->itemImageCache.size(), 77u);
}

TEST_F(ItemManagerTest, ClearResourcesForgetsSpritesAndAtlases) {
    ItemManager* manager = MakeWithAllAtlases();
    ASSERT_NE(manager->GetItemImage("1-12-1"), nullptr);
    manager->ClearResources();
    EXPECT_FALSE(manager->IsAtlasesLoaded());
    EXPECT_TRUE(manager->itemImageCache.empty());
    // The atlases are forgotten along with the sprites, so an id that worked a moment ago cannot
    // be looked up afresh.
    EXPECT_EQ(manager->GetItemImage("1-12-1"), nullptr);
}

TEST_F(ItemManagerTest, TheBoardGetsItsPicturesFromTheManager) {
    MakeWithAllAtlases();
    // Registration connects the board's lookup to the manager, so the Get below never names the
    // manager itself.
    RegisterItemManager();
    auto sprite = TileItemPictures::Get("4-12-2");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "4-12-2");
}

// The atlases the build draws, when this build has made them.
TEST(ItemManagerAtlases, TheGeneratedAtlasesHoldEveryPicture) {
    testing_support::TestRuntime rt;
    // Loading one atlas first gives a plain message when the generated files are absent, before
    // the manager logs its own errors.
    auto one = ItemManager::LoadAtlas(ItemManager::ATLAS_ITEM1);
    ASSERT_TRUE(one) << "the item atlases have not been generated into " << engine::Paths::DataRoot();
    testsupport::LogCapture log;
    ItemManager* manager = ItemManager::Instance();
    ASSERT_TRUE(manager->IsAtlasesLoaded()) << testing::PrintToString(log.Described());
    for (int chapter = 1; chapter <= 7; ++chapter) {
        for (const auto& [code, count] : manager->itemImageCounts) {
            for (int n = 1; n <= count; ++n) {
                const std::string id = std::to_string(chapter) + "-" + code + "-" + std::to_string(n);
                auto sprite = manager->GetItemImage(id);
                ASSERT_NE(sprite, nullptr) << id;
                // A non-null sprite is not enough: a missing picture would come back as the
                // default, and only its name "1-11-1" would give it away.
                EXPECT_EQ(sprite->name, id);
            }
        }
    }
}

}  // namespace
