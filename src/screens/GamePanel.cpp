/*
 * Runs the in-level screen: it loads the current level into the board and the target view, turns
 * board events into steps, wins and failures, and plays the win. `session_` makes the decisions;
 * the code here feeds it events and shows its answers through labels, panels and tweens. A
 * finished move is counted, then checked for a win and only then for a failure, and the end of a
 * drag checks for a win once more. Paths that restart, leave or load a level call
 * EndWinPresentation first, which cancels a win still playing and puts the animated group back.
 * The mask and the skin are reapplied for each level loaded.
 */
#include "screens/GamePanel.h"

#include <cmath>

#include "board/TargetMapManager.h"
#include "board/TileDragManager.h"
#include "core/AudioConfig.h"
#include "core/EventCenter.h"
#include "core/TypeNameOf.h"
#include "core/UIMgr.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NextPictures.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "progress/LevelManager.h"
#include "screens/AllClearPanel.h"
#include "screens/FailPanel.h"
#include "screens/GameManager.h"
#include "screens/GuildGuideManager.h"
#include "screens/HintPresenter.h"
#include "screens/PendingScreens.h"
#include "screens/ScreenHelpers.h"
#include "screens/SkipPanel.h"
#include "screens/WinPanel.h"

namespace {

constexpr const char* kStepAnimationId = "StepCountAnimation";

// The target view writes the fallback picture into the level's own target records (the win
// rule compares with them afterwards), so it is handed the catalogue entry itself.
LevelData* CurrentLevelForTarget() {
    LevelManager* levels = LevelManager::InstanceIfExists();
    return levels ? const_cast<LevelData*>(levels->CurrentLevel()) : nullptr;
}

// A size counts as none when its squared length is below 1e-10.
bool IsZeroSize(engine::Vector2 size) {
    // As a length that is 0.00001. An `originalMaskSize` that counts as zero means the mask has
    // not been recorded yet.
    return size.x * size.x + size.y * size.y < 1e-10f;
}

template <class T>
std::shared_ptr<const engine::Sprite> SpriteAt(const std::vector<T>& sprites, std::int32_t index) {
    // An index outside the list gives null instead of reading past its end, so a skin may have a
    // background and yet lack a sprite for one of the tile shapes.
    if (index < 0 || index >= static_cast<std::int32_t>(sprites.size())) return nullptr;
    return sprites[static_cast<std::size_t>(index)];
}

}  // namespace

void GamePanel::Awake() {
    BasePanel::Awake();
    engine::NextPictures::OpensNext(TypeNameOf<SettingPanelClass>());
    FindMask();
    // Recorded once, before the mask is ever adjusted, because every adjustment is computed from
    // these values. Recording a mask already shrunk for a 3 x 4 board would shrink it twice: 0.75
    // * 0.75 = 0.5625 of its width.
    if (maskContainer && IsZeroSize(originalMaskSize)) RecordMask();

    LevelManager* levels = LevelManager::Instance();
    if (!tileMap) {
        tileMap = gameObject()->GetComponentInChildren<::TileMap>(true);
        if (tileMap && levels) levels->TileMap = tileMap;
    }
    if (tileMap && !tileMap->dragManager) {
        auto* drag = tileMap->GetComponent<TileDragManager>();
        // A drag manager found on the board is taken as it is; only one added here is given its
        // board.
        if (!drag) {
            drag = tileMap->gameObject()->AddComponent<TileDragManager>();
            drag->SetTileMap(tileMap.get());
        }
        tileMap->dragManager = drag;
    }
    if (tileMap && tileMap->dragManager) {
        // The callback is kept by the drag manager, so the Ref is tested on each call in case the
        // panel has been destroyed by then.
        engine::Ref<GamePanel> self(this);
        tileMap->dragManager->onMoveRefused = [self](std::int32_t) {
            if (self) self->ShowRefusedMove();
        };
    }
    // Only here may the component be added if the child lacks it; ShowMe and ResetAndPrepare
    // merely look for it.
    FindTargetMap(true);

    EventCenter* events = EventCenter::Instance();
    events->AddEventListener(E_EventType::E_MapMove, this, &GamePanel::OnMapMove);
    events->AddEventListener(E_EventType::E_DragEnd, this, &GamePanel::OnDragEnd);
    events->AddEventListener(E_EventType::E_LevelLoaded, this, &GamePanel::OnLevelLoaded);
    events->AddEventListener<std::int32_t>(E_EventType::E_SkinChanged, this, &GamePanel::OnSkinChanged);
    // Tells OnDestroy that there are listeners to remove; a panel destroyed without having
    // registered skips the removal.
    listening_ = true;

    if (levels) {
        currentSkinId = levels->GetCurrentSkinId();
        ApplySkin(currentSkinId);
    }

    if (guildRoot) {
        // The guide component is reused or added, and then handed this panel's objects. It has to
        // have them before ShowMe calls TryShowGuide.
        guildGuideManager = guildRoot->GetComponent<GuildGuideManager>();
        if (!guildGuideManager) guildGuideManager = guildRoot->AddComponent<GuildGuideManager>();
        guildGuideManager->guildRoot = guildRoot;
        guildGuideManager->guildTmp = guildTmp;
        guildGuideManager->guildOverTip = guildOverTip;
        guildGuideManager->tipImg = tipImg;
        engine::Ref<GamePanel> self(this);
        // While the guide is open the hint text stays hidden, and the end of the guide is what
        // starts it.
        guildGuideManager->OnGuideEnd.AddListener([self] {
            if (self) self->StartTipTmpBreath();
        });
    }
}

