/*
 * Turns a parsed template into live scene objects. Builder first creates the objects, nested
 * templates included, and queues their component fields; Run then applies the queue in order and
 * finally activates the roots. Each field carries the scope of the file that wrote it, so its
 * paths and error messages refer to that file. The public functions differ in how they get the
 * template and whether they return every surviving root or just the first.
 */
#include <deque>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/SpriteRefs.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateParser.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {

// The objects one template file made, for its absolute references ("/Root/child").
struct Scope {
    const Template* file = nullptr;
    std::vector<std::pair<std::string, SceneObject*>> roots;  // name as written, object

    // Marks where ".." has to stop, so that a path cannot climb out of its file into the parent it
    // was instantiated under.
    bool IsRoot(const SceneObject* object) const {
        for (const auto& [name, root] : roots)
            if (root == object) return true;
        return false;
    }
};

// A field waiting to be set. It points into the template and into Builder's scopes, so both must
// outlive the queue; the component is a Ref because an earlier setter may destroy it.
struct PendingField {
    Ref<Component> component;
    const ComponentType* type = nullptr;
    const TemplateField* field = nullptr;
    SceneObject* object = nullptr;
    const Scope* scope = nullptr;
};

// The outermost explicit setting wins: a node without one takes that of the nested template's
// root, and with none at any level the result is true.
bool EffectiveActive(const TemplateNode& node) {
    if (node.active) return *node.active;
    return node.nested ? EffectiveActive(node.nested->root()) : true;
}

// Unset values leave the rect as it is, so a nested template's layout survives except where the
// outer node or an override states its own.
void ApplyRect(const TemplateRect& values, UIRect& rect) {
    if (values.anchorMin) rect.anchorMin = *values.anchorMin;
    if (values.anchorMax) rect.anchorMax = *values.anchorMax;
    if (values.pivot) rect.pivot = *values.pivot;
    if (values.anchoredPosition) rect.anchoredPosition = *values.anchoredPosition;
    if (values.sizeDelta) rect.sizeDelta = *values.sizeDelta;
    if (values.localScale) rect.localScale = *values.localScale;
}

// Builds the whole tree switched off, sets every field once all objects exist (so references
// find their targets), then switches the roots on: Awake sees the fields.
class Builder final : public FieldContext {
  public:
    std::vector<SceneObject*> Run(const Template& tmpl, SceneObject* parent) {
        Scope& scope = NewScope(tmpl);
        std::vector<Ref<SceneObject>> roots;
        for (const auto& node : tmpl.roots()) roots.emplace_back(Build(*node, parent, scope, true, true));
        // Queue order matters: a nested template's fields come before the overrides on them, so if
        // the template gives 1 and the override 2, both are applied and 2 remains.
        for (const PendingField& pending : pending_) {
            Component* component = pending.component.get();
            if (!component) continue;
            current_ = &pending;
            // apply expects a pointer to the registered type, not to Component, hence the cast.
            pending.field->spec->apply(pending.type->cast(component), pending.field->value, *this);
        }
        current_ = nullptr;
        std::vector<SceneObject*> result;
        for (size_t i = 0; i < roots.size(); ++i) {
            SceneObject* root = roots[i].get();
            if (!root) continue;  // a field setter took it away
            // The roots were built in the order of tmpl.roots(), so the index matches. An inactive
            // root is still returned.
            if (EffectiveActive(*tmpl.roots()[i])) root->SetActive(true);
            // Checked again because activation runs Awake, which may destroy the root.
            if (roots[i]) result.push_back(root);
        }
        return result;
    }

