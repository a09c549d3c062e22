/*
 * Parses SVG text with librsvg and draws it through cairo onto a new transparent surface of the
 * requested size. Failures of either library become exceptions, and the owning pointers release
 * whatever was made up to then.
 */
#include "art/SvgRenderer.h"

#include <librsvg/rsvg.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace art {

namespace {

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};

// Takes ownership of the error: the text is copied before the error that holds it is freed.
std::string TakeMessage(GError* error) {
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return message;
}

}  // namespace

Surface RenderSvg(std::string_view svg, int width, int height) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleRelease> handle{
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error)};
    if (!handle) throw std::runtime_error("bad SVG: " + TakeMessage(error));
    // Fixes how physical units turn into pixels: at 96 dpi, 72pt is 96 pixels.
    rsvg_handle_set_dpi(handle.get(), 96);

    Surface surface = NewSurface(width, height);
    Context cr = NewContext(surface.get());
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
        throw std::runtime_error("cannot draw the SVG: " + TakeMessage(error));
    return surface;
}

}  // namespace art