void GamePanel::OnDestroy() {
    if (!listening_ || EventCenter::InstanceisNull()) return;
    EventCenter* events = EventCenter::Instance();
    events->RemoveEventListener(E_EventType::E_MapMove, this, &GamePanel::OnMapMove);
    events->RemoveEventListener(E_EventType::E_DragEnd, this, &GamePanel::OnDragEnd);
    events->RemoveEventListener(E_EventType::E_LevelLoaded, this, &GamePanel::OnLevelLoaded);
    events->RemoveEventListener<std::int32_t>(E_EventType::E_SkinChanged, this, &GamePanel::OnSkinChanged);
    listening_ = false;
}

// ---- Showing and hiding -----------------------------------------------------------------------

void GamePanel::ShowMe() {
    StopTipTmp();
    UpdateLevelInfo();
    // Without a board nothing below can work, so neither the level nor the guide is started.
    if (!FindTileMap()) return;
    tileMap->gameObject()->SetActive(true);
    LevelManager* levels = LevelManager::Instance();
    if (levels) {
        // The level manager needs this board before LoadLevel below fills it.
        levels->SetTileMap(tileMap.get());
        currentSkinId = levels->GetCurrentSkinId();
        ApplySkin(currentSkinId);
    }
    if (!FindTargetMap(false)) engine::Log::Error("[GamePanel] ShowMe: 无法找到TargetMapManager组件");

    if (levels && levels->currentLevelIndex() >= 0) {
        // Ending the win first makes its pending callbacks stale, so they can't open the win panel
        // over the level loaded next.
        EndWinPresentation();
        levels->LoadLevel(levels->currentLevelIndex());
        if (LevelData* level = CurrentLevelForTarget()) {
            session_.BeginLevel();
            UpdateStepCountText();
            AdjustMaskContainer(level->Width, level->Height);
            if (targetMapManager) targetMapManager->CreateTargetMap(*level);
        }
    }

    const LevelData* level = levels ? levels->CurrentLevel() : nullptr;
    const bool firstLevel = level && level->ChapterID == 1 && level->LevelID == 1;
    // Asked on every level, not only on 1-1: a guide left open on 1-1 (the screen is first
    // shown there while parked) closes on any other level and gives the board back.
    if (guildGuideManager) guildGuideManager->TryShowGuide();
    // On 1-1 with the guide closed the hint text breathes at once. With the guide open, OnGuideEnd
    // starts it later; on other levels it stays off.
    if (firstLevel && guildGuideManager && (!guildRoot || !guildRoot->activeSelf())) {
        StartTipTmpBreath();
        return;
    }
    StopTipTmp();
}

