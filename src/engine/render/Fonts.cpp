#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>

#include "engine/io/Paths.h"
#include "engine/log/Log.h"
#include "engine/render/FontsSdl.h"

namespace engine {
namespace {

constexpr size_t kMaxOpenFonts = 24;
constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;

// The font file stays in memory; each size and weight is a cheap face over the same bytes.
class FontLibrary {
  public:
    ~FontLibrary() {
        for (auto& entry : open_) TTF_CloseFont(entry.font);
        open_.clear();
        if (initialised_) TTF_Quit();
    }

    bool Load() {
        if (!bytes_.empty()) return true;
        // A failed load is retried only when the data folder moves (tests switch it).
        const auto path = Paths::DataRoot() / "Fonts" / "wqy-microhei.ttc";
        if (tried_ && path == triedPath_) return false;
        tried_ = true;
        triedPath_ = path;
        if (!initialised_) {
            if (TTF_Init() != 0) {
                Log::Error("Font engine failed to start: {0}", TTF_GetError());
                return false;
            }
            initialised_ = true;
        }
        // Read at its exact size: the font is the largest thing the game keeps in memory.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size > 0) {
            bytes_.resize(static_cast<size_t>(size));
            in.seekg(0);
            in.read(bytes_.data(), size);
            if (!in) bytes_.clear();
        }
        if (bytes_.empty()) {
            Log::Error("UI font {0} could not be read", path.string());
            return false;
        }
        return true;
    }

    TTF_Font* Get(const TextStyle& style) {
        if (!Load()) return nullptr;
        const int size = std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize);
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (it->size == size && it->bold == style.bold) {
                open_.splice(open_.begin(), open_, it);
                return it->font;
            }
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
        TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!font) {
            Log::Error("UI font could not be opened at size {0}: {1}", size, TTF_GetError());
            return nullptr;
        }
        TTF_SetFontStyle(font, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        open_.push_front({size, style.bold, font});
        if (open_.size() > kMaxOpenFonts) {
            TTF_CloseFont(open_.back().font);
            open_.pop_back();
        }
        return font;
    }

  private:
    struct Entry {
        int size;
        bool bold;
        TTF_Font* font;
    };
    bool tried_ = false;
    std::filesystem::path triedPath_;
    bool initialised_ = false;
    std::string bytes_;
    std::list<Entry> open_;
};

FontLibrary& Library() {
    static FontLibrary library;
    return library;
}

size_t CountCodepoints(std::string_view utf8) {
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

TTF_Font* FontFor(const TextStyle& style) {
    return Library().Get(style);
}

bool Fonts::Available() {
    return Library().Load();
}

FontMetrics Fonts::Metrics(const TextStyle& style) {
    if (TTF_Font* font = FontFor(style))
        return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
                static_cast<float>(TTF_FontLineSkip(font))};
    const float px = static_cast<float>(style.pixelSize);
    return {px * 0.8f, px * 0.2f, px * 1.2f};
}

float Fonts::MeasureWidth(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return 0;
    if (TTF_Font* font = FontFor(style)) {
        const std::string text(utf8);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) return static_cast<float>(w);
    }
    return static_cast<float>(CountCodepoints(utf8)) * static_cast<float>(style.pixelSize) * 0.6f;
}

}  // namespace engine
