#pragma once

#include "art/PngFile.h"

namespace emoji {

// Picture operations on premultiplied ARGB32 surfaces.

// The smallest part that holds every pixel with some opacity; a 1x1 transparent picture when
// there is none.
art::Surface CropToInk(cairo_surface_t* picture);

// The picture scaled to width x height with a separable Catmull-Rom filter (widened when
// shrinking), which keeps the emoji's outlines crisp when they are drawn larger than the strike.
art::Surface Resample(cairo_surface_t* picture, int width, int height);

// A soft shadow of the picture's shape: its opacity blurred by `radius` pixels, in `rgb`
// (0xRRGGBB) at `opacity`, moved down by `dropY` pixels. Same size as the picture.
art::Surface DropShadow(cairo_surface_t* picture, int radius, unsigned rgb, double opacity, int dropY);

}  // namespace emoji
