#include "services/ads/LocalAdNetworkHost.h"

#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/LocalAdNetwork.h"

void LocalAdNetworkHost::Update() {
    if (!network) return;
    network->AdvanceTo(engine::Time::unscaledTime());
    SyncOverlay();
    // The network keeps time by these frames: a window at rest wakes for its next step, and
    // every frame while an advert plays.
    if (engine::Runtime* runtime = engine::Runtime::Current()) {
        if (overlay_)
            runtime->WakeBy(0);
        else if (const auto next = network->NextDueTime())
            runtime->WakeBy(*next);
    }
}

void LocalAdNetworkHost::OnDestroy() {
    network = nullptr;
    if (overlay_) engine::Destroy(overlay_->gameObject());
}

void LocalAdNetworkHost::SyncOverlay() {
    const LocalAdNetwork::ShowState show = network->CurrentShow();
    if (overlay_ && (!show.showing || overlay_->session != show.session)) {
        engine::Destroy(overlay_->gameObject());
        overlay_ = nullptr;
    }
    if (!show.showing) return;
    // Session ids start at 1, so the initial 0 blocks nothing; after a failed open only another
    // session tries again.
    if (!overlay_ && failedSession_ != show.session) {
        overlay_ = AdOverlay::Open(network, show.session);
        if (!overlay_) failedSession_ = show.session;  // logged once, not every frame
    }
    if (overlay_) overlay_->Show(show.elapsed, show.length, show.rewarded, show.closable);
}
