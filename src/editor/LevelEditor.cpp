// The level editor's levels: entering and leaving, new levels, loading, resizing, switching between
// the initial and the target layout, and writing both files.
#include "editor/LevelEditor.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "board/LevelValidation.h"
#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "core/UIMgr.h"
#include "editor/EditorLevelFiles.h"
#include "editor/EditorPanel.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/controls/InputField.h"
#include "progress/LevelManager.h"

namespace {

// A fresh level record: the given numbers and size, no tiles.
LevelData EmptyLevel(std::int32_t chapterID, std::int32_t levelID, std::int32_t width, std::int32_t height,
                     std::int32_t stepLimit) {
    LevelData level;
    level.ChapterID = chapterID;
    level.LevelID = levelID;
    level.Width = width;
    level.Height = height;
    level.StepLimit = stepLimit;
    return level;
}

// Copies of the tiles with their IDs moved by `offset`.
std::vector<TileData> OffsetIDs(const std::vector<TileData>& tiles, std::int32_t offset) {
    std::vector<TileData> moved;
    moved.reserve(tiles.size());
    // Only the ID differs from the source tile. SaveAsTarget shifts by plus TARGET_ID_OFFSET and
    // LoadTargetLayout by minus the same amount, so a tile with ID 3 in memory is 3 +
    // TARGET_ID_OFFSET in the target file and comes back as 3. An offset of 0 makes a plain copy.
    for (const TileData& tile : tiles) {
        TileData copy = TileData::CopyThroughNewRecord(tile);
        copy.ID = tile.ID + offset;
        moved.push_back(std::move(copy));
    }
    return moved;
}

// Why a layout cannot be written as a level file of that size, or the empty text.
std::string WrittenLayoutProblem(std::int32_t width, std::int32_t height,
                                 const std::vector<TileData>& tiles) {
    // The size is checked first, and the tiles are looked at only when the size has passed, so the
    // caller gets one problem at a time.
    std::string problem = FindBoardSizeProblem(width, height);
    return problem.empty() ? FindLayoutProblem(width, height, tiles) : problem;
}

// A whole integer, nothing else.
std::optional<std::int32_t> ParseWholeInt(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no blanks and takes no plus sign, but it does accept a minus: "-3" yields
    // -3, so range checks are left to the caller. "12a" stops before the end and a number too
    // large for 32 bits sets ec; both give nullopt.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Reads and parses one level file of the given kind. An absent file and one that fails to parse
// both come back as nullopt without a log line, so callers treat the two alike. LoadLevelForEdit
// and the mode switch parse for themselves because they report the difference.
std::optional<LevelData> ReadLevelFile(std::string_view kind, std::int32_t chapterID, std::int32_t levelID) {
    auto text = editorfiles::LoadLevelResource(kind, chapterID, levelID);
    if (!text) return std::nullopt;
    try {
        return LevelData::FromLevelFileText(text->text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void LevelEditor::Awake() {
    parentCanvas = FindCanvas();
}

void LevelEditor::OnEnable() {
    // Hides the panel on the first enable only. Later enables leave it alone, so that a panel
    // opened by ToggleEditorMode is not closed again.
    if (!firstEnableDone_) {
        firstEnableDone_ = true;
        if (EditorPanel) EditorPanel->SetActive(false);
    }
}

void LevelEditor::OnDestroy() {
    ClearPreviewTile();
}

void LevelEditor::Update() {
    if (!editorMode) return;
    UpdatePreviewTile();
    ProcessInput();
}

// Flips the mode and brings the screen in line with it. Without a panel object just the flag
// changes: nothing is loaded, saved or cleared.
void LevelEditor::ToggleEditorMode() {
    editorMode = !editorMode;
    if (!EditorPanel) return;
    EditorPanel->SetActive(editorMode);
    if (editorMode) {
        // The member EditorPanel hides the class of the same name in here, hence the leading ::
        // wherever the type is meant.
        UIMgr::Instance()->ShowPanel<::EditorPanel>(E_UILayer::Middle);
        // The load is put off to the next frame, and TileMap is looked at only then, which gives
        // the panel shown just above a chance to set it.
        StartRoutine(DelayedLoadCurrentLevel());
    } else {
        UIMgr::Instance()->HidePanel<::EditorPanel>(false);
        // Saving has to come before ClearMap: it copies the positions of dragged tiles from the
        // board into the level, and a cleared board has none to give.
        SaveCurrentLevel();
        ClearPreviewTile();
        if (TileMap) TileMap->ClearMap();
    }
}

engine::Routine LevelEditor::DelayedLoadCurrentLevel() {
    co_await engine::NextFrame();
    // A missing TileMap may still turn up, so a second, later check is started. A missing
    // container below ends the attempt.
    if (!TileMap) {
        engine::Log::Error("LevelEditor.TileMap引用为空，请确保在EditorPanel中正确初始化");
        StartRoutine(DelayedCheckTileMap());
        co_return;
    }
    TileMap->gameObject()->SetActive(true);
    if (!TileMap->TileMapContainer) {
        engine::Log::Error("TileMap.TileMapContainer为空，请确保EditorPanel已正确初始化它");
        co_return;
    }
    LoadCurrentGameLevel();
    // Needed for the case where no level file was found: CreateNewLevel rebuilds the board but
    // draws no grid, while LoadLevelForEdit has already drawn one.
    ShowGrid();
}

engine::Routine LevelEditor::DelayedCheckTileMap() {
    co_await engine::Seconds(0.2);
    if (TileMap) co_return;
    if (!engine::FindObjectOfType<::EditorPanel>(true)) {
        engine::Log::Error("无法找到EditorPanel组件");
        co_return;
    }
    co_await engine::Seconds(0.2);
    engine::Log::Info("尝试重新切换编辑模式");
    ToggleEditorMode();
}

void LevelEditor::LoadCurrentGameLevel() {
    LevelManager* levels = LevelManager::Instance();
    // The index counts from 0 and level numbers from 1, so index 4 opens level 1-5. Without a
    // manager it is 1-1. The chapter is fixed at 1, and if that level cannot be loaded an empty
    // 3x3 level in chapter 1 takes its place.
    const std::int32_t index = levels ? levels->currentLevelIndex() : 0;
    if (!LoadLevelForEdit(1, index + 1)) CreateNewLevel(3, 3, 1);
}

// Starts an empty level in memory under the next free number of the chapter. No file is written
// until a save, so calling this twice in a row without saving gives the same number again.
void LevelEditor::CreateNewLevel(std::int32_t width, std::int32_t height, std::int32_t chapterID) {
    engine::Log::Info("创建新关卡 - 章节ID:{0}, 宽度:{1}, 高度:{2}", chapterID, width, height);
    if (!TileMap) {
        engine::Log::Error("无法创建关卡：TileMap引用为空");
        return;
    }
    const std::int32_t id = GetNextLevelID(chapterID);
    engine::Log::Info("获取到的新关卡ID: {0}", id);
    currentLevel = EmptyLevel(chapterID, id, width, height, DEFAULT_STEP_LIMIT);
    engine::Log::Info("新建关卡数据 - 章节ID:{0}, 关卡ID:{1}", chapterID, id);
    // The new level has no tiles, so tile numbering starts over.
    nextTileID = 1;
    RebuildBoard();
    engine::Log::Info("UI模式: 创建新关卡 {0}-{1} 尺寸:{2}x{3}", chapterID, id, width, height);
}

std::int32_t LevelEditor::GetNextLevelID(std::int32_t chapterID) const {
    // The highest level of the chapter named by a level file ("Level<chapter>_<level>", the name
    // the editor saves under), whatever the file holds: a new level never takes the name of one
    // that failed to load. Read from the names alone: the editor opens with a new level, and
    // reading and parsing every level file for it took most of its first frame.
    std::int32_t highest = 0;
    for (const std::string& name : engine::Resources::Names<engine::TextAsset>("Levels")) {
        // Names of other kinds, such as target files, are passed over here. For chapter 2,
        // "Level2_7" then parses as 2, an underscore and 7, and counts as level 7.
        if (!name.starts_with(editorfiles::LEVEL_KIND)) continue;
        const char* at = name.data() + editorfiles::LEVEL_KIND.size();
        const char* end = name.data() + name.size();
        std::int32_t chapter = 0, level = 0;
        const auto [afterChapter, chapterError] = std::from_chars(at, end, chapter);
        // The test against end must come before the dereference, since a name like "Level2" ends
        // right after the chapter.
        if (chapterError != std::errc() || afterChapter == end || *afterChapter != '_') continue;
        const auto [afterLevel, levelError] = std::from_chars(afterChapter + 1, end, level);
        // The level number has to reach the end of the name, so "Level2_7b" does not count as
        // level 7.
        if (levelError != std::errc() || afterLevel != end || chapter != chapterID) continue;
        highest = std::max(highest, level);
    }
    // Gaps are not filled: levels 1, 2 and 5 give 6. A chapter without files gives 1.
    return highest + 1;
}

// Loads a saved level into currentLevel and onto the board. It returns false when there is no
// TileMap, no file, or an exception on the way. Up to the move into currentLevel the old level is
// untouched, so a file that fails to parse leaves the editor as it was.
bool LevelEditor::LoadLevelForEdit(std::int32_t chapterID, std::int32_t levelID) {
    LogCurrentLevelInfo("加载前");
    engine::Log::Info("开始加载关卡进行编辑 - 章节ID:{0}, 关卡ID:{1}", chapterID, levelID);
    if (!TileMap) {
        engine::Log::Error("无法加载关卡：TileMap引用为空");
        return false;
    }
    const std::string name = "Level" + std::to_string(chapterID) + "_" + std::to_string(levelID);
    auto text = editorfiles::LoadLevelResource(editorfiles::LEVEL_KIND, chapterID, levelID);
    engine::Log::Info("尝试加载关卡文件: " + name);
    if (!text) {
        engine::Log::Warning("找不到关卡 {0}-{1} 的配置文件", chapterID, levelID);
        return false;
    }
    try {
        LevelData level = LevelData::FromLevelFileText(text->text);
        engine::Log::Info("加载到的关卡数据 - 章节ID:{0}, 关卡ID:{1}", level.ChapterID, level.LevelID);
        // The requested numbers win over those inside the file, so that a later save goes back
        // under the name the level was loaded from.
        if (level.ChapterID != chapterID || level.LevelID != levelID) {
            engine::Log::Warning("关卡ID不匹配！请求章节-关卡:{0}-{1}, 加载到的章节-关卡:{2}-{3}", chapterID,
                                 levelID, level.ChapterID, level.LevelID);
            level.ChapterID = chapterID;
            level.LevelID = levelID;
        }
        // A faulty layout is reported but still loaded, so the designer can see it and repair it.
        // The save methods run the same check and refuse to write until it passes.
        const std::string problem = WrittenLayoutProblem(level.Width, level.Height, level.Tiles);
        if (!problem.empty()) onNotice.Invoke("关卡文件的布局有误：" + problem);
        // Taken before the level is moved away, and before target mode may swap in other tiles.
        std::int32_t highest = 0;
        for (const TileData& tile : level.Tiles) highest = std::max(highest, tile.ID);
        currentLevel = std::move(level);
        // The board shows the layout the mode names: in target mode, the level's target layout.
        if (isTargetEditMode) LoadTargetLayout();
        RebuildBoard();
        ShowGrid();
        // New tiles continue after the highest ID in the level file: IDs 1, 2 and 7 give 8, and a
        // level without tiles gives 1.
        nextTileID = std::max(highest + 1, 1);
        engine::Log::Info("成功加载关卡：章节{0}-关卡{1}", chapterID, levelID);
        LogCurrentLevelInfo("加载后");
        return true;
    } catch (const std::exception& error) {
        engine::Log::Error("加载关卡 {0}-{1} 失败: {2}", chapterID, levelID, error.what());
        return false;
    }
}

// Gives the level a new size by starting it afresh: the chapter, level number and step limit stay,
// and all tiles are dropped. nextTileID is not reset, so IDs go on counting from where they were.
void LevelEditor::ResizeCurrentLevel(std::int32_t width, std::int32_t height) {
    if (!TileMap) {
        engine::Log::Error("无法调整关卡：TileMap引用为空");
        return;
    }
    if (!currentLevel) {
        engine::Log::Error("无法调整关卡尺寸：当前没有活动的关卡");
        return;
    }
    engine::Log::Info("调整尺寸前 - 章节:{0}, 关卡:{1}, 格子ID计数:{2}", currentLevel->ChapterID,
                      currentLevel->LevelID, nextTileID);
    currentLevel =
        EmptyLevel(currentLevel->ChapterID, currentLevel->LevelID, width, height, currentLevel->StepLimit);
    RebuildBoard();
    ShowGrid();
    engine::Log::Info("调整尺寸后 - 章节:{0}, 关卡:{1}, 格子ID计数:{2}", currentLevel->ChapterID,
                      currentLevel->LevelID, nextTileID);
}

// Swaps currentLevel between the two layouts of the same level. currentLevel holds one layout at a
// time, and the other is read from its file. Nothing is saved on the way, so edits to the layout
// being left have to be saved beforehand.
void LevelEditor::SwitchEditMode() {
    if (!currentLevel) {
        engine::Log::Warning("当前没有关卡数据，无法切换编辑模式");
        return;
    }
    const std::int32_t c = currentLevel->ChapterID;
    const std::int32_t l = currentLevel->LevelID;
    if (!isTargetEditMode) {
        engine::Log::Info("从初始模式切换到目标模式 - 准备加载目标布局文件: Target{0}_{1}", c, l);
        isTargetEditMode = true;
        if (TileMap) TileMap->ClearMap();
        LoadTargetLayout();
    } else {
        engine::Log::Info("从目标模式切换到初始模式 - 准备加载初始布局文件: Level{0}_{1}", c, l);
        auto text = editorfiles::LoadLevelResource(editorfiles::LEVEL_KIND, c, l);
        // Copied before currentLevel is replaced. The fallback below builds from this copy,
        // whatever has happened to currentLevel by then.
        const LevelData kept = *currentLevel;
        isTargetEditMode = false;
        if (TileMap) TileMap->ClearMap();
        // Fallback when the initial file is absent or unreadable: the target tiles become the
        // initial layout, with the same size and step limit.
        auto takeOverTarget = [&] {
            LevelData level =
                EmptyLevel(kept.ChapterID, kept.LevelID, kept.Width, kept.Height, kept.StepLimit);
            // Offset 0, because the IDs in memory were already shifted back when the target was
            // loaded.
            level.Tiles = OffsetIDs(kept.Tiles, 0);
            currentLevel = std::move(level);
        };
        if (!text) {
            engine::Log::Info("找不到初始布局文件，使用目标布局作为初始布局");
            takeOverTarget();
        } else {
            try {
                LevelData level = LevelData::FromLevelFileText(text->text);
                if (level.ChapterID != c || level.LevelID != l) {
                    engine::Log::Warning("加载的初始布局ID不匹配，强制修正 - 期望:{0}-{1}, 实际:{2}-{3}", c,
                                         l, level.ChapterID, level.LevelID);
                    // As in LoadLevelForEdit, the numbers being edited win over those in the file.
                    level.ChapterID = c;
                    level.LevelID = l;
                }
                currentLevel = std::move(level);
                engine::Log::Info("成功加载初始布局 - 章节:{0}, 关卡:{1}, 格子数:{2}", c, l,
                                  currentLevel->Tiles.size());
            } catch (const std::exception& error) {
                engine::Log::Error(std::string("加载初始布局失败: ") + error.what() +
                                   "，将使用目标布局作为初始布局");
                takeOverTarget();
            }
        }
    }
    // Runs after the flag and currentLevel have both changed, since it fires onLevelChanged and
    // listeners should see the new mode together with its layout.
    RebuildBoard();
    if (TileMap && TileMap->dragManager) {
        TileMap->dragManager->ResetState();
        ShowGrid();  // the reset takes the grid lines away
    }
    engine::Log::Info("切换编辑模式完成 - 当前模式:{0}, 章节ID:{1}, 关卡ID:{2}",
                      isTargetEditMode ? "目标" : "初始", GetCurrentChapterID(), GetCurrentLevelID());
}

// Replaces currentLevel with the target layout of the same level. currentLevel must be set, as it
// is read without a check; both callers in this class see to that. The board is not touched, so
// the caller has to rebuild it.
void LevelEditor::LoadTargetLayout() {
    const std::int32_t c = currentLevel->ChapterID;
    const std::int32_t l = currentLevel->LevelID;
    auto text = editorfiles::LoadLevelResource(editorfiles::TARGET_KIND, c, l);
    if (!text) {
        engine::Log::Info("找不到目标布局文件，创建新的目标布局");
        // With no target saved yet, the designer starts from an empty board of the same size and
        // step limit.
        currentLevel = EmptyLevel(c, l, currentLevel->Width, currentLevel->Height, currentLevel->StepLimit);
        return;
    }
    try {
        const LevelData target = LevelData::FromLevelFileText(text->text);
        if (target.TargetTiles.empty()) {
            engine::Log::Warning("目标布局数据为空，创建空布局");
            currentLevel =
                EmptyLevel(c, l, currentLevel->Width, currentLevel->Height, currentLevel->StepLimit);
            return;
        }
        // The size comes from the target file, and so does the step limit, which SaveAsTarget
        // writes as 0. LevelAsPlayed therefore takes the limit from the initial file in target
        // mode.
        LevelData level = EmptyLevel(c, l, target.Width, target.Height, target.StepLimit);
        // Takes off the offset added on saving, so that IDs in memory are in the same range for
        // both layouts.
        level.Tiles = OffsetIDs(target.TargetTiles, -TARGET_ID_OFFSET);
        currentLevel = std::move(level);
        engine::Log::Info("成功加载目标布局 - 章节:{0}, 关卡:{1}, 格子数:{2}", c, l,
                          currentLevel->Tiles.size());
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("加载目标布局失败: ") + error.what());
        // currentLevel was not replaced at this point, so the initial tiles stay in place although
        // the mode is already target.
        onNotice.Invoke("目标布局文件无法读取，画面上仍是初始布局");
    }
}

// Copies the positions shown on the board into currentLevel, matching tiles by ID. Records without
// a tile on the board keep their old position, and tiles found only on the board are not added.
// Run it before the level is checked or written, or moves made by dragging are missed.
void LevelEditor::SyncVisualLayoutToData() {
    if (!TileMap || !currentLevel || TileMap->tileDict.empty()) return;
    for (TileData& record : currentLevel->Tiles) {
        auto found = TileMap->tileDict.find(record.ID);
        if (found == TileMap->tileDict.end() || !found->second) continue;
        if (const TileData* shown = found->second->Data()) {
            record.X = shown->X;
            record.Y = shown->Y;
        }
    }
}

// Fills the target layout with the initial one as a starting point. It works from the saved level
// file, so unsaved initial edits are not included, and it returns false outside target mode. The
// result stays in memory until SaveAsTarget.
bool LevelEditor::CopyInitialLayoutToTarget() {
    if (!currentLevel || !isTargetEditMode) return false;
    auto initial = ReadLevelFile(editorfiles::LEVEL_KIND, currentLevel->ChapterID, currentLevel->LevelID);
    if (!initial) {
        onNotice.Invoke("还没有保存过初始布局");
        return false;
    }
    // The size is taken along with the tiles, since the positions are valid only on a board of
    // that size. The step limit is left alone.
    currentLevel->Width = initial->Width;
    currentLevel->Height = initial->Height;
    currentLevel->Tiles = initial->Tiles;
    engine::Log::Info("目标布局取自初始布局 - 章节:{0}, 关卡:{1}, 格子数:{2}", currentLevel->ChapterID,
                      currentLevel->LevelID, currentLevel->Tiles.size());
    RebuildBoard();
    if (TileMap) ShowGrid();
    return true;
}

// Writes the initial layout through the LevelManager. Every refusal or failure returns before
// onSaved, so listeners hear of completed saves only.
void LevelEditor::SaveCurrentLevel() {
    LogCurrentLevelInfo("保存前");
    if (!currentLevel) return;
    // In this mode currentLevel holds the target tiles, and writing them would replace the initial
    // layout in its file.
    if (isTargetEditMode) {
        engine::Log::Warning("当前是目标编辑模式，请先切换到初始布局模式再保存初始关卡");
        onNotice.Invoke("当前是目标布局，请先切换到初始布局再保存初始关卡");
        return;
    }
    SyncVisualLayoutToData();
    std::string note;
    if (auto* panel = engine::FindObjectOfType<::EditorPanel>(true); panel && panel->chapterIdInput) {
        // The chapter typed in the panel overrides the one in the data, and the level number is
        // kept: level 1-4 with "2" typed is saved as 2-4. Text that is not a whole number is
        // ignored.
        if (auto typed = ParseWholeInt(panel->chapterIdInput->text());
            typed && *typed != currentLevel->ChapterID) {
            if (*typed > 0) {
                engine::Log::Warning("检测到章节ID不匹配！UI显示:{0}, 数据:{1}，已修正为:{2}", *typed,
                                     currentLevel->ChapterID, *typed);
                currentLevel->ChapterID = *typed;
            } else {
                // A chapter of 0 or less would name a file no level list reads.
                engine::Log::Warning("章节输入 {0} 无效，保留章节 {1}", *typed, currentLevel->ChapterID);
                note = "章节输入无效，已按第 " + std::to_string(currentLevel->ChapterID) + " 章保存";
            }
        }
    }
    // Built after the chapter correction so that the final numbers are checked. The name itself is
    // not used for writing here; SaveLevel gets the record.
    const auto name =
        editorfiles::LevelFileName(editorfiles::LEVEL_KIND, currentLevel->ChapterID, currentLevel->LevelID);
    const std::string problem =
        WrittenLayoutProblem(currentLevel->Width, currentLevel->Height, currentLevel->Tiles);
    if (!name || !problem.empty()) {
        const std::string why = !name ? "章节和关卡编号必须大于0" : problem;
        engine::Log::Error("无法保存关卡 {0}: {1}", GetCurrentFullLevelID(), why);
        onNotice.Invoke("未保存：" + why);
        return;
    }
    LevelData record = EmptyLevel(currentLevel->ChapterID, currentLevel->LevelID, currentLevel->Width,
                                  currentLevel->Height, currentLevel->StepLimit);
    record.Tiles = currentLevel->Tiles;
    engine::Log::Info("准备保存关卡数据 - 章节ID:{0}, 关卡ID:{1}", record.ChapterID, record.LevelID);
    try {
        LevelManager* levels = LevelManager::Instance();
        // Thrown so that a missing manager ends in the same log line and notice as a failed write.
        if (!levels) throw std::runtime_error("没有关卡管理器");
        // The catalogue entry keeps its target layout, so that the game plays the level at once.
        levels->LoadTargetForLevel(record);
        levels->SaveLevel(record);
    } catch (const std::exception& error) {
        engine::Log::Error("保存关卡 {0} 失败: {1}", record.GetFullLevelID(), error.what());
        onNotice.Invoke(std::string("保存失败：") + error.what());
        return;
    }
    engine::Log::Info("已保存关卡：章节{0}-关卡{1}", record.ChapterID, record.LevelID);
    onNotice.Invoke("已保存初始布局 " + record.GetFullLevelID() + (note.empty() ? "" : "（" + note + "）"));
    onSaved.Invoke();
}

void LevelEditor::SaveAsTarget() {
    if (!currentLevel) return;
    // From the initial layout, the first call just switches to the target layout and writes
    // nothing. A second call then saves it.
    if (!isTargetEditMode) {
        SwitchEditMode();
        return;
    }
    // What the board shows is what gets written, moves made in drag mode included.
    SyncVisualLayoutToData();
    // The step limit is written as 0 because the one in the initial file applies.
    LevelData target = EmptyLevel(currentLevel->ChapterID, currentLevel->LevelID, currentLevel->Width,
                                  currentLevel->Height, 0);
    target.TargetTiles = OffsetIDs(currentLevel->Tiles, TARGET_ID_OFFSET);
    // WriteTargetFile has already told the designer what went wrong, so this just leaves without
    // the success notice and onSaved.
    if (!WriteTargetFile(std::move(target))) return;
    engine::Log::Info("已保存目标布局：章节{0}-关卡{1}，将使用初始文件的步数限制", currentLevel->ChapterID,
                      currentLevel->LevelID);
    onNotice.Invoke("已保存目标布局 " + GetCurrentFullLevelID());
    onSaved.Invoke();
}

// Same as WriteTargetFile for callers that do not need the result; failures still reach the
// designer as notices.
void LevelEditor::SaveTargetFile(LevelData targetData) {
    WriteTargetFile(std::move(targetData));
}

// Checks and writes a target file, then refreshes the level in the catalogue. Returns true once
// the file is written, whether or not the catalogue has the level.
bool LevelEditor::WriteTargetFile(LevelData targetData) {
    // The parameter is a copy, so the caller's tiles are unaffected. Clearing them keeps the
    // initial layout out of the target file.
    targetData.Tiles.clear();
    const auto name =
        editorfiles::LevelFileName(editorfiles::TARGET_KIND, targetData.ChapterID, targetData.LevelID);
    const std::string problem =
        WrittenLayoutProblem(targetData.Width, targetData.Height, targetData.TargetTiles);
    if (!name || !problem.empty()) {
        const std::string why = !name ? "章节和关卡编号必须大于0" : problem;
        engine::Log::Error("无法保存目标布局 {0}: {1}", targetData.GetFullLevelID(), why);
        onNotice.Invoke("未保存：" + why);
        return false;
    }
    try {
        editorfiles::WriteLevelFile(*name, targetData.ToLevelFileText());
    } catch (const std::exception& error) {
        engine::Log::Error("保存目标布局 {0} 失败: {1}", targetData.GetFullLevelID(), error.what());
        onNotice.Invoke(std::string("保存失败：") + error.what());
        return false;
    }
    // A level already in the catalogue is played with its new target at once.
    if (LevelManager* levels = LevelManager::InstanceIfExists()) {
        if (const LevelData* entry = levels->GetLevelData(targetData.ChapterID, targetData.LevelID)) {
            // The entry is read-only, so a copy takes the new target and is put back. This has to
            // follow the write above, or the catalogue would pick up the previous target.
            LevelData updated = *entry;
            levels->LoadTargetForLevel(updated);
            levels->PutLevel(updated);
        }
    }
    return true;
}

// Changes the limit in memory; SaveCurrentLevel puts it in the file. A limit set in target mode
// does not reach the target file, which is written with 0. The board needs no rebuild, but
// listeners are told because the level has changed.
void LevelEditor::SetCurrentLevelStepLimit(std::int32_t stepLimit) {
    if (!currentLevel) {
        engine::Log::Warning("无法设置步数限制，当前没有活动关卡");
        return;
    }
    currentLevel->StepLimit = stepLimit;
    engine::Log::Info("关卡 {0} 的步数限制已设置为 {1}", currentLevel->LevelID, stepLimit);
    onLevelChanged.Invoke();
}

// These getters also work before a level exists, returning level 0, chapter 1, size 3x3 and the
// text "1-0". Level 0 cannot be mistaken for a new level, as their numbers start at 1.
std::int32_t LevelEditor::GetCurrentLevelID() const {
    return currentLevel ? currentLevel->LevelID : 0;
}
std::int32_t LevelEditor::GetCurrentChapterID() const {
    return currentLevel ? currentLevel->ChapterID : 1;
}
std::int32_t LevelEditor::GetCurrentLevelWidth() const {
    return currentLevel ? currentLevel->Width : 3;
}
std::int32_t LevelEditor::GetCurrentLevelHeight() const {
    return currentLevel ? currentLevel->Height : 3;
}
std::string LevelEditor::GetCurrentFullLevelID() const {
    return currentLevel ? currentLevel->GetFullLevelID() : "1-0";
}

void LevelEditor::LogCurrentLevelInfo(const std::string& context) const {
    if (!currentLevel) {
        engine::Log::Info("[" + context + "] 当前没有关卡数据");
        return;
    }
    engine::Log::Info("[{0}] 当前关卡信息 - 章节ID:{1}, 关卡ID:{2}, 宽度:{3}, 高度:{4}, 格子数:{5}", context,
                      currentLevel->ChapterID, currentLevel->LevelID, currentLevel->Width,
                      currentLevel->Height, currentLevel->Tiles.size());
}

// The tiles of currentLevel at the positions shown on the board. It matches by ID like
// SyncVisualLayoutToData but changes a copy, so asking for the tiles leaves the level data as it
// was.
std::vector<TileData> LevelEditor::TilesOnBoard() const {
    if (!currentLevel) return {};
    std::vector<TileData> tiles = currentLevel->Tiles;
    if (!TileMap) return tiles;
    for (TileData& record : tiles) {
        auto found = TileMap->tileDict.find(record.ID);
        if (found == TileMap->tileDict.end() || !found->second) continue;
        if (const TileData* shown = found->second->Data()) {
            record.X = shown->X;
            record.Y = shown->Y;
        }
    }
    return tiles;
}

// Puts both layouts into one record: the one being edited as it stands on the board, unsaved moves
// included, and the other from its file. The size is that of the layout being edited.
std::optional<LevelData> LevelEditor::LevelAsPlayed() const {
    if (!currentLevel) return std::nullopt;
    const std::int32_t c = currentLevel->ChapterID;
    const std::int32_t l = currentLevel->LevelID;
    LevelData level = EmptyLevel(c, l, currentLevel->Width, currentLevel->Height, currentLevel->StepLimit);
    if (isTargetEditMode) {
        // Shifted as in a saved target file, which keeps the target IDs apart from the initial
        // ones now that both share a record.
        level.TargetTiles = OffsetIDs(TilesOnBoard(), TARGET_ID_OFFSET);
        if (auto initial = ReadLevelFile(editorfiles::LEVEL_KIND, c, l)) {
            level.Tiles = std::move(initial->Tiles);
            level.StepLimit = initial->StepLimit;
        } else {
            // Without a readable initial file there are no initial tiles either, and the limit is
            // the one a new level gets.
            level.StepLimit = DEFAULT_STEP_LIMIT;
        }
    } else {
        level.Tiles = TilesOnBoard();
        // If no target can be read, TargetTiles stays empty and the record is still returned.
        if (auto target = ReadLevelFile(editorfiles::TARGET_KIND, c, l))
            level.TargetTiles = std::move(target->TargetTiles);
    }
    return level;
}

// Brings the board in line with currentLevel and tells the listeners. Call it after replacing
// currentLevel. If CreateMap reports failure the designer gets a notice and the rest still runs.
// It draws no grid; ShowGrid does that.
void LevelEditor::RebuildBoard() {
    if (TileMap && currentLevel && !TileMap->CreateMap(*currentLevel))
        onNotice.Invoke("有格子无法显示：类型无效或ID重复");
    KeepGridUnderTiles();
    onLevelChanged.Invoke();
}

// Needs a TileMap, which the callers in this class check first.
void LevelEditor::ShowGrid() {
    TileMap->CreateGridVisuals();
    KeepGridUnderTiles();
}

// The grid marks the empty cells; drawn over the tiles it would cut the large ones apart.
void LevelEditor::KeepGridUnderTiles() {
    // Called after building the tiles and again after drawing the grid, as either step can change
    // what lies on top. Without a drag manager or a grid there is nothing to move.
    TileDragManager* drag = TileMap ? TileMap->dragManager.get() : nullptr;
    if (drag && drag->gridVisual) drag->gridVisual->SetAsFirstSibling();
}
