#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/routine/Routine.h"
#include "engine/ui/PointerEvents.h"
#include "progress/LevelState.h"

namespace engine {
class Button;
class Image;
class Label;
class SceneObject;
class Sprite;
class Template;
class UIRect;
}  // namespace engine
class LevelData;
class TileData;

// The chapter and level chooser: one chapter at a time with its title, picture, twelve level
// buttons (number, passed or skipped mark, a miniature of the target layout) and the row of
// seven chapter buttons; a closed chapter shows its unlock hint instead. The chapter changes by
// button or by a horizontal swipe, sliding the old chapter out and a dressed copy of the new one
// in.
class LevelSelectPanel : public BasePanel, public engine::IDragHandler, public engine::IEndDragHandler {
  public:
    static constexpr std::int32_t CURRENT_TOTAL_CHAPTERS = 7;
    static constexpr std::int32_t LEVELS_PER_CHAPTER = 12;
    // Horizontal distance between the chapter shown and the one sliding in.
    static constexpr float SLIDE_DISTANCE = 1200;

    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::Button> settingBtn;
    engine::Ref<engine::Button> shopBtn;
    engine::Ref<engine::Label> titleTMP;
    engine::Ref<engine::SceneObject> levelButtonContainer;
    engine::Ref<engine::SceneObject> chapterObject;
    engine::Ref<engine::Image> chapterImg;
    std::array<engine::Ref<engine::Button>, CURRENT_TOTAL_CHAPTERS> chapterButtons;
    // Set in the template.
    std::vector<std::shared_ptr<const engine::Sprite>> chapterImages;
    std::int32_t currentChapterIndex = 0;
    float minDragDistance = 100;
    std::shared_ptr<const engine::Template> Target1x1Prefab;
    std::shared_ptr<const engine::Template> Target1x2Prefab;
    std::shared_ptr<const engine::Template> Target2x1Prefab;
    std::shared_ptr<const engine::Template> Target2x2Prefab;
    // The template the chapter block is made from; the slide dresses a fresh copy of it.
    std::shared_ptr<const engine::Template> chapterObjectTemplate;
    engine::RoutineHandle switchAnimationCoroutine;
    float switchAnimationDuration = 0.3f;
    bool isAnimating = false;

    void Awake() override;
    void OnDestroy() override;
    void ShowMe() override;
    void HideMe() override {}
    void ClickBtn(const std::string& btnName) override;

    void SwitchToChapter(std::int32_t chapterIndex);
    void OnChapterButtonClick(std::int32_t chapterIndex);
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void LoadChapterLevels(std::int32_t chapterIndex);
    void UpdateChapterButtons();
    void ClearLevelButtonsState();
    std::int32_t GetMaxUnlockedLevel(std::int32_t chapterId) const;
    void CreateLevelPreview(engine::SceneObject* levelBtn, const LevelData& levelData);
    void CreatePreviewTile(engine::SceneObject* container, const TileData& tileData, std::int32_t mapWidth,
                           std::int32_t mapHeight, engine::Vector2 containerSize);
    void LoadLevel(std::int32_t chapterId, std::int32_t levelId);
    void SwitchToChapterWithAnimation(std::int32_t targetChapterIndex, int direction);
    void OnLevelDataUpdated();

    static void RegisterComponentType();

  private:
    engine::Routine ChapterSwitchAnimation(std::int32_t targetChapterIndex, int direction);
    // Title, picture and chapter buttons for a chapter index.
    void ShowChapterHeader(std::int32_t chapterIndex);
    // Marks, number, miniature and button of one level button for a displayed state; `clickable`
    // attaches the click that starts the level.
    // The level's grade by its best steps on a passed level's button ("StarsTmp").
    void ShowStars(engine::SceneObject* levelBtn, std::int32_t chapterId, std::int32_t levelId,
                   LevelState state);
    void DressLevelButton(engine::SceneObject* levelBtn, std::int32_t chapterId, std::int32_t levelId,
                          LevelState state, bool clickable);
    // The slide's copy of the chapter block, dressed for a chapter and not clickable.
    void DressClone(engine::SceneObject* clone, std::int32_t chapterIndex);
    engine::SceneObject* LevelButton(engine::SceneObject* container, std::int32_t levelId) const;
};
