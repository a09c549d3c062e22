#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/BaseManager.h"
#include "core/E_EventType.h"
#include "engine/scene/Object.h"

// Identity of one listener so that it can be removed with the same callback it was added with:
// an object and its member function, or the number AddEventListener gave a free callback.
struct ListenerKey {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    uint64_t id = 0;
    bool operator==(const ListenerKey&) const = default;
};

// Whether a listener's object still exists: a scene object or component that is destroyed
// without removing its listeners is never called again. Other listeners always count as alive.
struct ListenerLife {
    std::shared_ptr<const engine::LifeToken> token;
    bool alive() const { return !token || token->alive; }
};

// Listeners of one event; the event's argument kind (none, or one T) is fixed by the first
// listener and kept until the entry is forgotten with Claer or Clear.
struct EventInfoBase {
    virtual ~EventInfoBase() = default;
    virtual std::type_index ArgumentKind() const = 0;
};

template <class T>
struct EventInfo final : EventInfoBase {
    struct Listener {
        ListenerKey key;
        ListenerLife life;
        std::function<void(T)> call;
    };
    std::vector<Listener> actions;
    std::type_index ArgumentKind() const override { return typeid(T); }
};

template <>
struct EventInfo<void> final : EventInfoBase {
    struct Listener {
        ListenerKey key;
        ListenerLife life;
        std::function<void()> call;
    };
    std::vector<Listener> actions;
    std::type_index ArgumentKind() const override { return typeid(void); }
};

// Thrown when an event is used with another argument kind than the one it was set up with.
class EventKindError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Registry from event kind to its listeners. Listeners run synchronously, in the order they
// were added, inside the call that fires the event. A firing runs the list as it was when the
// firing began: a listener removed meanwhile still runs this time, one added runs next time.
class EventCenter : public BaseManager<EventCenter> {
  public:
    template <class C>
    void AddEventListener(E_EventType eventName, C* object, void (C::*method)()) {
        Add<void>(eventName, KeyOf(object, method), LifeOf(object),
                  [object, method] { (object->*method)(); });
    }
    template <class T, class C>
    void AddEventListener(E_EventType eventName, C* object, void (C::*method)(T)) {
        Add<T>(eventName, KeyOf(object, method), LifeOf(object),
               [object, method](T value) { (object->*method)(value); });
    }
    // Free callbacks: the returned key removes it again.
    ListenerKey AddEventListener(E_EventType eventName, std::function<void()> func);
    template <class T>
    ListenerKey AddEventListener(E_EventType eventName, std::function<void(T)> func) {
        ListenerKey key{nullptr, {}, ++nextId_};
        Add<T>(eventName, key, {}, std::move(func));
        return key;
    }

    template <class C>
    void RemoveEventListener(E_EventType eventName, C* object, void (C::*method)()) {
        Remove<void>(eventName, KeyOf(object, method));
    }
    template <class T, class C>
    void RemoveEventListener(E_EventType eventName, C* object, void (C::*method)(T)) {
        Remove<T>(eventName, KeyOf(object, method));
    }
    void RemoveEventListener(E_EventType eventName, const ListenerKey& key) { Remove<void>(eventName, key); }
    template <class T>
    void RemoveEventListener(E_EventType eventName, const ListenerKey& key) {
        Remove<T>(eventName, key);
    }

    void EventTrigger(E_EventType eventName);
    template <class T>
    void EventTrigger(E_EventType eventName, T info) {
        auto* entry = Find<T>(eventName);
        if (!entry || entry->actions.empty()) return;
        const auto snapshot = entry->actions;
        for (const auto& listener : snapshot)
            if (listener.life.alive()) listener.call(info);
    }

    void Clear() { eventDic.clear(); }
    // Forgets one event with all its listeners (the name is the framework's own).
    void Claer(E_EventType eventName) { eventDic.erase(eventName); }

  private:
    friend class BaseManager<EventCenter>;
    EventCenter() = default;

    template <class C, class M>
    static ListenerKey KeyOf(C* object, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*));
        ListenerKey key;
        key.object = object;
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }

    template <class C>
    static ListenerLife LifeOf(C* object) {
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            return {object->lifeToken()};
        } else {
            return {};
        }
    }

    // Listeners whose object is gone, so that one made later at the same address is not taken
    // for them.
    template <class Info>
    static void ForgetTheDead(Info& entry) {
        std::erase_if(entry.actions, [](const auto& listener) { return !listener.life.alive(); });
    }

    // The entry for an event with argument kind T; null when there is none; throws on a kind clash.
    template <class T>
    EventInfo<T>* Find(E_EventType eventName) {
        auto it = eventDic.find(eventName);
        if (it == eventDic.end()) return nullptr;
        auto* typed = dynamic_cast<EventInfo<T>*>(it->second.get());
        if (!typed) {
            throw EventKindError("event " + std::to_string(static_cast<int>(eventName)) +
                                 " carries another argument kind than " + typeid(T).name());
        }
        return typed;
    }

    template <class T, class F>
    void Add(E_EventType eventName, ListenerKey key, ListenerLife life, F func) {
        auto* entry = Find<T>(eventName);
        if (!entry) {
            auto made = std::make_unique<EventInfo<T>>();
            entry = made.get();
            eventDic.emplace(eventName, std::move(made));
        }
        ForgetTheDead(*entry);
        entry->actions.push_back({key, std::move(life), std::move(func)});
    }

    template <class T>
    void Remove(E_EventType eventName, const ListenerKey& key) {
        auto* entry = Find<T>(eventName);
        if (!entry) return;
        ForgetTheDead(*entry);
        auto& list = entry->actions;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->key == key) {
                list.erase(std::next(it).base());
                return;
            }
        }
    }

    std::map<E_EventType, std::unique_ptr<EventInfoBase>> eventDic;
    uint64_t nextId_ = 0;
};
