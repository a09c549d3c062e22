/*
 * Connects a set of UI controls to one status line. Start adds a listener to each control the
 * template has supplied, and the listeners format what they receive and hand it to Show, which
 * logs it and updates the label. References left null are skipped, so a template may supply only
 * some of them.
 */
#include "engine/template/GalleryShowcase.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"

namespace engine {

void GalleryShowcase::Start() {
    // Each leg to 1.15 takes 0.6 seconds and Yoyo plays it back, so a full pulse lasts 1.2
    // seconds. With -1 loops it does not end by itself, which is why the handle is kept.
    if (pulseTarget)
        pulse_ = Tweens::DOScale(pulseTarget->rect(), 1.15f, 0.6f)
                     .SetEase(Ease::InOutSine)
                     .SetLoops(-1, LoopType::Yoyo);
    if (confetti) confetti->Play();

    if (confettiButton) {
        confettiButton->onClick.AddListener([this] {
            ++clicks_;
            if (confetti) confetti->Play();
            Show(fmt::format("按钮点击了 {0} 次", clicks_));
        });
    }
    if (toggle) toggle->onValueChanged.AddListener([this](bool on) { Show(on ? "开关：开" : "开关：关"); });
    // The value is shown as a fraction of one: 0.25 gives "25%".
    if (slider)
        slider->onValueChanged.AddListener([this](float v) { Show(fmt::format("音量：{0:.0f}%", v * 100)); });
    if (dropdown) {
        dropdown->onValueChanged.AddListener([this](int index) {
            const auto& options = dropdown->options;
            // Guards the lookup below: with three options, 0 to 2 are valid, and -1 or 3 shows
            // "?".
            const bool valid = index >= 0 && index < static_cast<int>(options.size());
            Show("选择了：" + (valid ? options[index].text : std::string("?")));
        });
    }
    if (inputField)
        inputField->onEndEdit.AddListener([this](const std::string& text) { Show("输入了：" + text); });
}

// Stops the endless tween along with the component that started it.
void GalleryShowcase::OnDestroy() {
    pulse_.Kill();
}

void GalleryShowcase::Show(const std::string& text) {
    Log::Info("[Gallery] {0}", text);
    if (status) status->text = text;
}

// The strings are the keys a template must use. pulseTarget becomes an object reference, the other
// fields component references, each resolved from an object path.
void RegisterGalleryShowcase() {
    ComponentRegistry::Register<GalleryShowcase>(
        "GalleryShowcase", Field("pulseTarget", &GalleryShowcase::pulseTarget),
        Field("confetti", &GalleryShowcase::confetti),
        Field("confettiButton", &GalleryShowcase::confettiButton), Field("toggle", &GalleryShowcase::toggle),
        Field("slider", &GalleryShowcase::slider), Field("dropdown", &GalleryShowcase::dropdown),
        Field("inputField", &GalleryShowcase::inputField), Field("status", &GalleryShowcase::status));
}

}  // namespace engine
