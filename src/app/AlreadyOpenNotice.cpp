/*
 * Fills the notice's label and connects its quit button once in Start, then lets Update end the
 * program by time or by key. The text is formatted only in Start, so folder has to be set before
 * that.
 */
#include "app/AlreadyOpenNotice.h"

#include <fmt/format.h>

#include "core/UIMgr.h"
#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"

void AlreadyOpenNotice::RegisterComponentType() {
    engine::ComponentRegistry::Register<AlreadyOpenNotice>("AlreadyOpenNotice");
}

void AlreadyOpenNotice::Start() {
    UIMgr::Instance();  // the UI camera and the event system the button needs
    if (engine::SceneObject* text = gameObject()->FindDescendant("AlreadyOpenText"))
        if (auto* label = text->GetComponent<engine::Label>())
            label->text = fmt::format(
                "杂货店整理已经打开了。\n同一份存档只能由一个游戏使用，请回到已打开的窗口继续整理。\n\n存档位"
                "置：{0}",
                folder);
    if (engine::SceneObject* quit = gameObject()->FindDescendant("quitBtn"))
        if (auto* button = quit->GetComponent<engine::Button>())
            button->onClick.AddListener([] { engine::System::Quit(); });
}

void AlreadyOpenNotice::Update() {
    // Unscaled time keeps the countdown independent of the game's time scale; at 60 frames a
    // second the 6 seconds pass after about 360 updates.
    shownFor_ += engine::Time::unscaledDeltaTime();
    if (shownFor_ >= SECONDS_SHOWN || engine::Input::GetKeyDown(engine::KeyCode::Escape))
        engine::System::Quit();
}