void GamePanel::HideMe() {
    EndWinPresentation();
    if (auto* label = FindLabel("stepCountTMP")) {
        // The pulse may be stopped part way, so the scale is written back to 1; otherwise the
        // label would keep a size between 1 and 1.4 until the next step.
        engine::Tweens::Kill(&label->gameObject()->rect());
        label->gameObject()->rect().localScale = {1, 1, 1};
    }
    if (tileMap) tileMap->ClearMap();
    ResetMaskContainer();
}

void GamePanel::ClickBtn(const std::string& btnName) {
    if (btnName == "restartBtn" || btnName == "hintRestartBtn") {
        AudioConfig::PlayButtonClick();
        // The win is ended before the reset, so the group is back in place and the board takes
        // drags again when the session restarts the level.
        EndWinPresentation();
        ResetAllStepData();
        session_.Restart();
    } else if (btnName == "homeBtn") {
        AudioConfig::PlayButtonClick();
        EndWinPresentation();
        LevelManager* levels = LevelManager::InstanceIfExists();
        // The player's record is saved before the board is cleared and the screen parked.
        if (levels) levels->SavePlayerData();
        if (tileMap) tileMap->ClearMap();
        if (GameManager* game = GameManager::InstanceIfExists())
            game->SwitchPanel(game->gamePanel.get(), game->levelSelectPanel.get());
        if (const LevelData* level = levels ? levels->CurrentLevel() : nullptr) {
            // Chapters count from 1 and the chooser's pages from 0, so chapter 3 opens page 2.
            // This runs after SwitchPanel has called the chooser's ShowMe, so the page chosen here
            // comes last.
            const std::int32_t chapterIndex = level->ChapterID - 1;
            UIMgr::Instance()->GetPanel<LevelSelectPanelClass>(
                [chapterIndex](LevelSelectPanelClass* chooser) { chooser->SwitchToChapter(chapterIndex); });
        }
    } else if (btnName == "SettingBtn") {
        AudioConfig::PlayButtonClick();
        UIMgr::Instance()->ShowPanel<SettingPanelClass>(E_UILayer::Top);
    } else if (btnName == "shopBtn") {
        AudioConfig::PlayButtonClick();
        UIMgr::Instance()->ShowPanel<ShopPanelClass>(E_UILayer::Top);
    } else if (btnName == "skipBtn") {
        AudioConfig::PlayButtonClick();
        UIMgr::Instance()->ShowPanel<SkipPanel>(E_UILayer::Top);
    } else if (btnName == "hintBtn") {
        AudioConfig::PlayButtonClick();
        if (hintPresenter) hintPresenter->RequestHint();
    }
}

// ---- Steps --------------------------------------------------------------------------------------

void GamePanel::SetStepsFromLevel() {
    // The label is rewritten, with its pulse, only when the session reports true.
    if (session_.BeginLevel()) UpdateStepCountText();
}

void GamePanel::ResetAllStepData() {
    // ResetStepCount does nothing without a current level, while the session's own reset runs in
    // either case.
    ResetStepCount();
    session_.ResetAllStepData();
}

void GamePanel::ResetStepCount() {
    if (!LevelManager::InstanceIfExists() || !progress_.CurrentLevel()) return;
    // An answer on show was worked out for the position being given up.
    if (hintPresenter) hintPresenter->Hide();
    session_.ResetStepCount();
    if (auto* label = FindLabel("stepCountTMP")) {
        // This only stops the pulse and restores the size; the number itself is written by
        // UpdateStepCountText.
        engine::Tweens::Kill(&label->gameObject()->rect());
        label->gameObject()->rect().localScale = {1, 1, 1};
    }
}

void GamePanel::AddStepsByAd(std::int32_t addStep) {
    if (hintPresenter) hintPresenter->Hide();  // an answer for the steps that were left
    session_.AddStepsByAd(addStep);
    UpdateStepCountText();
}

void GamePanel::SetAdditionalSteps(std::int32_t steps) {
    session_.SetAdditionalSteps(steps);
    UpdateStepCountText();
}

void GamePanel::OnMapMove() {
    ++mapMovesSeen_;
    // Counted before anything else, so that the label, the win check and DecideFailure all see the
    // number of steps after this move.
    session_.CountMove();
    AudioConfig::PlayTileAlignSound();
    UpdateStepCountText();
    if (CheckWinCondition()) return;  // a win on the last step is a win
    if (!session_.DecideFailure()) return;
    // No further moves while the fail screen loads.
    SetBoardDragEnabled(false);
    UIMgr::Instance()->ShowPanel<FailPanel>(E_UILayer::Top);
}

