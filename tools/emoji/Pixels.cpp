/*
 * Works directly on the bytes of cairo ARGB32 surfaces to crop a picture, scale it and make its
 * shadow. Pixels opens a surface for raw access, and the functions that write through it mark the
 * surface dirty afterwards so that cairo sees the change. Resample and DropShadow do their sums in
 * floats, one direction at a time, and round to bytes at the end. The input picture's pixels are
 * left as they are and the result is a new surface.
 */
#include "emoji/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace emoji {

namespace {

// A borrowed view: it holds no reference, so the surface must outlive it. A pixel is four bytes,
// on a little-endian machine blue, green, red and then alpha, which is why alpha is read at index
// 3.
struct Pixels {
    int width;
    int height;
    int stride;
    unsigned char* data;

    explicit Pixels(cairo_surface_t* surface)
        : width(cairo_image_surface_get_width(surface)),
          height(cairo_image_surface_get_height(surface)),
          stride(cairo_image_surface_get_stride(surface)),
          data(cairo_image_surface_get_data(surface)) {
        // Finishes any drawing cairo still has pending, so that the bytes are up to date.
        cairo_surface_flush(surface);
    }
    unsigned char* At(int x, int y) const { return data + y * stride + x * 4; }
};

// The Catmull-Rom cubic: 1 at 0, 0 at 1 and 2, and slightly negative in between, -0.0625 at 1.5.
// The negative part keeps edges crisp but lets results overshoot the byte range.
double CatmullRom(double x) {
    x = std::abs(x);
    if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// Per output index: the first source index and the normalised weights that follow it.
struct Taps {
    std::vector<int> first;
    std::vector<std::vector<double>> weights;
};

Taps MakeTaps(int sourceSize, int targetSize) {
    const double scale = static_cast<double>(targetSize) / sourceSize;
    // When shrinking, the kernel is stretched so that every source pixel counts; otherwise some
    // would be skipped and fine detail would flicker. From 4 pixels to 2 the scale is 0.5, widen
    // is 2 and support 4. When enlarging, widen stays 1.
    const double widen = std::max(1.0, 1.0 / scale);
    const double support = 2.0 * widen;
    Taps taps;
    for (int i = 0; i < targetSize; ++i) {
        // Pixel centres lie at half positions, hence the two halves. In the 4 to 2 case output 0
        // has its centre at 0.5 and takes sources -3 to 4. Without the halves the picture would
        // shift sideways.
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        const int hi = static_cast<int>(std::floor(centre + support));
        std::vector<double> weights;
        double sum = 0;
        for (int s = lo; s <= hi; ++s) {
            const double w = CatmullRom((s - centre) / widen);
            weights.push_back(w);
            sum += w;
        }
        // The sampled weights seldom add up to exactly 1, least of all when the kernel is widened.
        // Dividing by their sum keeps a flat area at its own brightness.
        for (double& w : weights) w /= sum;
        taps.first.push_back(lo);
        taps.weights.push_back(std::move(weights));
    }
    return taps;
}

// A picture as floating-point premultiplied channels, for filtering without rounding on the way.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> channels;  // 4 per pixel, rows from the top

    FloatImage(int w, int h) : width(w), height(h), channels(static_cast<size_t>(w) * h * 4, 0.0f) {}
    float* At(int x, int y) { return &channels[(static_cast<size_t>(y) * width + x) * 4]; }
    const float* At(int x, int y) const { return &channels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// One filter pass along rows (horizontal) or columns; source pixels outside the picture are
// transparent.
FloatImage Filter(const FloatImage& in, int targetSize, bool horizontal) {
    const Taps taps = MakeTaps(horizontal ? in.width : in.height, targetSize);
    FloatImage out(horizontal ? targetSize : in.width, horizontal ? in.height : targetSize);
    const int lines = horizontal ? in.height : in.width;
    const int sourceLength = horizontal ? in.width : in.height;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < targetSize; ++i) {
            float* to = horizontal ? out.At(i, line) : out.At(line, i);
            const auto& weights = taps.weights[i];
            for (size_t k = 0; k < weights.size(); ++k) {
                const int s = taps.first[i] + static_cast<int>(k);
                // The weights of skipped pixels are not shared out among the others, so they act
                // as transparent ones and the border fades softly.
                if (s < 0 || s >= sourceLength) continue;
                const float* from = horizontal ? in.At(s, line) : in.At(line, s);
                for (int c = 0; c < 4; ++c) to[c] += static_cast<float>(weights[k]) * from[c];
            }
        }
    }
    return out;
}

// sums[i] is the total of the first i values, so a window costs one subtraction whatever its
// radius, and the line can be overwritten in place.
void BoxBlurLine(std::vector<float>& line, int radius) {
    const int n = static_cast<int>(line.size());
    std::vector<float> sums(n + 1, 0.0f);
    for (int i = 0; i < n; ++i) sums[i + 1] = sums[i] + line[i];
    // The divisor stays the full window even where the window is cut at an end, so values outside
    // count as 0. With radius 1, {0, 3, 0} has the sums 0, 0, 3, 3 and becomes {1, 1, 1}.
    const float span = static_cast<float>(2 * radius + 1);
    for (int i = 0; i < n; ++i) {
        const int lo = std::max(0, i - radius);
        const int hi = std::min(n, i + radius + 1);
        line[i] = (sums[hi] - sums[lo]) / span;
    }
}

}  // namespace

