#include "engine/ui/controls/EventTrigger.h"

namespace engine {

ListenerId EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> callback) {
    for (auto& entry : triggers)
        if (entry.eventID == type) return entry.callback.AddListener(std::move(callback));
    triggers.push_back(Entry{type, {}});
    return triggers.back().callback.AddListener(std::move(callback));
}

bool EventTrigger::RemoveListener(EventTriggerType type, ListenerId id) {
    for (auto& entry : triggers)
        if (entry.eventID == type && entry.callback.RemoveListener(id)) return true;
    return false;
}

void EventTrigger::Execute(EventTriggerType type, PointerEventData& data) {
    if (!isActiveAndEnabled()) return;
    // By index, over the entries there were at the start: a callback may add entries, which can
    // move the vector.
    const size_t count = triggers.size();
    for (size_t i = 0; i < count && i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(data);
}

}  // namespace engine
