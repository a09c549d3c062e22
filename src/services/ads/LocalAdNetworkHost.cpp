#include "services/ads/LocalAdNetworkHost.h"

#include "engine/time/Time.h"
#include "services/ads/LocalAdNetwork.h"

void LocalAdNetworkHost::Update() {
    if (!network) return;
    network->AdvanceTo(engine::Time::unscaledTime());
    SyncOverlay();
}

void LocalAdNetworkHost::OnDestroy() {
    network = nullptr;
}

void LocalAdNetworkHost::SyncOverlay() {}
