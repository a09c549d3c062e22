/*
 * Draws labelled pictures standing on shelves, grouped under headings, in two passes. The first
 * measures pictures and labels and fills the lists of slots and shelves, which fixes the size of
 * the sheet. The second creates the sheet and draws the background, the title, the shelves and
 * then the pictures from those lists.
 */
#include "atlas/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace atlas {

namespace {

// Distances in sheet pixels; style.scale applies to the pictures and leaves these unchanged.
constexpr double kMargin = 40;
constexpr double kGap = 28;
constexpr double kTitleHeight = 80;
constexpr double kGroupLabelHeight = 52;
constexpr double kPlankHeight = 16;
constexpr double kLabelHeight = 40;
constexpr double kShelfGap = 30;
constexpr const char* kFont = "WenQuanYi Micro Hei";

// Points into the caller's entries, which must stay in place while the sheet is drawn. The y is a
// placeholder until the tallest picture of the shelf is known.
struct Slot {
    const SheetEntry* entry;
    double x, y, w, h;
};
struct Shelf {
    std::string label;  // empty for a continued group
    double top;         // where the label (or the pictures) begin
    double baseline;    // the plank's top
    double right;
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius so that opposite corners cannot overlap: a 12 by 40 box with r = 10 gets 6.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides come from cairo joining one arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

constexpr double kLabelSize = 22;

// Also leaves the font and size selected on the context, which Text relies on when it shows the
// string. The advance counts trailing spaces, which the ink width would not.
double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void Text(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold, bool centred) {
    const double width = TextWidth(cr, text, size, bold);
    cairo_move_to(cr, centred ? x - width / 2 : x, y);
    cairo_show_text(cr, text.c_str());
}

}  // namespace

art::Surface DrawContactSheet(const std::vector<SheetEntry>& entries, const SheetStyle& style) {
    // Lay out first: slots on shelves, wrapping at maxWidth.
    art::Surface scratch = art::NewSurface(1, 1);
    // Text can be measured only through a context, and the real sheet cannot exist before its size
    // is known.
    art::Context measure = art::NewContext(scratch.get());
    std::vector<Slot> slots;
    std::vector<Shelf> shelves;
    double y = kMargin + (style.title.empty() ? 0 : kTitleHeight);
    double widest = 0;
    size_t i = 0;
    while (i < entries.size()) {
        const std::string& group = entries[i].group;
        bool firstOfGroup = true;
        // A group is a run of neighbouring entries; if its name returns later, a new shelf with a
        // heading begins.
        while (i < entries.size() && entries[i].group == group) {
            Shelf shelf;
            const auto label = style.groupLabels.find(group);
            shelf.label = firstOfGroup ? (label != style.groupLabels.end() ? label->second : group) : "";
            shelf.top = y;
            const double picturesTop = y + (shelf.label.empty() ? 0 : kGroupLabelHeight);
            double x = kMargin;
            double tallest = 0;
            const size_t firstSlot = slots.size();
            while (i < entries.size() && entries[i].group == group) {
                const double w = cairo_image_surface_get_width(entries[i].picture.get()) * style.scale;
                const double h = cairo_image_surface_get_height(entries[i].picture.get()) * style.scale;
                const double column =
                    std::max(w, TextWidth(measure.get(), entries[i].label, kLabelSize, false));
                // With maxWidth 600 the limit is 560: after one 256 wide column x is 324, and 324
                // + 256 = 580 wraps. The test x > kMargin always admits the first picture of a
                // shelf, even one that is too wide; otherwise i would never advance and the loop
                // would not end.
                if (x > kMargin && x + column > style.maxWidth - kMargin) break;
                // The column is as wide as the picture or its label, whichever is wider, with the
                // picture centred: a 100 wide picture over a 120 wide label moves in by 10.
                slots.push_back({&entries[i], x + (column - w) / 2, 0, w, h});
                tallest = std::max(tallest, h);
                x += column + kGap;
                ++i;
            }
            shelf.baseline = picturesTop + tallest;
            // Bottoms line up on the plank: beside a 200 high picture, a 120 high one starts 80
            // lower.
            for (size_t s = firstSlot; s < slots.size(); ++s) slots[s].y = shelf.baseline - slots[s].h;
            // Removes the gap added after the last picture.
            shelf.right = x - kGap;
            widest = std::max(widest, shelf.right);
            shelves.push_back(shelf);
            y = shelf.baseline + kPlankHeight + kLabelHeight + kShelfGap;
            firstOfGroup = false;
        }
    }
    const int width = static_cast<int>(std::ceil(std::max(widest + kMargin, 600.0)));
    // y already includes the gap after the last shelf, which the bottom margin replaces.
    const int height = static_cast<int>(std::ceil(y + kMargin - kShelfGap));

    art::Surface sheet = art::NewSurface(width, height);
    art::Context context = art::NewContext(sheet.get());
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0.965, 0.906, 0.812);  // the shop's warm wall
    cairo_paint(cr);
    if (!style.title.empty()) {
        cairo_set_source_rgb(cr, 0.35, 0.22, 0.12);
        Text(cr, style.title, kMargin, kMargin + 44, 44, true, false);
    }
    for (const Shelf& shelf : shelves) {
        if (!shelf.label.empty()) {
            cairo_set_source_rgb(cr, 0.45, 0.28, 0.15);
            Text(cr, shelf.label, kMargin, shelf.top + 34, 32, true, false);
        }
        // The plank reaches 16 pixels beyond the pictures on both sides.
        RoundedRect(cr, kMargin - 16, shelf.baseline, shelf.right - kMargin + 32, kPlankHeight, 4);
        cairo_set_source_rgb(cr, 0.62, 0.40, 0.22);
        cairo_fill(cr);
    }
    for (const Slot& slot : slots) {
        if (style.cards) {
            RoundedRect(cr, slot.x, slot.y, slot.w, slot.h, 10);
            cairo_set_source_rgb(cr, 1.0, 0.976, 0.93);
            // Keeps the path so that the stroke below can outline the same card.
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0.55, 0.38, 0.22, 0.35);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        // Save and restore confine the scaling to the picture, so the label keeps its own size.
        cairo_save(cr);
        cairo_translate(cr, slot.x, slot.y);
        cairo_scale(cr, style.scale, style.scale);
        cairo_set_source_surface(cr, slot.entry->picture.get(), 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.3, 0.2, 0.1);
        Text(cr, slot.entry->label, slot.x + slot.w / 2, slot.y + slot.h + kPlankHeight + 28, kLabelSize,
             false, true);
    }
    return sheet;
}

}  // namespace atlas
