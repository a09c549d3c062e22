/*
 * Handles events without an argument: a numbered key identifies each free callback.
 */
#include "core/EventCenter.h"

ListenerKey EventCenter::AddEventListener(E_EventType eventName, std::function<void()> func) {
    ListenerKey key{nullptr, {}, ++nextId_};
    Add<void>(eventName, key, {}, std::move(func));
    return key;
}

void EventCenter::EventTrigger(E_EventType eventName) {
    auto* entry = Find<void>(eventName);
    if (!entry || entry->actions.empty()) return;
    // Listeners may add or remove others while running, which could invalidate iteration over the
    // live vector.
    const auto snapshot = entry->actions;
    for (const auto& listener : snapshot)
        if (listener.life.alive()) listener.call();
}
