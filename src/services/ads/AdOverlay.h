#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class LocalAdNetwork;

// The full-screen advert of the local network, on the System layer: the countdown to the
// reward, the close button once the advert may be closed, and taps on the advert.
class AdOverlay : public engine::Component {
  public:
    engine::Ref<engine::Label> countdownText;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> pictureBtn;
    engine::Ref<engine::Button> playBtn;

    // Makes the overlay for an advert of `network` on the System layer.
    static AdOverlay* Open(LocalAdNetwork* network, uint64_t session);

    void Start() override;
    // Brings the countdown and the close button up to date with the advert on screen.
    void Show(double elapsed, double length, bool rewarded, bool closable);

    uint64_t session = 0;
    LocalAdNetwork* network = nullptr;
};

void RegisterAdOverlayComponent();
