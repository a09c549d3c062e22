/*
 * Turns the JSON text of a template into a tree of TemplateNode objects, checked against the
 * registered component types. Parse reads the document and hands each root to ParseNode, which
 * recurses through children and passes rectangles, components and overrides to their own methods;
 * field values end up in ParseValue, which recurses for lists and structs. Nested templates are
 * loaded on the way, so that overrides can be checked against the real nested tree. Problems found
 * in the document are counted by Error while parsing goes on, so one run can report several; a
 * single one makes Parse return null.
 */
#include "engine/template/TemplateParser.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/data/JsonText.h"
#include "engine/log/Log.h"
#include "engine/template/ComponentRegistry.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Escapes a key for use in a JSON Pointer, where '/' separates tokens: "a/b" becomes "a~1b" and
// "a~b" becomes "a~0b". Working character by character keeps the '~' of a fresh "~1" from being
// escaped again.
std::string EscapePointerToken(std::string_view token) {
    std::string escaped;
    for (char c : token) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

// The empty pointer is the document itself, so Child("", "rect") gives "/rect", and an index
// appended to "/children" gives "/children/2".
std::string Child(const std::string& pointer, std::string_view key) {
    return pointer + "/" + EscapePointerToken(key);
}
std::string Child(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string Shown(const Json& j) {
    std::string text = j.dump();
    // Keeps messages short: a dump of 50 bytes is cut to its first 37 plus "...", 40 in all, while
    // one of exactly 40 stays whole.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string Got(const Json& j) {
    return std::string(", got ") + j.type_name() + " " + Shown(j);
}

// The wording that follows "expected" in a message about a value of the wrong type. It has to
// match what ParseValue accepts, so change the two together.
const char* Expected(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vector2:
            return "[x, y]";
        case FieldKind::Vector3:
            return "[x, y, z]";
        case FieldKind::Color:
            return "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1";
        case FieldKind::Enum:
            return "an enum name or number";
        case FieldKind::Sprite:
            return "a sprite name or {\"atlas\": ..., \"sprite\": ...}";
        case FieldKind::Object:
            return "a path to an object of this template";
        case FieldKind::Component:
            return "a path to an object of this template";
        case FieldKind::Template:
            return "a template name";
        case FieldKind::List:
            return "an array";
        case FieldKind::Struct:
            return "an object";
    }
    return "a value";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts "#RRGGBB" and "#RRGGBBAA", in either letter case. Each pair of digits becomes a channel
// in 0..1: "#FF8000" gives 255/255 = 1, 128/255 = about 0.5 and 0, and alpha keeps its starting
// value of 1. On failure `out` is left untouched.
bool ParseHexColor(std::string_view text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // Runs three times for 7 characters and four times for 9; the length check above is what keeps
    // both digit reads inside the text.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool KnownKey(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string LastSegment(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Looks at the node's own components first, then follows the nested template's root, since a node
// standing in for a nested template also has that root's components. Types are compared by name.
bool HasComponentType(const TemplateNode& node, const ComponentType& type) {
    for (const auto& c : node.components)
        if (c.type->name == type.name) return true;
    return node.nested && HasComponentType(node.nested->root(), type);
}

}  // namespace

// A nested template without a name of its own goes by its root's name, which may in turn come from
// a template nested there.
const std::string& TemplateNodeName(const TemplateNode& node) {
    if (node.name.empty() && node.nested) return TemplateNodeName(node.nested->root());
    return node.name;
}

// Walks a '/'-separated path one child name at a time, starting below `from`; the empty path gives
// `from` itself. "Panel/Icon" finds the child Panel, then Icon among Panel's children. When
// siblings share a name the first one wins, and a missing step gives null.
const TemplateNode* FindTemplateNode(const TemplateNode& from, std::string_view path) {
    const TemplateNode* current = &from;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // Without a slash left, `slash` is npos and substr takes the whole remainder, so the last
        // segment needs no special case.
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const TemplateNode* next = nullptr;
        // A nested template's own children come first, then those its user adds.
        if (current->nested)
            for (const auto& c : current->nested->root().children)
                if (!next && TemplateNodeName(*c) == part) next = c.get();
        for (const auto& c : current->children)
            if (!next && TemplateNodeName(*c) == part) next = c.get();
        if (!next) return nullptr;
        current = next;
    }
    return current;
}

TemplateParser::TemplateParser(std::string name, std::string origin)
    : name_(std::move(name)), origin_(std::move(origin)) {}

// Logs the problem with its place in the document and counts it. The count is what makes Parse
// fail in the end, so a check that only logged would let a broken template through. The empty
// pointer is shown as "/".
void TemplateParser::Error(const std::string& pointer, const std::string& message) {
    ++errors_;
    Log::Error("[Template] {0} at {1}: {2}", origin_, pointer.empty() ? std::string("/") : pointer, message);
}

// Returns the finished template, or null after logging why. Errors are counted across the parser's
// whole life and not reset here, so use a new parser for each text, as Template::Load and
// Template::Parse do.
std::shared_ptr<Template> TemplateParser::Parse(std::string_view text) {
    Json document;
    try {
        JsonReadOptions options;
        options.allowComments = true;
        document = ReadJson(text, options);
    } catch (const JsonTextError& e) {
        if (e.line() == 0)
            Log::Error("[Template] {0}: malformed JSON: {1}", origin_, e.reason());
        else
            Log::Error("[Template] {0}:{1}:{2}: malformed JSON: {3}", origin_, e.line(), e.column(),
                       e.reason());
        return nullptr;
    }

    auto result = std::make_shared<Template>(name_, origin_);
    if (!document.is_object()) {
        Error("", "a template is an object" + Got(document));
        return nullptr;
    }
    // A document with "roots" is a scene holding several objects; without it the document itself
    // is the single root object. The two forms do not mix, so other keys beside "roots" are
    // errors.
    if (document.contains("roots")) {
        for (const auto& [key, value] : document.items())
            if (key != "roots") Error(Child("", key), "a scene template has only \"roots\"");
        const Json& roots = document["roots"];
        if (!roots.is_array() || roots.empty()) {
            Error("/roots", "expected a non-empty array of objects" + Got(roots));
        } else {
            for (size_t i = 0; i < roots.size(); ++i)
                if (auto node = ParseNode(roots[i], Child("/roots", i), false))
                    result->roots_.push_back(std::move(node));
        }
    } else if (auto node = ParseNode(document, "", true)) {
        result->roots_.push_back(std::move(node));
    }
    // ParseNode leaves out nodes it cannot build, and fields with bad values are dropped too, so
    // the tree may have gaps by now. Checking the count here keeps such a partial tree from
    // reaching the cache or a caller.
    if (errors_ > 0 || result->roots_.empty()) return nullptr;
    return result;
}

// Builds one node and, through recursion, everything below it. Null means the node could not be
// built and the error is already counted. Lesser problems are reported but still give a node, so
// that the rest of it gets checked in the same run. `isRoot` only decides whether a missing name
// is allowed.
std::unique_ptr<TemplateNode> TemplateParser::ParseNode(const Json& j, const std::string& pointer,
                                                        bool isRoot) {
    if (!j.is_object()) {
        Error(pointer, "expected an object" + Got(j));
        return nullptr;
    }
    auto node = std::make_unique<TemplateNode>();
    node->pointer = pointer;
    for (const auto& [key, value] : j.items()) {
        if (!KnownKey(key, {"name", "active", "rect", "components", "children", "template", "overrides"}))
            Error(Child(pointer, key), "unknown key \"" + key + "\"");
    }

    // Handled before the other keys: the name rule and the overrides below depend on whether there
    // is a nested template.
    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            Error(Child(pointer, "template"), "expected a template name" + Got(*it));
        } else {
            const std::string& nestedName = it->get_ref<const std::string&>();
            // Goes through the shared cache and may start another parser for the nested file. A
            // template that reaches itself this way gets null from Load, which is reported here as
            // a failed load at this node as well.
            node->nested = Template::Load(nestedName);
            if (!node->nested)
                Error(Child(pointer, "template"), "cannot load template '" + nestedName + "'");
            else if (node->nested->roots().size() != 1)
                Error(Child(pointer, "template"), "'" + nestedName + "' is a scene with several roots");
        }
        // A nested template stands in for one object, so it must have exactly one root. The rest
        // of the node is skipped because names and overrides would be read against a root that is
        // not there.
        if (!node->nested || node->nested->roots().size() != 1) return nullptr;
    }

    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            Error(Child(pointer, "name"), "expected a non-empty string" + Got(*it));
        else
            node->name = it->get<std::string>();
    } else if (!node->nested) {
        // A lone root may leave out its name and takes the last part of the template's name:
        // "UI/ButtonBase" gives "ButtonBase". Nested templates never get here, as their empty name
        // means the nested root's name is kept.
        if (isRoot)
            node->name = LastSegment(name_);
        else
            Error(pointer, "an object needs a \"name\"");
    }

    // Left unset when the key is absent, which keeps "not written" apart from an explicit true.
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean())
            Error(Child(pointer, "active"), "expected true or false" + Got(*it));
        else
            node->active = it->get<bool>();
    }
    if (auto it = j.find("rect"); it != j.end()) ParseRect(*it, Child(pointer, "rect"), node->rect);
    if (auto it = j.find("components"); it != j.end())
        ParseComponents(*it, Child(pointer, "components"), *node);
    if (auto it = j.find("children"); it != j.end()) {
        const std::string childrenPointer = Child(pointer, "children");
        if (!it->is_array()) {
            Error(childrenPointer, "expected an array of objects" + Got(*it));
        } else {
            for (size_t i = 0; i < it->size(); ++i)
                if (auto child = ParseNode((*it)[i], Child(childrenPointer, i), false))
                    node->children.push_back(std::move(child));
        }
    }
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!node->nested)
            Error(Child(pointer, "overrides"), "only a nested template (\"template\") takes overrides");
        else
            ParseOverrides(*it, Child(pointer, "overrides"), *node);
    }
    return node;
}

