#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>

namespace art {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
// Image surfaces are premultiplied ARGB32, the layout every drawing tool here works in.
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// A fully transparent surface. Throws std::runtime_error when cairo cannot make it.
Surface NewSurface(int width, int height);
Context NewContext(cairo_surface_t* surface);

// Throws std::runtime_error naming the file when it is missing or not a PNG.
Surface ReadPng(const std::filesystem::path& path);
// Encodes the surface and writes it atomically, creating the folder when needed.
void WritePng(cairo_surface_t* surface, const std::filesystem::path& path);
// A picture the game shows: the PNG, and beside it the same pixels in the game's stored form
// ("X.tpx" beside "X.png"), which the desktop game decodes instead.
void WriteGamePicture(cairo_surface_t* surface, const std::filesystem::path& path);

}  // namespace art
