#pragma once

// A LevelEditor driving a board on an overlay canvas (100 board units a cell, the board's bottom-left
// corner at kBoardOrigin on the screen), with its own data folders, level files written into the
// app's resources overlay, and pointer input injected as the window would deliver it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardComponents.h"
#include "board/LevelData.h"
#include "board/TileItemPictures.h"
#include "board/TileMap.h"
#include "board/test_tile_map_fixture.h"
#include "editor/LevelEditor.h"
#include "engine/input/Input.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

namespace editortest {

using boardtest::kBoardOrigin;
using boardtest::kCell;
using boardtest::Record;

class EditorFixture : public testsupport::IsolatedDataTest {
  protected:
    void SetUp() override {
        IsolatedDataTest::SetUp();
        RegisterBoardComponents();
        TileItemPictures::SetLookup(boardtest::FakePicture);
        engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* board = engine::SceneObject::Create("Board", canvas);
        board->rect().anchorMin = board->rect().anchorMax = board->rect().pivot = {0, 0};
        board->rect().anchoredPosition = kBoardOrigin;
        engine::SceneObject* container = engine::SceneObject::Create("TileMapContainer", board);
        container->rect().anchorMin = container->rect().anchorMax = container->rect().pivot = {0, 0};
        map = board->AddComponent<TileMap>();
        map->Tile1x1Prefab = boardtest::TileTemplate("Tile1x1", 1, 1);
        map->Tile1x2Prefab = boardtest::TileTemplate("Tile1x2", 1, 2);
        map->Tile2x1Prefab = boardtest::TileTemplate("Tile2x1", 2, 1);
        map->Tile2x2Prefab = boardtest::TileTemplate("Tile2x2", 2, 2);
        map->TileMapContainer = container;
        editor = engine::SceneObject::Create("Editor")->AddComponent<LevelEditor>();
        editor->TileMap = map;
    }
    void TearDown() override {
        TileItemPictures::SetLookup(nullptr);
        rt.Reset();
        IsolatedDataTest::TearDown();
    }

    // Writes "<name>.json" into the folder the editor reads first.
    void WriteLevelFile(const std::string& name, const std::string& text) {
        const auto folder = LevelsFolder();
        engine::File::CreateDirectory(folder);
        engine::File::WriteAllTextAtomic(folder / (name + ".json"), text);
    }
    void WriteLevelFile(const std::string& name, const LevelData& level) {
        WriteLevelFile(name, level.ToLevelFileText());
    }
    std::filesystem::path LevelsFolder() const { return appData / "Resources" / "Levels"; }
    std::optional<LevelData> ReadWritten(const std::string& name) const {
        auto text = engine::File::ReadAllText(LevelsFolder() / (name + ".json"));
        if (!text) return std::nullopt;
        return LevelData::FromLevelFileText(*text);
    }

    // An editing session on a fresh level in the initial layout.
    void StartInitialLayout(std::int32_t width, std::int32_t height, std::int32_t chapter = 1) {
        editor->CreateNewLevel(width, height, chapter);
        editor->SwitchEditMode();  // the editor opens on the target layout
        editor->editorMode = true;
    }

    // Screen pixels with the origin at the top-left, as the window reports a board-space point.
    static engine::Vector2 WindowPoint(engine::Vector2 boardPoint) {
        return {kBoardOrigin.x + boardPoint.x, boardtest::kScreenHeight - (kBoardOrigin.y + boardPoint.y)};
    }
    // The centre of a cell in board space, at the board's scale.
    engine::Vector2 CellCentre(int x, int y) const {
        const float cell = kCell * map->SizeAdapt();
        return {(static_cast<float>(x) + 0.5f) * cell, (static_cast<float>(y) + 0.5f) * cell};
    }
    void Queue(engine::InputEvent::Kind kind, engine::Vector2 boardPoint, bool down = false, int button = 0) {
        engine::InputEvent event;
        event.kind = kind;
        event.position = WindowPoint(boardPoint);
        event.down = down;
        event.button = button;
        rt->input().Queue(event);
        rt.Step();
    }
    void PointAt(engine::Vector2 boardPoint) { Queue(engine::InputEvent::Kind::PointerMove, boardPoint); }
    void Click(engine::Vector2 boardPoint, int button = 0) {
        PointAt(boardPoint);
        Queue(engine::InputEvent::Kind::PointerButton, boardPoint, true, button);
        Queue(engine::InputEvent::Kind::PointerButton, boardPoint, false, button);
    }
    void PlaceAt(TileType type, int x, int y) {
        editor->SetCurrentTileType(static_cast<int>(type));
        Click(CellCentre(x, y));
    }
    std::vector<std::int32_t> TileIDs() const {
        std::vector<std::int32_t> ids;
        for (const TileData& tile : editor->currentLevel->Tiles) ids.push_back(tile.ID);
        return ids;
    }

    testing_support::TestRuntime rt;
    testsupport::LogCapture log;
    TileMap* map = nullptr;
    LevelEditor* editor = nullptr;
};

}  // namespace editortest
