// The engine's own component types, as templates name them.

#include "engine/audio/AudioSource.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/Dropdown.h"
#include "engine/ui/controls/EventTrigger.h"
#include "engine/ui/controls/InputField.h"
#include "engine/ui/controls/ParticleEffect.h"
#include "engine/ui/controls/ScrollView.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/controls/Toggle.h"
#include "engine/ui/controls/ToggleGroup.h"

namespace engine {
namespace {

// Built per T although the members belong to Graphic. The specs receive the component as a void
// pointer made from T, so Fields must cast back to T first and let the compiler convert to the
// base. Specs made with Fields<Graphic> would read that pointer as the wrong type.
template <class T>
std::vector<FieldSpec> GraphicFields() {
    return Fields<T>(Field("color", &Graphic::color), Field("raycastTarget", &Graphic::raycastTarget));
}

// The fields shared by the controls that derive from Selectable, made for the concrete type T for
// the same reason as GraphicFields.
template <class T>
std::vector<FieldSpec> SelectableFields() {
    // Members takes the struct type from its first descriptor, so the entries under colors must
    // belong to ColorBlock or a base of it. Assign writes just the members present in the value:
    // one that holds pressedColor alone leaves the other colors as the component had them.
    // targetGraphic goes through a setter, so Selectable's own code sees the new target.
    return Fields<T>(Field("interactable", &Selectable::interactable),
                     Field("transition", &Selectable::transition)
                         .Names<Selectable::Transition>({{"None", Selectable::Transition::None},
                                                         {"ColorTint", Selectable::Transition::ColorTint}}),
                     Field("colors", &Selectable::colors)
                         .Members(Field("normalColor", &ColorBlock::normalColor),
                                  Field("highlightedColor", &ColorBlock::highlightedColor),
                                  Field("pressedColor", &ColorBlock::pressedColor),
                                  Field("disabledColor", &ColorBlock::disabledColor),
                                  Field("colorMultiplier", &ColorBlock::colorMultiplier),
                                  Field("fadeDuration", &ColorBlock::fadeDuration)),
                     Field("targetGraphic", &Selectable::SetTargetGraphic));
}

// The strings are the names templates use and are separate from the C++ members. A member can be
// renamed freely if its string stays, while changing a string breaks the templates that use it.
void RegisterGraphics() {
    // Names stores each label with the enum's value as an integer, and Assign casts that integer
    // back, so "Sliced" ends as Image::Type::Sliced. A new enumerator needs an entry here before
    // templates can name it.
    ComponentRegistry::Register<Image>(
        "Image",
        JoinFields(GraphicFields<Image>(),
                   Fields<Image>(Field("sprite", &Image::sprite),
                                 Field("type", &Image::type)
                                     .Names<Image::Type>({{"Simple", Image::Type::Simple},
                                                          {"Sliced", Image::Type::Sliced},
                                                          {"Filled", Image::Type::Filled}}),
                                 Field("preserveAspect", &Image::preserveAspect),
                                 Field("fillCenter", &Image::fillCenter),
                                 Field("fillMethod", &Image::fillMethod)
                                     .Names<Image::FillMethod>({{"Horizontal", Image::FillMethod::Horizontal},
                                                                {"Vertical", Image::FillMethod::Vertical}}),
                                 Field("fillAmount", &Image::fillAmount))));

    // Names is given TextAnchor explicitly because a braced list alone does not tell the compiler
    // the enum type.
    ComponentRegistry::Register<Label>(
        "Label", JoinFields(GraphicFields<Label>(),
                            Fields<Label>(Field("text", &Label::text), Field("fontSize", &Label::fontSize),
                                          Field("bold", &Label::bold),
                                          Field("alignment", &Label::alignment)
                                              .Names<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                                                  {"UpperCenter", TextAnchor::UpperCenter},
                                                                  {"UpperRight", TextAnchor::UpperRight},
                                                                  {"MiddleLeft", TextAnchor::MiddleLeft},
                                                                  {"MiddleCenter", TextAnchor::MiddleCenter},
                                                                  {"MiddleRight", TextAnchor::MiddleRight},
                                                                  {"LowerLeft", TextAnchor::LowerLeft},
                                                                  {"LowerCenter", TextAnchor::LowerCenter},
                                                                  {"LowerRight", TextAnchor::LowerRight}}),
                                          Field("wrap", &Label::wrap), Field("richText", &Label::richText),
                                          Field("lineSpacing", &Label::lineSpacing))));

