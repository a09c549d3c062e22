/*
 * Drives the chapter and level chooser, copying progress from LevelManager into scene objects
 * found by name. Zero-based chapter indices travel through the panel and become one-based chapter
 * IDs just before LevelManager is asked. A refresh goes through LoadChapterLevels, which clears
 * the level buttons and dresses them anew, so it can run again on the same buttons. A chapter
 * button or a swipe starts a coroutine instead: it slides a dressed copy in and refreshes the real
 * block once the slide has finished. While isAnimating is set, further clicks and swipes for a
 * chapter change are dropped.
 */
#include "screens/LevelSelectPanel.h"

#include <fmt/format.h>

#include "board/LevelData.h"
#include "core/AudioConfig.h"
#include "core/EventCenter.h"
#include "core/TypeNameOf.h"
#include "core/UIMgr.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/NextPictures.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "progress/ItemManager.h"
#include "progress/LevelManager.h"
#include "progress/LevelStars.h"
#include "screens/ChapterRules.h"
#include "screens/ScreenHooks.h"
#include "screens/SettingPanel.h"
#include "screens/ShopPanel.h"

namespace {

// A null parent and a missing child are both skipped, so callers can name marks that a button does
// not have.
void SetActiveIfPresent(engine::SceneObject* parent, const char* child, bool active) {
    if (engine::SceneObject* found = parent ? parent->FindChild(child) : nullptr) found->SetActive(active);
}

void DestroyChildren(engine::SceneObject* object) {
    for (const auto& child : object->children()) engine::Destroy(child.get());
}

}  // namespace

// Resolves controls and children by name. What the template lacks stays null, which is why the
// later methods test these references before use.
void LevelSelectPanel::Awake() {
    BasePanel::Awake();
    engine::NextPictures::OpensNext(TypeNameOf<SettingPanel>());
    engine::NextPictures::OpensNext(TypeNameOf<ShopPanel>());
    backBtn = GetControl<engine::Button>("backBtn");
    settingBtn = GetControl<engine::Button>("settingBtn");
    shopBtn = GetControl<engine::Button>("shopBtn");
    titleTMP = GetControl<engine::Label>("titleTMP");
    chapterObject = gameObject()->FindChild("ChapterObject");
    if (chapterObject) {
        chapterImg = chapterObject->GetComponentInChildren<engine::Image>(true);
        levelButtonContainer = chapterObject->FindChild("LevelButtonContainer");
    }
    for (std::int32_t i = 0; i < CURRENT_TOTAL_CHAPTERS; ++i) {
        // Button names count from 1 while the captured index counts from 0: i = 2 is hooked to
        // "ChapterBtn3" and passes 2 on.
        engine::Button* button = GetControl<engine::Button>(fmt::format("ChapterBtn{0}", i + 1));
        if (!button) continue;
        // The listener keeps a Ref and tests it before the call, so a click arriving after the
        // panel is gone does nothing.
        button->onClick.AddListener([self = engine::Ref<LevelSelectPanel>(this), i] {
            if (self) self->OnChapterButtonClick(i);
        });
        chapterButtons[i] = button;
    }
    // Paired with the removal in OnDestroy, which has to name the same event, object and method.
    EventCenter::Instance()->AddEventListener(E_EventType::E_LevelDataUpdated, this,
                                              &LevelSelectPanel::OnLevelDataUpdated);
}

// The event center is used only if it still exists, since at shutdown it may have gone before this
// panel.
void LevelSelectPanel::OnDestroy() {
    if (EventCenter::InstanceisNull()) return;
    EventCenter::Instance()->RemoveEventListener(E_EventType::E_LevelDataUpdated, this,
                                                 &LevelSelectPanel::OnLevelDataUpdated);
}

// Redraws the level buttons of the current chapter and leaves the header alone. During a slide
// that is still the old chapter, because currentChapterIndex changes after the slide.
void LevelSelectPanel::OnLevelDataUpdated() {
    LoadChapterLevels(currentChapterIndex);
}

