/*
 * Passes the last track index between the sound service and the level manager; without a manager a
 * read gives 0 and a write is dropped.
 */
#include "progress/LevelMusicSettings.h"

#include "progress/LevelManager.h"

bool LevelMusicSettings::Exists() const {
    return LevelManager::InstanceIfExists() != nullptr;
}

int LevelMusicSettings::GetLastBGMIndex() const {
    const LevelManager* manager = LevelManager::InstanceIfExists();
    return manager ? manager->GetLastBGMIndex() : 0;
}

void LevelMusicSettings::SetLastBGMIndex(int index) {
    if (LevelManager* manager = LevelManager::InstanceIfExists()) manager->SetLastBGMIndex(index);
}