    using Range = ParticleEffect::Range;
    // Describes a Range member as a struct with min and max, to avoid repeating both for each
    // range field. A value with min 2 and max 5 under speed writes speed.min and speed.max; with
    // max alone, speed.min keeps its earlier value.
    auto range = [](const char* name, Range ParticleEffect::*member) {
        return Field(name, member).Members(Field("min", &Range::min), Field("max", &Range::max));
    };
    // Fields made by the range helper and by plain Field calls mix freely here, since both are
    // descriptors of ParticleEffect.
    ComponentRegistry::Register<ParticleEffect>(
        "ParticleEffect",
        JoinFields(
            GraphicFields<ParticleEffect>(),
            Fields<ParticleEffect>(
                Field("count", &ParticleEffect::count), range("speed", &ParticleEffect::speed),
                range("angleDegrees", &ParticleEffect::angleDegrees),
                range("lifetime", &ParticleEffect::lifetime), range("size", &ParticleEffect::size),
                Field("aspect", &ParticleEffect::aspect), Field("gravity", &ParticleEffect::gravity),
                Field("airResistance", &ParticleEffect::airResistance),
                range("spinSpeed", &ParticleEffect::spinSpeed),
                Field("swayAmplitude", &ParticleEffect::swayAmplitude),
                Field("fadeTime", &ParticleEffect::fadeTime), Field("palette", &ParticleEffect::palette),
                Field("sprites", &ParticleEffect::sprites))));
}

// These types share no field list, so their descriptors go straight to Register, which wraps them
// with Fields itself. JoinFields is needed just where two finished lists are combined.
void RegisterLayout() {
    // The label "Camera" here is a render mode. It lives in the enum names of this one field and
    // does not clash with the component type of the same name registered below.
    ComponentRegistry::Register<Canvas>(
        "Canvas",
        Field("renderMode", &Canvas::renderMode)
            .Names<Canvas::RenderMode>(
                {{"Overlay", Canvas::RenderMode::Overlay}, {"Camera", Canvas::RenderMode::Camera}}),
        Field("worldCamera", &Canvas::worldCamera),
        Field("referenceResolution", &Canvas::referenceResolution),
        Field("sortingOrder", &Canvas::sortingOrder));
    ComponentRegistry::Register<Camera>("Camera", Field("backgroundColor", &Camera::backgroundColor));
    // An empty field list still makes a full entry: templates can add the component by name, and
    // the add, find and cast functions are set up as for other types.
    ComponentRegistry::Register<RectMask>("RectMask", std::vector<FieldSpec>{});
    ComponentRegistry::Register<EventSystem>("EventSystem",
                                             Field("dragThreshold", &EventSystem::dragThreshold));
    // With no fields listed, a template can place this component but has nothing to set on it.
    ComponentRegistry::Register<EventTrigger>("EventTrigger", std::vector<FieldSpec>{});
    // The fields are written straight into the members, with no setter involved, so their order
    // carries no meaning, unlike in Toggle, Slider and Dropdown.
    ComponentRegistry::Register<ScrollView>(
        "ScrollView", Field("content", &ScrollView::content), Field("viewport", &ScrollView::viewport),
        Field("horizontal", &ScrollView::horizontal), Field("vertical", &ScrollView::vertical),
        Field("movementType", &ScrollView::movementType)
            .Names<ScrollView::MovementType>({{"Unrestricted", ScrollView::MovementType::Unrestricted},
                                              {"Clamped", ScrollView::MovementType::Clamped}}),
        Field("inertia", &ScrollView::inertia), Field("decelerationRate", &ScrollView::decelerationRate));
}

