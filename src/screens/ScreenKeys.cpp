/*
 * Turns keys and the mouse wheel into presses of the screens' own buttons, so a key takes the same
 * path as a click. Each frame Update works out whether the board is in play, hands the arrows to
 * the board or to the focus system accordingly, and only then reads Escape, the wheel, R and H.
 * What is open is read from the scene itself: TopmostOverlay walks the UI layers, and OnScreen
 * tells a visible screen from one slid away.
 */
#include "screens/ScreenKeys.h"

#include <string>
#include <string_view>
#include <utility>

#include "board/BoardKeyboardPlay.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "core/BasePanel.h"
#include "core/UIMgr.h"
#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/InputField.h"
#include "screens/GameManager.h"
#include "screens/GamePanel.h"
#include "screens/LevelSelectPanel.h"
#include "screens/QuitConfirmPanel.h"
#include "screens/TargetZoom.h"
#include "services/AdManager.h"

namespace {
using engine::Input;
using engine::KeyCode;

// The button Escape presses to close each panel that opens over a screen.
constexpr std::pair<std::string_view, std::string_view> kCloseButtons[] = {
    {"ShopPanel", "CloseBtn"},       {"SettingPanel", "CloseBtn"},       {"SkipPanel", "ContinueBtn"},
    {"WinPanel", "homeBtn"},         {"FailPanel", "challengeAgainBtn"}, {"QuitConfirmPanel", "quitNoBtn"},
    {"AllClearPanel", "chooserBtn"},
};

// Active is not enough, since a screen can be active yet moved out of view. The comparisons are
// strict, so one that only touches the edge is off: on a screen 1080 wide, a panel 1080 wide at x
// = 1080 or x = -1080 does not count.
bool OnScreen(const engine::SceneObject& object) {
    if (!object.activeInHierarchy()) return false;
    const engine::Rect r = object.rect().WorldRect();
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    return r.x < w && r.x + r.width > 0 && r.y < h && r.y + r.height > 0;
}

// Lets TopmostOverlay skip the screens the game manager holds. Without a manager no panel counts
// as a main screen.
bool IsMainScreen(const BasePanel* panel) {
    GameManager* game = GameManager::InstanceIfExists();
    if (!game) return false;
    return panel == game->mainPanel.get() || panel == game->levelSelectPanel.get() ||
           panel == game->gamePanel.get() || panel == game->editorPanel.get();
}

// Presses a button of the panel by its name as a click would; false when it cannot be pressed.
bool Press(BasePanel& panel, std::string_view name) {
    engine::SceneObject* object = panel.gameObject()->FindDescendant(name);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    // A disabled button refuses the key just as it would refuse a click.
    if (!button || !button->IsInteractable()) return false;
    button->onClick.Invoke();
    return true;
}

// Matches by the name of the panel's object, so a renamed template also needs its entry in
// kCloseButtons changed. Empty when the panel has no entry.
std::string_view CloseButtonOf(const BasePanel& panel) {
    const std::string& name = panel.gameObject()->name;
    for (const auto& [panelName, button] : kCloseButtons)
        if (name == panelName) return button;
    return {};
}

// The OnScreen test keeps a field that was hidden while still being typed in from holding on to
// Escape.
bool TextFieldFocused() {
    const engine::InputField* field = engine::InputField::typing();
    return field && field->isFocused() && OnScreen(*field->gameObject());
}

}  // namespace

BasePanel* ScreenKeys::TopmostOverlay() {
    UIMgr* ui = UIMgr::InstanceisNull() ? nullptr : UIMgr::Instance();
    if (!ui) return nullptr;
    // The layers draw in the order of their containers, and panels in a layer in sibling order.
    engine::SceneObject* canvas = ui->uiCanvas ? ui->uiCanvas->gameObject() : nullptr;
    if (!canvas) return nullptr;
    // Walks backwards because what is drawn last lies on top. The test comes before the decrement,
    // so the unsigned index does not wrap inside the body: 3 layers are visited as 2, 1, 0.
    for (size_t layer = canvas->childCount(); layer-- > 0;) {
        engine::SceneObject* container = canvas->GetChild(layer);
        for (size_t i = container->childCount(); i-- > 0;) {
            engine::SceneObject* child = container->GetChild(i);
            auto* panel = child->GetComponent<BasePanel>();
            if (panel && !IsMainScreen(panel) && OnScreen(*child)) return panel;
        }
    }
    return nullptr;
}

// Adds the component to the board's object the first time it is asked for, so even this const
// lookup can change the scene. Null until the in-level screen has a tile map.
BoardKeyboardPlay* ScreenKeys::BoardKeys() const {
    GameManager* game = GameManager::InstanceIfExists();
    GamePanel* panel = game ? game->gamePanel.get() : nullptr;
    TileMap* map = panel ? panel->tileMap.get() : nullptr;
    if (!map) return nullptr;
    auto* keys = map->GetComponent<BoardKeyboardPlay>();
    return keys ? keys : map->gameObject()->AddComponent<BoardKeyboardPlay>();
}

