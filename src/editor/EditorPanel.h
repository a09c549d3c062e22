#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "board/TileType.h"
#include "core/BasePanel.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class Dropdown;
class InputField;
class Label;
class Toggle;
}  // namespace engine
class LevelEditor;
class LevelSolveWorker;
struct LevelSolveReport;
class TileDragManager;
class TileMap;

// The level editor's screen: inputs for chapter, level, step limit, width and height, the tile size
// buttons, a picture list per size, the item switch, the layout switch, save, load, new level, drag
// mode and back. It turns them into calls on the LevelEditor and keeps inputs and labels in step with
// the level. Beside the board it shows what the solver finds for the level (computed on a worker
// thread after every change) and the editor's notices.
class EditorPanel : public BasePanel {
  public:
    std::int32_t currentTileTypeIndex = 0;
    engine::Ref<LevelEditor> levelEditor;
    engine::Ref<TileMap> tileMap;
    engine::Ref<engine::InputField> widthInput;
    engine::Ref<engine::InputField> heightInput;
    engine::Ref<engine::InputField> chapterIdInput;
    engine::Ref<engine::InputField> levelIdInput;
    engine::Ref<engine::InputField> stepInput;
    engine::Ref<engine::Toggle> hasItemToggle;
    engine::Ref<engine::Label> CurrentLevelTmp;
    engine::Ref<engine::Dropdown> tile1x1Dropdown;
    engine::Ref<engine::Dropdown> tile1x2Dropdown;
    engine::Ref<engine::Dropdown> tile2x1Dropdown;
    engine::Ref<engine::Dropdown> tile2x2Dropdown;
    std::map<TileType, std::int32_t> selectedItemImageIndices;
    engine::Ref<TileDragManager> dragManager;
    engine::Ref<engine::Button> switchModeBtn;
    engine::Ref<engine::Label> modeText;
    // The solver's line ("solverText") and the notices for the designer ("messageText").
    engine::Ref<engine::Label> solverText;
    engine::Ref<engine::Label> messageText;

    static constexpr const char* DEFAULT_STEP_TEXT = "15";
    static constexpr const char* DEFAULT_SIZE_TEXT = "3";

    EditorPanel();
    ~EditorPanel() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void ShowMe() override;
    void HideMe() override {}
    void ClickBtn(const std::string& btnName) override;
    void ToggleValueChange(const std::string& toggleName, bool value) override;

    void SelectTileType(std::int32_t typeIndex);
    void SwitchToEditMode();
    void SwitchToDragMode();
    void HighlightModeButton(bool isDragMode);
    void ResetTileButtonColors();
    engine::Button* GetTileButton(std::int32_t typeIndex) const;
    void UpdateModeUI();
    void UpdateCurrentLevelText();
    void UpdateCurrentLevelText(std::int32_t /*levelID*/) { UpdateCurrentLevelText(); }
    void CreateNewLevel();
    void LoadLevelById();
    void OnLevelIdInputEnd(const std::string& value);
    void SetLevelStepLimit();
    void ChangeMapWidthHeight();
    void InitializeItemImageDropdowns();
    void InitializeDropdownForTileType(engine::Dropdown* dropdown, TileType tileType, std::int32_t chapterID);
    void AddDropdownListener(engine::Dropdown* dropdown, TileType tileType);
    void OnItemImageDropdownChanged(TileType tileType, std::int32_t index);
    void OnItemToggleChanged(bool value);
    void CreateTileMapContainer();

    // The chapter typed in chapterIdInput when it is a whole number above 0, else 1.
    std::int32_t ChapterFromInput() const;
    // "{chapter}-{size code}-{index + 1}".
    std::string PictureID(TileType tileType, std::int32_t index) const;
    // Shows a sentence for the designer under the board.
    void ShowMessage(const std::string& text);
    // Asks the solver about the level as it stands now.
    void RequestSolve();
    // The solver worker, for tests; null once the panel is destroyed.
    LevelSolveWorker* Solver() { return solver_.get(); }
    bool SolverBusy() const;
    const std::string& LastSolveText() const { return lastSolveText_; }

  private:
    template <class T>
    T* FindControl(const std::string& name) const;
    engine::Dropdown* DropdownFor(TileType tileType) const;
    void ShowReport(const LevelSolveReport& report);
    void OnSaved();
    void OnLevelChanged();
    void ColorButton(const std::string& name, bool selected) const;

    std::unique_ptr<LevelSolveWorker> solver_;
    std::string lastSolveText_;
    // The message line holds a solver warning, which a later answer may take back.
    bool solverWarningShown_ = false;
    // After a save: the solver generation whose answer decides whether to warn about the step limit.
    std::optional<std::uint64_t> checkAfterSave_;
    bool wasDragging_ = false;
    // "{chapter}-{level}-{w}x{h}" last written into the label and the inputs.
    std::string shownLevel_;
};

// Registers EditorPanel and LevelEditor for templates.
void RegisterEditorComponents();
