/*
 * Carries pictures between cairo surfaces and PNG files. Reading brings every picture to ARGB32,
 * because the writing side takes pixels apart as 32-bit words. Both public writers take the same
 * path: CheckEncodable flushes and checks the surface, StraightRgba undoes the premultiplied
 * alpha, an encoder makes the bytes and WriteFile stores them. Failures detected along the way are
 * thrown as std::runtime_error.
 */
#include "art/PngFile.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureFile.h"

namespace art {

Surface NewSurface(int width, int height) {
    Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    // cairo never returns null here; a failure comes back as an error surface, which shows only in
    // its status. The unique_ptr already owns it, so it is released when this throws.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " image: " + cairo_status_to_string(cairo_surface_status(surface.get())));
    return surface;
}

Context NewContext(cairo_surface_t* surface) {
    Context cr{cairo_create(surface)};
    // A failed context is also a non-null object with an error status. A good one holds its own
    // reference to the surface.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cannot draw: ") +
                                 cairo_status_to_string(cairo_status(cr.get())));
    return cr;
}

Surface ReadPng(const std::filesystem::path& path) {
    Surface surface{cairo_image_surface_create_from_png(path.c_str())};
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot read " + path.string() + ": " + cairo_status_to_string(status));
    if (cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) {
        // Opaque PNGs load as RGB24; redraw them so every picture has the same layout.
        const int width = cairo_image_surface_get_width(surface.get());
        const int height = cairo_image_surface_get_height(surface.get());
        Surface converted = NewSurface(width, height);
        Context cr = NewContext(converted.get());
        // The source has no alpha channel, so painting it over the transparent surface leaves
        // every pixel opaque.
        cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
        cairo_paint(cr.get());
        return converted;
    }
    return surface;
}

namespace {

// Straight-alpha RGBA rows from cairo's premultiplied ARGB32, rounded as cairo's own writer does.
std::vector<std::uint8_t> StraightRgba(cairo_surface_t* surface, int width, int height) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // cairo chooses the bytes per row, so rows are found by stride and not by width * 4. The
    // output has no gaps between its rows.
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, out += 4) {
            // The pixel is one word in the machine's byte order with alpha in the top byte, so
            // shifts find the channels on any platform.
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Premultiplied colours do not exceed alpha, so the result stays within 255; adding a
            // / 2 rounds to nearest. With c = 64 and a = 128: (16320 + 64) / 128 = 128.
            const auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>((c * 255 + a / 2) / a);
            };
            out[0] = straight((p >> 16) & 0xFF);
            out[1] = straight((p >> 8) & 0xFF);
            out[2] = straight(p & 0xFF);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return rgba;
}

void CheckEncodable(cairo_surface_t* surface, const std::filesystem::path& path) {
    // Flushing finishes pending drawing, so it must come before the pixels are read directly from
    // memory.
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        throw std::runtime_error("cannot encode " + path.string() + ": not an ARGB32 image");
}

// Writes the bytes atomically, creating the folder when needed.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // A bare file name such as "out.png" has no parent path, and then there is no folder to make.
    if (path.has_parent_path() && !engine::File::CreateDirectory(path.parent_path()))
        throw std::runtime_error("cannot make the folder " + path.parent_path().string());
    engine::File::WriteAllTextAtomic(path, bytes);
}

// Rows use the "sub" filter only: the browser's game decodes these at start, and undoing "sub"
// costs a fraction of the adaptive filters' "paeth".
void WriteRgbaPng(const std::vector<std::uint8_t>& rgba, int width, int height,
                  const std::filesystem::path& path) {
    const std::string bytes = engine::EncodePng(rgba.data(), width, height, engine::PngRows::Sub);
    // The encoder reports failure by an empty result, which must not replace an existing file.
    if (bytes.empty()) throw std::runtime_error("the PNG encoder failed");
    WriteFile(path, bytes);
}

}  // namespace

void WritePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    CheckEncodable(surface, path);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    WriteRgbaPng(StraightRgba(surface, width, height), width, height, path);
}

void WriteGamePicture(cairo_surface_t* surface, const std::filesystem::path& path) {
    CheckEncodable(surface, path);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Converted once for both encoders, so the two files hold the same pixels.
    const std::vector<std::uint8_t> rgba = StraightRgba(surface, width, height);
    const std::string stored = engine::EncodeTextureFile(rgba.data(), width, height);
    // Checked before anything is written: when this encoder fails, both files stay as they were.
    if (stored.empty()) throw std::runtime_error("the stored picture encoder failed for " + path.string());
    std::filesystem::path twin = path;
    // Only the last extension is swapped, so "a.b.png" keeps its "a.b".
    twin.replace_extension(engine::kTextureFileExtension);
    WriteFile(twin, stored);
    WriteRgbaPng(rgba, width, height, path);
}

}  // namespace art
