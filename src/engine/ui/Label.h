#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextLayout;
class IRenderer;

// UTF-8 text (Chinese included) in the UI font, laid out in its rectangle. Set `text` directly;
// the layout follows on the next draw or measurement. Sizes are canvas units, so text scales
// with the canvas.
class Label : public Graphic {
  public:
    Label();
    ~Label() override;

    std::string text;
    int fontSize = 36;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Breaks lines to fit the rectangle's width (Chinese between any two characters, other
    // scripts at spaces); off, lines run past the edges.
    bool wrap = true;
    // <color>, <size> and <b> tags are read as tags; off, they show as typed.
    bool richText = true;
    float lineSpacing = 1;

    // Size the text needs unwrapped, in canvas units.
    Vector2 PreferredSize() const;
    float preferredWidth() const { return PreferredSize().x; }
    float preferredHeight() const { return PreferredSize().y; }
    // Width of plain text in this label's font and size, in canvas units (caret placement).
    float MeasureWidth(std::string_view plain) const;
    // Number of lines of the layout last drawn or measured for the current rectangle.
    int lineCount() const;

    void Draw(IRenderer& renderer) override;

  private:
    struct CachedLayout;
    // The layout at `pixelScale` screen pixels per canvas unit for a width in pixels (0: no
    // wrapping); kept in `slot` until an input changes.
    const TextLayout& LayoutFor(std::unique_ptr<CachedLayout>& slot, float pixelScale,
                                float widthPixels) const;

    mutable std::unique_ptr<CachedLayout> drawn_;
    mutable std::unique_ptr<CachedLayout> preferred_;
};

}  // namespace engine
