#pragma once

// The component types templates may name, and their fields. Game code registers its own:
//
//   ComponentRegistry::Register<Tile>("Tile",
//       Field("itemObject", &Tile::itemObject),             // object reference
//       Field("tint", &Tile::tint),                          // Color
//       Field("kind", &Tile::kind).Names<TileKind>({{"Small", TileKind::Small}, {"Big", TileKind::Big}}),
//       Field("value", &Tile::SetValue));                    // through a setter
//
// The field's C++ type picks its kind: integers, float/double, bool, std::string, Vector2,
// Vector3, Color, enums (numbers, or names given with Names), std::shared_ptr<const Sprite>,
// std::shared_ptr<const Template>, SceneObject*/Ref<SceneObject>/UIRect* (object references),
// pointers or Refs to components (component references), std::vector of any of these, and
// structs whose fields are listed with Members.

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/template/FieldValue.h"

namespace engine {

class UIRect;

// A registered component type: how to add it to an object and the fields a template may set.
struct ComponentType {
    std::string name;
    std::vector<FieldSpec> fields;
    Component* (*add)(SceneObject* object) = nullptr;
    Component* (*find)(SceneObject* object) = nullptr;  // an existing one on the object
    void* (*cast)(Component* component) = nullptr;      // to the registered type, for FieldSpec::apply

    const FieldSpec* FindField(std::string_view fieldName) const;
};

namespace template_detail {

std::string DemangledName(const std::type_info& type);

template <class V>
struct IsRef : std::false_type {};
template <class C>
struct IsRef<Ref<C>> : std::true_type {
    using Target = C;
};

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::bool_constant<!std::is_same_v<E, bool>> {
    using Element = E;
};

template <class V>
constexpr bool kIsSprite = std::is_same_v<V, std::shared_ptr<const Sprite>>;
template <class V>
constexpr bool kIsTemplate = std::is_same_v<V, std::shared_ptr<const Template>>;
template <class V>
constexpr bool kIsObjectRef =
    std::is_same_v<V, SceneObject*> || std::is_same_v<V, Ref<SceneObject>> || std::is_same_v<V, UIRect*>;

template <class V>
constexpr bool IsComponentRefOf() {
    if constexpr (std::is_pointer_v<V>)
        return std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<V>>>;
    else if constexpr (IsRef<V>::value)
        return std::is_base_of_v<Component, typename IsRef<V>::Target>;
    else
        return false;
}

template <class V>
struct ComponentTarget {
    using Type = std::remove_cv_t<std::remove_pointer_t<V>>;
};
template <class C>
struct ComponentTarget<Ref<C>> {
    using Type = C;
};

template <class V>
ValueSpec SpecOf() {
    ValueSpec spec;
    if constexpr (std::is_same_v<V, bool>) {
        spec.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<V>) {
        spec.kind = FieldKind::Enum;
        spec.typeName = DemangledName(typeid(V));
    } else if constexpr (std::is_integral_v<V>) {
        spec.kind = FieldKind::Int;
        spec.min = static_cast<int64_t>(std::numeric_limits<V>::min());
        spec.max = std::cmp_greater(std::numeric_limits<V>::max(), std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(std::numeric_limits<V>::max());
    } else if constexpr (std::is_floating_point_v<V>) {
        spec.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        spec.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<V, Vector2>) {
        spec.kind = FieldKind::Vector2;
    } else if constexpr (std::is_same_v<V, Vector3>) {
        spec.kind = FieldKind::Vector3;
    } else if constexpr (std::is_same_v<V, Color>) {
        spec.kind = FieldKind::Color;
    } else if constexpr (kIsSprite<V>) {
        spec.kind = FieldKind::Sprite;
    } else if constexpr (kIsTemplate<V>) {
        spec.kind = FieldKind::Template;
    } else if constexpr (kIsObjectRef<V>) {
        spec.kind = FieldKind::Object;
    } else if constexpr (IsComponentRefOf<V>()) {
        spec.kind = FieldKind::Component;
        spec.typeName = DemangledName(typeid(typename ComponentTarget<V>::Type));
    } else if constexpr (IsVector<V>::value) {
        spec.kind = FieldKind::List;
        spec.element = std::make_shared<ValueSpec>(SpecOf<typename IsVector<V>::Element>());
    } else {
        static_assert(std::is_class_v<V>, "this field type cannot be set from a template");
        spec.kind = FieldKind::Struct;  // its members come with FieldDescriptor::Members
        spec.typeName = DemangledName(typeid(V));
    }
    return spec;
}

template <class V>
void Assign(V& out, const FieldValue& value, FieldContext& context) {
    if constexpr (std::is_same_v<V, bool>) {
        out = value.boolean;
    } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
        out = static_cast<V>(value.integer);
    } else if constexpr (std::is_floating_point_v<V>) {
        out = static_cast<V>(value.number);
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        out = value.text;  // a view stays valid: the template keeps the text
    } else if constexpr (std::is_same_v<V, Vector2>) {
        out = value.vector.xy();
    } else if constexpr (std::is_same_v<V, Vector3>) {
        out = value.vector;
    } else if constexpr (std::is_same_v<V, Color>) {
        out = value.color;
    } else if constexpr (kIsSprite<V>) {
        out = context.ResolveSprite(value);
    } else if constexpr (kIsTemplate<V>) {
        out = value.templ;
    } else if constexpr (kIsObjectRef<V>) {
        SceneObject* object = context.ResolveObject(value);
        if constexpr (std::is_same_v<V, UIRect*>)
            out = object ? &object->rect() : nullptr;
        else
            out = object;
    } else if constexpr (IsComponentRefOf<V>()) {
        using Target = typename ComponentTarget<V>::Type;
        out = nullptr;
        SceneObject* object = context.ResolveObject(value);
        if (!object) return;
        Target* found = object->GetComponent<Target>();
        if (!found)
            context.Fail(value,
                         "'" + value.text + "' has no " + DemangledName(typeid(Target)) + " component");
        out = found;
    } else if constexpr (IsVector<V>::value) {
        out.clear();
        out.reserve(value.items.size());
        for (const FieldValue& item : value.items) {
            typename IsVector<V>::Element element{};
            Assign(element, item, context);
            out.push_back(std::move(element));
        }
    } else {
        for (const auto& [member, memberValue] : value.members) member->apply(&out, memberValue, context);
    }
}

template <class M>
struct MemberSetter;
template <class Owner, class R, class Arg>
struct MemberSetter<R (Owner::*)(Arg)> {
    using Value = std::remove_cvref_t<Arg>;
};

}  // namespace template_detail

// A field of Owner as Field() makes it; Register turns it into a FieldSpec of the registered type.
template <class Owner>
struct FieldDescriptor {
    std::string name;
    ValueSpec value;
    std::function<void(Owner&, const FieldValue&, FieldContext&)> apply;