// Opens on the chapter of the last level played, not on the chapter that was viewed last.
void LevelSelectPanel::ShowMe() {
    const auto [lastChapter, lastLevel] = LevelManager::Instance()->GetCurrentPlayingLevel();
    const std::int32_t index = chapter_rules::ChapterIndexOfLastPlayed(lastChapter);
    SwitchToChapter(index);
    LoadChapterLevels(index);
}

// Changes the chapter at once, without a slide. An index outside 0 to 6 is ignored and the current
// chapter stays.
void LevelSelectPanel::SwitchToChapter(std::int32_t chapterIndex) {
    if (chapterIndex < 0 || chapterIndex >= CURRENT_TOTAL_CHAPTERS) return;
    // Has to be set before the header is drawn, because UpdateChapterButtons compares against it
    // to pick the enlarged button.
    currentChapterIndex = chapterIndex;
    ShowChapterHeader(chapterIndex);
    LoadChapterLevels(chapterIndex);
}

void LevelSelectPanel::ShowChapterHeader(std::int32_t chapterIndex) {
    if (titleTMP) titleTMP->text = chapter_rules::ChapterTitle(chapterIndex);
    // The template may supply fewer pictures than there are chapters; past the end of the list the
    // previous picture stays. Callers must pass an index that is not negative.
    if (chapterImg && chapterIndex < static_cast<std::int32_t>(chapterImages.size()))
        chapterImg->sprite = chapterImages[chapterIndex];
    UpdateChapterButtons();
}

// Writes the scale of the other buttons too, so the one enlarged before shrinks back: with
// currentChapterIndex 2, "ChapterBtn3" gets 1.5 and the rest 1.0.
void LevelSelectPanel::UpdateChapterButtons() {
    for (std::int32_t i = 0; i < CURRENT_TOTAL_CHAPTERS; ++i) {
        if (!chapterButtons[i]) continue;
        const float scale = i == currentChapterIndex ? 1.5f : 1.0f;
        chapterButtons[i]->gameObject()->rect().localScale = {scale, scale, 1};
    }
}

// Takes the one-based chapter ID, unlike the methods here that take a chapterIndex.
std::int32_t LevelSelectPanel::GetMaxUnlockedLevel(std::int32_t chapterId) const {
    return chapter_rules::MaxUnlockedLevel(*LevelManager::Instance(), chapterId);
}

// Level buttons are children named "Level1" to "Level12". Passing the container lets one lookup
// serve both the real block and the slide's copy; a null container gives null, which the loops
// skip.
engine::SceneObject* LevelSelectPanel::LevelButton(engine::SceneObject* container,
                                                   std::int32_t levelId) const {
    return container ? container->FindChild(fmt::format("Level{0}", levelId)) : nullptr;
}

// Blanks the real block's buttons before they are dressed again. The container is hidden here and
// shown again by LoadChapterLevels, unless the chapter is locked.
void LevelSelectPanel::ClearLevelButtonsState() {
    if (!levelButtonContainer) return;
    levelButtonContainer->SetActive(false);
    for (std::int32_t level = 1; level <= LEVELS_PER_CHAPTER; ++level) {
        engine::SceneObject* levelBtn = LevelButton(levelButtonContainer.get(), level);
        if (!levelBtn) continue;
        if (engine::SceneObject* preview = levelBtn->FindChild("PreviewLevel")) {
            DestroyChildren(preview);
            preview->SetActive(false);
        }
        for (const char* mark : {"PassedImg", "SkipImg", "LevelNum", "StarsTmp"})
            SetActiveIfPresent(levelBtn, mark, false);
        if (auto* button = levelBtn->GetComponent<engine::Button>()) {
            button->SetInteractable(false);
            // DressLevelButton adds a listener on each refresh. Without this removal the earlier
            // ones would pile up, and one click would call LoadLevel several times, possibly for
            // another chapter.
            button->onClick.RemoveAllListeners();
        }
    }
}