// Reads an array of minCount to maxCount numbers into a Vector3, whichever size the caller wants.
// Parts not written keep their start values, so with defaultZ 1 the array [2, 3] gives (2, 3, 1).
// On failure it reports the error itself and leaves `out` alone, so callers must not report it
// again.
bool TemplateParser::ReadVector(const Json& j, const std::string& pointer, int minCount, int maxCount,
                                Vector3& out, float defaultZ) {
    float values[3] = {0, 0, defaultZ};
    const int count = static_cast<int>(j.is_array() ? j.size() : 0);
    bool ok = j.is_array() && count >= minCount && count <= maxCount;
    // The count was checked against maxCount first, and `ok` stops the loop, so a longer array
    // cannot write past `values`.
    for (int i = 0; ok && i < count; ++i) {
        ok = j[i].is_number();
        if (ok) values[i] = j[i].get<float>();
    }
    if (!ok) {
        Error(pointer,
              std::string("expected ") + (maxCount == 2 ? "[x, y]" : "[x, y] or [x, y, z]") + Got(j));
        return false;
    }
    out = {values[0], values[1], values[2]};
    return true;
}

// Fills in just the values that are present and valid; the others stay unset. It serves nodes and
// overrides alike, and a bad value does not stop the remaining keys from being checked.
void TemplateParser::ParseRect(const Json& j, const std::string& pointer, TemplateRect& rect) {
    if (!j.is_object()) {
        Error(pointer, "expected an object" + Got(j));
        return;
    }
    for (const auto& [key, value] : j.items()) {
        const std::string at = Child(pointer, key);
        Vector3 v;
        if (key == "localScale") {
            // Scale is the one value that may have a third number. It defaults to 1, not 0, so
            // that [2, 2] does not flatten the object along z.
            if (ReadVector(value, at, 2, 3, v, 1)) rect.localScale = v;
            continue;
        }
        // Picks the member to fill by key, so the five two-number values share one read. A null
        // slot means the key is not known.
        std::optional<Vector2>* slot = key == "anchorMin"          ? &rect.anchorMin
                                       : key == "anchorMax"        ? &rect.anchorMax
                                       : key == "pivot"            ? &rect.pivot
                                       : key == "anchoredPosition" ? &rect.anchoredPosition
                                       : key == "sizeDelta"        ? &rect.sizeDelta
                                                                   : nullptr;
        if (!slot) {
            Error(at, "unknown rect value \"" + key + "\"");
            continue;
        }
        if (ReadVector(value, at, 2, 2, v, 0)) *slot = v.xy();
    }
}