// In these lists the order of fields matters, and a field that depends on others belongs after
// them. Take a slider meant for 0 to 10 with value 7: if the value went in while the maximum was
// still 1, the clamp would cut it to 1, and raising the maximum later would not bring 7 back. The
// state fields use setters, so the control's own code handles the value instead of a bare write to
// the member.
void RegisterControls() {
    // Register creates components through AddComponent without arguments, so Button, like the
    // other types here, must be default-constructible.
    ComponentRegistry::Register<Button>(
        "Button", JoinFields(SelectableFields<Button>(),
                             Fields<Button>(Field("defaultButton", &Button::defaultButton))));

    // The group and graphic go in before the state, which shows or hides the graphic.
    ComponentRegistry::Register<Toggle>(
        "Toggle",
        JoinFields(SelectableFields<Toggle>(),
                   Fields<Toggle>(Field("graphic", &Toggle::SetGraphic), Field("group", &Toggle::SetGroup),
                                  Field("isOn", &Toggle::SetIsOnWithoutNotify))));
    // Registered without SelectableFields, so interactable, colors and the rest cannot be set on a
    // group, just on the toggles in it.
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup",
                                             Field("allowSwitchOff", &ToggleGroup::allowSwitchOff));

    // The range goes in before the value, which is clamped to it.
    ComponentRegistry::Register<Slider>(
        "Slider",
        JoinFields(
            SelectableFields<Slider>(),
            Fields<Slider>(Field("direction", &Slider::direction)
                               .Names<Slider::Direction>({{"LeftToRight", Slider::Direction::LeftToRight},
                                                          {"RightToLeft", Slider::Direction::RightToLeft},
                                                          {"BottomToTop", Slider::Direction::BottomToTop},
                                                          {"TopToBottom", Slider::Direction::TopToBottom}}),
                           Field("minValue", &Slider::minValue), Field("maxValue", &Slider::maxValue),
                           Field("wholeNumbers", &Slider::wholeNumbers), Field("fillRect", &Slider::fillRect),
                           Field("handleRect", &Slider::handleRect),
                           Field("value", &Slider::SetValueWithoutNotify))));

    // The options go in before the value, which is clamped to them.
    using Option = Dropdown::OptionData;
    // For a list field, Members attaches text and image to the element's spec, not to the list
    // itself. Assign clears the list and builds each option from a default one, so options from a
    // template replace earlier ones, and a part left out of an option keeps its default.
    ComponentRegistry::Register<Dropdown>(
        "Dropdown",
        JoinFields(SelectableFields<Dropdown>(),
                   Fields<Dropdown>(
                       Field("options", &Dropdown::options)
                           .Members(Field("text", &Option::text), Field("image", &Option::image)),
                       Field("templateObject", &Dropdown::templateObject),
                       Field("itemContainer", &Dropdown::itemContainer),
                       Field("captionText", &Dropdown::captionText),
                       Field("captionImage", &Dropdown::captionImage), Field("itemText", &Dropdown::itemText),
                       Field("itemHeight", &Dropdown::itemHeight), Field("itemColor", &Dropdown::itemColor),
                       Field("chosenItemColor", &Dropdown::chosenItemColor),
                       Field("value", &Dropdown::SetValueWithoutNotify))));

    // The text comes last, so its setter runs with the text component, content type and character
    // limit already in place. Keep new fields that affect the text above it.
    ComponentRegistry::Register<InputField>(
        "InputField",
        JoinFields(SelectableFields<InputField>(),
                   Fields<InputField>(Field("textComponent", &InputField::textComponent),
                                      Field("placeholder", &InputField::placeholder),
                                      Field("contentType", &InputField::contentType)
                                          .Names<InputField::ContentType>(
                                              {{"Standard", InputField::ContentType::Standard},
                                               {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                               {"DecimalNumber", InputField::ContentType::DecimalNumber}}),
                                      Field("characterLimit", &InputField::characterLimit),
                                      Field("caretBlinkRate", &InputField::caretBlinkRate),
                                      Field("caretWidth", &InputField::caretWidth),
                                      Field("text", &InputField::SetTextWithoutNotify))));
}

}  // namespace

// Find can return these types just after this has run. Registering a name again replaces its
// entry, so a repeated call ends with the same set, but it also overwrites a type that other code
// registered under one of these names.
void RegisterBuiltinComponents() {
    RegisterGraphics();
    RegisterLayout();
    RegisterControls();
    // AudioSource registers itself, so its template fields are kept with that class and not in the
    // lists above.
    AudioSource::RegisterType();
}

}  // namespace engine
