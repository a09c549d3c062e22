#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/controls/Selectable.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {

class Image;
class Label;
class Sprite;

// A control showing the chosen one of a list of options (text and an optional image). Clicking
// it opens the list: the template object (inactive until then) is shown above everything else
// on the canvas with one button per option; choosing one sets the value and closes the list, as
// does clicking anywhere else.
class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
    };

    UIEvent<int> onValueChanged;
    std::vector<OptionData> options;

    // The list's panel; items are built inside itemContainer, else inside the content of a scroll
    // view in the panel, else inside the panel itself. A container other than the panel is sized
    // to hold the items.
    Ref<SceneObject> templateObject;
    Ref<SceneObject> itemContainer;
    // Show the chosen option.
    Ref<Label> captionText;
    Ref<Image> captionImage;
    // When set, the items' labels copy its size, colour, weight and alignment.
    Ref<Label> itemText;
    float itemHeight = 80;
    Color itemColor = Color::White();
    Color chosenItemColor{0.85f, 0.92f, 1, 1};

    int value() const { return value_; }
    // Clamped to the options; does nothing without options.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }

    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void ClearOptions();
    // Shows the chosen option in the caption; call after changing `options` directly.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return expanded_; }
    // The items of the open list, in option order.
    std::vector<SceneObject*> items() const;

    void OnPointerClick(PointerEventData& data) override;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct SavedLayout {
        Ref<SceneObject> parent;
        int siblingIndex = 0;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector3 localScale;
    };

    void Set(int value, bool notify);
    void BuildItem(int index, SceneObject* container);
    void ChooseItem(int index);
    // Moves the panel to the front of the canvas where it was on screen, behind it a blocker
    // that closes the list when pressed.
    void LiftAboveCanvas(SceneObject* panel);
    void PutBack(SceneObject* panel);

    int value_ = 0;
    bool expanded_ = false;
    std::vector<Ref<SceneObject>> items_;
    Ref<SceneObject> blocker_;
    SavedLayout saved_;
    bool lifted_ = false;
};

}  // namespace engine