void GamePanel::OnDragEnd() {
    ++dragEndsSeen_;
    // The end of a drag costs no step. It only looks at the board again, and the session keeps a
    // win already decided from being paid twice.
    CheckWinCondition();
}

void GamePanel::OnLevelLoaded() {
    // A win still playing is ended before the steps, mask and target of the new level are set, so
    // its late callbacks find themselves out of date.
    EndWinPresentation();
    HideRefusedMove();
    SetBoardDragEnabled(true);  // a level just loaded is there to be played
    if (hintPresenter) hintPresenter->Hide();
    UpdateLevelInfo();
    LevelManager* levels = LevelManager::InstanceIfExists();
    LevelData* level = CurrentLevelForTarget();
    if (level) {
        SetStepsFromLevel();
        AdjustMaskContainer(level->Width, level->Height);
        if (levels) {
            currentSkinId = levels->GetCurrentSkinId();
            ApplySkin(currentSkinId);
        }
    }
    if (targetMapManager && level) {
        // The target view is emptied before it is filled again.
        targetMapManager->ClearTargetMap();
        targetMapManager->CreateTargetMap(*level);
    }
}

void GamePanel::UpdateStepCountText() {
    engine::Label* label = FindLabel("stepCountTMP");
    if (!label) return;
    label->text = std::to_string(RemainingSteps);
    engine::UIRect& rect = label->gameObject()->rect();
    // With quick moves the last pulse may still be running. Killing it and starting from 1 keeps
    // the pulses from piling up on a label that is already enlarged.
    engine::Tweens::Kill(&rect);
    rect.localScale = {1, 1, 1};
    // The pulse takes 0.6 seconds, up to 1.4 and back. SetTarget ties it to the rect, which is how
    // the Kill calls here, in ResetStepCount and in HideMe find it.
    engine::Tweens::Sequence()
        .Append(engine::Tweens::DOScale(rect, 1.4f, 0.3f).SetEase(engine::Ease::OutQuad))
        .Append(engine::Tweens::DOScale(rect, 1.0f, 0.3f).SetEase(engine::Ease::InQuad))
        .SetTarget(&rect)
        .SetId(kStepAnimationId);
}

void GamePanel::UpdateLevelInfo() {
    engine::Label* label = FindLabel("levelInfoTMP");
    LevelManager* levels = LevelManager::InstanceIfExists();
    const LevelData* level = levels ? levels->CurrentLevel() : nullptr;
    // Without a label or a level the old text stays. Chapter 2, level 5 reads "关卡 2-5".
    if (!label || !level) return;
    label->text = "关卡 " + std::to_string(level->ChapterID) + "-" + std::to_string(level->LevelID);
}

// ---- Win -----------------------------------------------------------------------------------------

bool GamePanel::CheckWinCondition() {
    // The result says whether the board matches the target, not whether the win is new. OnMapMove
    // relies on this: a match must keep it from going on to decide a failure.
    if (!targetMapManager || !tileMap || !targetMapManager->CheckMapMatchesTarget(tileMap.get()))
        return false;
    // The same winning move is checked twice (after the move and at the end of the drag): the
    // win is decided, paid and saved once.
    if (session_.IsWon()) return true;
    const PlayWin* win = session_.DecideWin();
    PlayVibrationEffect();
    // With no win handed back there is nothing to present, but the board still matches, so the
    // answer stays true.
    if (!win) return true;
    // The board takes no moves while the win plays.
    SetBoardDragEnabled(false);
    PresentWin();
    return true;
}

