/*
 * Turns the level editor's buttons, number fields, item toggle and picture dropdowns into calls on
 * a LevelEditor, and shows the level and the solver's answer in return. Awake finds the board and
 * the controls and listens to the LevelEditor; ShowMe then fills the fields, selects the first
 * tile size and starts a new level. Level changes come back through OnLevelChanged, which
 * refreshes the fields and asks for a new solve, and Update collects the finished report. The
 * selected tile size and the picture index kept for each size are shared by the button, dropdown
 * and toggle handlers, so the order in which they are set matters.
 */
#include "editor/EditorPanel.h"

#include <fmt/format.h>

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "board/DefaultTileSkin.h"
#include "board/LevelValidation.h"
#include "board/TileData.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "editor/EditorDriverState.h"
#include "editor/EditorGameLink.h"
#include "editor/LevelEditor.h"
#include "editor/LevelSolveWorker.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/Toggle.h"
#include "progress/ItemManager.h"

namespace {

const engine::Color kSelected{0.8f, 0.8f, 1, 1};
const engine::Color kUnselected{1, 1, 1, 1};
const engine::Color kInitialModeColor{0.4f, 0.8f, 0.4f, 1};
const engine::Color kTargetModeColor{0.8f, 0.4f, 0.4f, 1};
constexpr TileType kSizes[] = {TileType::Size_1x1, TileType::Size_1x2, TileType::Size_2x1,
                               TileType::Size_2x2};
// Indexed by the numeric value of TileType: ClickBtn passes the position found here to
// SelectTileType, which casts it to the enum. A change in the order of the names must match the
// enum values.
constexpr const char* kTileButtons[] = {"tile1x1Btn", "tile1x2Btn", "tile2x1Btn", "tile2x2Btn"};
// The largest board side the solver, and so the level check, handles.
constexpr std::int32_t kMaxBoardSide = MAX_BOARD_SIDE;

// A whole number above 0, nothing else.
std::optional<std::int32_t> ParsePositive(const engine::InputField* input) {
    if (!input) return std::nullopt;
    const std::string& text = input->text();
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing must use up the whole text: "12a" stops at the "a", so ptr differs from end and the
    // text is refused. Leading spaces, a plus sign or a number too large for 32 bits set ec; "-4"
    // parses in full and fails the test for values above 0.
    if (text.empty() || ec != std::errc() || ptr != end || value <= 0) return std::nullopt;
    return value;
}

// A side that is too large gives the same empty result as text that is no number, so callers have
// one failure case to handle.
std::optional<std::int32_t> ParseBoardSide(const engine::InputField* input) {
    auto side = ParsePositive(input);
    if (side && *side > kMaxBoardSide) return std::nullopt;
    return side;
}

// "1x1" for Size_1x1 and so on.
std::string SizeName(TileType type) {
    // Cuts the five characters of "Size_" from the name in the table, so an entry must have at
    // least that many or substr throws. A type that is not in the table gives "?", which matters
    // because callers cast plain integers to TileType.
    auto found = TileData::TypeDefaults.find(type);
    return found == TileData::TypeDefaults.end() ? "?"
                                                 : found->second.substr(std::string_view("Size_").size());
}

std::string FoundText(const void* control) {
    return control ? "找到" : "未找到";
}

// Any input field may be absent from the panel; writing to an absent one does nothing, so callers
// need no check of their own.
void SetText(engine::InputField* input, const std::string& text) {
    if (input) input->SetText(text);
}

// For CreateNewLevel, which goes on with a 3x3 board after a bad size. ChangeMapWidthHeight has
// its own text because it leaves the board as it is.
const std::string kBadSizeMessage = fmt::format("宽和高应为 1 到 {0} 之间的整数，已改为 3x3", MAX_BOARD_SIDE);

}  // namespace

EditorPanel::EditorPanel() : solver_(std::make_unique<LevelSolveWorker>()) {}
// Defined where LevelSolveWorker is a complete type, as the unique_ptr needs to delete it.
EditorPanel::~EditorPanel() = default;

