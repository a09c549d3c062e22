#include "art/PngFile.h"

#include <stdexcept>
#include <string>

#include "engine/io/FileSystem.h"

namespace art {

namespace {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Surface NewSurface(int width, int height) {
    Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " image: " + cairo_status_to_string(cairo_surface_status(surface.get())));
    return surface;
}

Context NewContext(cairo_surface_t* surface) {
    Context cr{cairo_create(surface)};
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
        cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
        cairo_paint(cr.get());
        return converted;
    }
    return surface;
}

void WritePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    cairo_surface_flush(surface);
    std::string bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendToString, &bytes);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot encode " + path.string() + ": " + cairo_status_to_string(status));
    if (path.has_parent_path() && !engine::File::CreateDirectory(path.parent_path()))
        throw std::runtime_error("cannot make the folder " + path.parent_path().string());
    engine::File::WriteAllTextAtomic(path, bytes);
}

}  // namespace art
