#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on; unless allowSwitchOff, exactly one once any is on.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Switches every toggle off, even when allowSwitchOff is not set.
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

    void Start() override;

  private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // `toggle` has just been switched on: the others go off.
    void NotifyToggleOn(Toggle* toggle, bool notify);
    // No switch-off allowed: one toggle on, the first already on or else the first of all.
    void EnsureValidState();
    void Prune();

    std::vector<Ref<Toggle>> toggles_;
    bool switchingAllOff_ = false;
};

}  // namespace engine
