#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/template/FieldValue.h"

namespace engine {

struct ComponentType;
class SceneObject;

// The rectangle values a template writes; what it leaves out keeps the engine's defaults (or,
// on a nested template, the nested template's values).
struct TemplateRect {
    std::optional<Vector2> anchorMin;
    std::optional<Vector2> anchorMax;
    std::optional<Vector2> pivot;
    std::optional<Vector2> anchoredPosition;
    std::optional<Vector2> sizeDelta;
    std::optional<Vector3> localScale;
};

struct TemplateField {
    const FieldSpec* spec = nullptr;  // owned by the component type
    FieldValue value;
};

struct TemplateComponent {
    std::shared_ptr<const ComponentType> type;
    bool enabled = true;
    std::vector<TemplateField> fields;  // in the type's declared order
    std::string pointer;
};

// A change a nested template's user makes inside it: the object at `path` (relative to the
// nested root, "" for the root) gets another active flag, rectangle values or field values.
struct TemplateOverride {
    std::string path;
    std::optional<bool> active;
    TemplateRect rect;
    std::shared_ptr<const ComponentType> type;  // null: no field values
    std::vector<TemplateField> fields;
    std::string pointer;
};

// One object of a template, or a nested template standing in for one.
struct TemplateNode {
    std::string name;  // empty on a nested template that keeps its own root's name
    std::optional<bool> active;
    TemplateRect rect;
    std::vector<TemplateComponent> components;
    std::vector<std::unique_ptr<TemplateNode>> children;
    std::shared_ptr<const Template> nested;
    std::vector<TemplateOverride> overrides;
    std::string pointer;

    bool activeOrDefault() const { return active.value_or(true); }
};

// Where a template's text comes from. Fills `text`, or returns false; `origin` names the file
// (or bundle entry) either way, for messages.
using TemplateSource = std::function<bool(std::string_view name, std::string& text, std::string& origin)>;

// An object tree read from a JSON file: one root object, or several ("roots") for a scene.
// The format is described in docs/templates.md.
class Template {
  public:
    // The template named e.g. "UI/ButtonBase" (Resources/UI/ButtonBase.json by default), parsed
    // once and cached. Null, with the reasons logged, when it is missing or malformed.
    static std::shared_ptr<const Template> Load(std::string_view name);
    // Parses text without the cache; nested templates still come through Load.
    static std::shared_ptr<const Template> Parse(std::string name, std::string_view text, std::string origin);

    const std::string& name() const { return name_; }
    // The file it came from.
    const std::string& origin() const { return origin_; }
    const std::vector<std::unique_ptr<TemplateNode>>& roots() const { return roots_; }
    const TemplateNode& root() const { return *roots_.front(); }

    Template(std::string name, std::string origin) : name_(std::move(name)), origin_(std::move(origin)) {}

  private:
    friend class TemplateParser;
    std::string name_;
    std::string origin_;
    std::vector<std::unique_ptr<TemplateNode>> roots_;
};

// The templates loaded so far, and where Load reads them from.
class TemplateCache {
  public:
    // Null restores the default: Paths::Resources()/<name>.json.
    static void SetSource(TemplateSource source);
    static void Clear();
    static bool Contains(std::string_view name);
};

// Creates the template's objects under `parent` (null: as roots of the active scene), with
// their rectangles as written (local layout), fields set before any Awake, then activated as
// the template says. Returns the (first) root, or null for a null template.
SceneObject* Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
SceneObject* Instantiate(const std::shared_ptr<const Template>& tmpl, SceneObject* parent = nullptr);
// Every root, for a scene template.
std::vector<SceneObject*> InstantiateRoots(const Template& tmpl, SceneObject* parent = nullptr);
// Load + Instantiate; null when the template cannot be loaded.
SceneObject* InstantiateTemplate(std::string_view name, SceneObject* parent = nullptr);

}  // namespace engine
