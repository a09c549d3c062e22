/*
 * Wires the gallery's controls to one reporting path: what the handlers hear goes through Report
 * to the log and the status line. Awake subscribes to the dropdown and the input field, the other
 * handlers pick their control by name, and showing and hiding start and stop the tween and
 * confetti. GalleryScene starts the bundles and then asks for the panel.
 */
#include "app/GalleryPanel.h"

#include <fmt/format.h>

#include "core/ABMgr.h"
#include "core/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/ParticleEffect.h"

void GalleryPanel::Awake() {
    BasePanel::Awake();
    status_ = GetControl<engine::Label>("Status");
    // The listeners hold a Ref and test it, so a call after the panel is gone does nothing.
    engine::Ref<GalleryPanel> self(this);
    if (auto* dropdown = GetControl<engine::Dropdown>("FruitDropdown")) {
        dropdown->onValueChanged.AddListener(
            [self, control = engine::Ref<engine::Dropdown>(dropdown)](int index) {
                if (!self || !control) return;
                const auto& options = control->options;
                // An index outside the list, such as -1, is reported as "?" instead of reading
                // past the options.
                const bool valid = index >= 0 && index < static_cast<int>(options.size());
                self->Report("选择了：" + (valid ? options[index].text : std::string("?")));
            });
    }
    if (auto* input = GetControl<engine::InputField>("NameInput")) {
        input->onEndEdit.AddListener([self](const std::string& text) {
            if (self) self->Report("输入了：" + text);
        });
    }
}

void GalleryPanel::ShowMe() {
    // The test keeps a second ShowMe from starting another pulse. Each pass takes 0.6 seconds, so
    // going up to 1.15 and back takes 1.2, repeated without end until killed.
    if (pulseTarget && !pulse_.IsActive())
        pulse_ = engine::Tweens::DOScale(pulseTarget->rect(), 1.15f, 0.6f)
                     .SetEase(engine::Ease::InOutSine)
                     .SetLoops(-1, engine::LoopType::Yoyo);
    if (confetti) confetti->Play();
}

void GalleryPanel::HideMe() {
    pulse_.Kill();
    if (confetti) confetti->Stop();
}

void GalleryPanel::ClickBtn(const std::string& btnName) {
    if (btnName == "ConfettiButton") {
        ++clicks_;
        if (confetti) confetti->Play();
        Report(fmt::format("按钮点击了 {0} 次", clicks_));
    }
}

void GalleryPanel::SliderValueChange(const std::string& sliderName, float value) {
    if (sliderName == "VolumeSlider") Report(fmt::format("音量：{0:.0f}%", value * 100));
}

void GalleryPanel::ToggleValueChange(const std::string& toggleName, bool value) {
    if (toggleName == "MusicToggle") Report(value ? "开关：开" : "开关：关");
}

void GalleryPanel::OnDestroy() {
    // The endless pulse must also stop when the panel is destroyed without being hidden.
    pulse_.Kill();
}

void GalleryPanel::Report(const std::string& text) {
    engine::Log::Info("[Gallery] {0}", text);
    if (status_) status_->text = text;
}

void GalleryScene::Start() {
    if (ABMgr* bundles = ABMgr::Instance()) bundles->StartRoutine(bundles->Initialize());
    UIMgr::Instance()->ShowPanel<GalleryPanel>(E_UILayer::Middle);
}

void RegisterGalleryPanel() {
    engine::ComponentRegistry::Register<GalleryPanel>(
        "GalleryPanel", engine::Field("pulseTarget", &GalleryPanel::pulseTarget),
        engine::Field("confetti", &GalleryPanel::confetti));
    engine::ComponentRegistry::Register<GalleryScene>("GalleryScene");
}