void GamePanel::PresentWin() {
    winPresenting_ = true;
    // Each presentation takes a new number, and ending one raises the number again. If the first
    // win is number 1 and a restart ends it, the counter goes to 2 and the next win is number 3; a
    // late callback from number 1 then fails the test even though a win is playing again.
    const int presentation = ++winPresentation_;
    engine::Ref<GamePanel> self(this);
    auto stillOurs = [self, presentation] {
        return self && self->winPresenting_ && self->winPresentation_ == presentation;
    };
    PlayWinAnimation([self, stillOurs] {
        if (!stillOurs()) return;
        UIMgr::Instance()->ShowPanel<WinPanel>(E_UILayer::Top);
        UIMgr::Instance()->GetPanel<WinPanel>([self, stillOurs](WinPanel* win) {
            // Tested a second time because the panel may be handed over later, after the player
            // has left the level.
            if (!win || !stillOurs()) return;
            if (const auto& decided = self->session_.LastWin()) win->SetFirstTimePass(decided->firstTimePass);
        });
    });
}

void GamePanel::EndWinPresentation() {
    // Does nothing when no win is playing, so callers need not check first, and the board's drag
    // setting is then left alone.
    if (!winPresenting_) return;
    winPresenting_ = false;
    ++winPresentation_;
    if (animationGroup) {
        engine::UIRect& group = animationGroup->rect();
        // The flight may stop anywhere, with the group as small as 0.3 of its size, so place and
        // scale are restored from the values PlayWinAnimation recorded.
        engine::Tweens::Kill(&group);
        group.SetPosition(winGroupPosition_);
        group.localScale = winGroupScale_;
    }
    UIMgr::Instance()->HidePanel<WinPanel>();
    SetBoardDragEnabled(true);
}

void GamePanel::PlayVibrationEffect() {
    LevelManager* levels = LevelManager::InstanceIfExists();
    // Turning shaking off in the settings turns off both the device's vibration and the shaking of
    // the group.
    if (levels && !levels->GetShakeEnabled()) return;
    engine::Device::Vibrate();
    if (!animationGroup) return;
    engine::UIRect& rect = animationGroup->rect();
    const engine::Vector3 origin = rect.position();
    auto shake = engine::Tweens::Sequence();
    for (int i = 0; i < 6; ++i) {
        const float rx = engine::Random::Range(-5.0f, 5.0f);
        const float ry = engine::Random::Range(-5.0f, 5.0f);
        // Each of the six hops is measured from `origin`, not from the last one, so the group
        // stays within 5 units of it on either axis. With the closing move back the shake takes 7
        // * 0.05 = 0.35 seconds.
        shake.Append(engine::Tweens::DOMove(rect, origin + engine::Vector3{rx, ry, 0}, 0.05f));
    }
    shake.Append(engine::Tweens::DOMove(rect, origin, 0.05f));
    shake.SetTarget(&rect);
}

void GamePanel::PlayWinAnimation(std::function<void()> onComplete) {
    AudioConfig::PlayPASSLEVELANIMATION();
    if (!animationGroup || !targetMapRect) {
        engine::Log::Error("胜利动画所需组件未设置，请在Inspector中设置引用");
        // Completion is reported even when the animation can't play, so the win panel still
        // appears.
        if (onComplete) onComplete();
        return;
    }
    engine::UIRect& group = animationGroup->rect();
    // The shake may still be running: the flight starts from the group's resting place.
    engine::Tweens::Kill(&group);
    const engine::Vector3 origin = group.position();
    const engine::Vector3 scale = group.localScale;
    // Kept in members as well as in the closures, so that EndWinPresentation can put the group
    // back if the flight is cut short.
    winGroupPosition_ = origin;
    winGroupScale_ = scale;
    const engine::Vector3 target = targetMapRect->rect().position();
    engine::Ref<engine::SceneObject> groupObject = animationGroup;
    // Moves the group to the target in a straight line while it shrinks to 0.3 of its scale: at p
    // = 0.5 it is halfway there at 1 - 0.35 = 0.65. The Ref is tested because the tween may
    // outlast the group.
    auto fly = [groupObject, origin, scale, target](float p) {
        if (!groupObject) return;
        p = std::clamp(p, 0.0f, 1.0f);
        engine::UIRect& rect = groupObject->rect();
        rect.SetPosition(origin + (target - origin) * p);
        rect.localScale = scale * (1 - 0.7f * p);
    };
    // A pause of 0.3 seconds, a swell of 0.25 out and 0.25 back, then 1.2 seconds of flight: the
    // win panel is asked for 2 seconds after the start.
    engine::Tweens::Sequence()
        .AppendInterval(0.3f)
        .Append(engine::Tweens::DOScale(group, scale * 1.1f, 0.25f))
        .Append(engine::Tweens::DOScale(group, scale, 0.25f))
        .Append(engine::Tweens::Float(0, 1, 1.2f, fly))
        .SetTarget(&group)
        .OnComplete([groupObject, origin, scale, onComplete] {
            if (groupObject) {
                // The group returns to its place before completion is reported, so the next level
                // finds it at full size.
                groupObject->rect().SetPosition(origin);
                groupObject->rect().localScale = scale;
            }
            if (onComplete) onComplete();
        });
}