// Shared by components and overrides, which both name their type under "type". Null is returned
// only after an error has been reported, so callers just skip the entry.
std::shared_ptr<const ComponentType> TemplateParser::ParseType(const Json& j, const std::string& pointer) {
    auto it = j.find("type");
    if (it == j.end() || !it->is_string()) {
        Error(Child(pointer, "type"),
              it == j.end() ? "a component needs a \"type\"" : "expected a type name" + Got(*it));
        return nullptr;
    }
    auto type = ComponentRegistry::Find(it->get_ref<const std::string&>());
    if (!type) Error(Child(pointer, "type"), "unknown component type '" + it->get<std::string>() + "'");
    return type;
}

// Appends the valid entries to the node in the order they are written. A faulty entry is reported
// and skipped, and the loop goes on to the next one.
void TemplateParser::ParseComponents(const Json& j, const std::string& pointer, TemplateNode& node) {
    if (!j.is_array()) {
        Error(pointer, "expected an array of components" + Got(j));
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& entry = j[i];
        const std::string at = Child(pointer, i);
        if (!entry.is_object()) {
            Error(at, "expected an object" + Got(entry));
            continue;
        }
        for (const auto& [key, value] : entry.items())
            if (!KnownKey(key, {"type", "enabled", "fields"}))
                Error(Child(at, key), "unknown key \"" + key + "\"");
        TemplateComponent component;
        component.pointer = at;
        component.type = ParseType(entry, at);
        if (auto it = entry.find("enabled"); it != entry.end()) {
            if (it->is_boolean())
                component.enabled = it->get<bool>();
            else
                Error(Child(at, "enabled"), "expected true or false" + Got(*it));
        }
        // Comes after the "enabled" check so that both mistakes in an entry are reported. Fields
        // cannot be read without the type, because it says which names and kinds exist.
        if (!component.type) continue;
        if (auto it = entry.find("fields"); it != entry.end())
            ParseFields(*component.type, *it, Child(at, "fields"), component.fields);
        node.components.push_back(std::move(component));
    }
}

