#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "art/PngFile.h"

namespace emoji {

// A colour emoji font with bitmap strikes (Noto Color Emoji has one, 109 px per em).
class EmojiFont {
  public:
    // Throws std::runtime_error when the file is missing or holds no colour bitmaps.
    explicit EmojiFont(const std::filesystem::path& file);
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    // The picture of one emoji given in UTF-8 (variation selectors are ignored), cropped to its
    // visible pixels, at the font's own strike size. Throws when the font has no picture for it.
    art::Surface Render(std::string_view emoji) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emoji
