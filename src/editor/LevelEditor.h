#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/LevelData.h"
#include "board/TileCell.h"
#include "board/TileType.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/controls/UIEvent.h"
#include "screens/EditorToggle.h"

namespace engine {
class Canvas;
class Image;
class SceneObject;
class UIRect;
}  // namespace engine
class TileMap;

// The built-in level editor's model and pointer input: holds the level being edited in one of its
// two layouts (initial or target), shows it on a board, places a tile of the chosen size at the cell
// under the pointer on a left click (or a tap), removes the tile under the pointer on a right click
// (or a long press), previews the tile to be placed, and writes "Level{c}_{l}.json" and
// "Target{c}_{l}.json" into the app's Resources/Levels folder.
class LevelEditor : public engine::Component, public IEditorToggle {
  public:
    // The level being edited, in the layout isTargetEditMode names; Tiles holds the board's tiles.
    std::optional<LevelData> currentLevel;
    bool editorMode = false;
    // Tiles are slid with the play drag logic: no preview, no placing or removing.
    bool isDragMode = false;
    TileType currentTileType = TileType::Size_1x1;
    std::int32_t nextTileID = 1;
    engine::Ref<::TileMap> TileMap;
    // The editor panel's object; may be absent.
    engine::Ref<engine::SceneObject> EditorPanel;
    engine::Ref<engine::SceneObject> previewTile;
    bool currentHasItem = false;
    engine::UIRect* previewRectTransform = nullptr;
    engine::Ref<engine::Image> previewImage;
    engine::Ref<engine::Canvas> parentCanvas;
    TileCell lastGridPosition;
    bool isTargetEditMode = true;
    std::string currentItemImageID = "1-11-1";

    // A target tile is written with its ID raised by this much and read back with it taken off.
    static constexpr std::int32_t TARGET_ID_OFFSET = 10000;
    static constexpr std::int32_t DEFAULT_STEP_LIMIT = 15;
    // A press held this long without moving removes the tile under it on a touch screen.
    static constexpr float LONG_PRESS_SECONDS = 0.6f;
    static constexpr float LONG_PRESS_SLOP = 20;  // screen pixels a long press may wander

    // Fired after every change of the layout on the board, of its size or of its step limit (the
    // solver display listens), and with a sentence for the designer when the editor refuses
    // something or a file could not be written.
    engine::UIEvent<> onLevelChanged;
    engine::UIEvent<const std::string&> onNotice;
    // Fired after a file was written.
    engine::UIEvent<> onSaved;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    void ToggleEditorMode() override;
    void CreateNewLevel(std::int32_t width, std::int32_t height, std::int32_t chapterID);
    std::int32_t GetNextLevelID(std::int32_t chapterID) const;
    bool LoadLevelForEdit(std::int32_t chapterID, std::int32_t levelID);
    bool LoadLevelForEdit(std::int32_t levelID) { return LoadLevelForEdit(1, levelID); }
    void LoadCurrentGameLevel();
    void ResizeCurrentLevel(std::int32_t width, std::int32_t height);
    void SwitchEditMode();
    bool IsTargetEditMode() const { return isTargetEditMode; }
    void SaveCurrentLevel();
    void SaveAsTarget();
    void SaveTargetFile(LevelData targetData);
    void SyncVisualLayoutToData();
    // Target mode: puts the saved initial layout on the board, to be arranged into the target (by
    // dragging, so that it stays reachable). False when there is no saved initial layout.
    bool CopyInitialLayoutToTarget();

    void SetCurrentTileType(std::int32_t typeIndex);
    void SetHasItem(bool hasItem);
    void SetCurrentItemImageID(const std::string& imageID);
    void SetCurrentLevelStepLimit(std::int32_t stepLimit);
    void SetEditorDragMode(bool isDrag);

    void ForceUpdatePreview();
    void ClearPreviewTile();
    void UpdatePreviewTile();
    void CreatePreviewTile();
    void UpdatePreviewPosition(engine::Vector2 screenPos);
    void CheckIfCanPlace();
    void SetPreviewTransparency();
    void CheckUIMode();

    void ProcessInput();
    void PlaceTile();
    void RemoveTile();
    // Removes the tile covering the cell under a screen point (origin bottom-left).
    void RemoveTileAt(engine::Vector2 screenPos);

    static bool CheckOverlap(const TileData& existingTile, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height);
    static std::int32_t GetTileWidth(TileType type);
    static std::int32_t GetTileHeight(TileType type);
    // Whether a tile of the current size fits at the cell: on the board and on no other tile.
    bool CanPlaceAt(TileCell cell) const;

    std::int32_t GetCurrentLevelID() const;
    std::int32_t GetCurrentChapterID() const;
    std::int32_t GetCurrentLevelWidth() const;
    std::int32_t GetCurrentLevelHeight() const;
    std::string GetCurrentFullLevelID() const;
    void LogCurrentLevelInfo(const std::string& context) const;

    // The level as the player will get it: the edited layout together with the other layout as
    // saved. Initial mode: the board's tiles with the target file's target tiles. Target mode: the
    // level file's tiles and step limit with the board's tiles as the target. Null without a level.
    std::optional<LevelData> LevelAsPlayed() const;

  private:
    engine::Routine DelayedLoadCurrentLevel();
    engine::Routine DelayedCheckTileMap();
    // Makes currentLevel the target layout of its chapter and level, from the target file (IDs
    // lowered again), or an empty layout of the same size when there is none.
    void LoadTargetLayout();
    // Rebuilds the board from currentLevel and tells the listeners.
    void RebuildBoard();
    // Draws the grid lines of the board, under its tiles.
    void ShowGrid();
    void KeepGridUnderTiles();
    // The board's tiles as they lie now (after drags), or currentLevel's without a board.
    std::vector<TileData> TilesOnBoard() const;
    bool ScreenToContainer(engine::Vector2 screenPos, engine::Vector2& local) const;
    engine::Canvas* FindCanvas() const;
    void TrackLongPress();
    // SaveTargetFile's work; false (logged and told) when nothing was written.
    bool WriteTargetFile(LevelData targetData);

    bool firstEnableDone_ = false;
    bool pressTracked_ = false;
    bool longPressDone_ = false;
    float pressSeconds_ = 0;
    engine::Vector2 pressStart_;
};
