/*
 * Loads the game's development scenes headless and compares what they show with names and sizes
 * the tests work out for themselves. A test starts with Load, which starts the scene and runs a
 * few frames, and only then looks objects up by path. Texts, sprite names and screen rectangles
 * come back as JSON from the driver, while the skins test also reaches into the live TileMap for
 * what each tile holds. The log is checked for errors both before and after the lookups. The first
 * test is different: it follows the static level source of TargetMapManager across two scene
 * changes.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>

#include "app/GameComponents.h"
#include "app/GameScenes.h"
#include "board/LevelData.h"
#include "board/TargetMapManager.h"
#include "board/Tile.h"
#include "board/TileMap.h"
#include "e2e/GameSceneTest.h"
#include "engine/app/App.h"
#include "engine/driver/Driver.h"
#include "engine/driver/DriverObjects.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Indexed by chapter number minus one, so chapter 1 takes the first entry. Each name only has to
// occur somewhere in its header's text.
constexpr const char* kChapterNames[] = {"箱包", "衣帽", "盆栽", "杯具", "水果", "甜点", "数码"};
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;

// One development scene loaded headless at the full portrait screen, inspected through the driver.
class DevSceneTest : public GameSceneTest {
  protected:
    void Load(const std::string& scene) {
        StartScene(scene, {kScreenWidth, kScreenHeight});
        Send({{"cmd", "step"}, {"frames", 3}});
    }

    // The object's screen rectangle lies on the screen.
    void ExpectOnScreen(const std::string& target) {
        // The rectangle is x, y, width, height. Half a pixel of rounding is allowed on each side,
        // so a right edge at 1080.4 passes and one at 1080.6 fails. A failed ASSERT here leaves
        // only this helper, not the calling test.
        const Json rect = Find(target)["screenRect"];
        ASSERT_TRUE(rect.is_array()) << target;
        EXPECT_GE(rect[0].get<double>(), -0.5) << target;
        EXPECT_GE(rect[1].get<double>(), -0.5) << target;
        EXPECT_LE(rect[0].get<double>() + rect[2].get<double>(), kScreenWidth + 0.5) << target;
        EXPECT_LE(rect[1].get<double>() + rect[3].get<double>(), kScreenHeight + 0.5) << target;
    }

    // A missing image or sprite becomes a plain name, so the comparison fails with a readable
    // message instead of dereferencing null.
    static std::string SpriteName(const Image* image) {
        return image && image->sprite ? image->sprite->name : std::string("<none>");
    }
};

TEST_F(DevSceneTest, LeavingTheBoardSceneGivesTheWinCheckBackItsLevel) {
    Load("items");
    LevelData played;
    // The source is a static setting that hands out the address of a local, which lets the checks
    // below tell the levels apart by pointer alone.
    TargetMapManager::SetCurrentLevelSource([&]() -> const LevelData* { return &played; });
    engine::SceneManager::LoadScene("board");
    Send({{"cmd", "step"}, {"frames", 3}});
    ASSERT_NE(TargetMapManager::CurrentLevel(), nullptr);
    EXPECT_NE(TargetMapManager::CurrentLevel(), &played) << "the board scene checks its own level";
    engine::SceneManager::LoadScene("items");
    Send({{"cmd", "step"}, {"frames", 3}});
    EXPECT_EQ(TargetMapManager::CurrentLevel(), &played);
    // The lambda refers to the local level, so the source is cleared before that level goes out of
    // scope.
    TargetMapManager::SetCurrentLevelSource(nullptr);
}

TEST_F(DevSceneTest, ItemsSceneShowsEveryPictureWithItsIdOnOneScreen) {
    Load("items");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Described());

    std::set<std::string> shown;
    for (int chapter = 1; chapter <= 7; ++chapter) {
        const std::string shelf = "Canvas/Shelves/Chapter" + std::to_string(chapter);
        EXPECT_NE(Find(shelf + "/Header")["text"].get<std::string>().find(kChapterNames[chapter - 1]),
                  std::string::npos);
        ExpectOnScreen(shelf);
        for (const char* code : {"11", "12", "21", "22"}) {
            // The conversion to std::string makes this compare the characters; two char pointers
            // would compare addresses. Single-cell items have five pictures, the other sizes two.
            const int count = std::string(code) == "11" ? 5 : 2;
            for (int number = 1; number <= count; ++number) {
                // Chapter, size code and number joined by dashes, such as 3-21-2. The same id
                // names the cell, its label and its sprite.
                const std::string id = std::to_string(chapter) + "-" + code + "-" + std::to_string(number);
                const std::string cell = shelf + "/Wall/" + id;
                EXPECT_EQ(Find(cell + "/Id")["text"], id);
                EXPECT_EQ(Find(cell + "/Tile/Picture")["sprite"], id);
                // The picture stands on a tile of its own shape.
                const Json tile = Find(cell + "/Tile")["screenRect"];
                // The code's first digit is the width in cells and the second the height: 21
                // expects a ratio of 2 / 1 = 2, and 12 expects 0.5.
                const double cellsWide = code[0] - '0';
                const double cellsHigh = code[1] - '0';
                EXPECT_NEAR(tile[2].get<double>() / tile[3].get<double>(), cellsWide / cellsHigh, 0.02) << id;
                shown.insert(id);
            }
        }
    }
    // Seven chapters of 5 + 2 + 2 + 2 ids make 77.
    EXPECT_EQ(shown.size(), 77u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Described());
}

TEST_F(DevSceneTest, SkinsSceneShowsEightBoardsEachInItsOwnSkin) {
    Load("skins");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Described());

    std::set<std::string> boardPictures;
    for (int skin = 1; skin <= 8; ++skin) {
        const std::string card = "Canvas/Boards/Skin" + std::to_string(skin);
        const std::string prefix = "skin" + std::to_string(skin) + "_";
        EXPECT_NE(Find(card + "/Name")["text"].get<std::string>().find("皮肤 " + std::to_string(skin)),
                  std::string::npos);
        ExpectOnScreen(card + "/BoardFrame");
        ExpectOnScreen(card + "/Name");
        EXPECT_EQ(Find(card + "/BoardFrame")["sprite"], prefix + "board");
        boardPictures.insert(Find(card + "/BoardFrame")["sprite"].get<std::string>());

        std::string error;
        // This returns the object itself rather than a JSON description, which the component
        // lookup below needs. The error text explains a null result.
        SceneObject* board = driver::FindTarget(card + "/BoardFrame/BoardArea/Board", error);
        ASSERT_NE(board, nullptr) << error;
        TileMap* map = board->GetComponent<TileMap>();
        ASSERT_NE(map, nullptr);
        // Five tiles share four sizes, so one size occurs twice; the set below therefore ends with
        // four entries.
        ASSERT_EQ(map->tileDict.size(), 5u) << card;
        std::set<std::string> sizes;
        for (const auto& [id, tile] : map->tileDict) {
            ASSERT_TRUE(tile && tile->Data());
            // Width comes first, as in the sprite names: a tile one cell wide and two high on skin
            // 3 must use skin3_1x2.
            const std::string size =
                std::to_string(tile->Data()->Width()) + "x" + std::to_string(tile->Data()->Height());
            EXPECT_EQ(SpriteName(tile->uiImage.get()), prefix + size) << card;
            EXPECT_EQ(SpriteName(tile->itemImage.get()), tile->Data()->ItemImageID) << card;
            sizes.insert(size);
        }
        EXPECT_EQ(sizes, (std::set<std::string>{"1x1", "1x2", "2x1", "2x2"})) << card;
    }
    EXPECT_EQ(boardPictures.size(), 8u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << ::testing::PrintToString(log.Described());
}

}  // namespace