// ---- Board and resets -------------------------------------------------------------------------

::TileMap* GamePanel::FindTileMap() {
    // Searched for once and then kept; the result is null while the panel has no board among its
    // children.
    if (!tileMap) tileMap = gameObject()->GetComponentInChildren<::TileMap>(true);
    return tileMap.get();
}

TargetMapManager* GamePanel::FindTargetMap(bool addWhenMissing) {
    if (targetMapManager) return targetMapManager.get();
    // Without a child of this name the result is null even when adding is allowed: only the
    // component can be added, not the object.
    engine::SceneObject* child = gameObject()->FindDescendant("TargetMap");
    if (!child) return nullptr;
    targetMapManager = child->GetComponent<TargetMapManager>();
    if (!targetMapManager && addWhenMissing) targetMapManager = child->AddComponent<TargetMapManager>();
    return targetMapManager.get();
}

void GamePanel::ResetAndPrepare() {
    gameObject()->SetActive(true);
    LevelManager* levels = LevelManager::InstanceIfExists();
    if (tileMap) {
        tileMap->gameObject()->SetActive(true);
        if (levels) {
            // The level manager gets the board before the step and drag states are reset. The
            // branch below does the same for a board that had to be searched for first.
            levels->SetTileMap(tileMap.get());
            ResetStepCount();
        }
        ResetDragManagerState();
    } else if (FindTileMap() && levels) {
        levels->SetTileMap(tileMap.get());
        ResetStepCount();
        ResetDragManagerState();
    }
    FindTargetMap(false);
    UpdateLevelInfo();
}

void GamePanel::ClearMapAndReset() {
    if (!FindTileMap()) return;
    tileMap->ClearMap();
    ResetDragManagerState();
}

void GamePanel::PrepareForAnotherLevel() {
    // Shared first half of PlayAgain, PlayNextLevel and SkipLevel. The win is ended first, then
    // the steps are reset, and the board is emptied last; the caller's session call follows and
    // chooses the level to play.
    EndWinPresentation();
    StopTipTmp();
    ResetAllStepData();
    ResetAndPrepare();
    ClearMapAndReset();
}

void GamePanel::PlayAgain() {
    PrepareForAnotherLevel();
    session_.Restart();
}

NextLevelResult GamePanel::PlayNextLevel() {
    PrepareForAnotherLevel();
    const NextLevelResult result = session_.NextLevel();
    // Only the end of the catalogue is handled here; the result goes back to the caller in every
    // case.
    if (result == NextLevelResult::CatalogueFinished) ShowCatalogueFinished();
    return result;
}

NextLevelResult GamePanel::SkipLevel() {
    PrepareForAnotherLevel();
    const NextLevelResult result = session_.Skip();
    if (result == NextLevelResult::CatalogueFinished) ShowCatalogueFinished();
    return result;
}

void GamePanel::ShowCatalogueFinished() {
    UIMgr::Instance()->ShowPanel<AllClearPanel>(E_UILayer::Top);
}

void GamePanel::RestoreMapState(const TileDictionary& savedTileMap) {
    if (!FindTileMap()) return;
    // The earlier decision is dropped before the board comes back into play. The overload below,
    // which rebuilds from tile records, does the same.
    session_.ForgetDecision();
    tileMap->RestoreMap(savedTileMap);
    if (LevelManager* levels = LevelManager::InstanceIfExists()) currentSkinId = levels->GetCurrentSkinId();
    engine::Log::Info("[GamePanel] 恢复地图状态后重新应用皮肤: ID={0}", currentSkinId);
    ApplySkin(currentSkinId);
}