art::Surface CropToInk(cairo_surface_t* picture) {
    const Pixels px(picture);
    // The box starts inside out, so the first visible pixel sets all four sides, and right stays
    // -1 when there is none. Alpha of 8 or less does not count as visible, so a faint fringe
    // cannot widen the crop.
    int left = px.width, top = px.height, right = -1, bottom = -1;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.At(x, y)[3] > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // An empty picture still gets a side of 1, because LayerPicture divides by the larger side.
    if (right < 0) return art::NewSurface(1, 1);
    art::Surface out = art::NewSurface(right - left + 1, bottom - top + 1);
    art::Context cr = art::NewContext(out.get());
    cairo_set_source_surface(cr.get(), picture, -left, -top);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    return out;
}

art::Surface Resample(cairo_surface_t* picture, int width, int height) {
    const Pixels src(picture);
    FloatImage in(src.width, src.height);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            for (int c = 0; c < 4; ++c) in.At(x, y)[c] = src.At(x, y)[c];

    // The kernel is separable, so a pass along the rows and one along the columns give the full
    // two-way filter at far less cost. The values in between stay unclamped, so overshoot from the
    // first pass is not lost before the second.
    const FloatImage out = Filter(Filter(in, width, true), height, false);

    art::Surface result = art::NewSurface(width, height);
    const Pixels dst(result.get());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float* p = out.At(x, y);
            const float alpha = std::clamp(p[3], 0.0f, 255.0f);
            unsigned char* d = dst.At(x, y);
            // Premultiplied colour never exceeds its opacity; the filter's overshoot is cut there.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<unsigned char>(std::lround(std::clamp(p[c], 0.0f, alpha)));
            // Colour and alpha are rounded from values under the same cap, so the order holds in
            // bytes too: a colour capped at an alpha of 120.6 becomes 121, and so does the alpha.
            d[3] = static_cast<unsigned char>(std::lround(alpha));
        }
    }
    cairo_surface_mark_dirty(result.get());
    return result;
}

// The shadow has the size of the input, so whatever spreads or drops past the edge is cut off. The
// caller has to leave an empty margin around the picture, as Compose does.
art::Surface DropShadow(cairo_surface_t* picture, int radius, unsigned rgb, double opacity, int dropY) {
    const Pixels src(picture);
    const int w = src.width;
    const int h = src.height;
    std::vector<float> alpha(static_cast<size_t>(w) * h, 0.0f);
    for (int y = 0; y < h; ++y) {
        // Reading from a row higher up moves the shadow down: with a drop of 7, row 10 takes row
        // 3, and rows 0 to 6 stay empty.
        const int from = y - dropY;
        if (from < 0 || from >= h) continue;
        for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y) * w + x] = src.At(x, from)[3] / 255.0f;
    }
    // Three box passes each way come close to a Gaussian.
    const int box = std::max(1, radius / 2);
    std::vector<float> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            line.assign(alpha.begin() + static_cast<long>(y) * w,
                        alpha.begin() + static_cast<long>(y + 1) * w);
            BoxBlurLine(line, box);
            std::copy(line.begin(), line.end(), alpha.begin() + static_cast<long>(y) * w);
        }
        // A column is not contiguous in memory, so it is gathered into the line, blurred and
        // written back. The line is resized because the rows above left it w long.
        for (int x = 0; x < w; ++x) {
            line.resize(h);
            for (int y = 0; y < h; ++y) line[y] = alpha[static_cast<size_t>(y) * w + x];
            BoxBlurLine(line, box);
            for (int y = 0; y < h; ++y) alpha[static_cast<size_t>(y) * w + x] = line[y];
        }
    }
    art::Surface shadow = art::NewSurface(w, h);
    const Pixels dst(shadow.get());
    // Unpacked lowest byte first to match the blue, green, red order of the surface: 0x3A2410
    // gives 16, 36, 58.
    const float rgbF[3] = {static_cast<float>(rgb & 0xFF), static_cast<float>(rgb >> 8 & 0xFF),
                           static_cast<float>(rgb >> 16 & 0xFF)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a =
                std::clamp(alpha[static_cast<size_t>(y) * w + x] * static_cast<float>(opacity), 0.0f, 1.0f);
            unsigned char* d = dst.At(x, y);
            // The colour is multiplied by the alpha because ARGB32 is premultiplied. At a = 0.38 a
            // red of 58 is stored as 22, beside an alpha of 97.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>(std::lround(rgbF[c] * a));
            d[3] = static_cast<unsigned char>(std::lround(a * 255.0f));
        }
    }
    cairo_surface_mark_dirty(shadow.get());
    return shadow;
}

}  // namespace emoji
