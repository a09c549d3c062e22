/*
 * Fetches the in-level screen through the UI manager's callback lookup.
 */
#include "screens/ScreenHelpers.h"

#include "core/UIMgr.h"
#include "screens/GamePanel.h"

GamePanel* InLevelScreen() {
    GamePanel* found = nullptr;
    // The lambda writes to a local, so this relies on the callback running before GetPanel
    // returns.
    UIMgr::Instance()->GetPanel<GamePanel>([&found](GamePanel* panel) { found = panel; });
    return found;
}