void GamePanel::RestoreMapState(const std::vector<TileData>& savedTiles) {
    LevelData* level = CurrentLevelForTarget();
    // An empty list counts as nothing saved and leaves the board as it is.
    if (!FindTileMap() || !level || savedTiles.empty()) return;
    session_.ForgetDecision();
    // CurrentLevelForTarget gives the catalogue entry itself, so the saved tiles go into a copy.
    // Writing them to `level` would change the tiles the level starts with on the next load.
    LevelData saved = *level;
    saved.Tiles = savedTiles;
    tileMap->CreateMap(saved);
    if (LevelManager* levels = LevelManager::InstanceIfExists()) currentSkinId = levels->GetCurrentSkinId();
    engine::Log::Info("[GamePanel] 恢复地图状态后重新应用皮肤: ID={0}", currentSkinId);
    // The board has just been built again, so the current skin is put on its tiles once more.
    ApplySkin(currentSkinId);
}

TileDictionary* GamePanel::GetTileDictionary() {
    // Points at the board's own dictionary, not a copy: it changes as the board does and must not
    // be kept longer than the board.
    return tileMap ? &tileMap->GetTileDictionary() : nullptr;
}

void GamePanel::SetTileDragEnabled(bool enabled) {
    // Goes through the manager's SetEnabled, whereas SetBoardDragEnabled writes its `dragEnabled`
    // flag. The move, win and level-load code in this class uses the flag.
    if (tileMap && tileMap->dragManager) tileMap->dragManager->SetEnabled(enabled);
}

void GamePanel::SetBoardDragEnabled(bool enabled) {
    if (tileMap && tileMap->dragManager) tileMap->dragManager->dragEnabled = enabled;
}

void GamePanel::ResetDragManagerState() {
    if (tileMap && tileMap->dragManager) tileMap->dragManager->ResetState();
}

// ---- Skins, mask, hint text ---------------------------------------------------------------------

void GamePanel::OnSkinChanged(std::int32_t skinId) {
    currentSkinId = skinId;
    ApplySkin(skinId);
}

void GamePanel::ApplySkin(std::int32_t skinId) {
    // Skin IDs count from 1 and the lists from 0. With four backgrounds, IDs 1 to 4 give indexes 0
    // to 3, while 0 or 5 leaves the present look unchanged. The number of backgrounds sets the
    // range for the tile sprites too.
    const std::int32_t index = skinId - 1;
    if (index < 0 || index >= static_cast<std::int32_t>(skinBackgrounds.size())) return;
    engine::Log::Info("[GamePanel] 应用皮肤: ID={0}, 索引={1}", skinId, index);
    if (mapBkImg) {
        mapBkImg->sprite = skinBackgrounds[static_cast<std::size_t>(index)];
        mapBkImg->SetNativeSize();
    }
    if (!tileMap) return;
    tileMap->UpdateTileSprites(SpriteAt(skin1x1Sprites, index), SpriteAt(skin1x2Sprites, index),
                               SpriteAt(skin2x1Sprites, index), SpriteAt(skin2x2Sprites, index));
    // Comes after the tiles have their new sprites, because it rebuilds the drag manager's cyclic
    // map with the new skin.
    if (tileMap->dragManager) tileMap->dragManager->RebuildCyclicMapWithNewSkin();
}

void GamePanel::FindMask() {
    if (!maskContainer) maskContainer = gameObject()->FindDescendant("MaskContainer");
}

void GamePanel::RecordMask() {
    originalMaskSize = maskContainer->rect().sizeDelta;
    originalMaskPosition = maskContainer->rect().anchoredPosition;
}

void GamePanel::ResetMaskContainer() {
    // With no size recorded, writing it back would collapse the mask to nothing.
    if (!maskContainer || IsZeroSize(originalMaskSize)) return;
    maskContainer->rect().sizeDelta = originalMaskSize;
    maskContainer->rect().anchoredPosition = originalMaskPosition;
}

