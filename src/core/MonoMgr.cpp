/*
 * Adding appends to a plain vector, removal searches it from the back by key, and invoking walks a
 * copy so that listeners may change the list meanwhile.
 */
#include "core/MonoMgr.h"

void MonoMgr::Add(Event& event, ListenerKey key, std::function<void()> call) {
    event.push_back({key, std::move(call)});
}

ListenerKey MonoMgr::AddFree(Event& event, std::function<void()> call) {
    ListenerKey key{nullptr, {}, ++nextId_};
    Add(event, key, std::move(call));
    return key;
}

void MonoMgr::Remove(Event& event, const ListenerKey& key) {
    for (auto it = event.rbegin(); it != event.rend(); ++it) {
        if (it->key == key) {
            // base() points one past the matched element, so the iterator steps on first.
            event.erase(std::next(it).base());
            return;
        }
    }
}

void MonoMgr::Invoke(const Event& event) {
    if (event.empty()) return;
    const Event snapshot = event;
    for (const auto& listener : snapshot) listener.call();
}
