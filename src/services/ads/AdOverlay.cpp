/*
 * Shows the local network's advert and hands taps back to that network. Open creates the overlay
 * and ties it to a network and session, Start connects the buttons, and Show redraws from the
 * values it is given; the overlay keeps no time of its own.
 */
#include "services/ads/AdOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "services/SystemLayer.h"
#include "services/ads/LocalAdNetwork.h"

AdOverlay* AdOverlay::Open(LocalAdNetwork* network, uint64_t session) {
    AdOverlay* overlay = OpenOnSystemLayer<AdOverlay>("Services/AdOverlay", "[LocalAdNetwork] ");
    if (!overlay) return nullptr;
    overlay->network = network;
    overlay->session = session;
    return overlay;
}

void AdOverlay::Start() {
    if (closeBtn)
        closeBtn->onClick.AddListener([this] {
            // The network is read at the tap, not when the listener is added, so Open may set it
            // before or after Start runs.
            if (network) network->Close();
        });
    for (engine::Button* tap : {pictureBtn.get(), playBtn.get()}) {
        if (tap)
            tap->onClick.AddListener([this] {
                if (network) network->Click();
            });
    }
}

void AdOverlay::Show(double elapsed, double length, bool rewarded, bool closable) {
    if (countdownText) {
        // Rounds up, so 14.2 s into a 15 s video shows 1. The small subtraction stops a remainder
        // of 12.0000001 from showing 13, and the minimum of 1 avoids a zero before the reward is
        // given.
        const int left = std::max(1, static_cast<int>(std::ceil(length - elapsed - 1e-6)));
        countdownText->text = rewarded ? std::string("已获得奖励") : fmt::format("{0}秒后获得奖励", left);
    }
    // Switches the object only on a change, so repeated calls with the same state leave it alone.
    if (closeBtn && closeBtn->gameObject()->activeSelf() != closable)
        closeBtn->gameObject()->SetActive(closable);
}

void RegisterAdOverlayComponent() {
    engine::ComponentRegistry::Register<AdOverlay>(
        "AdOverlay", engine::Field("countdownText", &AdOverlay::countdownText),
        engine::Field("closeBtn", &AdOverlay::closeBtn), engine::Field("pictureBtn", &AdOverlay::pictureBtn),
        engine::Field("playBtn", &AdOverlay::playBtn));
}
