/*
 * Gathers the registration of the menu panels and the play screens in one call; a new menu panel
 * needs its line here before a template can name it.
 */
#include "screens/ScreenComponents.h"

#include "screens/LevelSelectPanel.h"
#include "screens/MainPanel.h"
#include "screens/PlayComponents.h"
#include "screens/QuitConfirmPanel.h"
#include "screens/SettingPanel.h"
#include "screens/ShopPanel.h"

void RegisterScreenComponents() {
    MainPanel::RegisterComponentType();
    LevelSelectPanel::RegisterComponentType();
    SettingPanel::RegisterComponentType();
    ShopPanel::RegisterComponentType();
    QuitConfirmPanel::RegisterComponentType();
    RegisterPlayScreenComponents();
}