// Reads the changes made inside the nested template and checks each against its tree, so a wrong
// path or component shows up at load time, not when objects are created. The nested template
// itself is shared and stays as it is; the changes are kept on this node. The caller must have set
// node.nested to a template with one root.
void TemplateParser::ParseOverrides(const Json& j, const std::string& pointer, TemplateNode& node) {
    if (!j.is_array()) {
        Error(pointer, "expected an array of overrides" + Got(j));
        return;
    }
    const TemplateNode& nestedRoot = node.nested->root();
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& entry = j[i];
        const std::string at = Child(pointer, i);
        if (!entry.is_object()) {
            Error(at, "expected an object" + Got(entry));
            continue;
        }
        for (const auto& [key, value] : entry.items())
            if (!KnownKey(key, {"path", "active", "rect", "type", "fields"}))
                Error(Child(at, key), "unknown key \"" + key + "\"");
        TemplateOverride change;
        change.pointer = at;
        if (auto it = entry.find("path"); it != entry.end()) {
            if (it->is_string())
                change.path = it->get<std::string>();
            else
                Error(Child(at, "path"), "expected a path" + Got(*it));
        }
        // With no "path", the empty string selects the nested root. A "path" that is not a string
        // lands there too, but its error is already counted, so the remaining checks merely look
        // for further mistakes.
        const TemplateNode* target = FindTemplateNode(nestedRoot, change.path);
        if (!target) {
            Error(Child(at, "path"), "'" + node.nested->name() + "' has no object at '" + change.path + "'");
            continue;
        }
        if (auto it = entry.find("active"); it != entry.end()) {
            // The nested root's active flag is written on the node that stands in for it, so there
            // is a single place to set it. An override may change only objects below the root.
            if (change.path.empty())
                Error(Child(at, "active"), "switch the nested template itself with its own \"active\"");
            else if (it->is_boolean())
                change.active = it->get<bool>();
            else
                Error(Child(at, "active"), "expected true or false" + Got(*it));
        }
        if (auto it = entry.find("rect"); it != entry.end()) ParseRect(*it, Child(at, "rect"), change.rect);
        // "fields" alone also leads here, so that ParseType reports the missing "type"; field
        // names mean nothing without it.
        if (entry.contains("type") || entry.contains("fields")) {
            change.type = ParseType(entry, at);
            if (!change.type) continue;
            // An override changes components that are already there and cannot add one. The target
            // may have the component directly or through a template nested in it.
            if (!HasComponentType(*target, *change.type)) {
                Error(Child(at, "type"), "'" +
                                             (change.path.empty() ? TemplateNodeName(*target) : change.path) +
                                             "' has no " + change.type->name + " component");
                continue;
            }
            if (auto it = entry.find("fields"); it != entry.end())
                ParseFields(*change.type, *it, Child(at, "fields"), change.fields);
        }
        node.overrides.push_back(std::move(change));
    }
}

