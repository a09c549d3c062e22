#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Component;
class Scene;
class UIRect;
void DestroyImmediate(Object* object);

// A node of the scene tree: a name, an active flag, a rectangle, children and components.
// Objects are owned by their parent (or by their scene when they are a root).
class SceneObject : public Object {
  public:
    ~SceneObject() override;

    // Makes a new object under `parent`, or as a root of the active scene when parent is null.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);

    std::string name;

    UIRect& rect() const { return *rect_; }
    Scene* scene() const { return scene_; }
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* GetChild(size_t index) const { return children_.at(index).get(); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Moves this object under another parent (null: a root of its scene). Keeps its local layout.
    void SetParent(SceneObject* newParent);
    bool IsChildOf(const SceneObject* ancestor) const;
    // The path from the scene root, names joined by '/'.
    std::string Path() const;

    // Finds a descendant by name, or by a relative path "a/b/c" of child names.
    SceneObject* FindChild(std::string_view path) const;
    // Depth-first search for a descendant with this name, at any depth.
    SceneObject* FindDescendant(std::string_view name) const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    // Counts the changes to what the scene can show: objects made, moved to another parent or
    // switched on or off, components switched on or off. Drawing looks ahead when it moves.
    static uint64_t ShownChanges() { return shownChanges_; }
    static void NoteShownChange() { ++shownChanges_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    static inline uint64_t shownChanges_ = 0;
    friend class Scene;
    friend class Runtime;
    friend void DestroyImmediate(Object* object);

    static void RunTeardownHooks(SceneObject* object);
    explicit SceneObject(std::string objectName);
    Component* AttachComponent(std::unique_ptr<Component> component);
    void PropagateActivation(bool nowActive);
    // Depth-first over live components of this object and its descendants; stops when fn
    // returns false. Returns false when stopped.
    bool VisitComponents(bool includeInactive, const std::function<bool(Component*)>& fn) const;

    std::unique_ptr<UIRect> rect_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
};

// Asks for an object or component to be destroyed at the end of the current frame.
void Destroy(Object* object);
// Destroys at once, running OnDisable/OnDestroy now. For teardown and tools.
void DestroyImmediate(Object* object);

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyPending()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) found.push_back(t);
    return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitComponents(includeInactive, [&](Component* c) {
        found = dynamic_cast<T*>(c);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitComponents(includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
        return true;
    });
    return found;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
