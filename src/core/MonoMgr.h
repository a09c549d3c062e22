#pragma once

#include <functional>
#include <vector>

#include "core/EventCenter.h"
#include "core/SingletonAutoMono.h"

// Frame hooks for plain classes: listeners called from the engine's per-frame, fixed-step and
// late-frame calls, in the order they were added. Also the host on which plain classes start
// their routines (MonoMgr::Instance()->StartRoutine(...)); they live as long as this object,
// which survives scene changes.
class MonoMgr : public SingletonAutoMono<MonoMgr> {
  public:
    // A member function as listener; removed again with the same object and function.
    template <class C>
    void AddUpdateListener(C* object, void (C::*method)()) {
        Add(updateEvent, KeyOf(object, method), [object, method] { (object->*method)(); });
    }
    template <class C>
    void RemoveUpdateListener(C* object, void (C::*method)()) {
        Remove(updateEvent, KeyOf(object, method));
    }
    template <class C>
    void AddFixedUpdateListener(C* object, void (C::*method)()) {
        Add(fixedUpdateEvent, KeyOf(object, method), [object, method] { (object->*method)(); });
    }
    template <class C>
    void RemoveFixedUpdateListener(C* object, void (C::*method)()) {
        Remove(fixedUpdateEvent, KeyOf(object, method));
    }
    template <class C>
    void AddLateUpdateListener(C* object, void (C::*method)()) {
        Add(lateUpdateEvent, KeyOf(object, method), [object, method] { (object->*method)(); });
    }
    template <class C>
    void RemoveLateUpdateListener(C* object, void (C::*method)()) {
        Remove(lateUpdateEvent, KeyOf(object, method));
    }

    // A free callback; the returned key removes it again.
    ListenerKey AddUpdateListener(std::function<void()> fn) { return AddFree(updateEvent, std::move(fn)); }
    void RemoveUpdateListener(const ListenerKey& key) { Remove(updateEvent, key); }
    ListenerKey AddFixedUpdateListener(std::function<void()> fn) {
        return AddFree(fixedUpdateEvent, std::move(fn));
    }
    void RemoveFixedUpdateListener(const ListenerKey& key) { Remove(fixedUpdateEvent, key); }
    ListenerKey AddLateUpdateListener(std::function<void()> fn) {
        return AddFree(lateUpdateEvent, std::move(fn));
    }
    void RemoveLateUpdateListener(const ListenerKey& key) { Remove(lateUpdateEvent, key); }

    void Update() override { Invoke(updateEvent); }
    void FixedUpdate() override { Invoke(fixedUpdateEvent); }
    void LateUpdate() override { Invoke(lateUpdateEvent); }

  private:
    struct Listener {
        ListenerKey key;
        std::function<void()> call;
    };
    using Event = std::vector<Listener>;

    template <class C>
    static ListenerKey KeyOf(C* object, void (C::*method)()) {
        using Method = void (C::*)();
        static_assert(sizeof(Method) <= 2 * sizeof(void*));
        ListenerKey key;
        key.object = object;
        std::memcpy(key.method.data(), &method, sizeof(Method));
        return key;
    }

    static void Add(Event& event, ListenerKey key, std::function<void()> call);
    ListenerKey AddFree(Event& event, std::function<void()> call);
    // Takes off the last-added occurrence.
    static void Remove(Event& event, const ListenerKey& key);
    // Runs the list as it stood when the call began: a listener removed meanwhile still runs
    // this time, one added runs from the next call.
    static void Invoke(const Event& event);

    Event updateEvent;
    Event fixedUpdateEvent;
    Event lateUpdateEvent;
    uint64_t nextId_ = 0;
};