// Reads an object of field values for a component or an override. Fields that are not written are
// left out of the list, and a field that fails is reported and dropped while the others are still
// read.
void TemplateParser::ParseFields(const ComponentType& type, const Json& j, const std::string& pointer,
                                 std::vector<TemplateField>& fields) {
    if (!j.is_object()) {
        Error(pointer, "expected an object of field values" + Got(j));
        return;
    }
    for (const auto& [key, value] : j.items()) {
        const std::string at = Child(pointer, key);
        const FieldSpec* spec = type.FindField(key);
        if (!spec) {
            Error(at, "unknown field '" + key + "' of " + type.name);
            continue;
        }
        TemplateField field;
        // Points into the component type and does not own it. The TemplateComponent or
        // TemplateOverride holding these fields also holds a shared pointer to the type, which
        // keeps the spec alive.
        field.spec = spec;
        if (ParseValue(spec->value, value, at, field.value)) fields.push_back(std::move(field));
    }
    // Set in the order the type declares them, so a setter can rely on the ones before it.
    std::stable_sort(fields.begin(), fields.end(), [&](const TemplateField& a, const TemplateField& b) {
        // Subtracting the start of type.fields gives the declared index: if the file writes the
        // third field before the first, the indices are 2 and 0 and the first field moves ahead.
        // This needs FindField to return pointers into that same vector.
        return a.spec - type.fields.data() < b.spec - type.fields.data();
    });
}