// Gives null both for an unknown name and for a control of another class, since dynamic_cast fails
// on a mismatch. Callers treat the two cases alike.
template <class T>
T* EditorPanel::FindControl(const std::string& name) const {
    auto it = controlDic.find(name);
    return it == controlDic.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

void EditorPanel::Awake() {
    BasePanel::Awake();
    RegisterEditorDriverState(*this);
    dragManager = gameObject()->GetComponent<TileDragManager>();
    if (!tileMap) {
        tileMap = gameObject()->GetComponentInChildren<TileMap>(true);
        // Without a board, setup ends here: no LevelEditor is acquired, no event is listened to
        // and the remaining controls are not looked up.
        if (!tileMap) {
            engine::Log::Error("无法找到TileMap组件，请确保场景中有包含TileMap组件的子物体");
            return;
        }
        engine::Log::Info("已从子物体 " + tileMap->gameObject()->name + " 上获取TileMap组件");
    }
    if (!tileMap->TileMapContainer) {
        if (engine::SceneObject* container = gameObject()->FindChild("TileMapContainer")) {
            tileMap->TileMapContainer = container;
            engine::Log::Info("已自动找到并设置TileMapContainer: " + container->name);
        } else {
            engine::Log::Error("TileMap的TileMapContainer未指定，请在Inspector中拖拽设置");
        }
    }
    levelEditor = editorlink::AcquireLevelEditor(*this);
    if (levelEditor) {
        levelEditor->TileMap = tileMap;
        engine::Log::Info("已将TileMap引用传递给LevelEditor");
        // The listeners hold a Ref instead of a bare pointer because the LevelEditor can sit on
        // the game manager's object and outlive this panel. The Ref tests false once the panel is
        // destroyed, and a late event is then ignored.
        engine::Ref<EditorPanel> self(this);
        levelEditor->onLevelChanged.AddListener([self] {
            if (self) self->OnLevelChanged();
        });
        levelEditor->onSaved.AddListener([self] {
            if (self) self->OnSaved();
        });
        levelEditor->onNotice.AddListener([self](const std::string& text) {
            if (self) self->ShowMessage(text);
        });
    }
    // References already set on the panel win; the lookup by control name only fills the gaps. A
    // control found neither way stays null, and its users check for that.
    if (!hasItemToggle) hasItemToggle = FindControl<engine::Toggle>("hasItemToggle");
    if (!CurrentLevelTmp) CurrentLevelTmp = FindControl<engine::Label>("CurrentLevelTmp");
    if (!solverText) solverText = FindControl<engine::Label>("solverText");
    if (!messageText) messageText = FindControl<engine::Label>("messageText");
    if (!tile1x1Dropdown) tile1x1Dropdown = FindControl<engine::Dropdown>("1x1Dropdown");
    if (!tile1x2Dropdown) tile1x2Dropdown = FindControl<engine::Dropdown>("1x2Dropdown");
    if (!tile2x1Dropdown) tile2x1Dropdown = FindControl<engine::Dropdown>("2x1Dropdown");
    if (!tile2x2Dropdown) tile2x2Dropdown = FindControl<engine::Dropdown>("2x2Dropdown");
    engine::Log::Info("下拉列表引用 - 1x1: " + FoundText(tile1x1Dropdown.get()) + ", 1x2: " +
                      FoundText(tile1x2Dropdown.get()) + ", 2x1: " + FoundText(tile2x1Dropdown.get()) +
                      ", 2x2: " + FoundText(tile2x2Dropdown.get()));
    // These listeners are replaced when ShowMe fills the dropdowns. AddDropdownListener clears the
    // old one first, so a choice is still handled once.
    for (TileType size : kSizes) AddDropdownListener(DropdownFor(size), size);
    if (!switchModeBtn) switchModeBtn = FindControl<engine::Button>("switchModeBtn");
    if (!modeText) modeText = FindControl<engine::Label>("modeText");
    UpdateModeUI();
}

void EditorPanel::Update() {
    if (!solver_) return;
    if (auto report = solver_->TakeFinished()) ShowReport(*report);
    // Drags on the editor's board fire no events: a finished drag shows here.
    const bool dragging = tileMap && tileMap->dragManager && tileMap->dragManager->isDragging;
    // Acts on the change from dragging to not dragging, so one drag gives one request: true then
    // false asks for a solve, false then false does not. A board or drag manager that vanishes in
    // mid-drag also counts as the end of the drag.
    if (wasDragging_ && !dragging) RequestSolve();
    wasDragging_ = dragging;
}

void EditorPanel::OnDestroy() {
    UnregisterEditorDriverState();
    // From here on solver_ is null, a state that Update, RequestSolve, OnSaved and SolverBusy each
    // test for.
    solver_.reset();
}

void EditorPanel::ShowMe() {
    gameObject()->SetActive(true);
    if (!widthInput) widthInput = FindControl<engine::InputField>("widthInput");
    if (!heightInput) heightInput = FindControl<engine::InputField>("heightInput");
    if (!chapterIdInput) chapterIdInput = FindControl<engine::InputField>("chapterIdInput");
    if (!levelIdInput) levelIdInput = FindControl<engine::InputField>("levelIdInput");
    if (!stepInput) stepInput = FindControl<engine::InputField>("stepInput");
    SetText(stepInput.get(), DEFAULT_STEP_TEXT);
    // ChapterFromInput reads an empty field as chapter 1 as well, so this makes the field show the
    // chapter that is used for the pictures below.
    if (chapterIdInput && chapterIdInput->text().empty()) chapterIdInput->SetText("1");
    if (levelIdInput) {
        // ShowMe runs again each time a hidden panel is shown. Without the removal, listeners
        // would pile up and one press of Enter would load the level several times.
        levelIdInput->onEndEdit.RemoveAllListeners();
        engine::Ref<EditorPanel> self(this);
        levelIdInput->onEndEdit.AddListener([self](const std::string& value) {
            if (self) self->OnLevelIdInputEnd(value);
        });
    }
    // Comes before SelectTileType, which takes the picture from the indices that are filled in
    // here. The other way round, the first selection would find no entry and pass no picture to
    // the LevelEditor.
    InitializeItemImageDropdowns();
    SelectTileType(static_cast<std::int32_t>(TileType::Size_1x1));
    CreateNewLevel();
    // A level number above 0 means the editor holds a numbered level, so the fields repeat its
    // size and numbers. Otherwise they get the default size and level 1-1.
    if (levelEditor && levelEditor->currentLevel && levelEditor->GetCurrentLevelID() > 0) {
        SetText(widthInput.get(), std::to_string(levelEditor->GetCurrentLevelWidth()));
        SetText(heightInput.get(), std::to_string(levelEditor->GetCurrentLevelHeight()));
        SetText(chapterIdInput.get(), std::to_string(levelEditor->GetCurrentChapterID()));
        SetText(levelIdInput.get(), std::to_string(levelEditor->GetCurrentLevelID()));
    } else {
        SetText(widthInput.get(), DEFAULT_SIZE_TEXT);
        SetText(heightInput.get(), DEFAULT_SIZE_TEXT);
        SetText(chapterIdInput.get(), "1");
        SetText(levelIdInput.get(), "1");
    }
    UpdateCurrentLevelText();
    // Follows the tile selection because HighlightModeButton reads currentTileTypeIndex to decide
    // which tile button to colour.
    SwitchToEditMode();
    UpdateModeUI();
    engine::Log::Info("EditorPanel已显示，所有控件初始化完成");
}

void EditorPanel::ClickBtn(const std::string& btnName) {
    for (std::int32_t i = 0; i < 4; ++i) {
        if (btnName == kTileButtons[i]) {
            // The size is stored before the mode changes, so that the highlight set by
            // SwitchToEditMode falls on the new button. A click on a tile button thus also ends
            // drag mode.
            SelectTileType(i);
            SwitchToEditMode();
            return;
        }
    }
    if (btnName == "EditorAndDragBtn") {
        SwitchToDragMode();
    } else if (btnName == "switchModeBtn") {
        if (!levelEditor) return;
        levelEditor->SwitchEditMode();
        // Must follow the switch, as it reads the mode back from the LevelEditor.
        UpdateModeUI();
    } else if (btnName == "saveLevelBtn") {
        if (!levelEditor) return;
        // A limit typed but not yet applied is taken over before the save. Unreadable text leaves
        // the level's limit unchanged here, whereas SetLevelStepLimit would replace it with the
        // default.
        if (auto steps = ParsePositive(stepInput.get())) levelEditor->SetCurrentLevelStepLimit(*steps);
        levelEditor->SaveCurrentLevel();
        if (levelEditor->GetCurrentLevelID() > 0) UpdateCurrentLevelText();
    } else if (btnName == "saveAsTargetBtn") {
        if (!levelEditor) return;
        levelEditor->SaveAsTarget();
        engine::Log::Info("已保存目标布局，步数限制将使用初始文件中的设置");
        UpdateModeUI();
    } else if (btnName == "copyInitialBtn") {
        if (!levelEditor) return;
        // UpdateModeUI also disables this button outside target mode, but it returns early when
        // modeText is missing, so the rule is checked here too.
        if (!levelEditor->IsTargetEditMode()) {
            ShowMessage("先切换到目标布局，再复制初始布局");
            return;
        }
        levelEditor->CopyInitialLayoutToTarget();
    } else if (btnName == "setStepLimitBtn") {
        SetLevelStepLimit();
    } else if (btnName == "changeWidthHeightBtn") {
        ChangeMapWidthHeight();
    } else if (btnName == "loadLevelBtn") {
        LoadLevelById();
    } else if (btnName == "newLevelBtn") {
        CreateNewLevel();
    } else if (btnName == "backBtn") {
        editorlink::LeaveEditor(*this);
    }
}

void EditorPanel::ToggleValueChange(const std::string& toggleName, bool value) {
    if (toggleName == "hasItemToggle") OnItemToggleChanged(value);
}

void EditorPanel::UpdateModeUI() {
    if (!levelEditor || !modeText) return;
    const bool target = levelEditor->IsTargetEditMode();
    modeText->text = target ? "目标布局编辑模式" : "初始布局编辑模式";
    modeText->color = target ? kTargetModeColor : kInitialModeColor;
    // The save buttons exclude each other: the initial layout can be saved only in initial mode,
    // while saving as target and copying the initial layout need target mode.
    if (auto* save = FindControl<engine::Button>("saveLevelBtn")) save->interactable = !target;
    if (auto* saveTarget = FindControl<engine::Button>("saveAsTargetBtn")) saveTarget->interactable = target;
    if (auto* copy = FindControl<engine::Button>("copyInitialBtn")) copy->interactable = target;
}

void EditorPanel::UpdateCurrentLevelText() {
    if (!CurrentLevelTmp || !levelEditor) return;
    CurrentLevelTmp->text = fmt::format("当前关卡：{0}-{1}", levelEditor->GetCurrentChapterID(),
                                        levelEditor->GetCurrentLevelID());
}

std::int32_t EditorPanel::ChapterFromInput() const {
    return ParsePositive(chapterIdInput.get()).value_or(1);
}

// Dropdown positions count from 0 and pictures from 1, hence the added 1: chapter 2 with index 0
// gives "2-", the size's code, then "-1".
std::string EditorPanel::PictureID(TileType tileType, std::int32_t index) const {
    return fmt::format("{0}-{1}-{2}", ChapterFromInput(), ItemManager::GetTileTypeCode(tileType), index + 1);
}

// Null means either a control that was not found or a value outside the four sizes; the methods
// that take the result accept null.
engine::Dropdown* EditorPanel::DropdownFor(TileType tileType) const {
    switch (tileType) {
        case TileType::Size_1x1:
            return tile1x1Dropdown.get();
        case TileType::Size_1x2:
            return tile1x2Dropdown.get();
        case TileType::Size_2x1:
            return tile2x1Dropdown.get();
        case TileType::Size_2x2:
            return tile2x2Dropdown.get();
    }
    return nullptr;
}

engine::Button* EditorPanel::GetTileButton(std::int32_t typeIndex) const {
    // The bounds check protects the array access below and also the one in HighlightModeButton,
    // which calls this method before it indexes kTileButtons itself.
    if (typeIndex < 0 || typeIndex > 3) return nullptr;
    return FindControl<engine::Button>(kTileButtons[typeIndex]);
}

void EditorPanel::ColorButton(const std::string& name, bool selected) const {
    auto* button = FindControl<engine::Button>(name);
    if (!button) return;
    if (auto* image = button->gameObject()->GetComponent<engine::Image>())
        image->color = selected ? kSelected : kUnselected;
}

void EditorPanel::ResetTileButtonColors() {
    for (const char* name : kTileButtons) ColorButton(name, false);
}

void EditorPanel::SelectTileType(std::int32_t typeIndex) {
    currentTileTypeIndex = typeIndex;
    if (levelEditor) levelEditor->SetCurrentTileType(typeIndex);
    ResetTileButtonColors();
    if (typeIndex >= 0 && typeIndex <= 3) ColorButton(kTileButtons[typeIndex], true);
    const auto size = static_cast<TileType>(typeIndex);
    // A size has no entry until its dropdown was filled or used. The LevelEditor then keeps the
    // picture it had.
    if (auto found = selectedItemImageIndices.find(size); found != selectedItemImageIndices.end()) {
        const std::string id = PictureID(size, found->second);
        if (levelEditor) levelEditor->SetCurrentItemImageID(id);
        engine::Log::Info("格子类型切换: 类型={0}, 图片ID={1}", SizeName(size), id);
    }
    // Comes last so that the preview is built from the new size and its picture together.
    if (levelEditor) levelEditor->ForceUpdatePreview();
}

void EditorPanel::SwitchToEditMode() {
    if (!levelEditor) return;
    // Takes the layout over from the board before dragging is turned off, so that tiles moved in
    // drag mode count in the level data. It is skipped when the board has no drag manager.
    if (tileMap && tileMap->dragManager) levelEditor->SyncVisualLayoutToData();
    if (tileMap) {
        tileMap->SetDragEnabled(false);
        // Stays true in both modes: it is no switch between placing and dragging. SetDragEnabled
        // and SetEditorDragMode carry that difference.
        if (tileMap->dragManager) tileMap->dragManager->isEditorMode = true;
    }
    levelEditor->SetEditorDragMode(false);
    levelEditor->ForceUpdatePreview();
    HighlightModeButton(false);
}

void EditorPanel::SwitchToDragMode() {
    if (!tileMap || !levelEditor) return;
    tileMap->SetDragEnabled(true);
    // Tested after SetDragEnabled, so one is attached only if the board still lacks it. A manager
    // already on the board's object is reused before a second is added, and it gets its board
    // before it is stored.
    if (!tileMap->dragManager) {
        TileDragManager* manager = tileMap->gameObject()->GetComponent<TileDragManager>();
        if (!manager) manager = tileMap->gameObject()->AddComponent<TileDragManager>();
        manager->SetTileMap(tileMap.get());
        tileMap->dragManager = manager;
    }
    tileMap->dragManager->isEditorMode = true;
    levelEditor->SetEditorDragMode(true);
    levelEditor->ClearPreviewTile();
    HighlightModeButton(true);
}

// Keeps one highlight at a time: the drag button in drag mode, otherwise the button of the
// selected size. In drag mode the selected size is still remembered and is coloured again on
// return.
void EditorPanel::HighlightModeButton(bool isDragMode) {
    ColorButton("EditorAndDragBtn", isDragMode);
    ResetTileButtonColors();
    if (!isDragMode && GetTileButton(currentTileTypeIndex))
        ColorButton(kTileButtons[currentTileTypeIndex], true);
}

void EditorPanel::CreateNewLevel() {
    if (!levelEditor) {
        engine::Log::Error("LevelEditor引用为空，无法创建新关卡");
        return;
    }
    const std::int32_t chapter = ChapterFromInput();
    // The size fields must exist even though their text may be bad; without them no level is
    // created.
    if (!widthInput || !heightInput) return;
    const auto width = ParseBoardSide(widthInput.get());
    const auto height = ParseBoardSide(heightInput.get());
    if (width && height) {
        levelEditor->CreateNewLevel(*width, *height, chapter);
        UpdateCurrentLevelText();
        SetText(widthInput.get(), std::to_string(levelEditor->GetCurrentLevelWidth()));
        SetText(heightInput.get(), std::to_string(levelEditor->GetCurrentLevelHeight()));
    } else {
        // Read before the fields are overwritten with the defaults. Two empty fields, as on a
        // first show, give a 3x3 board without a complaint; "4" with an empty height gives the
        // same board and the message.
        const bool typed = !widthInput->text().empty() || !heightInput->text().empty();
        SetText(widthInput.get(), DEFAULT_SIZE_TEXT);
        SetText(heightInput.get(), DEFAULT_SIZE_TEXT);
        levelEditor->CreateNewLevel(3, 3, chapter);
        UpdateCurrentLevelText();
        if (typed) ShowMessage(kBadSizeMessage);
    }
    if (chapterIdInput && !ParsePositive(chapterIdInput.get()))
        ShowMessage("章节应为大于0的整数，已按第 1 章处理");
}

void EditorPanel::LoadLevelById() {
    const auto chapter = ParsePositive(chapterIdInput.get());
    const auto level = ParsePositive(levelIdInput.get());
    // Both numbers must be valid before anything is loaded. ParsePositive returns nothing for a
    // missing field too, but the message appears only when both fields exist to be corrected.
    if (!chapter || !level) {
        if (chapterIdInput && levelIdInput) ShowMessage("章节和关卡应为大于0的整数，没有加载");
        return;
    }
    if (!levelEditor) return;
    engine::Log::Info("准备加载关卡 - 章节ID:{0}, 关卡ID:{1}", *chapter, *level);
    if (levelEditor->LoadLevelForEdit(*chapter, *level)) {
        engine::Log::Info("成功加载关卡，当前编辑器章节-关卡:{0}-{1}", levelEditor->GetCurrentChapterID(),
                          levelEditor->GetCurrentLevelID());
        UpdateCurrentLevelText();
        SetText(widthInput.get(), std::to_string(levelEditor->GetCurrentLevelWidth()));
        SetText(heightInput.get(), std::to_string(levelEditor->GetCurrentLevelHeight()));
        ShowMessage(fmt::format("已加载关卡 {0}-{1}", *chapter, *level));
    } else {
        SetText(widthInput.get(), DEFAULT_SIZE_TEXT);
        SetText(heightInput.get(), DEFAULT_SIZE_TEXT);
        engine::Log::Info("加载关卡失败，已将宽高输入框重置为默认值3x3");
        ShowMessage(fmt::format("找不到关卡 {0}-{1}", *chapter, *level));
    }
}

void EditorPanel::OnLevelIdInputEnd(const std::string& /*value*/) {
    // The end of an edit is not enough to load: Enter must have gone down in this frame. Leaving
    // the field by a click elsewhere therefore does not replace the board.
    if (engine::Input::GetKeyDown(engine::KeyCode::Return) ||
        engine::Input::GetKeyDown(engine::KeyCode::KeypadEnter))
        LoadLevelById();
}

void EditorPanel::SetLevelStepLimit() {
    if (!stepInput || !levelEditor) return;
    if (auto steps = ParsePositive(stepInput.get())) {
        levelEditor->SetCurrentLevelStepLimit(*steps);
        engine::Log::Info("已设置关卡 {0} 的步数限制为 {1}", levelEditor->GetCurrentLevelID(), *steps);
        ShowMessage(fmt::format("步数限制为 {0}", *steps));
    } else {
        // The default is held in DEFAULT_STEP_TEXT and LevelEditor::DEFAULT_STEP_LIMIT, and the
        // two texts below spell it out as 15. All of them must change together.
        stepInput->SetText(DEFAULT_STEP_TEXT);
        levelEditor->SetCurrentLevelStepLimit(LevelEditor::DEFAULT_STEP_LIMIT);
        engine::Log::Info("输入的步数无效，已设置为默认值15");
        ShowMessage("步数应为大于0的整数，已设为 15");
    }
}

void EditorPanel::ChangeMapWidthHeight() {
    if (!widthInput || !heightInput) return;
    const auto width = ParseBoardSide(widthInput.get());
    const auto height = ParseBoardSide(heightInput.get());
    // Both sides have to be valid: width 4 with an empty height resizes nothing.
    if (width && height) {
        if (!levelEditor) return;
        levelEditor->ResizeCurrentLevel(*width, *height);
        UpdateCurrentLevelText();
        // The fields are read back from the LevelEditor, so they show the size the level has after
        // the call.
        SetText(widthInput.get(), std::to_string(levelEditor->GetCurrentLevelWidth()));
        SetText(heightInput.get(), std::to_string(levelEditor->GetCurrentLevelHeight()));
        ShowMessage(fmt::format("尺寸已改为 {0}x{1}", levelEditor->GetCurrentLevelWidth(),
                                levelEditor->GetCurrentLevelHeight()));
    } else {
        SetText(widthInput.get(), DEFAULT_SIZE_TEXT);
        SetText(heightInput.get(), DEFAULT_SIZE_TEXT);
        ShowMessage(fmt::format("宽和高应为 1 到 {0} 之间的整数，尺寸没有改变", kMaxBoardSide));
    }
}

void EditorPanel::InitializeItemImageDropdowns() {
    const std::int32_t chapter = ChapterFromInput();
    for (TileType size : kSizes) InitializeDropdownForTileType(DropdownFor(size), size, chapter);
}

void EditorPanel::InitializeDropdownForTileType(engine::Dropdown* dropdown, TileType tileType,
                                                std::int32_t chapterID) {
    if (!dropdown) return;
    // Removed before the options change, so that refilling cannot reach
    // OnItemImageDropdownChanged, which would switch the item toggle on. Both ways out of the
    // method add the listener again.
    dropdown->onValueChanged.RemoveAllListeners();
    dropdown->ClearOptions();
    ItemManager* items = ItemManager::Instance();
    if (!items) {
        engine::Log::Warning("无法获取ItemManager实例，下拉列表将使用默认选项");
        dropdown->AddOptions(std::vector<std::string>{"默认图片"});
        AddDropdownListener(dropdown, tileType);
        return;
    }
    const std::string code = ItemManager::GetTileTypeCode(tileType);
    std::vector<engine::Dropdown::OptionData> options;
    // Picture i lands at position i - 1, which PictureID turns back into i. With a count of 3,
    // positions 0 to 2 stand for pictures 1 to 3.
    for (std::int32_t i = 1; i <= items->GetImageCount(code); ++i)
        options.push_back({fmt::format("图片 {0}", i),
                           items->GetItemImage(fmt::format("{0}-{1}-{2}", chapterID, code, i))});
    dropdown->AddOptions(options);
    // Saved and put back, so a dropdown that was disabled before the refill stays disabled.
    const bool wasUsable = dropdown->interactable;
    dropdown->interactable = false;
    dropdown->SetValueWithoutNotify(0);
    dropdown->RefreshShownValue();
    dropdown->interactable = wasUsable;
    selectedItemImageIndices[tileType] = 0;
    // The LevelEditor holds one current picture, so only the selected size may set it here; the
    // other sizes hand over theirs when SelectTileType picks them. The ending "-1" is what
    // PictureID gives for index 0.
    if (static_cast<std::int32_t>(tileType) == currentTileTypeIndex && levelEditor) {
        const std::string id = fmt::format("{0}-{1}-1", chapterID, code);
        levelEditor->SetCurrentItemImageID(id);
        engine::Log::Info("初始化下拉列表时设置当前图片: " + id);
    }
    AddDropdownListener(dropdown, tileType);
}

void EditorPanel::AddDropdownListener(engine::Dropdown* dropdown, TileType tileType) {
    if (!dropdown) return;
    // Makes the call repeatable: however often it runs, one listener is left. The captured
    // tileType lets the same handler serve all four dropdowns.
    dropdown->onValueChanged.RemoveAllListeners();
    engine::Ref<EditorPanel> self(this);
    dropdown->onValueChanged.AddListener([self, tileType](int index) {
        if (!self) return;
        engine::Log::Info("{0}下拉列表值变更: {1}", SizeName(tileType), index);
        self->OnItemImageDropdownChanged(tileType, index);
    });
}

void EditorPanel::OnItemImageDropdownChanged(TileType tileType, std::int32_t index) {
    engine::Log::Info("OnItemImageDropdownChanged被调用: 类型={0}, 索引={1}", SizeName(tileType), index);
    // Stored before the checks and before SelectTileType: the choice is kept even without a
    // LevelEditor, and the switch below already finds the new index.
    selectedItemImageIndices[tileType] = index;
    if (!levelEditor || !ItemManager::Instance()) return;
    const std::string id = PictureID(tileType, index);
    const auto selected = static_cast<TileType>(currentTileTypeIndex);
    engine::Log::Info("准备设置图片ID: {0}, 当前格子类型: {1}, 选中的类型: {2}", id, SizeName(selected),
                      SizeName(tileType));
    if (tileType != selected) {
        engine::Log::Info("当前格子类型 {0} 与下拉列表格子类型 {1} 不同，正在切换...", SizeName(selected),
                          SizeName(tileType));
        // Choosing a picture for another size selects that size, so the picture never ends up on a
        // tile it was not made for.
        SelectTileType(static_cast<std::int32_t>(tileType));
    }
    // With a toggle, the item flag is set by way of ToggleValueChange and OnItemToggleChanged,
    // which keeps the control and the LevelEditor in step. Without one, the flag is set directly.
    if (!hasItemToggle) {
        engine::Log::Info("未找到道具开关组件，直接启用道具");
        levelEditor->SetHasItem(true);
    } else if (!hasItemToggle->isOn()) {
        engine::Log::Info("自动开启道具开关");
        hasItemToggle->SetIsOn(true);
    }
    // Needed when the size was already selected and the toggle already on, because then neither
    // step above passed the new picture on.
    levelEditor->SetCurrentItemImageID(id);
    levelEditor->ForceUpdatePreview();
    engine::Log::Info("已选择道具图片: {0}, 格子类型: {1}, 下拉列表索引: {2}", id, SizeName(tileType), index);
}

void EditorPanel::OnItemToggleChanged(bool value) {
    if (!levelEditor) return;
    // Switching off passes on only the flag. The index in selectedItemImageIndices stays, so
    // switching on again brings back the same picture for the selected size.
    levelEditor->SetHasItem(value);
    if (value) {
        const auto selected = static_cast<TileType>(currentTileTypeIndex);
        auto found = selectedItemImageIndices.find(selected);
        if (found != selectedItemImageIndices.end() && ItemManager::Instance()) {
            const std::string id = PictureID(selected, found->second);
            levelEditor->SetCurrentItemImageID(id);
            engine::Log::Info("道具开关开启，设置图片: " + id);
        }
    } else {
        engine::Log::Info("道具开关关闭，清除道具图片");
    }
    levelEditor->ForceUpdatePreview();
}

void EditorPanel::CreateTileMapContainer() {
    if (!tileMap) return;
    engine::SceneObject* container = gameObject()->FindChild("TileMapContainer");
    if (!container) {
        container = engine::SceneObject::Create("TileMapContainer", gameObject());
        engine::UIRect& rect = container->rect();
        // Anchors in opposite corners with a zero sizeDelta make the container as large as the
        // panel and let it follow the panel's size.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        rect.anchoredPosition = {0, 0};
        engine::Log::Info("EditorPanel创建了新的TileMapContainer");
    }
    tileMap->TileMapContainer = container;
    engine::Log::Info("已设置TileMap.TileMapContainer");
}

void EditorPanel::ShowMessage(const std::string& text) {
    // Any new text replaces a solver warning, so the flag is cleared here. ShowReport must
    // therefore set it after its call to this method, not before.
    solverWarningShown_ = false;
    if (messageText) messageText->text = text;
}

void EditorPanel::OnLevelChanged() {
    if (tileMap) ApplyDefaultTileSkin(*tileMap);
    // The label and every input show the level on the board, so that a save never goes to a level
    // the designer did not see named, nor writes a value the designer did not see: an untouched
    // level is saved as it was loaded. The step field shows the limit the level is played with
    // (the initial layout's, also while the target layout is edited). What the designer typed
    // stays until the level shown changes.
    if (levelEditor && levelEditor->currentLevel) {
        const LevelData& level = *levelEditor->currentLevel;
        const auto played = levelEditor->LevelAsPlayed();
        // When no played version of the level can be formed, the limit of the level on the board
        // is shown.
        const std::int32_t steps = played ? played->StepLimit : level.StepLimit;
        const std::string shown =
            fmt::format("{0}-{1}-{2}x{3}-{4}-{5}", level.ChapterID, level.LevelID, level.Width, level.Height,
                        steps, levelEditor->IsTargetEditMode());
        // The key joins numbers, size, steps and mode, such as "1-2-3x3-15-false". Placing a tile
        // leaves it equal, so a width typed but not yet applied survives; switching to the target
        // layout changes it and refreshes the fields.
        if (shown != shownLevel_) {
            shownLevel_ = shown;
            UpdateCurrentLevelText();
            SetText(chapterIdInput.get(), std::to_string(level.ChapterID));
            SetText(levelIdInput.get(), std::to_string(level.LevelID));
            SetText(widthInput.get(), std::to_string(level.Width));
            SetText(heightInput.get(), std::to_string(level.Height));
            SetText(stepInput.get(), std::to_string(steps));
        }
    }
    // Outside the key test on purpose: a moved or added tile leaves the key equal but can change
    // the solution.
    RequestSolve();
}

void EditorPanel::RequestSolve() {
    if (!levelEditor || !solver_) return;
    auto level = levelEditor->LevelAsPlayed();
    if (!level) return;
    solver_->Request(std::move(*level));
    // Kept apart from the label, so the solver line exists even when the panel has no solverText.
    lastSolveText_ = "正在计算最少步数…";
    if (solverText) solverText->text = lastSolveText_;
}

void EditorPanel::OnSaved() {
    RequestSolve();
    // Read after RequestSolve, so that it names the request made for the saved level. ShowReport
    // compares it with each report to find the answer to the save.
    if (solver_) checkAfterSave_ = solver_->LatestGeneration();
}

bool EditorPanel::SolverBusy() const {
    return solver_ && solver_->Busy();
}

void EditorPanel::ShowReport(const LevelSolveReport& report) {
    lastSolveText_ = SolveDisplayText(report);
    if (solverText) solverText->text = lastSolveText_;
    // A warning of an earlier answer goes once the level as it is now can be won in its steps.
    if (solverWarningShown_ && report.result.Solved() && !report.StepLimitBelowOptimum()) ShowMessage("");
    // Edits that were not saved update the solver line but give no warning. With generation 7
    // noted, a report of generation 8 ends here and the note stays.
    if (!checkAfterSave_ || *checkAfterSave_ != report.generation) return;
    // Cleared before the checks below, so one save leads to at most one warning.
    checkAfterSave_.reset();
    if (!report.hasTarget) return;
    const std::string level = levelEditor ? levelEditor->GetCurrentFullLevelID() : "?";
    // Here a solution exists but is too long: a limit of 5 with a shortest solution of 7 moves
    // gives the warning, a limit of 7 does not. The branch below covers a target not reached
    // within the searched depth; other outcomes stay silent.
    if (report.StepLimitBelowOptimum()) {
        engine::Log::Warning("[EditorPanel] 关卡 {0} 的步数限制 {1} 少于最少步数 {2}，玩家无法过关", level,
                             report.stepLimit, report.result.OptimalMoves());
        ShowMessage(fmt::format("注意：步数限制 {0} 少于最少 {1} 步，玩家无法过关", report.stepLimit,
                                report.result.OptimalMoves()));
        solverWarningShown_ = true;
    } else if (report.result.status == SolveStatus::NotSolvable) {
        engine::Log::Warning("[EditorPanel] 关卡 {0} 无法在 {1} 步内完成，步数限制为 {2}", level,
                             report.searchDepth, report.stepLimit);
        ShowMessage(fmt::format("注意：目标在 {0} 步内无法达成，玩家无法过关", report.searchDepth));
        solverWarningShown_ = true;
    }
}

void RegisterEditorComponents() {
    editorlink::InstallEditorScreen();
    using engine::Field;
    // The strings are the names by which the fields are matched, separate from the C++ members, so
    // renaming a member must not change its string. Fields left empty are looked up by control
    // name in Awake and ShowMe.
    engine::ComponentRegistry::Register<EditorPanel>(
        "EditorPanel", Field("tileMap", &EditorPanel::tileMap), Field("widthInput", &EditorPanel::widthInput),
        Field("heightInput", &EditorPanel::heightInput),
        Field("chapterIdInput", &EditorPanel::chapterIdInput),
        Field("levelIdInput", &EditorPanel::levelIdInput), Field("stepInput", &EditorPanel::stepInput),
        Field("hasItemToggle", &EditorPanel::hasItemToggle),
        Field("CurrentLevelTmp", &EditorPanel::CurrentLevelTmp),
        Field("tile1x1Dropdown", &EditorPanel::tile1x1Dropdown),
        Field("tile1x2Dropdown", &EditorPanel::tile1x2Dropdown),
        Field("tile2x1Dropdown", &EditorPanel::tile2x1Dropdown),
        Field("tile2x2Dropdown", &EditorPanel::tile2x2Dropdown),
        Field("switchModeBtn", &EditorPanel::switchModeBtn), Field("modeText", &EditorPanel::modeText),
        Field("solverText", &EditorPanel::solverText), Field("messageText", &EditorPanel::messageText));
    // Awake overwrites the TileMap reference with the panel's own board once it has acquired the
    // LevelEditor.
    engine::ComponentRegistry::Register<LevelEditor>("LevelEditor", Field("TileMap", &LevelEditor::TileMap),
                                                     Field("EditorPanel", &LevelEditor::EditorPanel));
}
