/*
 * Resolves the level to show from stored command-line options, then runs it as a playable board.
 * ConfigureBoardScene stores the options before the scene starts; the controller's Start reads
 * them once, loads the level with its target and calls BuildBoard, which the restart button calls
 * again with the same level. From then on board events drive it: a map move raises the step count,
 * a drag end triggers the match check. The Check functions use the same parsing and merging, so a
 * bad command line can be turned down with a message before a scene exists.
 */
#include "app/BoardScene.h"

#include "app/BoardDriverState.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "board/BoardComponents.h"
#include "board/DefaultTileSkin.h"
#include "board/LevelData.h"
#include "board/LevelValidation.h"
#include "board/Solver.h"
#include "board/TargetMapManager.h"
#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "core/EventCenter.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/driver/DriverState.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/TemplateScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "progress/ItemManager.h"

namespace {

constexpr const char* kMatchedLog = "棋盘与目标一致";
constexpr float kFrameMargin = 30;

BoardSceneOptions& Options() {
    static BoardSceneOptions options;
    return options;
}

}  // namespace

// Splits at the first hyphen, so "1-2-3" leaves "2-3" for the level and fails on its hyphen.
// Signs, spaces and the number 0 fail too. The outputs count just when the result is true: "3-x"
// has already set chapter to 3 when it fails.
bool ParseLevelKey(const std::string& key, std::int32_t& chapter, std::int32_t& level) {
    const std::size_t hyphen = key.find('-');
    if (hyphen == std::string::npos || hyphen == 0 || hyphen + 1 == key.size()) return false;
    auto number = [](const std::string& text, std::int32_t& out) {
        // At most four digits keep std::stoi from throwing on overflow; the largest number is
        // 9999.
        if (text.empty() || text.size() > 4) return false;
        for (char c : text)
            if (c < '0' || c > '9') return false;
        out = std::stoi(text);
        return out >= 1;
    };
    return number(key.substr(0, hyphen), chapter) && number(key.substr(hyphen + 1), level);
}

namespace {

std::optional<LevelData> ParseLevel(const std::string& text, const std::string& origin) {
    try {
        return LevelData::FromLevelFileText(text);
    } catch (const std::exception& error) {
        engine::Log::Error("[BoardScene] 无法解析关卡文件 {0}: {1}", origin, error.what());
        return std::nullopt;
    }
}

// The level in a file, or nothing with the reason in `problem`.
std::optional<LevelData> TryReadLevelFile(const std::filesystem::path& file, std::string& problem) {
    auto text = engine::File::ReadAllText(file, problem);
    if (!text) return std::nullopt;
    try {
        return LevelData::FromLevelFileText(*text);
    } catch (const std::exception& error) {
        problem = file.string() + ": " + error.what();
        return std::nullopt;
    }
}

std::optional<LevelData> ReadLevelFile(const std::filesystem::path& file) {
    std::string problem;
    auto level = TryReadLevelFile(file, problem);
    if (!level) engine::Log::Error("[BoardScene] 无法读取关卡文件 {0}: {1}", file.string(), problem);
    return level;
}

std::optional<LevelData> LoadLevelResource(const std::string& path) {
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) return std::nullopt;
    return ParseLevel(asset->text, path);
}

// A target file replaces the level's target layout when it holds one.
void TakeTarget(LevelData& level, const std::optional<LevelData>& target) {
    // Only the target tiles are taken; ids, size and start tiles stay those of the level. An
    // absent or empty target leaves the level's own layout in place.
    if (target && !target->TargetTiles.empty()) level.TargetTiles = target->TargetTiles;
}

// The level the options name, or nothing (logged).
std::optional<LevelData> LoadConfiguredLevel(const BoardSceneOptions& options) {
    if (!options.levelFile.empty()) {
        auto level = ReadLevelFile(options.levelFile);
        // A named file that cannot be read ends the search; no shipped level is shown in its
        // place.
        if (!level) return std::nullopt;
        if (!options.targetFile.empty()) {
            TakeTarget(*level, ReadLevelFile(options.targetFile));
        } else {
            // The name comes from the ids inside the level, not from its file name: chapter 3,
            // level 12 looks for Target3_12.json in the same folder. The existence test keeps a
            // missing optional file from being logged as an error.
            const auto beside = std::filesystem::path(options.levelFile).parent_path() /
                                ("Target" + std::to_string(level->ChapterID) + "_" +
                                 std::to_string(level->LevelID) + ".json");
            if (engine::File::Exists(beside)) TakeTarget(*level, ReadLevelFile(beside));
        }
        return level;
    }
    std::int32_t chapter = 1;
    std::int32_t number = 1;
    if (!options.level.empty() && !ParseLevelKey(options.level, chapter, number)) {
        engine::Log::Error("[BoardScene] 关卡编号 {0} 无效，应为 章-关，例如 1-1", options.level);
        return std::nullopt;
    }
    const std::string suffix = std::to_string(chapter) + "_" + std::to_string(number);
    // The shipped levels first; the hand-made samples stand in until those exist.
    for (const char* folder : {"Levels", "BoardSamples"}) {
        auto level = LoadLevelResource(std::string(folder) + "/Level" + suffix);
        // Nothing comes back for a missing resource or for one that does not parse, so either
        // sends the search on to the next folder.
        if (!level) continue;
        if (std::string(folder) != "Levels")
            engine::Log::Warning("[BoardScene] 没有找到 Levels/Level{0}，改用示例关卡 {1}/Level{0}", suffix,
                                 folder);
        // The target comes from the folder that gave the level, so a sample is not paired with a
        // shipped target.
        TakeTarget(*level, LoadLevelResource(std::string(folder) + "/Target" + suffix));
        return level;
    }
    engine::Log::Error("[BoardScene] 没有找到关卡 Levels/Level{0}", suffix);
    return std::nullopt;
}

