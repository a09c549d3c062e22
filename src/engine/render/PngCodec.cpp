/*
 * Converts between PNG bytes in memory and RGBA rows through libpng, using callbacks in place of
 * files. DecodePng and EncodePng own the libpng structs, the pixels and the row tables, while
 * ReadRows and WriteRows make the calls that may fail midway. A fault there ends in a longjmp to
 * the setjmp at the top of the same function, which returns false, so the owner can still destroy
 * the structs and drop partial output.
 */
#include "engine/render/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace engine {
namespace {

constexpr png_uint_32 kMaxSide = 16384;

// Serves libpng as both its input and its error pointer, so it has to outlive the png struct.
struct Reader {
    std::string_view bytes;
    size_t at = 0;
    std::string error;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // `at` never passes the end, so the subtraction cannot wrap, whereas adding `length` to `at`
    // might. png_error does not return, so the copy below runs only when enough bytes are left.
    if (length > reader->bytes.size() - reader->at) png_error(png, "the file is cut short");
    std::memcpy(out, reader->bytes.data() + reader->at, length);
    reader->at += length;
}

// libpng requires an error handler not to return. The message is copied first because DecodePng
// reads it after the jump.
void ReadFailed(png_structp png, png_const_charp message) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    reader->error = message ? message : "the PNG decoder failed";
    png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

// Only plain data lives in this frame: libpng leaves it by longjmp on any fault. The caller owns
// the picture and the row table, so nothing here needs unwinding.
bool ReadRows(png_structp png, png_infop info, DecodedPicture& picture, std::vector<png_bytep>& rows) {
    // Returns 0 when first called and 1 when a handler jumps back here.
    if (setjmp(png_jmpbuf(png))) return false;
    // Every chunk's CRC, which libpng checks, already covers the compressed bytes; zlib's own
    // checksum of the inflated ones repeats the work (an eighth of a decode).
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Checked before the pixels are allocated: the largest picture let through takes 16384 x 16384
    // x 4 bytes, 1 GiB.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        png_error(png, "the picture is larger than 16384 pixels a side");
    const int colour = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    // Palettes, grey below 8 bits and a transparent colour or palette entry become RGB(A).
    png_set_expand(png);
    // The expansion above leaves grey as a single channel; this triples it so that four-byte
    // pixels can result.
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte only to rows that have no alpha by then.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows below are spaced exactly width * 4 bytes apart, 12 for a width of 3; a longer
    // decoded row would run into the next one or past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "the picture does not decode to RGBA");
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    // Row pointers are taken only after the pixel buffer has its final size, as a later resize
    // could move it.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.rgba.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off after its pixel data still fails.
    png_read_end(png, nullptr);
    return true;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The message is dropped, as EncodePng reports failure only by an empty result.
void WriteFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

bool WriteRows(png_structp png, png_infop info, const std::vector<png_bytep>& rows, int width,
               PngRows filter) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows.size()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Otherwise libpng's default filter choice stays in force.
    if (filter == PngRows::Sub) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<DecodedPicture> DecodePng(std::string_view bytes, std::string& error) {
    // The signature is only peeked at: the reader still starts at byte 0, and libpng reads these
    // eight bytes again.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    Reader reader;
    reader.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, ReadFailed, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // `png` may exist while `info` does not, so it is destroyed here too; the destroy call accepts
    // a null struct.
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "cannot start the PNG decoder";
        return std::nullopt;
    }
    png_set_read_fn(png, &reader, ReadBytes);
    DecodedPicture picture;
    std::vector<png_bytep> rows;
    const bool ok = ReadRows(png, info, picture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = reader.error.empty() ? "the PNG decoder failed" : reader.error;
        return std::nullopt;
    }
    return picture;
}

std::string EncodePng(const uint8_t* rgba, int width, int height, PngRows filter) {
    if (!rgba || width <= 0 || height <= 0) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, WriteFailed, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::string bytes;
    png_set_write_fn(png, &bytes, AppendBytes, nullptr);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
    // `rows` only points into the caller's pixels, which libpng reads and does not change despite
    // the const_cast.
    const bool ok = WriteRows(png, info, rows, width, filter);
    png_destroy_write_struct(&png, &info);
    // A failure midway leaves the chunks already appended, which must not pass for a whole file.
    if (!ok) bytes.clear();
    return bytes;
}

}  // namespace engine
