/*
 * Turns one emoji, given as UTF-8 text, into a cairo surface by way of FreeType. The constructor
 * opens the font and selects its first bitmap strike, which later renders rely on. Render reduces
 * the text to a single code point, loads its glyph, copies the bitmap row by row and passes the
 * copy to CropToInk. FreeType keeps the loaded glyph in a slot of the shared face, so the pixels
 * have to be copied out before the next load.
 */
#include "emoji/EmojiFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "emoji/Pixels.h"

namespace emoji {

namespace {

static_assert(std::endian::native == std::endian::little, "FreeType BGRA is copied as cairo ARGB32");

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length of the sequence. A continuation byte
        // (10xxxxxx) or a byte from 0xF8 up matches none of the patterns, gets 0 and is refused
        // below.
        const int length = lead < 0x80         ? 1
                           : lead >> 5 == 0x6  ? 2
                           : lead >> 4 == 0xE  ? 3
                           : lead >> 3 == 0x1E ? 4
                                               : 0;
        if (length == 0 || i + length > text.size())
            throw std::runtime_error("bad UTF-8 in '" + std::string(text) + "'");
        // The mask strips the length bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. F0 9F
        // 98 80 starts at 0, then grows by six bits a byte to 0x1F, 0x7D8 and 0x1F600.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 0x2) throw std::runtime_error("bad UTF-8 in '" + std::string(text) + "'");
            cp = cp << 6 | (next & 0x3F);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

// These select text or emoji style and have no picture of their own. A heart is often written
// U+2764 U+FE0F; dropping the selector leaves the one code point Render demands.
bool IsVariationSelector(char32_t cp) {
    return cp == 0xFE0E || cp == 0xFE0F;
}

std::string Hex(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

}  // namespace

struct EmojiFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

EmojiFont::EmojiFont(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("cannot start FreeType");
    // The destructor does not run when a constructor throws, so both failure paths from here on
    // release by hand what has been opened so far.
    if (FT_New_Face(impl_->library, file.c_str(), 0, &impl_->face) != 0) {
        FT_Done_FreeType(impl_->library);
        throw std::runtime_error("cannot open the font " + file.string());
    }
    if (!FT_HAS_COLOR(impl_->face) || impl_->face->num_fixed_sizes < 1 ||
        FT_Select_Size(impl_->face, 0) != 0) {
        FT_Done_Face(impl_->face);
        FT_Done_FreeType(impl_->library);
        throw std::runtime_error(file.string() + " is not a colour bitmap emoji font");
    }
}

EmojiFont::~EmojiFont() {
    // The face goes first: FT_Done_FreeType also discards the faces still open, and the face would
    // then be freed twice.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->library);
}

art::Surface EmojiFont::Render(std::string_view emoji) const {
    std::vector<char32_t> codepoints;
    for (char32_t cp : DecodeUtf8(emoji))
        if (!IsVariationSelector(cp)) codepoints.push_back(cp);
    // Sequences joined by ZWJ or with skin tones need shaping; the pictures here are single emoji.
    if (codepoints.size() != 1)
        throw std::runtime_error("'" + std::string(emoji) + "' is not a single emoji");
    // Index 0 is the font's "missing glyph", not a picture.
    const FT_UInt glyph = FT_Get_Char_Index(impl_->face, codepoints[0]);
    if (glyph == 0) throw std::runtime_error("the font has no picture for " + Hex(codepoints[0]));
    // The pixel mode is checked as well because a glyph may load without being in colour, and the
    // copy below counts on four bytes a pixel.
    if (FT_Load_Glyph(impl_->face, glyph, FT_LOAD_COLOR) != 0 ||
        impl_->face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        throw std::runtime_error("cannot load the colour picture of " + Hex(codepoints[0]));

    const FT_Bitmap& bitmap = impl_->face->glyph->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    art::Surface surface = art::NewSurface(width, height);
    cairo_surface_flush(surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    // Stride and pitch may differ, so rows are copied one at a time, each side stepping by its
    // own.
    const int stride = cairo_image_surface_get_stride(surface.get());
    // FreeType's BGRA is premultiplied, byte for byte cairo's ARGB32 on a little-endian machine.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + y * stride, bitmap.buffer + y * bitmap.pitch, static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(surface.get());
    return CropToInk(surface.get());
}

}  // namespace emoji