// The grade stays 0 unless the level is passed and both its data and its optimum are known; a
// grade of 0 hides the star label.
void LevelSelectPanel::ShowStars(engine::SceneObject* levelBtn, std::int32_t chapterId, std::int32_t levelId,
                                 LevelState state) {
    engine::SceneObject* stars = levelBtn->FindChild("StarsTmp");
    if (!stars) return;
    std::int32_t grade = 0;
    LevelManager* levels = LevelManager::InstanceIfExists();
    const LevelData* level = levels ? levels->GetLevelData(chapterId, levelId) : nullptr;
    const auto optimum = LevelOptima::Of(chapterId, levelId);
    // The best step count is graded against the optimum and the step limit. A StepLimit of 20 is
    // passed as it is, while 0 or less is replaced by 15.
    if (state == LevelState::Passed && level && optimum)
        grade = LevelStars(levels->GetBestStep(chapterId, levelId), *optimum,
                           level->StepLimit > 0 ? level->StepLimit : 15);
    stars->SetActive(grade > 0);
    if (auto* label = stars->GetComponent<engine::Label>()) label->text = StarsText(grade);
}

// Applies the look that LookOf gives for a state. look.preview decides the most: whether the
// miniature is shown, whether the button reacts and whether a click is attached. The button must
// have been cleared beforehand, since old listeners are not removed here.
void LevelSelectPanel::DressLevelButton(engine::SceneObject* levelBtn, std::int32_t chapterId,
                                        std::int32_t levelId, LevelState state, bool clickable) {
    const chapter_rules::LevelButtonLook look = chapter_rules::LookOf(state);
    SetActiveIfPresent(levelBtn, "PassedImg", look.passedMark);
    SetActiveIfPresent(levelBtn, "SkipImg", look.skipMark);
    if (engine::SceneObject* number = levelBtn->FindChild("LevelNum")) {
        number->SetActive(look.number);
        if (auto* label = number->GetComponent<engine::Label>(); label && look.number)
            label->text = std::to_string(levelId);
    }
    ShowStars(levelBtn, chapterId, levelId, state);
    engine::SceneObject* preview = levelBtn->FindChild("PreviewLevel");
    if (preview) preview->SetActive(look.preview);
    auto* button = levelBtn->GetComponent<engine::Button>();
    if (button) button->SetInteractable(look.preview);
    if (!look.preview) return;
    const LevelData* levelData = LevelManager::Instance()->GetLevelData(chapterId, levelId);
    if (!levelData) return;
    CreateLevelPreview(levelBtn, *levelData);
    if (button && clickable) {
        button->onClick.AddListener([self = engine::Ref<LevelSelectPanel>(this), chapterId, levelId] {
            if (self) self->LoadLevel(chapterId, levelId);
        });
    }
}

// Rebuilds the level buttons in a fixed order: clear, set the unlock tip, store new unlocks,
// dress, and show the container last.
void LevelSelectPanel::LoadChapterLevels(std::int32_t chapterIndex) {
    LevelManager* levels = LevelManager::Instance();
    const std::int32_t chapterID = chapterIndex + 1;
    ClearLevelButtonsState();
    const bool unlocked = levels->IsChapterUnlocked(chapterID);
    const std::int32_t maxLevel = unlocked ? GetMaxUnlockedLevel(chapterID) : 0;
    if (chapterObject) {
        if (engine::SceneObject* tip = chapterObject->FindChild("ChapterUnlockTipTmp")) {
            tip->SetActive(!unlocked);
            // The hint concerns the chapter before: for a locked chapter 3 it is built from the
            // number of levels passed in chapter 2.
            if (auto* label = tip->GetComponent<engine::Label>(); label && !unlocked)
                label->text = chapter_rules::UnlockHint(levels->GetChapterPassedLevelCount(chapterID - 1));
        }
    }
    // A locked chapter stops here, so no unlock is stored for it and its cleared buttons stay
    // hidden.
    if (!unlocked) {
        if (levelButtonContainer) levelButtonContainer->SetActive(false);
        return;
    }
    // Runs before the dressing loop, which reads the states back through GetLevelState. Dressing
    // first would show a newly unlocked level in its old state.
    for (std::int32_t level = 1; level <= LEVELS_PER_CHAPTER; ++level)
        if (chapter_rules::ShouldStoreUnlocked(*levels, chapterID, level, maxLevel))
            levels->SetLevelUnlocked(chapterID, level);
    for (std::int32_t level = 1; level <= LEVELS_PER_CHAPTER; ++level) {
        engine::SceneObject* levelBtn = LevelButton(levelButtonContainer.get(), level);
        if (levelBtn)
            DressLevelButton(levelBtn, chapterID, level, levels->GetLevelState(chapterID, level), true);
    }
    if (levelButtonContainer) levelButtonContainer->SetActive(true);
}