// Runs the board scene: builds the level's board and target picture, counts the moves and
// reports when the board matches.
class BoardSceneController : public engine::Component {
  public:
    // Filled from the scene template by the names registered below. Each may be empty and is
    // checked before use; without tileMap no board is built.
    engine::Ref<TileMap> tileMap;
    engine::Ref<TargetMapManager> targetMap;
    engine::Ref<engine::SceneObject> boardFrame;
    engine::Ref<engine::SceneObject> boardArea;
    engine::Ref<engine::Label> levelLabel;
    engine::Ref<engine::Label> stepsLabel;
    engine::Ref<engine::Label> statusLabel;
    engine::Ref<engine::Button> restartBtn;

    void Start() override {
        // The lambda reads level_ when asked, so it can be installed before the level is loaded;
        // until then it answers null. It and the driver callback hold this, which is why OnDestroy
        // takes both back.
        previousLevelSource_ = TargetMapManager::SetCurrentLevelSource(
            [this]() -> const LevelData* { return level_ ? &*level_ : nullptr; });
        EventCenter::Instance()->AddEventListener(E_EventType::E_MapMove, this,
                                                  &BoardSceneController::OnMapMove);
        EventCenter::Instance()->AddEventListener(E_EventType::E_DragEnd, this,
                                                  &BoardSceneController::OnDragEnd);
        engine::DriverState::Register("board", [this] { return Describe(); });
        if (restartBtn) restartBtn->onClick.AddListener([this] { BuildBoard(); });

        level_ = LoadConfiguredLevel(Options());
        if (level_ && levelLabel) levelLabel->text = "关卡 " + level_->GetFullLevelID();
        BuildBoard();
    }

    void OnDestroy() override {
        engine::DriverState::Unregister("board");
        // The win check goes back to the level the game was playing before this scene.
        TargetMapManager::SetCurrentLevelSource(std::move(previousLevelSource_));
        if (EventCenter::InstanceisNull()) return;
        EventCenter::Instance()->RemoveEventListener(E_EventType::E_MapMove, this,
                                                     &BoardSceneController::OnMapMove);
        EventCenter::Instance()->RemoveEventListener(E_EventType::E_DragEnd, this,
                                                     &BoardSceneController::OnDragEnd);
    }

  private:
    // The order matters. The drag state is reset before the tiles it may refer to are replaced,
    // the map exists before its size and skin are applied, and the match check comes last so that
    // a level that starts solved replaces the hint with the success text.
    void BuildBoard() {
        if (!tileMap) return;
        stepsUsed_ = 0;
        matched_ = false;
        if (tileMap->dragManager) tileMap->dragManager->ResetState();
        if (!level_) {
            tileMap->ClearMap();
            ShowStatus("没有可显示的关卡");
            return;
        }
        tileMap->CreateMap(*level_);
        if (targetMap) targetMap->CreateTargetMap(*level_);
        FitBoardArea();
        ApplySkin();
        ShowStatus("拖动一行或一列，把货架摆成目标的样子");
        ShowSteps();
        CheckMatch();
    }

    // The area shows exactly the board's cells; the wrapped copies around it stay hidden.
    void FitBoardArea() {
        // Scaled cells are used so the area follows the size the board is shown at: a 6 x 4 board
        // with 50-unit cells gives an area of 300 x 200, and the frame adds 30 on each side for
        // 360 x 260.
        const engine::Vector2 cell = tileMap->GetScaledCellSize();
        const engine::Vector2 size{cell.x * static_cast<float>(tileMap->Width()),
                                   cell.y * static_cast<float>(tileMap->Height())};
        if (boardArea) boardArea->rect().sizeDelta = size;
        if (boardFrame)
            boardFrame->rect().sizeDelta = size + engine::Vector2{2 * kFrameMargin, 2 * kFrameMargin};
        if (tileMap->TileMapContainer) tileMap->TileMapContainer->rect().sizeDelta = size;
    }

    // Skin 1 when the build made its pictures, else plain faces.
    void ApplySkin() {
        ApplyDefaultTileSkin(*tileMap);
        ApplyBoardPicture();
        // Comes after the real tiles have their new faces, so that the wrapped copies are rebuilt
        // with the same skin.
        if (tileMap->dragManager) tileMap->dragManager->RebuildCyclicMapWithNewSkin();
    }

