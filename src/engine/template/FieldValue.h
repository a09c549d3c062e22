#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class SceneObject;
class Sprite;
class Template;
struct FieldSpec;
struct FieldMember;

// What a component field holds, as a template writes it.
enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Vector2,
    Vector3,
    Color,
    Enum,       // a name from the field's list, or its number
    Sprite,     // "name" or {"atlas": "...", "sprite": "..."}
    Object,     // path of an object of the same template
    Component,  // path of an object of the same template; the field's type picks the component
    Template,   // name of another template
    List,       // array of one of the above
    Struct,     // object with the struct's own fields
};

const char* FieldKindName(FieldKind kind);

// The type of a field: its kind and what the kind needs to read a value.
struct ValueSpec {
    FieldKind kind = FieldKind::Int;
    int64_t min = std::numeric_limits<int64_t>::min();  // Int: the range of the C++ type
    int64_t max = std::numeric_limits<int64_t>::max();
    std::vector<std::pair<std::string, int64_t>> enumValues;  // Enum: empty takes any number
    std::shared_ptr<ValueSpec> element;                       // List
    std::shared_ptr<const std::vector<FieldSpec>> members;    // Struct
    std::string typeName;                                     // for messages ("Graphic", "OptionData")
};

// One value read from a template file. Checked against its ValueSpec when the file is loaded;
// references are resolved when the template is instantiated.
struct FieldValue {
    FieldKind kind = FieldKind::Int;
    bool null = false;  // a reference (sprite, object, component, template) written as null
    int64_t integer = 0;
    double number = 0;
    bool boolean = false;
    std::string text;   // String; the path of an object or component reference; the sprite name
    std::string atlas;  // Sprite
    Vector3 vector;
    Color color;
    std::shared_ptr<const Template> templ;
    std::vector<FieldValue> items;     // List
    std::vector<FieldMember> members;  // Struct, in declared order
    std::string pointer;               // where it stands in its file, as a JSON pointer
};

// A member of a struct value: the struct's field and what the file gives it.
struct FieldMember {
    const FieldSpec* spec;
    FieldValue value;
};

// What setting a field needs from the instantiation in progress.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // The object a reference names, or null (a null reference, or an error already logged).
    virtual SceneObject* ResolveObject(const FieldValue& value) = 0;
    // The sprite a reference names, or null (a null reference, or an error already logged).
    virtual std::shared_ptr<const Sprite> ResolveSprite(const FieldValue& value) = 0;
    // Logs an error about this value, naming the file and the value's place in it.
    virtual void Fail(const FieldValue& value, const std::string& message) = 0;
};

// A named field of a component or struct type, and how to set it on an instance.
struct FieldSpec {
    std::string name;
    ValueSpec value;
    // `owner` points at the registered type (the component or the struct).
    std::function<void(void* owner, const FieldValue& value, FieldContext& context)> apply;
};

}  // namespace engine