    // Names for an enum field (or the enum elements of a list field).
    template <class E>
    FieldDescriptor&& Names(std::initializer_list<std::pair<const char*, E>> names) && {
        ValueSpec* target = value.kind == FieldKind::List ? value.element.get() : &value;
        for (const auto& [label, number] : names)
            target->enumValues.emplace_back(label, static_cast<int64_t>(number));
        return std::move(*this);
    }

    // The fields of a struct field (or of the struct elements of a list field).
    template <class... MemberOwners>
    FieldDescriptor&& Members(FieldDescriptor<MemberOwners>... members) &&;
};

template <class Owner, class V>
FieldDescriptor<Owner> Field(std::string name, V Owner::*member) {
    return {std::move(name), template_detail::SpecOf<V>(),
            [member](Owner& owner, const FieldValue& value, FieldContext& context) {
                template_detail::Assign(owner.*member, value, context);
            }};
}

// A field set through a setter: void SetValue(float), void SetTarget(Graphic*), ...
template <class Owner, class R, class Arg>
FieldDescriptor<Owner> Field(std::string name, R (Owner::*setter)(Arg)) {
    using V = std::remove_cvref_t<Arg>;
    return {std::move(name), template_detail::SpecOf<V>(),
            [setter](Owner& owner, const FieldValue& value, FieldContext& context) {
                V converted{};
                template_detail::Assign(converted, value, context);
                (owner.*setter)(std::move(converted));
            }};
}

// A field set by any function of the owner and the value.
template <class Owner, class V>
FieldDescriptor<Owner> FieldFn(std::string name, std::function<void(Owner&, V)> set) {
    return {std::move(name), template_detail::SpecOf<V>(),
            [set = std::move(set)](Owner& owner, const FieldValue& value, FieldContext& context) {
                V converted{};
                template_detail::Assign(converted, value, context);
                set(owner, std::move(converted));
            }};
}

// Type-erases descriptors of T or of its bases into the specs of T.
template <class T, class... Owners>
std::vector<FieldSpec> Fields(FieldDescriptor<Owners>... descriptors) {
    static_assert((std::is_base_of_v<Owners, T> && ...),
                  "a field must belong to the type or to a base of it");
    std::vector<FieldSpec> specs;
    specs.reserve(sizeof...(Owners));
    (specs.push_back(FieldSpec{
         std::move(descriptors.name), std::move(descriptors.value),
         [apply = std::move(descriptors.apply)](void* owner, const FieldValue& value, FieldContext& context) {
             apply(*static_cast<T*>(owner), value, context);
         }}),
     ...);
    return specs;
}

template <class Owner>
template <class... MemberOwners>
FieldDescriptor<Owner>&& FieldDescriptor<Owner>::Members(FieldDescriptor<MemberOwners>... members) && {
    ValueSpec* target = value.kind == FieldKind::List ? value.element.get() : &value;
    // The struct type is the one the descriptors belong to; the first names it.
    using Struct = std::tuple_element_t<0, std::tuple<MemberOwners...>>;
    target->members = std::make_shared<const std::vector<FieldSpec>>(Fields<Struct>(std::move(members)...));
    return std::move(*this);
}

class ComponentRegistry {
  public:
    // Registers (or replaces) a component type under a name templates use.
    template <class T, class... Owners>
    static void Register(std::string typeName, FieldDescriptor<Owners>... fields) {
        Register<T>(std::move(typeName), Fields<T>(std::move(fields)...));
    }
    template <class T>
    static void Register(std::string typeName, std::vector<FieldSpec> fields) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        auto type = std::make_shared<ComponentType>();
        type->name = std::move(typeName);
        type->fields = std::move(fields);
        type->add = [](SceneObject* object) -> Component* { return object->AddComponent<T>(); };
        type->find = [](SceneObject* object) -> Component* { return object->GetComponent<T>(); };
        type->cast = [](Component* component) -> void* { return dynamic_cast<T*>(component); };
        Add(std::move(type));
    }

    // The type registered under a name (the engine's own UI types included), or null.
    static std::shared_ptr<const ComponentType> Find(std::string_view typeName);
    static std::vector<std::string> TypeNames();
    static void Unregister(std::string_view typeName);

  private:
    static void Add(std::shared_ptr<ComponentType> type);
};

// Joins field lists, for types that share the fields of a base.
std::vector<FieldSpec> JoinFields(std::vector<FieldSpec> first, std::vector<FieldSpec> second);

}  // namespace engine
