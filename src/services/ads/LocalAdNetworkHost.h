#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class LocalAdNetwork;
class AdOverlay;

// The local network's foot on the main thread: hands the game's clock to the network every frame
// and keeps the advert overlay on the System layer in step with the advert being shown.
class LocalAdNetworkHost : public engine::Component {
  public:
    LocalAdNetwork* network = nullptr;

    void Update() override;
    void OnDestroy() override;

  private:
    void SyncOverlay();

    engine::Ref<AdOverlay> overlay_;
    uint64_t failedSession_ = 0;
};