bool ScreenKeys::BoardInPlay() const {
    GameManager* game = GameManager::InstanceIfExists();
    GamePanel* panel = game ? game->gamePanel.get() : nullptr;
    if (!panel || !OnScreen(*panel->gameObject()) || TopmostOverlay()) return false;
    if (const AdManager* ads = AdManager::InstanceIfExists(); ads && ads->isShowingAd()) return false;
    TileMap* map = panel->tileMap.get();
    auto* drag = map ? map->GetComponent<TileDragManager>() : nullptr;
    // The screen must also be at rest, not sliding in or out.
    const engine::Rect r = panel->gameObject()->rect().WorldRect();
    // Within one pixel of the left edge counts as at rest, which absorbs rounding: x = 0.4 is in
    // play, x = 300 is still sliding.
    return drag && drag->dragEnabled && r.x > -1 && r.x < 1;
}

// The order is the rule: a tile being carried goes back first, then a showing advert blocks
// everything, then the topmost overlay closes, and only then does a main screen step back.
bool ScreenKeys::GoBack() {
    if (BoardKeyboardPlay* keys = BoardKeys(); keys && keys->PutBack()) return true;
    if (const AdManager* ads = AdManager::InstanceIfExists(); ads && ads->isShowingAd()) return false;
    if (BasePanel* overlay = TopmostOverlay()) {
        const std::string_view button = CloseButtonOf(*overlay);
        // An overlay without a close button in the table still stops here, so Escape never acts on
        // the screen hidden beneath it.
        return !button.empty() && Press(*overlay, button);
    }
    GameManager* game = GameManager::InstanceIfExists();
    if (!game) return false;
    // Two screens can both be partly visible during a slide; the deeper one is tested first, so
    // going back starts from there.
    if (game->gamePanel && OnScreen(*game->gamePanel->gameObject()))
        return Press(*game->gamePanel, "homeBtn");
    if (game->levelSelectPanel && OnScreen(*game->levelSelectPanel->gameObject()))
        return Press(*game->levelSelectPanel, "backBtn");
    if (game->editorPanel && OnScreen(*game->editorPanel->gameObject()))
        return Press(*game->editorPanel, "backBtn");
    if (game->mainPanel && OnScreen(*game->mainPanel->gameObject())) {
        // Once this panel is up it is the topmost overlay, and the next Escape presses its
        // quitNoBtn.
        UIMgr::Instance()->ShowPanel<QuitConfirmPanel>(E_UILayer::Top);
        return true;
    }
    return false;
}

// Called every frame because the in-level screen may be made later; the component check keeps it
// to one TargetZoom per card.
void ScreenKeys::AttachTargetZoom() {
    GameManager* game = GameManager::InstanceIfExists();
    GamePanel* panel = game ? game->gamePanel.get() : nullptr;
    engine::SceneObject* card = panel ? panel->gameObject()->FindChild("TargetCard") : nullptr;
    if (card && !card->GetComponent<TargetZoom>()) card->AddComponent<TargetZoom>();
}

void ScreenKeys::TurnChapter(float wheel) {
    GameManager* game = GameManager::InstanceIfExists();
    auto* chooser = game ? dynamic_cast<LevelSelectPanel*>(game->levelSelectPanel.get()) : nullptr;
    if (!chooser || !OnScreen(*chooser->gameObject()) || TopmostOverlay()) return;
    // The wheel turned towards the player goes on to the next chapter, as reading down a list.
    const std::int32_t target = chooser->currentChapterIndex + (wheel < 0 ? 1 : -1);
    // No wrapping round: at chapter index 0 a turn away from the player gives -1 and is ignored.
    // Only the wheel's sign counts, so a fast turn still moves one chapter in a frame.
    if (target < 0 || target >= LevelSelectPanel::CURRENT_TOTAL_CHAPTERS) return;
    chooser->OnChapterButtonClick(target);
}

void ScreenKeys::Update() {
    AttachTargetZoom();
    const bool inPlay = BoardInPlay();
    BoardKeyboardPlay* keys = BoardKeys();
    // Set on every frame, false included, so the board lets go of its keys as soon as a panel
    // covers it.
    if (keys) keys->inPlay = inPlay;
    // The opposite of `inPlay`, so the arrows never drive both the board and the focus.
    if (engine::EventSystem* events = engine::EventSystem::current())
        events->keyboardFocus().enabled = !inPlay;

    // While a text field is being typed in, Escape is left to the field.
    if (Input::GetKeyDown(KeyCode::Escape) && !TextFieldFocused()) {
        // Consumed before acting, so that nothing updated later in the frame answers the same
        // press again.
        Input::ConsumeKeyDown(KeyCode::Escape);
        GoBack();
        // GoBack may have changed the screen, which makes `inPlay` out of date for the keys below.
        return;
    }
    if (const float wheel = Input::mouseScrollDelta(); wheel != 0) TurnChapter(wheel);
    // Restart and hint also wait while a tile is being carried.
    if (!inPlay || (keys && keys->carrying)) return;
    // No null checks are needed: `inPlay` is true only when the manager and its in-level screen
    // exist.
    GamePanel* panel = GameManager::InstanceIfExists()->gamePanel.get();
    if (Input::GetKeyDown(KeyCode::R)) Press(*panel, "restartBtn");
    if (Input::GetKeyDown(KeyCode::H)) Press(*panel, "hintBtn");
}