void GamePanel::AdjustMaskContainer(std::int32_t mapWidth, std::int32_t mapHeight) {
    if (!maskContainer) {
        FindMask();
        if (!maskContainer) {
            engine::Log::Warning("GamePanel.AdjustMaskContainer: 无法找到MaskContainer对象");
            return;
        }
        // A mask found only now is recorded before the code below changes it.
        if (IsZeroSize(originalMaskSize)) RecordMask();
    }
    // Starting from the recorded size each time keeps a 3 x 4 level followed by a 4 x 3 one from
    // shrinking both sides.
    ResetMaskContainer();
    // Comes after the reset, so a level without a proper size gets the full mask, and it keeps the
    // division below from having a zero divisor.
    if (mapWidth <= 0 || mapHeight <= 0) return;
    // The mask shows exactly the board: its shorter side shrinks by shorter / longer, which is
    // 0.75 for the 3 x 4 and 4 x 3 boards; a wide board's mask rises by the cells it lost, half
    // a cell (scaled) per missing row.
    const float ratio = static_cast<float>(mapWidth) / static_cast<float>(mapHeight);
    engine::UIRect& rect = maskContainer->rect();
    if (ratio < 1) {
        maskSizeAdapt = ratio;
        rect.sizeDelta = {originalMaskSize.x * maskSizeAdapt, originalMaskSize.y};
    } else if (ratio > 1) {
        maskSizeAdapt = 1 / ratio;
        rect.sizeDelta = {originalMaskSize.x, originalMaskSize.y * maskSizeAdapt};
        // Without a board the cell height is taken as a third of the full mask.
        const float cellHeight = tileMap ? tileMap->GetCellSize().y : originalMaskSize.y / 3;
        const float scale = ::TileMap::ComputeSizeAdapt(mapWidth, mapHeight);
        // A 4 x 3 board has lost 4 - 3 = 1 row and its mask rises by half a scaled cell; a 5 x 3
        // board has lost 2 and its mask rises by a whole one.
        const float lostRows = static_cast<float>(std::max(mapWidth, mapHeight) - mapHeight);
        rect.anchoredPosition = {originalMaskPosition.x,
                                 originalMaskPosition.y + cellHeight * 0.5f * scale * lostRows};
    } else {
        maskSizeAdapt = 1;
    }
}

void GamePanel::ShowRefusedMove() {
    engine::SceneObject* tip = gameObject()->FindDescendant("refusedTip");
    if (!tip) return;
    tip->SetActive(true);
    // A second refused move restarts the wait. If the earlier routine kept running, it would hide
    // the tip before the new one's time was up.
    StopRoutine(refusedTipRoutine_);
    refusedTipRoutine_ = StartRoutine(HideRefusedMoveLater());
}

engine::Routine GamePanel::HideRefusedMoveLater() {
    co_await engine::Seconds(REFUSED_TIP_SECONDS);
    HideRefusedMove();
}

void GamePanel::HideRefusedMove() {
    // Leaves a waiting routine alone: when its time comes it hides a tip that is already hidden,
    // and a new refusal stops it first.
    if (engine::SceneObject* tip = gameObject()->FindDescendant("refusedTip")) tip->SetActive(false);
}

void GamePanel::StartTipTmpBreath() {
    if (!tipTmp) return;
    tipTmp->gameObject()->SetActive(true);
    engine::UIRect& rect = tipTmp->gameObject()->rect();
    // Killing the old tween first keeps a second call from running two on the same rect.
    engine::Tweens::Kill(&rect);
    rect.localScale = {1, 1, 1};
    // Loops without end, one second for each swell and return, so it runs until StopTipTmp kills
    // it.
    engine::Tweens::DOScale(rect, 1.2f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
}

void GamePanel::StopTipTmp() {
    if (!tipTmp) return;
    // The endless tween is killed before the scale is written, or it would overwrite the 1 on its
    // next step.
    engine::Tweens::Kill(&tipTmp->gameObject()->rect());
    tipTmp->gameObject()->rect().localScale = {1, 1, 1};
    tipTmp->gameObject()->SetActive(false);
}

engine::Label* GamePanel::FindLabel(const std::string& name) const {
    auto it = controlDic.find(name);
    // Gives null both for an unknown name and for a control that is not a label; the callers test
    // for it and skip their update.
    return it == controlDic.end() ? nullptr : dynamic_cast<engine::Label*>(it->second.get());
}
