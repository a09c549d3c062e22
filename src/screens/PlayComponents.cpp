/*
 * Gathers the component registrations of the play screens in one place. Each one ties a class to a
 * name and its members to field names, through which templates refer to them.
 * RegisterPlayScreenComponents is the entry point and has to run before a template that uses these
 * components is built. MainPanel and LevelSelectPanel are not covered by it; they have their own
 * RegisterComponentType.
 */
#include "screens/PlayComponents.h"

#include "board/TargetMapManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "screens/AllClearPanel.h"
#include "screens/FailPanel.h"
#include "screens/GameManager.h"
#include "screens/GamePanel.h"
#include "screens/GuildGuideManager.h"
#include "screens/HintPresenter.h"
#include "screens/SkipPanel.h"
#include "screens/WinPanel.h"

using engine::Field;

// The field name and the member pointer are separate arguments: renaming the member leaves the
// name used by templates as it was, while changing the string breaks templates that still use the
// old one.
void GameManager::RegisterComponentType() {
    engine::ComponentRegistry::Register<GameManager>("GameManager",
                                                     Field("LevelEditor", &GameManager::LevelEditor),
                                                     Field("TileMap", &GameManager::TileMap));
}

// The skin sprites are registered as four separate members, one for each tile shape from 1x1 to
// 2x2, so a new shape would need its own entry here.
void GamePanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<GamePanel>(
        "GamePanel", Field("tileMap", &GamePanel::tileMap),
        Field("targetMapManager", &GamePanel::targetMapManager),
        Field("maskContainer", &GamePanel::maskContainer),
        Field("animationGroup", &GamePanel::animationGroup),
        Field("targetMapRect", &GamePanel::targetMapRect),
        Field("skinBackgrounds", &GamePanel::skinBackgrounds), Field("mapBkImg", &GamePanel::mapBkImg),
        Field("skin1x1Sprites", &GamePanel::skin1x1Sprites),
        Field("skin1x2Sprites", &GamePanel::skin1x2Sprites),
        Field("skin2x1Sprites", &GamePanel::skin2x1Sprites),
        Field("skin2x2Sprites", &GamePanel::skin2x2Sprites), Field("guildRoot", &GamePanel::guildRoot),
        Field("guildTmp", &GamePanel::guildTmp), Field("guildOverTip", &GamePanel::guildOverTip),
        Field("tipImg", &GamePanel::tipImg), Field("tipTmp", &GamePanel::tipTmp),
        Field("hintPresenter", &GamePanel::hintPresenter));
}

void WinPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<WinPanel>(
        "WinPanel", Field("rewardObject", &WinPanel::rewardObject), Field("winBkImg", &WinPanel::winBkImg),
        Field("winTextImg", &WinPanel::winTextImg), Field("nextLevelBtn", &WinPanel::nextLevelBtn),
        Field("restartBtn", &WinPanel::restartBtn), Field("homeBtn", &WinPanel::homeBtn),
        Field("stepNum", &WinPanel::stepNum), Field("confettiEffect", &WinPanel::confettiEffect),
        Field("goldImg", &WinPanel::goldImg), Field("goldNum", &WinPanel::goldNum),
        Field("alreadyPassedTip", &WinPanel::alreadyPassedTip),
        Field("historyBestStep", &WinPanel::historyBestStep), Field("starsTmp", &WinPanel::starsTmp));
}

// The key "failtureImg" is spelled like its member. Correcting the key alone would part it from
// templates written with this spelling.
void FailPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<FailPanel>(
        "FailPanel", Field("failtureImg", &FailPanel::failtureImg), Field("failBkImg", &FailPanel::failBkImg),
        Field("failTimeProgress", &FailPanel::failTimeProgress),
        Field("adAddStepBtn", &FailPanel::adAddStepBtn), Field("adSkipLevelBtn", &FailPanel::adSkipLevelBtn),
        Field("challengeAgainBtn", &FailPanel::challengeAgainBtn),
        Field("countDownTMP", &FailPanel::countDownTMP), Field("adStepTMP", &FailPanel::adStepTMP),
        Field("adStepTMP2", &FailPanel::adStepTMP2), Field("skipTip", &FailPanel::skipTip));
}

// Registered without fields, so a template can name the component but has no values to set on it.
void SkipPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<SkipPanel>("SkipPanel");
}

void AllClearPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<AllClearPanel>(
        "AllClearPanel", Field("confettiEffect", &AllClearPanel::confettiEffect),
        Field("messageTmp", &AllClearPanel::messageTmp));
}

// Adding a play screen takes a call here as well as its own RegisterComponentType; defining that
// method alone registers nothing.
void RegisterPlayScreenComponents() {
    GameManager::RegisterComponentType();
    GamePanel::RegisterComponentType();
    WinPanel::RegisterComponentType();
    FailPanel::RegisterComponentType();
    SkipPanel::RegisterComponentType();
    AllClearPanel::RegisterComponentType();
    // Registered directly rather than through a method of its own. The four field names also occur
    // on GamePanel, but they point to this class's own members, so filling one component does not
    // fill the other.
    engine::ComponentRegistry::Register<GuildGuideManager>(
        "GuildGuideManager", Field("guildRoot", &GuildGuideManager::guildRoot),
        Field("guildTmp", &GuildGuideManager::guildTmp),
        Field("guildOverTip", &GuildGuideManager::guildOverTip), Field("tipImg", &GuildGuideManager::tipImg));
    // The gamePanel field links back to the panel, while GamePanel registers hintPresenter in the
    // other direction; the two links are set separately.
    engine::ComponentRegistry::Register<HintPresenter>(
        "HintPresenter", Field("gamePanel", &HintPresenter::gamePanel),
        Field("bandMarker", &HintPresenter::bandMarker), Field("arrowLabel", &HintPresenter::arrowLabel),
        Field("hintBubble", &HintPresenter::hintBubble), Field("hintText", &HintPresenter::hintText),
        Field("hintRestartBtn", &HintPresenter::hintRestartBtn));
}