// Old tiles are removed first, so a repeated call does not stack one miniature on another.
void LevelSelectPanel::CreateLevelPreview(engine::SceneObject* levelBtn, const LevelData& levelData) {
    engine::SceneObject* preview = levelBtn ? levelBtn->FindChild("PreviewLevel") : nullptr;
    if (!preview) return;
    DestroyChildren(preview);
    for (const TileData& tile : levelData.TargetTiles)
        CreatePreviewTile(preview, tile, levelData.Width, levelData.Height, preview->rect().size());
}

void LevelSelectPanel::CreatePreviewTile(engine::SceneObject* container, const TileData& tileData,
                                         std::int32_t mapWidth, std::int32_t mapHeight,
                                         engine::Vector2 /*containerSize*/) {
    // The tile type picks one of the four prefabs. Without a prefab this tile is left out and the
    // rest are still drawn.
    const auto prefab =
        ForTileType(tileData.Type, Target1x1Prefab, Target1x2Prefab, Target2x1Prefab, Target2x2Prefab);
    if (!prefab) return;
    engine::SceneObject* tile = engine::Instantiate(prefab, container);
    if (!tile) return;
    engine::UIRect& rect = tile->rect();
    // With anchors and pivot at (0, 0), the position from TilePosition is an offset from the
    // container's corner, not from its centre.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    // Computed from the map size alone, so the tiles of one miniature share one scale.
    const chapter_rules::MiniatureLayout layout = chapter_rules::MiniatureLayoutFor(mapWidth, mapHeight);
    rect.localScale = {layout.scale, layout.scale, 1};
    rect.anchoredPosition = layout.TilePosition(tileData.X, tileData.Y);
    engine::SceneObject* item = tile->FindChild("Item");
    if (!item) return;
    item->SetActive(tileData.HasItem);
    // The prefab's own item picture stays when the tile names no image or ItemManager returns
    // none.
    if (!tileData.HasItem || tileData.ItemImageID.empty()) return;
    auto* image = item->GetComponent<engine::Image>();
    if (!image) return;
    if (auto sprite = ItemManager::Instance()->GetItemImage(tileData.ItemImageID)) image->sprite = sprite;
}

// The screens are switched first, then the level is loaded, and ShowGamePanel comes last so that
// it follows the load.
void LevelSelectPanel::LoadLevel(std::int32_t chapterId, std::int32_t levelId) {
    AudioConfig::PlayButtonClick();
    ScreenHooks::SwitchPanel(MainScreen::LevelSelect, MainScreen::Game);
    LevelManager::Instance()->LoadLevelByChapterAndLevelID(chapterId, levelId);
    ScreenHooks::ShowGamePanel();
}

void LevelSelectPanel::ClickBtn(const std::string& btnName) {
    // Other names are turned away before the sound, because chapter and level buttons play their
    // own sounds in their own handlers.
    if (btnName != "backBtn" && btnName != "settingBtn" && btnName != "shopBtn") return;
    AudioConfig::PlayButtonClick();
    if (btnName == "backBtn") {
        ScreenHooks::SwitchPanel(MainScreen::LevelSelect, MainScreen::Main);
    } else if (btnName == "settingBtn") {
        UIMgr::Instance()->ShowPanel<SettingPanel>(E_UILayer::Middle);
    } else {
        UIMgr::Instance()->ShowPanel<ShopPanel>(E_UILayer::Top);
    }
}

void LevelSelectPanel::OnChapterButtonClick(std::int32_t chapterIndex) {
    // Checked before the sound, so a dropped click stays silent.
    if (isAnimating || chapterIndex == currentChapterIndex) return;
    AudioConfig::PlayWinImgMoveSound();
    SwitchToChapterWithAnimation(chapterIndex,
                                 chapter_rules::DirectionTowards(currentChapterIndex, chapterIndex));
}

