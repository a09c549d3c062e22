#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

// The target picture seen up close, on the in-level screen's target card: it grows while it is
// pressed and shrinks at the release; a short tap leaves it large until the next tap anywhere.
// Enlarged, it stays inside the screen, over the rest of the screen.
class TargetZoom : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
  public:
    static constexpr float ZOOM = 2.4f;
    static constexpr float TAP_SECONDS = 0.3f;

    bool enlarged() const { return enlarged_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    void Enlarge();
    void Shrink();

  private:
    bool enlarged_ = false;
    bool heldByTap_ = false;
    bool pressShrank_ = false;
    float pressedAt_ = 0;
    int siblingIndex_ = 0;
    engine::Vector2 position_;
    engine::Vector3 scale_{1, 1, 1};
};