// Converts one JSON value to the kind the spec asks for, and returns false once an error has been
// reported. Kind and pointer are set before any check, so `out` is partly filled after a failure
// and callers must discard it or fail as well. Each kind stores its result in its own member of
// FieldValue.
bool TemplateParser::ParseValue(const ValueSpec& spec, const Json& j, const std::string& pointer,
                                FieldValue& out) {
    out.kind = spec.kind;
    out.pointer = pointer;
    auto fail = [&](const std::string& message) {
        Error(pointer, message);
        return false;
    };
    auto wrongType = [&] { return fail(std::string("expected ") + Expected(spec.kind) + Got(j)); };

    switch (spec.kind) {
        case FieldKind::Int: {
            int64_t value = 0;
            // Checked before the conversion to int64_t, which would turn 18446744073709551615 into
            // -1 and could then pass the range check below.
            if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
                return fail("number " + Shown(j) + " is out of range");
            } else if (j.is_number_integer()) {
                value = j.get<int64_t>();
            } else if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>() &&
                       std::fabs(j.get<double>()) < 9.2e18) {
                // Whole numbers written as floats are accepted: 3.0 and 1e3 become 3 and 1000,
                // while 3.5 is a wrong type. The 9.2e18 limit lies just under 2^63, about 9.22e18,
                // so the cast cannot overflow.
                value = static_cast<int64_t>(j.get<double>());
            } else {
                return wrongType();
            }
            // Both ends belong to the allowed range.
            if (value < spec.min || value > spec.max)
                return fail("number " + Shown(j) + " is out of range " + std::to_string(spec.min) + ".." +
                            std::to_string(spec.max));
            out.integer = value;
            return true;
        }
        case FieldKind::Float:
            if (!j.is_number()) return wrongType();
            out.number = j.get<double>();
            return true;
        case FieldKind::Bool:
            if (!j.is_boolean()) return wrongType();
            out.boolean = j.get<bool>();
            return true;
        case FieldKind::String:
            if (!j.is_string()) return wrongType();
            out.text = j.get<std::string>();
            return true;
        case FieldKind::Vector2:
        case FieldKind::Vector3: {
            const int maxCount = spec.kind == FieldKind::Vector2 ? 2 : 3;
            if (j.is_object()) {
                // The object form {"x": 1, "y": 2} is turned into [1, 2] so that ReadVector does
                // the checking for both forms. A missing x or y becomes null, which ReadVector
                // rejects as not a number; a missing z counts as 0.
                Json asArray = Json::array({j.value("x", Json()), j.value("y", Json())});
                if (maxCount == 3) asArray.push_back(j.value("z", Json(0)));
                // Extra keys are refused, and for a two-number vector "z" is one of them, so a
                // misspelt or surplus key is not silently lost.
                for (const auto& [key, value] : j.items())
                    if (key != "x" && key != "y" && (maxCount == 2 || key != "z")) return wrongType();
                return ReadVector(asArray, pointer, 2, maxCount, out.vector, 0);
            }
            return ReadVector(j, pointer, 2, maxCount, out.vector, 0);
        }
        case FieldKind::Color: {
            if (j.is_string()) {
                if (!ParseHexColor(j.get_ref<const std::string&>(), out.color)) return wrongType();
                return true;
            }
            if (!j.is_array() || j.size() < 3 || j.size() > 4) return wrongType();
            // Alpha starts at 1, so [1, 0, 0] is an opaque red. Numbers outside 0..1 are rejected,
            // not clamped, which catches colours written as 0..255.
            float channels[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number() || j[i].get<double>() < 0 || j[i].get<double>() > 1) return wrongType();
                channels[i] = j[i].get<float>();
            }
            out.color = {channels[0], channels[1], channels[2], channels[3]};
            return true;
        }
        case FieldKind::Enum: {
            if (j.is_string()) {
                // Labels must match exactly, including case. When none does, the message lists the
                // valid ones, or asks for the number if the enum has no labels registered.
                for (const auto& [label, number] : spec.enumValues) {
                    if (label == j.get_ref<const std::string&>()) {
                        out.integer = number;
                        return true;
                    }
                }
                std::string names;
                for (const auto& [label, number] : spec.enumValues)
                    names += (names.empty() ? "" : ", ") + label;
                return fail("'" + j.get<std::string>() + "' is not a value of " + spec.typeName +
                            (names.empty() ? " (give its number)" : " (" + names + ")"));
            }
            if (!j.is_number_integer()) return wrongType();
            out.integer = j.get<int64_t>();
            // With no labels registered there is nothing to check against, so any integer is
            // accepted. Otherwise the number has to belong to one of the labels.
            if (spec.enumValues.empty()) return true;
            for (const auto& [label, number] : spec.enumValues)
                if (number == out.integer) return true;
            return fail("number " + Shown(j) + " is not a value of " + spec.typeName);
        }
        case FieldKind::Sprite:
            // An explicit null is a value of its own, marked by the flag, and differs from leaving
            // the field out, which adds no entry to the list.
            if (j.is_null()) {
                out.null = true;
                return true;
            }
            if (j.is_string() && !j.get_ref<const std::string&>().empty()) {
                out.text = j.get<std::string>();
                return true;
            }
            // The size check means exactly these two keys, so an object with a third key is
            // rejected. A plain string leaves `atlas` unset and gives just the sprite's name.
            if (j.is_object() && j.size() == 2 && j.contains("atlas") && j.contains("sprite") &&
                j["atlas"].is_string() && j["sprite"].is_string()) {
                out.atlas = j["atlas"].get<std::string>();
                out.text = j["sprite"].get<std::string>();
                return true;
            }
            return wrongType();
        case FieldKind::Object:
        case FieldKind::Component:
            // Only the path text is stored. It is not looked up here, because the tree is still
            // being built and the path may name an object that comes later.
            if (j.is_null()) {
                out.null = true;
                return true;
            }
            if (!j.is_string()) return wrongType();
            out.text = j.get<std::string>();
            return true;
        case FieldKind::Template:
            if (j.is_null()) {
                out.null = true;
                return true;
            }
            if (!j.is_string() || j.get_ref<const std::string&>().empty()) return wrongType();
            // Loaded now, not when it is used, so a missing template is an error in the template
            // that mentions it. A template whose field names itself is still loading at this
            // point, so Load returns null and the field fails.
            out.templ = Template::Load(j.get_ref<const std::string&>());
            if (!out.templ) return fail("cannot load template '" + j.get<std::string>() + "'");
            return true;
        case FieldKind::List: {
            if (!j.is_array()) return wrongType();
            bool ok = true;
            // Gives each element its place up front, so items[i] always belongs to element i of
            // the array.
            out.items.resize(j.size());
            // ParseValue stands before `&& ok` so that it still runs after an earlier element has
            // failed, and every bad element gets its own message.
            for (size_t i = 0; i < j.size(); ++i)
                ok = ParseValue(*spec.element, j[i], Child(pointer, i), out.items[i]) && ok;
            return ok;
        }
        case FieldKind::Struct:
            return ParseStruct(spec, j, pointer, out);
    }
    return wrongType();
}

