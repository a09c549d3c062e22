#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/TileMap.h"
#include "core/BasePanel.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "screens/PlaySession.h"

namespace engine {
class Button;
class Image;
class Label;
class SceneObject;
class Sprite;
class UIRect;
}  // namespace engine
class GuildGuideManager;
class HintPresenter;
class TargetMapManager;

// The in-level screen: the board and the target picture, the level name and the steps left. It
// counts every move, decides after each whether the level is won or lost, plays the win
// presentation and hands over to the win or the fail screen. It also shows the chosen tile skin,
// fits the board's mask to the board's shape, runs the hint text of the first level and offers
// the resets the win, fail and skip screens use.
class GamePanel : public BasePanel {
    // The level's play itself; the screen shows it. Declared first: the counters below are its.
    LevelManagerProgress progress_;
    PlaySession session_{progress_};

  public:
    static constexpr std::int32_t DEFAULT_STEPS = PlaySession::DEFAULT_STEPS;
    static constexpr float REFUSED_TIP_SECONDS = 1.6f;

    // The six step counters, kept by the play session.
    std::int32_t& RemainingSteps = session_.RemainingSteps;
    std::int32_t& UsedStep = session_.UsedStep;
    std::int32_t& AdAddStepCount = session_.AdAddStepCount;
    std::int32_t& TotalStepLimit = session_.TotalStepLimit;
    std::int32_t& FailedUsedSteps = session_.FailedUsedSteps;
    std::int32_t& InitialStepLimit = session_.InitialStepLimit;

    engine::Ref<::TileMap> tileMap;
    engine::Ref<TargetMapManager> targetMapManager;
    engine::Ref<engine::SceneObject> maskContainer;
    float maskSizeAdapt = 1;
    engine::Vector2 originalMaskSize{0, 0};
    engine::Vector2 originalMaskPosition{0, 0};
    engine::Ref<engine::SceneObject> animationGroup;
    engine::Ref<engine::SceneObject> targetMapRect;

    // Skins: index = skin id - 1.
    std::vector<std::shared_ptr<const engine::Sprite>> skinBackgrounds;
    engine::Ref<engine::Image> mapBkImg;
    std::vector<std::shared_ptr<const engine::Sprite>> skin1x1Sprites;
    std::vector<std::shared_ptr<const engine::Sprite>> skin1x2Sprites;
    std::vector<std::shared_ptr<const engine::Sprite>> skin2x1Sprites;
    std::vector<std::shared_ptr<const engine::Sprite>> skin2x2Sprites;
    std::int32_t currentSkinId = 1;

    // The first-play guide and the breathing hint text of the first level.
    engine::Ref<engine::SceneObject> guildRoot;
    engine::Ref<engine::Label> guildTmp;
    engine::Ref<engine::Image> guildOverTip;
    engine::Ref<engine::Image> tipImg;
    engine::Ref<engine::Label> tipTmp;
    engine::Ref<GuildGuideManager> guildGuideManager;

    // The solver's hint ("提示").
    engine::Ref<HintPresenter> hintPresenter;

    static void RegisterComponentType();

    void Awake() override;
    void OnDestroy() override;
    void ShowMe() override;
    void HideMe() override;
    void ClickBtn(const std::string& btnName) override;

    // Step resets: from the current level's step limit; ResetStepCount keeps AdAddStepCount.
    void ResetAllStepData();
    void ResetStepCount();
    // Makes the screen and the board active and ready for play again.
    void ResetAndPrepare();
    void ClearMapAndReset();
    void RestoreMapState(const TileDictionary& savedTileMap);
    // The same from the tiles' records as they were saved: the views of a saved dictionary show
    // what the board holds now, which is the level's start once the level was loaded again.
    void RestoreMapState(const std::vector<TileData>& savedTiles);
    TileDictionary* GetTileDictionary();
    void AddStepsByAd(std::int32_t addStep);
    void SetAdditionalSteps(std::int32_t steps);
    void SetTileDragEnabled(bool enabled);
    // Switches board input on or off (the overlays do this while they are up).
    void SetBoardDragEnabled(bool enabled);
    void ResetDragManagerState();
    void ApplySkin(std::int32_t skinId);
    void OnSkinChanged(std::int32_t skinId);
    bool CheckWinCondition();
    void StartTipTmpBreath();
    void StopTipTmp();
    void AdjustMaskContainer(std::int32_t mapWidth, std::int32_t mapHeight);
    void ResetMaskContainer();

    PlaySession& Session() { return session_; }
    const PlaySession& Session() const { return session_; }

    // The moves to another level that the win, fail and skip screens and the restart button
    // offer. Each ends a win presentation under way, resets the steps, the screen and the board,
    // then loads. After the last open level the closing screen is shown instead of a next level.
    void PlayAgain();
    NextLevelResult PlayNextLevel();
    NextLevelResult SkipLevel();
    // Leaving the level (or starting it over) while its win is being presented: the win was
    // paid at the winning move; its animation stops and its win screen goes.
    void EndWinPresentation();
    bool IsWinPresenting() const { return winPresenting_; }

    void OnMapMove();
    void OnDragEnd();
    void OnLevelLoaded();

    // A win sequence is under way for the board as it stands: a second win check of the same
    // move reports the win without starting it again.
    bool IsWinning() const { return session_.IsWon(); }
    // Moves and finished drags seen since the screen was made (for the driver's board report).
    int MapMovesSeen() const { return mapMovesSeen_; }
    int DragEndsSeen() const { return dragEndsSeen_; }

  private:
    void UpdateStepCountText();
    void UpdateLevelInfo();
    void SetStepsFromLevel();
    void PlayVibrationEffect();
    void PlayWinAnimation(std::function<void()> onComplete);
    void PresentWin();
    // What every move to another level does before the load.
    void PrepareForAnotherLevel();
    void ShowCatalogueFinished();
    // Says why a release sprang back ("refusedTip", for REFUSED_TIP_SECONDS).
    void ShowRefusedMove();
    void HideRefusedMove();
    engine::Routine HideRefusedMoveLater();
    // Finds the board among the children when none is set.
    ::TileMap* FindTileMap();
    TargetMapManager* FindTargetMap(bool addWhenMissing);
    void FindMask();
    void RecordMask();
    // The label with that control name, or null (without the base's error log).
    engine::Label* FindLabel(const std::string& name) const;

    bool listening_ = false;
    bool winPresenting_ = false;
    // Tells a win presentation's late steps whether they still belong to the board on screen.
    int winPresentation_ = 0;
    engine::Vector3 winGroupPosition_;
    engine::Vector3 winGroupScale_{1, 1, 1};
    engine::RoutineHandle refusedTipRoutine_;
    int mapMovesSeen_ = 0;
    int dragEndsSeen_ = 0;
};
