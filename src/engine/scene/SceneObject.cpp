/*
 * Keeps the tree of scene objects and runs the lifecycle hooks of their components as objects are
 * made, moved, switched and destroyed. An object is owned by one unique_ptr, in its parent's
 * children_ or its scene's roots_, and moving it hands that pointer from list to list. Changes of
 * the effective active state go through PropagateActivation. The flags awoken_, enableCalled_ and
 * destroyed_ on a component record which hooks have run, so a hook that changes the tree again
 * does not repeat them. DestroyImmediate runs the teardown hooks of the subtree before it frees
 * it.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
#include "engine/ui/UIRect.h"

namespace engine {

SceneObject::SceneObject(std::string objectName)
    : name(std::move(objectName)), rect_(std::make_unique<UIRect>(this)) {}

SceneObject::~SceneObject() {
    // Children first, then this object's components, so a component never outlives its object.
    children_.clear();
    // rect_ is a member and goes after this body, so the rectangle still exists while the
    // components are destroyed.
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    // make_unique cannot reach the private constructor, hence the plain new.
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject* raw = owned.get();
    NoteShownChange();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        Runtime::Get().activeScene().Adopt(std::move(owned));
    }
    return raw;
}

int SceneObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The index is the final position, counted after removal. In A B C D, moving A to 2 first leaves B
// C D, then gives B C A D.
void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int current = GetSiblingIndex();
    if (current < 0) return;
    // The object was found, so the list has at least one entry and the upper bound cannot drop
    // below 0.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[current]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(owned));
}

void SceneObject::SetAsLastSibling() {
    // Far beyond a real list size, so the clamp turns it into the last index: 3 in a list of four.
    SetSiblingIndex(1 << 30);
}
void SceneObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// An object counts as its own ancestor, which lets SetParent refuse both itself and its
// descendants with one test. A null ancestor gives false.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* newParent) {
    if (newParent == parent_ || (newParent && newParent->IsChildOf(this))) return;
    NoteShownChange();
    // Must be read before parent_ changes, because the answer depends on the chain of parents.
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<SceneObject> owned;
    if (parent_) {
        auto& list = parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
        owned = std::move(*it);
        list.erase(it);
    } else {
        owned = scene_->Detach(this);
    }
    if (newParent) {
        parent_ = newParent;
        // Descendants store their own scene_, so the whole subtree has to follow the new parent's
        // scene.
        std::vector<SceneObject*> stack{this};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->scene_ = newParent->scene_;
            for (const auto& c : o->children_) stack.push_back(c.get());
        }
        newParent->children_.push_back(std::move(owned));
    } else {
        Runtime::Get().activeScene().Adopt(std::move(owned));
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* o = parent_; o; o = o->parent_) path = o->name + "/" + path;
    return path;
}

// Takes the first live match at each step and does not go back: if two children are named "a" and
// just the second holds "b", "a/b" gives null. An empty path gives this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_) {
            if (c->name == part && !c->destroyPending()) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::FindDescendant(std::string_view target) const {
    for (const auto& c : children_) {
        if (c->name == target && !c->destroyPending()) return c.get();
        if (SceneObject* deeper = c->FindDescendant(target)) return deeper;
    }
    return nullptr;
}

// False from fn passes up through the recursion and ends the whole walk. Skipping an inactive
// branch returns true, since that is not a stop.
bool SceneObject::VisitComponents(bool includeInactive, const std::function<bool(Component*)>& fn) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyPending() && !fn(c)) return false;
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        const SceneObject* child = children_[i].get();
        if (!includeInactive && !child->activeSelf_) continue;
        if (!child->VisitComponents(includeInactive, fn)) return false;
    }
    return true;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// Under an inactive ancestor just the flag changes: the effective state is false before and after,
// so no hooks run.
void SceneObject::SetActive(bool value) {
    if (value == activeSelf_) return;
    NoteShownChange();
    const bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

void SceneObject::PropagateActivation(bool nowActive) {
    Runtime& rt = Runtime::Get();
    // Index loops: a hook may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (nowActive) {
            // Awake runs once, the first time the component's object is active.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Tested after Awake, which may have disabled the component, enabled it by another
            // route or switched the object off.
            if (c->enabled_ && !c->enableCalled_ && activeInHierarchy()) {
                c->enableCalled_ = true;
                c->OnEnable();
                if (!c->started_) rt.QueueStart(c);
            }
        } else if (c->enableCalled_) {
            c->enableCalled_ = false;
            rt.routines().StopAllFor(c);
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        SceneObject* child = children_[i].get();
        // A hook may have flipped this object's state during the walk; children then must not get
        // the outdated one.
        if (child->activeSelf_ && activeInHierarchy() == nowActive) child->PropagateActivation(nowActive);
    }
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    Runtime& rt = Runtime::Get();
    rt.Register(c);
    // On an inactive object Awake waits until PropagateActivation reaches the component.
    if (activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && !c->destroyed_ && !c->enableCalled_ && activeInHierarchy()) {
            c->enableCalled_ = true;
            c->OnEnable();
            rt.QueueStart(c);
        }
    }
    return c;
}

// Handles an object's components before its children and frees nothing itself. OnDisable runs just
// where OnEnable did, and OnDestroy just where Awake did.
void SceneObject::RunTeardownHooks(SceneObject* o) {
    Runtime& rt = Runtime::Get();
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        rt.routines().StopAllFor(c);
        if (c->destroyed_) continue;
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        // Set before OnDestroy, so a nested teardown started from that hook passes over this
        // component.
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
    }
    for (size_t i = 0; i < o->children().size(); ++i) RunTeardownHooks(o->children()[i].get());
}

void Destroy(Object* object) {
    if (!object) return;
    Runtime::Get().QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        // Taken before the hooks run, so the check after them need not touch an object that may be
        // gone.
        auto token = o->lifeToken();
        o->destroyPending_ = true;
        SceneObject::RunTeardownHooks(o);
        if (!token->alive) return;  // a hook already took it away
        std::unique_ptr<SceneObject> owned;
        if (SceneObject* p = o->parent_) {
            auto& list = p->children_;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == o; });
            if (it != list.end()) {
                // Moved out before the erase, so the object has left its parent's list by the time
                // its destructor runs.
                owned = std::move(*it);
                list.erase(it);
            }
        } else if (o->scene_) {
            owned = o->scene_->Detach(o);
        }
        return;  // `owned` frees the object, its children and components here
    }
    // A single component gets the same steps as in RunTeardownHooks, then leaves its owner's list
    // and is freed at the end of the block.
    if (auto* c = dynamic_cast<Component*>(object)) {
        SceneObject* owner = c->gameObject();
        c->destroyPending_ = true;
        Runtime::Get().routines().StopAllFor(c);
        if (!c->destroyed_) {
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
        auto& list = owner->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            auto owned = std::move(*it);
            list.erase(it);
        }
    }
}

}  // namespace engine