// Reads an object into the members it names, each through ParseValue, so structs can hold lists
// and further structs. Members not written are left out of out.members. One bad member makes the
// result false, but the others are still checked.
bool TemplateParser::ParseStruct(const ValueSpec& spec, const Json& j, const std::string& pointer,
                                 FieldValue& out) {
    if (!j.is_object()) {
        Error(pointer, "expected an object" + Got(j));
        return false;
    }
    // The member list is reached through a pointer that may be null, so this has to come before it
    // is dereferenced below.
    if (!spec.members) {
        Error(pointer, spec.typeName + " has no fields registered");
        return false;
    }
    const std::vector<FieldSpec>& members = *spec.members;
    bool ok = true;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        auto member =
            std::find_if(members.begin(), members.end(), [&](const FieldSpec& f) { return f.name == key; });
        if (member == members.end()) {
            Error(Child(pointer, key), "unknown field '" + key + "' of " + spec.typeName);
            ok = false;
            continue;
        }
        // A separate value for each member, moved into the result only on success, so a half-read
        // one is not kept.
        FieldValue memberValue;
        if (ParseValue(member->value, value, Child(pointer, key), memberValue))
            out.members.push_back({&*member, std::move(memberValue)});
        else
            ok = false;
    }
    // The spec pointers all point into the one `members` vector, so comparing them gives the
    // declared order, whatever order the file uses. Struct members thus follow the same rule as
    // component fields.
    std::stable_sort(out.members.begin(), out.members.end(),
                     [&](const auto& a, const auto& b) { return a.spec < b.spec; });
    return ok;
}

}  // namespace engine