void LevelSelectPanel::OnEndDrag(engine::PointerEventData& eventData) {
    if (isAnimating) return;
    // Signed distance from press to release: pressed at x = 600 and released at 450 gives -150.
    // SwipeMove receives it with minDragDistance, and an empty result leaves the chapter as it is.
    const float travel = eventData.position.x - eventData.pressPosition.x;
    const auto move = chapter_rules::SwipeMove(currentChapterIndex, travel, minDragDistance);
    if (!move) return;
    AudioConfig::PlayWinImgMoveSound();
    SwitchToChapterWithAnimation(move->target, move->direction);
}

// The old slide is stopped before the new one starts, because its SlideCleanup clears the stored
// handle and would otherwise wipe the new one.
void LevelSelectPanel::SwitchToChapterWithAnimation(std::int32_t targetChapterIndex, int direction) {
    if (switchAnimationCoroutine) StopRoutine(switchAnimationCoroutine);
    switchAnimationCoroutine = StartRoutine(ChapterSwitchAnimation(targetChapterIndex, direction));
}

// Follows the same steps as LoadChapterLevels but takes the state from DisplayedState instead of
// storing unlocks first. Storing is left to LoadChapterLevels at the end of the slide, so an
// interrupted slide has not written any.
void LevelSelectPanel::DressClone(engine::SceneObject* clone, std::int32_t chapterIndex) {
    LevelManager* levels = LevelManager::Instance();
    const std::int32_t chapterID = chapterIndex + 1;
    if (auto* image = clone->GetComponentInChildren<engine::Image>(true);
        image && chapterIndex < static_cast<std::int32_t>(chapterImages.size()))
        image->sprite = chapterImages[chapterIndex];
    if (auto* title = clone->GetComponentInChildren<engine::Label>(true))
        title->text = chapter_rules::ChapterTitle(chapterIndex);
    const bool unlocked = levels->IsChapterUnlocked(chapterID);
    const std::int32_t maxLevel = unlocked ? GetMaxUnlockedLevel(chapterID) : 0;
    engine::SceneObject* container = clone->FindChild("LevelButtonContainer");
    if (container) {
        container->SetActive(false);
        for (std::int32_t level = 1; level <= LEVELS_PER_CHAPTER; ++level) {
            engine::SceneObject* levelBtn = LevelButton(container, level);
            if (!levelBtn) continue;
            if (engine::SceneObject* preview = levelBtn->FindChild("PreviewLevel")) DestroyChildren(preview);
            DressLevelButton(levelBtn, chapterID, level,
                             chapter_rules::DisplayedState(*levels, chapterID, level, maxLevel), false);
            // DressLevelButton has already set interactable to suit the state; switching the
            // button off as well keeps the copy from reacting, even for an open level.
            if (auto* button = levelBtn->GetComponent<engine::Button>()) button->SetEnabled(false);
        }
        container->SetActive(unlocked);
    }
    if (engine::SceneObject* tip = clone->FindChild("ChapterUnlockTipTmp")) {
        tip->SetActive(!unlocked);
        if (auto* label = tip->GetComponent<engine::Label>(); label && !unlocked)
            label->text = chapter_rules::UnlockHint(levels->GetChapterPassedLevelCount(chapterID - 1));
    }
}

namespace {
// Puts the chapter block back and removes the sliding copy when the slide ends, also when it is
// stopped early (a new slide, the panel switched off or destroyed), so nothing is left behind.
struct SlideCleanup {
    // Held as Refs and tested in the destructor, since any of these objects may be gone before the
    // slide ends.
    engine::Ref<LevelSelectPanel> panel;
    engine::Ref<engine::SceneObject> block;
    engine::Ref<engine::SceneObject> container;
    engine::Vector2 start;
    ~SlideCleanup() {
        if (container) engine::Destroy(container.get());
        if (block) block->rect().anchoredPosition = start;
        if (!panel) return;
        panel->switchAnimationCoroutine = {};
        // If this stayed true, OnChapterButtonClick and OnEndDrag would refuse all later chapter
        // changes.
        panel->isAnimating = false;
    }
};
}  // namespace

