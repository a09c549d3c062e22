/*
 * Calls each module's own registration function in turn, then gives the win check a function that
 * finds the current level. The lookup sits inside that function, so it follows level changes and
 * no LevelManager has to exist yet.
 */
#include "app/GameComponents.h"

#include "app/AlreadyOpenNotice.h"

#include <memory>

#include "app/BoardScene.h"
#include "app/EditorScene.h"
#include "app/GalleryPanel.h"
#include "app/ItemsScene.h"
#include "app/SkinsScene.h"
#include "board/TargetMapManager.h"
#include "core/MusicMgr.h"
#include "core/PoolObj.h"
#include "progress/LevelManager.h"
#include "progress/LevelMusicSettings.h"
#include "screens/ScreenComponents.h"
#include "services/ServicesComponents.h"

void RegisterGameComponents() {
    PoolObj::RegisterType();
    LevelManager::RegisterComponentType();
    RegisterBoardSceneComponents();
    RegisterGalleryPanel();
    RegisterItemsSceneComponents();
    RegisterSkinsSceneComponents();
    RegisterServicesComponents();
    RegisterScreenComponents();
    RegisterEditorSceneComponents();
    AlreadyOpenNotice::RegisterComponentType();
    // The win rule reads the level being played; the board scene installs its own source.
    TargetMapManager::SetCurrentLevelSource([]() -> const LevelData* {
        // InstanceIfExists can give null, and the win check then receives null as its level.
        LevelManager* levels = LevelManager::InstanceIfExists();
        return levels ? levels->CurrentLevel() : nullptr;
    });
}