    // Relative paths start at the object holding the component, absolute ones at a root of the
    // field's own file. "/Root/child" splits into the root "Root" and the rest "child"; "/Root"
    // leaves an empty rest and yields the root itself. An empty path means the starting object.
    SceneObject* ResolveObject(const FieldValue& value) override {
        if (value.null) return nullptr;
        std::string_view path = value.text;
        SceneObject* object = current_->object;
        const Scope& scope = *current_->scope;
        if (path.starts_with('/')) {
            path.remove_prefix(1);
            const size_t slash = path.find('/');
            const std::string_view rootName = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            object = nullptr;
            for (const auto& [name, root] : scope.roots)
                if (name == rootName) object = root;
        }
        while (object && !path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            // Skips empty parts and ".", so "a//b" and "a/./b" both mean "a/b".
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                object = scope.IsRoot(object) ? nullptr : object->parent();
                continue;
            }
            object = object->FindChild(part);
        }
        if (!object) Fail(value, "no object at '" + value.text + "' from '" + current_->object->name + "'");
        return object;
    }

    std::shared_ptr<const Sprite> ResolveSprite(const FieldValue& value) override {
        if (value.null) return nullptr;
        auto sprite = TemplateSprites::Resolve(SpriteRef{value.atlas, value.text});
        if (!sprite)
            Fail(value, "cannot find sprite '" +
                            (value.atlas.empty() ? value.text : value.atlas + ":" + value.text) + "'");
        return sprite;
    }

    void Fail(const FieldValue& value, const std::string& message) override {
        // Reads current_, so this and the resolvers' error paths work only while Run is applying a
        // field.
        Log::Error("[Template] {0} at {1}: {2}", current_->scope->file->origin(), value.pointer, message);
    }

  private:
    Scope& NewScope(const Template& file) {
        scopes_.emplace_back();
        scopes_.back().file = &file;
        return scopes_.back();
    }

    // scopeRoot marks a root of the file being built; topLevel marks a root of the whole
    // instantiation, and is handed down only through nested roots, not to children.
    SceneObject* Build(const TemplateNode& node, SceneObject* parent, Scope& scope, bool scopeRoot,
                       bool topLevel = false) {
        SceneObject* object = nullptr;
        if (node.nested) {
            // The nested file gets its own scope, so its absolute paths find its own roots,
            // whatever the outer file calls them.
            Scope& inner = NewScope(*node.nested);
            object = Build(node.nested->root(), parent, inner, true, topLevel);
            if (!node.name.empty()) object->name = node.name;
            // A top-level object has to stay off here; Run works out its final state with
            // EffectiveActive.
            if (node.active && !topLevel) object->SetActive(*node.active);
        } else {
            object = SceneObject::Create(node.name, parent);
            // A top-level object waits switched off until its fields are set.
            object->SetActive(topLevel ? false : node.activeOrDefault());
        }
        // A nested root that is also a root of the outer file is listed in both scopes, under the
        // name each file uses.
        if (scopeRoot) scope.roots.emplace_back(TemplateNodeName(node), object);
        ApplyRect(node.rect, object->rect());

        for (const TemplateComponent& c : node.components) {
            Component* component = c.type->add(object);
            if (!c.enabled) component->SetEnabled(false);
            for (const TemplateField& field : c.fields)
                pending_.push_back({component, c.type.get(), &field, object, &scope});
        }
        for (const auto& child : node.children) Build(*child, object, scope, false);
        // Comes after the children, so an override can address anything below this node. Its
        // fields queue behind those already added.
        for (const TemplateOverride& change : node.overrides) ApplyOverride(change, object, scope);
        return object;
    }

    void ApplyOverride(const TemplateOverride& change, SceneObject* nestedRoot, Scope& scope) {
        // An empty path means the nested root itself.
        SceneObject* target = change.path.empty() ? nestedRoot : nestedRoot->FindChild(change.path);
        Component* component = target && change.type ? change.type->find(target) : nullptr;
        // Without a type the override concerns only the active state and rect, so a missing
        // component is an error only when a type is named.
        if (!target || (change.type && !component)) {
            Log::Error("[Template] {0} at {1}: nothing to override at '{2}'", scope.file->origin(),
                       change.pointer, change.path);
            return;
        }
        if (change.active) target->SetActive(*change.active);
        ApplyRect(change.rect, target->rect());
        // The scope is that of the file holding the override, so an absolute path here names the
        // outer file's roots, while a relative one starts at the target.
        for (const TemplateField& field : change.fields)
            pending_.push_back({component, change.type.get(), &field, target, &scope});
    }

    // A deque, because build steps and queued fields hold references to scopes while more are
    // appended; a vector would move them when it grows.
    std::deque<Scope> scopes_;
    std::vector<PendingField> pending_;
    const PendingField* current_ = nullptr;
};

}  // namespace

std::vector<SceneObject*> InstantiateRoots(const Template& tmpl, SceneObject* parent) {
    return Builder().Run(tmpl, parent);
}

// Returns the first surviving root; further roots stay in the scene, though the caller gets no
// pointer to them.
SceneObject* Instantiate(const Template& tmpl, SceneObject* parent) {
    auto roots = InstantiateRoots(tmpl, parent);
    return roots.empty() ? nullptr : roots.front();
}

SceneObject* Instantiate(const std::shared_ptr<const Template>& tmpl, SceneObject* parent) {
    if (!tmpl) {
        Log::Error("[Template] Instantiate was given no template");
        return nullptr;
    }
    return Instantiate(*tmpl, parent);
}

SceneObject* InstantiateTemplate(std::string_view name, SceneObject* parent) {
    // The local shared_ptr keeps the template alive while the queued fields point into it.
    auto tmpl = Template::Load(name);
    return tmpl ? Instantiate(*tmpl, parent) : nullptr;
}

}  // namespace engine