// Moves the real block out and a temporary container in, side by side. The chapter index changes
// after the loop, so a slide stopped halfway leaves the old chapter current.
engine::Routine LevelSelectPanel::ChapterSwitchAnimation(std::int32_t targetChapterIndex, int direction) {
    isAnimating = true;
    SlideCleanup slide{this, chapterObject, nullptr, {}};
    engine::SceneObject* block = slide.block.get();
    if (block) {
        // Read before anything moves, because the cleanup returns the block to exactly this
        // position.
        slide.start = block->rect().anchoredPosition;
        engine::SceneObject* container =
            engine::SceneObject::Create("TargetChapterContainer", block->parent());
        slide.container = container;
        engine::UIRect& rect = container->rect();
        rect.localScale = {1, 1, 1};
        rect.SetLocalPosition({0, 0, 0});
        // With the block's anchors, pivot and size, equal anchoredPosition values place the
        // container and the block on the same spot.
        rect.anchorMin = block->rect().anchorMin;
        rect.anchorMax = block->rect().anchorMax;
        rect.pivot = block->rect().pivot;
        rect.sizeDelta = block->rect().sizeDelta;
        // Direction 1 places the copy 1200 to the left of the block and -1 places it 1200 to the
        // right, so both then travel the same way.
        rect.anchoredPosition = {slide.start.x - direction * SLIDE_DISTANCE, slide.start.y};
        if (engine::SceneObject* clone =
                chapterObjectTemplate ? engine::Instantiate(chapterObjectTemplate, container) : nullptr) {
            // Stretches the clone over the whole container, which already has the block's size.
            clone->rect().anchorMin = {0, 0};
            clone->rect().anchorMax = {1, 1};
            clone->rect().sizeDelta = {0, 0};
            clone->rect().anchoredPosition = {0, 0};
            DressClone(clone, targetChapterIndex);
        }
    }
    const engine::Vector2 start = slide.start;
    // At progress 0.5 with direction 1 the travel is 600: the block stands at start + 600 and the
    // copy at start - 600. No frame at full travel is needed, since the cleanup sets the final
    // position.
    for (float elapsed = 0; elapsed < switchAnimationDuration; elapsed += engine::Time::deltaTime()) {
        const float travel =
            chapter_rules::SlideProgress(elapsed, switchAnimationDuration) * direction * SLIDE_DISTANCE;
        // Tested again on each pass, because either object may be destroyed between frames.
        if (slide.block) slide.block->rect().anchoredPosition = {start.x + travel, start.y};
        if (slide.container)
            slide.container->rect().anchoredPosition = {start.x - direction * SLIDE_DISTANCE + travel,
                                                        start.y};
        co_await engine::NextFrame();
    }
    // The real block is refreshed while still displaced. When the coroutine ends, SlideCleanup
    // removes the copy and puts the block back, now showing the same chapter.
    currentChapterIndex = targetChapterIndex;
    ShowChapterHeader(targetChapterIndex);
    LoadChapterLevels(targetChapterIndex);
}

// Names the fields a template can fill. The buttons, title and chapter block are absent because
// Awake finds them by name.
void LevelSelectPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<LevelSelectPanel>(
        "LevelSelectPanel", engine::Field("chapterImages", &LevelSelectPanel::chapterImages),
        engine::Field("minDragDistance", &LevelSelectPanel::minDragDistance),
        engine::Field("Target1x1Prefab", &LevelSelectPanel::Target1x1Prefab),
        engine::Field("Target1x2Prefab", &LevelSelectPanel::Target1x2Prefab),
        engine::Field("Target2x1Prefab", &LevelSelectPanel::Target2x1Prefab),
        engine::Field("Target2x2Prefab", &LevelSelectPanel::Target2x2Prefab),
        engine::Field("chapterObjectTemplate", &LevelSelectPanel::chapterObjectTemplate),
        engine::Field("switchAnimationDuration", &LevelSelectPanel::switchAnimationDuration));
}