    // The skin's board picture frames the board; its border is kept at any board shape.
    void ApplyBoardPicture() {
        auto picture = TileSkinSprite("skin1_board");
        auto* frame = boardFrame ? boardFrame->GetComponent<engine::Image>() : nullptr;
        if (!picture || !frame) return;
        // A second sprite over the same texture and rect, because the border of 44 on each side is
        // what Sliced leaves unstretched. The loaded sprite itself is not changed.
        frame->sprite =
            engine::Sprite::Create(picture->texture, picture->rect, {44, 44, 44, 44}, picture->name);
        frame->type = engine::Image::Type::Sliced;
        frame->color = engine::Color::White();
        if (auto* area = boardArea ? boardArea->GetComponent<engine::Image>() : nullptr) area->color.a = 0;
    }

    void OnMapMove() {
        ++mapMoves_;
        ++stepsUsed_;
        ShowSteps();
    }

    void OnDragEnd() {
        ++dragEnds_;
        CheckMatch();
    }

    // Reports the change from unmatched to matched. A further drag that leaves the board matched
    // logs nothing, while breaking the match and restoring it logs again, as does a restart of a
    // level that starts solved.
    void CheckMatch() {
        const bool matches = targetMap && targetMap->CheckMapMatchesTarget(tileMap.get());
        if (matches && !matched_) {
            engine::Log::Info(kMatchedLog);
            ShowStatus("棋盘与目标一致！");
        }
        matched_ = matches;
    }

    void ShowSteps() {
        if (!stepsLabel || !level_) return;
        stepsLabel->text =
            "已用步数 " + std::to_string(stepsUsed_) + " / " + std::to_string(LevelStepLimit(*level_));
    }

    void ShowStatus(const std::string& text) {
        if (statusLabel) statusLabel->text = text;
    }

    nlohmann::ordered_json Describe() const {
        return DescribeBoard(tileMap.get(), targetMap.get(), mapMoves_, dragEnds_);
    }

    std::optional<LevelData> level_;
    TargetMapManager::CurrentLevelSource previousLevelSource_;
    // Steps since the last build, shown to the player. The two counters after it run for the
    // scene's whole life and go to the driver, so a restart does not reset them.
    int stepsUsed_ = 0;
    int mapMoves_ = 0;
    int dragEnds_ = 0;
    bool matched_ = false;
};

}  // namespace

std::optional<std::string> CheckBoardSceneOptions(const BoardSceneOptions& options) {
    if (!options.level.empty() && !options.levelFile.empty())
        return "--level and --level-file name two levels; give one of them";
    if (!options.targetFile.empty() && options.levelFile.empty()) return "--target-file needs --level-file";
    std::int32_t chapter = 0;
    std::int32_t level = 0;
    if (!options.level.empty() && !ParseLevelKey(options.level, chapter, level))
        return "--level wants chapter-level, for example 1-1, not '" + options.level + "'";
    return std::nullopt;
}

std::optional<std::string> CheckBoardSceneFiles(const BoardSceneOptions& options) {
    if (options.levelFile.empty()) return std::nullopt;
    std::string problem;
    auto level = TryReadLevelFile(options.levelFile, problem);
    if (!level) return "--level-file: " + problem;
    if (!options.targetFile.empty()) {
        const auto target = TryReadLevelFile(options.targetFile, problem);
        if (!target) return "--target-file: " + problem;
        // Merged before the check below, since the level is judged with the target it will be
        // played to.
        TakeTarget(*level, target);
    }
    if (problem = FindLevelProblem(*level); !problem.empty())
        return "--level-file " + options.levelFile + " cannot be played: " + problem;
    return std::nullopt;
}

// Takes effect at the next Start; a board scene already running keeps its level.
void ConfigureBoardScene(BoardSceneOptions options) {
    Options() = std::move(options);
}

void RegisterBoardSceneComponents() {
    RegisterBoardComponents();
    RegisterItemManager();
    using engine::Field;
    engine::ComponentRegistry::Register<BoardSceneController>(
        "BoardSceneController", Field("tileMap", &BoardSceneController::tileMap),
        Field("targetMap", &BoardSceneController::targetMap),
        Field("boardFrame", &BoardSceneController::boardFrame),
        Field("boardArea", &BoardSceneController::boardArea),
        Field("levelLabel", &BoardSceneController::levelLabel),
        Field("stepsLabel", &BoardSceneController::stepsLabel),
        Field("statusLabel", &BoardSceneController::statusLabel),
        Field("restartBtn", &BoardSceneController::restartBtn));
}

// The template scene is made once, together with the builder; registration runs at each build,
// ahead of it, so the component names in the template are known.
engine::SceneBuilder BoardSceneBuilder() {
    return [build = engine::TemplateScene("Scenes/board")] {
        RegisterBoardSceneComponents();
        build();
    };
}
