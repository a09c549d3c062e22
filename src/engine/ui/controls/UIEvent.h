#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Names one listener of a UIEvent so that it can be removed later. A default id names none.
struct ListenerId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerId&) const = default;
};

// A list of callbacks a control fires (a click, a changed value). Listeners run in the order
// they were added. Invoke runs the listeners present when it starts: one added during the call
// waits for the next Invoke, one removed during the call does not run if it has not yet, and a
// listener may remove itself (or clear the list) while it runs.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        if (!listener) return {};
        auto slot = std::make_shared<Slot>(Slot{nextId_++, std::move(listener), true});
        slots_.push_back(slot);
        return ListenerId{slot->id};
    }

    // False when the id names no listener of this event.
    bool RemoveListener(ListenerId id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id != id.value) continue;
            (*it)->live = false;
            slots_.erase(it);
            return true;
        }
        return false;
    }

    void RemoveAllListeners() {
        for (auto& slot : slots_) slot->live = false;
        slots_.clear();
    }

    size_t listenerCount() const { return slots_.size(); }

    // Touches no member after taking its snapshot, so a listener may destroy the event's owner.
    void Invoke(Args... args) const {
        const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        for (const auto& slot : snapshot)
            if (slot->live) slot->listener(args...);
    }

  private:
    struct Slot {
        uint64_t id;
        Listener listener;
        bool live;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
