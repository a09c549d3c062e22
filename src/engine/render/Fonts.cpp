#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/io/ReadableFile.h"
#include "engine/log/Log.h"
#include "engine/render/FontsSdl.h"

namespace engine {
namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
constexpr size_t kMaxMeasuredTexts = 8192;

// A file mapped read-only: only the parts read take memory, and that memory is the page cache's,
// shared with every other reader of the file. Faces read the font through it: the file is the
// largest the game uses (5 MB of Chinese glyphs), and a face reads well under half of it. (Reading
// it through a file stream instead costs a system call for nearly every read FreeType makes.)
class MappedFile {
  public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (data_) ::munmap(data_, size_);
    }

    // False when the file cannot be opened, is empty or cannot be mapped.
    bool Map(const std::filesystem::path& path) {
        if (data_) return true;
        std::string error;
        auto file = ReadableFile::Open(path, File::kBundleLimit, error);
        if (!file) return false;
        if (file->size() > 0) {
            void* at = ::mmap(nullptr, static_cast<size_t>(file->size()), PROT_READ, MAP_PRIVATE,
                              file->descriptor(), 0);
            if (at != MAP_FAILED) {
                data_ = at;
                size_ = static_cast<size_t>(file->size());
            }
        }
        return data_ != nullptr;  // the mapping stays when the file is closed
    }
    const void* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

// The font file is mapped once and opened as one face, set to each size and weight as it is
// asked for. Each face the font engine opens analyses the whole font for its hinter first
// (about 1.7 ms for this one), and a face per size paid that for every size a screen shows; the
// glyphs of a size and weight come out the same either way.
class FontLibrary {
  public:
    ~FontLibrary() {
        AwaitWarmUp();
        if (font_) TTF_CloseFont(font_);
        font_ = nullptr;
        if (initialised_) TTF_Quit();
    }

    // The first glyph of a kind (Chinese, Latin letters, digits, punctuation) that a face loads
    // makes the font engine's hinter study sample glyphs of that kind, over a hundred glyph
    // loads in all; opening the face studies its whole character map. Done here, on a thread of
    // its own while the start goes on, instead of in the first frame's first texts. Until it is
    // over, every use of the font waits for it.
    // Not in the browser: the page starts a worker for each thread ahead, and this one is not
    // among them.
    void WarmUp() {
#ifndef __EMSCRIPTEN__
        if (warming_.joinable() || font_ || tried_) return;
        warming_ = std::thread([this] {
            if (TTF_Font* font = OpenAt({kWarmUpSize, false}))
                for (const Uint32 kind : {U'货', U'A', U'0', U'，', U'·'}) {
                    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                    TTF_GlyphMetrics32(font, kind, &minX, &maxX, &minY, &maxY, &advance);
                }
        });
#endif
    }

    bool Load() {
        AwaitWarmUp();
        return LoadFile();
    }

    TTF_Font* Get(const TextStyle& style) {
        AwaitWarmUp();
        return OpenAt(style);
    }

  private:
    [[maybe_unused]] static constexpr int kWarmUpSize = 40;

    void AwaitWarmUp() {
        if (warming_.joinable()) warming_.join();
    }

    bool LoadFile() {
        if (file_.data()) return true;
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
        if (!file_.Map(path)) {
            Log::Error("UI font {0} could not be read", path.string());
            return false;
        }
        return true;
    }

    TTF_Font* OpenAt(const TextStyle& style) {
        if (!LoadFile()) return nullptr;
        const int size = std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize);
        if (!font_) {
            SDL_RWops* rw = SDL_RWFromConstMem(file_.data(), static_cast<int>(file_.size()));
            font_ = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
            if (!font_) {
                Log::Error("UI font could not be opened at size {0}: {1}", size, TTF_GetError());
                return nullptr;
            }
            TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
            size_ = size;
            bold_ = false;
        } else if (size != size_) {
            if (TTF_SetFontSize(font_, size) != 0) {
                Log::Error("UI font could not be set to size {0}: {1}", size, TTF_GetError());
                size_ = 0;  // unknown now: set again next time
                return nullptr;
            }
            size_ = size;
        }
        if (style.bold != bold_) {
            TTF_SetFontStyle(font_, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
            bold_ = style.bold;
        }
        return font_;
    }

    std::thread warming_;
    bool tried_ = false;
    std::filesystem::path triedPath_;
    bool initialised_ = false;
    MappedFile file_;
    TTF_Font* font_ = nullptr;
    int size_ = 0;
    bool bold_ = false;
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

void Fonts::WarmUp() {
    Library().WarmUp();
}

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
        // Line breaking measures every word and character on its own, and the same ones again
        // and again across labels: each is shaped once.
        static std::unordered_map<std::string, float> widths;
        std::string key = std::to_string(std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize));
        key += style.bold ? 'b' : 'n';
        key += utf8;
        if (auto it = widths.find(key); it != widths.end()) return it->second;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, key.c_str() + (key.size() - utf8.size()), &w, &h) == 0) {
            if (widths.size() >= kMaxMeasuredTexts) widths.clear();
            widths.emplace(std::move(key), static_cast<float>(w));
            return static_cast<float>(w);
        }
    }
    return static_cast<float>(CountCodepoints(utf8)) * static_cast<float>(style.pixelSize) * 0.6f;
}

}  // namespace engine
