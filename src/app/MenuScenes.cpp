/*
 * Lets one menu panel run as a scene of its own. Registering stores a builder under a name; when
 * it runs, it creates an object whose component starts the bundles' loading routine and then asks
 * for the panel.
 */
#include "app/MenuScenes.h"

#include "core/ABMgr.h"
#include "core/UIMgr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "screens/LevelSelectPanel.h"
#include "screens/MainPanel.h"
#include "screens/SettingPanel.h"
#include "screens/ShopPanel.h"

namespace {

// Starts the bundles and asks the UI manager for one panel on its layer.
template <class T>
class MenuScene : public engine::Component {
  public:
    explicit MenuScene(E_UILayer layer) : layer_(layer) {}
    void Start() override {
        if (ABMgr* bundles = ABMgr::Instance()) bundles->StartRoutine(bundles->Initialize());
        UIMgr::Instance()->ShowPanel<T>(layer_);
    }

  private:
    E_UILayer layer_;
};

template <class T>
void RegisterMenuScene(const std::string& name, E_UILayer layer) {
    // Nothing is created here: the builder holds its own copy of the layer for when it runs.
    engine::SceneManager::Register(
        name, [layer] { engine::SceneObject::Create("MenuScene")->AddComponent<MenuScene<T>>(layer); });
}

}  // namespace

void RegisterMenuScenes() {
    RegisterMenuScene<MainPanel>("menu-main", E_UILayer::Middle);
    RegisterMenuScene<LevelSelectPanel>("menu-levels", E_UILayer::Middle);
    RegisterMenuScene<SettingPanel>("menu-settings", E_UILayer::Top);
    RegisterMenuScene<ShopPanel>("menu-shop", E_UILayer::Top);
}

// Keep this list equal to the names registered above.
std::vector<std::string> MenuSceneNames() {
    return {"menu-main", "menu-levels", "menu-settings", "menu-shop"};
}
