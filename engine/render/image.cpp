/*
 * Holds pixels as packed 8-bit rows and moves them between memory, PNG and generated pictures.
 * Outside the web build, loading from a path tries libpng first and falls back to stb, and FAST
 * saving goes through libpng; PNG data in memory is read and written by stb. Both decoding routes
 * end in Image::from_bytes, which checks the byte count against the size. Filling, format
 * conversion and gradients write through set_pixel, which ignores points outside the image and
 * turns floats into bytes.
 */
#include "engine/render/image.hpp"

#include <algorithm>
#include <cmath>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
#if !defined(__EMSCRIPTEN__)
#include <png.h>
#include <cstdio>
#endif

#include <glm/geometric.hpp>

namespace engine {

namespace {

// Clamps before scaling, so a value above 1 gives 255 instead of wrapping round. Rounds to the
// nearest byte: 0.5 becomes 127.5 and then 128.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Write callback for stb, which may deliver the file in several pieces; each one goes at the end
// of the vector passed as context.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Takes over the stb buffer and frees it. The pixels hold 4 channels each, while channels_in_file
// is the file's own count: 1 (grey) or 3 gives RGB8, 2 (grey with alpha) or 4 gives RGBA8.
std::optional<Image> from_stb(stbi_uc* pixels, int w, int h, int channels_in_file) {
    if (pixels == nullptr) return std::nullopt;
    const bool alpha = channels_in_file == 2 || channels_in_file == 4;
    const int channels = alpha ? 4 : 3;
    // stb was asked for 4 channels; drop alpha for images that have none.
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * channels);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
        for (int c = 0; c < channels; ++c) bytes[i * channels + c] = pixels[i * 4 + c];
    }
    stbi_image_free(pixels);
    return Image::from_bytes(w, h, alpha ? ImageFormat::RGBA8 : ImageFormat::RGB8, std::move(bytes));
}

#if !defined(__EMSCRIPTEN__)
// libpng at zlib level 1 without row filters: a noisy 512 x 512 image in a fifth of stb's time.
// libpng reports errors by longjmp, so nothing with a destructor lives in this frame across its calls.
bool save_png_fast(const char* path, int width, int height, int channels, const uint8_t* pixels) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        // Serves both failures: with a null png the call does nothing, with only info null it
        // frees the png struct.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    // An error in the libpng calls below returns here with a non-zero value, and the structs and
    // the file are released. The three handles keep the same values between this line and such a
    // jump, so they can still be used after it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // Writes the header, so the size, colour type, filter and compression settings have to be made
    // before it.
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + stride * y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at this close, so a full disk can still turn the
    // result into false.
    return std::fclose(file) == 0;
}

// The PNG read through libpng (zlib's inflate, straight into the image's buffer), about twice as fast as
// stb's reader on a 512 x 512 image. Gives what stb gives: 8 bits a channel (16-bit samples keep their
// high byte), grey widened to RGB, palettes expanded (with alpha when they carry transparency), and no
// gamma applied. Anything libpng refuses is left to stb, which also reads the other formats it knows.
struct PngRead {
    // load_png_fast creates and destroys both handles; the helpers only borrow them.
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Filled by png_read_header and describing the pixels after conversion, so channels is 3 or 4
    // even for a grey or palette file. An interlaced file sets passes to 7.
    int width = 0, height = 0, channels = 0, passes = 1;
};

// Quiet: a file libpng refuses goes to stb, which has the last word.
void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Replaces libpng's default handler, which would print the warning.
void png_quiet_warning(png_structp, png_const_charp) {}

// Neither frame below holds anything with a destructor: libpng reports errors by longjmp to it.
bool png_read_header(PngRead& read, FILE* file) {
    // Each read helper sets its own jump target, because a target is dead once the function that
    // set it has returned.
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_init_io(read.png, file);
    png_read_info(read.png, read.info);
    const png_uint_32 width = png_get_image_width(read.png, read.info);
    const png_uint_32 height = png_get_image_height(read.png, read.info);
    const int depth = png_get_bit_depth(read.png, read.info);
    const int color = png_get_color_type(read.png, read.info);
    // Beyond this an image is no texture of ours; stb decides about it.
    constexpr uint64_t MAX_PIXELS = uint64_t{1} << 26;
    // The product is taken in 64 bits so that it cannot overflow. 8192 x 8192 is exactly the limit
    // and passes; one more column is refused.
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > MAX_PIXELS) return false;
    if (color == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(read.png);
        if (png_get_valid(read.png, read.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(read.png);
    }
    // Scales small grey samples to the full range: in a 2-bit file 1 becomes 85 and 3 becomes 255.
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(read.png);
    if (depth == 16) png_set_strip_16(read.png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(read.png);
    read.passes = png_set_interlace_handling(read.png);
    // Applies the conversions requested above to the info struct. They must all come before this
    // call, and the channel count, depth and row size must be read after it, or they would
    // describe the file instead of the output.
    png_read_update_info(read.png, read.info);
    read.width = static_cast<int>(width);
    read.height = static_cast<int>(height);
    read.channels = png_get_channels(read.png, read.info);
    // Guards the buffer: png_read_pixels places rows at width * channels bytes, 1536 for 512 RGB
    // pixels, and a longer row from libpng would run into the next one or past the end.
    return (read.channels == 3 || read.channels == 4) && png_get_bit_depth(read.png, read.info) == 8 &&
           png_get_rowbytes(read.png, read.info) == static_cast<size_t>(read.width) * read.channels;
}

bool png_read_pixels(PngRead& read, uint8_t* pixels) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    const size_t stride = static_cast<size_t>(read.width) * read.channels;
    // Each pass of an interlaced file supplies only part of the pixels, so every pass goes over
    // the same rows and builds on what the earlier ones left there.
    for (int pass = 0; pass < read.passes; ++pass)
        for (int y = 0; y < read.height; ++y) png_read_row(read.png, pixels + stride * y, nullptr);
    // Reads on to the end of the file's chunks; an error here still fails the read, although the
    // rows are complete.
    png_read_end(read.png, nullptr);
    return true;
}

// Gives nullopt for a file that cannot be opened, has another signature or is refused by libpng,
// and load_png then turns to stb. The vector and the optional live in this frame, since errors
// while reading header and rows jump only into the helpers.
std::optional<Image> load_png_fast(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::optional<Image> image;
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
        png_sig_cmp(signature, 0, sizeof signature) == 0) {
        PngRead read;
        read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error, png_quiet_warning);
        read.info = read.png != nullptr ? png_create_info_struct(read.png) : nullptr;
        if (read.info != nullptr) {
            // The signature has already been consumed from the file, so libpng must not look for
            // it again.
            png_set_sig_bytes(read.png, sizeof signature);
            // Checksums are not checked, as stb does not: a damaged file reads the same by either path.
            png_set_crc_action(read.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#if defined(PNG_IGNORE_ADLER32)
            // Covers the checksum of the zlib stream; the setting above covers those of the PNG
            // chunks.
            png_set_option(read.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
            if (png_read_header(read, file)) {
                std::vector<uint8_t> bytes(static_cast<size_t>(read.width) * read.height * read.channels);
                if (png_read_pixels(read, bytes.data()))
                    image = Image::from_bytes(read.width, read.height,
                                              read.channels == 4 ? ImageFormat::RGBA8 : ImageFormat::RGB8,
                                              std::move(bytes));
            }
        }
        // Also reached when creating a struct failed; with a null png the call does nothing.
        png_destroy_read_struct(&read.png, &read.info, nullptr);
    }
    std::fclose(file);
    return image;
}
#endif

}  // namespace

Image::Image(int width, int height, ImageFormat format) : format_(format) {
    // Leaves both sizes at zero and data_ without bytes, so is_empty() and the buffer agree. The
    // format is kept even then.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    data_.assign(static_cast<size_t>(width) * height * channels(), 0);
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
    // Widened to size_t before multiplying, so large images do not overflow int. In a 10 pixel
    // wide RGB8 image, x 2 and y 1 give (10 + 2) * 3 = byte 36.
    const uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * channels()];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, channels() == 4 ? p[3] / 255.0f : 1.0f};
}

void Image::set_pixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * channels()];
    p[0] = to_byte(color.r);
    p[1] = to_byte(color.g);
    p[2] = to_byte(color.b);
    if (channels() == 4) p[3] = to_byte(color.a);
}

void Image::fill(Color color) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) set_pixel(x, y, color);
    }
}

// The way through floats loses nothing, as a byte divided by 255 rounds back to itself. Going to
// RGB8 drops alpha without blending, and going to RGBA8 sets it to 255.
Image Image::converted(ImageFormat format) const {
    if (format == format_) return *this;
    Image out(width_, height_, format);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) out.set_pixel(x, y, pixel(x, y));
    }
    return out;
}

void Image::flip_vertically() {
    const size_t row = static_cast<size_t>(width_) * channels();
    // Each swap settles two rows, so half the height is enough; of 5 rows, 0 trades with 4, 1 with
    // 3, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(data_.begin() + y * row, data_.begin() + (y + 1) * row,
                         data_.begin() + (height_ - 1 - y) * row);
    }
}

Image Image::resized(int width, int height) const {
    Image out(width, height, format_);
    // An empty source still gives an image of the requested size, all zero.
    if (out.is_empty() || is_empty()) return out;
    // A stride of 0 means packed rows. Alpha is filtered like the other channels, without
    // weighting the colours by it.
    stbir_resize_uint8(data_.data(), width_, height_, 0, out.data_.data(), width, height, 0, channels());
    return out;
}

Image Image::bump_to_normal(float strength) const {
    Image out(width_, height_, ImageFormat::RGB8);
    if (is_empty()) return out;
    // Neighbours wrap round the edges, so that a tileable height map gives a tileable normal map.
    const int n = channels();
    std::vector<float> heights(static_cast<size_t>(width_) * height_);
    // Red is the first byte of a pixel in both formats, so one stride of n serves either.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = data_[i * n] / 255.0f;
    uint8_t* p = out.data_.data();
    for (int y = 0; y < height_; ++y) {
        const float* row = &heights[static_cast<size_t>(y) * width_];
        const float* up = &heights[static_cast<size_t>(y == 0 ? height_ - 1 : y - 1) * width_];
        const float* down = &heights[static_cast<size_t>(y + 1 == height_ ? 0 : y + 1) * width_];
        for (int x = 0; x < width_; ++x, p += 3) {
            const int left = x == 0 ? width_ - 1 : x - 1, right = x + 1 == width_ ? 0 : x + 1;
            const float dx = (row[right] - row[left]) * strength;
            const float dy = (down[x] - up[x]) * strength;
            // x is negated so the normal leans away from rising height; dy keeps its sign because
            // rows run downwards, which makes green point up the image. With left 0.25, right
            // 0.75, strength 2 and no vertical slope, dx is 1, the normal is about (-0.71, 0,
            // 0.71) and the bytes are 37, 128, 218. Flat ground gives 128, 128, 255.
            const Vector3 normal = glm::normalize(Vector3(-dx, dy, 1.0f));
            p[0] = to_byte(normal.x * 0.5f + 0.5f);
            p[1] = to_byte(normal.y * 0.5f + 0.5f);
            p[2] = to_byte(normal.z * 0.5f + 0.5f);
        }
    }
    return out;
}

std::optional<Image> Image::load_png(const std::string& path) {
#if !defined(__EMSCRIPTEN__)
    if (std::optional<Image> image = load_png_fast(path)) return image;
#endif
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the layout of the pixels, while n still reports the file's own
    // count, which from_stb needs to decide on alpha.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    return from_stb(pixels, w, h, n);
}

std::optional<Image> Image::decode_png(const uint8_t* bytes, size_t size) {
    // stb takes the length as an int, so a longer buffer is refused before the cast.
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    return from_stb(pixels, w, h, n);
}

bool Image::save_png(const std::string& path, PngCompression compression) const {
    // Returns before the file is opened, so an existing file at the path stays as it was.
    if (is_empty()) return false;
#if !defined(__EMSCRIPTEN__)
    if (compression == PngCompression::FAST)
        return save_png_fast(path.c_str(), width_, height_, channels(), data_.data());
#else
    (void)compression;
#endif
    return stbi_write_png(path.c_str(), width_, height_, channels(), data_.data(), width_ * channels()) != 0;
}

std::vector<uint8_t> Image::encode_png() const {
    std::vector<uint8_t> out;
    if (is_empty()) return out;
    // stb calls append_bytes during this call only, so a pointer to the local vector is enough.
    stbi_write_png_to_func(append_bytes, &out, width_, height_, channels(), data_.data(), width_ * channels());
    return out;
}

std::optional<Image> Image::from_bytes(int width, int height, ImageFormat format, std::vector<uint8_t> bytes) {
    Image image(width, height, format);
    // The image built first supplies the expected count: 2 x 2 in RGB8 needs exactly 12 bytes,
    // with no padding between rows. The move below then replaces its zeroed buffer without copying
    // pixels.
    if (image.is_empty() || bytes.size() != image.data_.size()) return std::nullopt;
    image.data_ = std::move(bytes);
    return image;
}

// Expects offsets in ascending order. When the two lists differ in length, the surplus entries of
// the longer one are ignored.
Color Gradient::sample(float offset) const {
    const size_t n = std::min(offsets.size(), colors.size());
    if (n == 0) return Color{0, 0, 0, 0};
    if (offset <= offsets[0]) return colors[0];
    for (size_t i = 1; i < n; ++i) {
        // The first stop at or past the offset closes the segment: with stops 0, 0.5 and 1, offset
        // 0.6 lies between the last two at t = 0.2. Two stops at the same offset make a hard edge,
        // the first colour holding up to and including it and the second starting just after.
        if (offset <= offsets[i]) {
            const float span = offsets[i] - offsets[i - 1];
            const float t = span > 0 ? (offset - offsets[i - 1]) / span : 1.0f;
            const Color& a = colors[i - 1];
            const Color& b = colors[i];
            return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
        }
    }
    return colors[n - 1];
}

Image make_gradient_image(const Gradient& gradient, int width, int height, GradientFill fill, Vector2 from,
                          Vector2 to, bool transparent_beyond) {
    Image out(width, height, ImageFormat::RGBA8);
    const Vector2 axis = to - from;
    const float axis_len2 = glm::dot(axis, axis);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sample at pixel centres.
            const Vector2 p((x + 0.5f) / width, (y + 0.5f) / height);
            float t = 0;
            if (fill == GradientFill::LINEAR) {
                // Projects the point onto the axis; dividing by the squared length gives 0 at
                // `from` and 1 at `to` without a square root. When the two coincide, t is 0
                // everywhere and the image has one colour.
                t = axis_len2 > 0 ? glm::dot(p - from, axis) / axis_len2 : 0.0f;
            } else {
                const float radius = std::sqrt(axis_len2);
                // Distance is measured in fractions of the image, so a radius of 0.5 on 200 x 100
                // pixels reaches 100 across but 50 down, an ellipse.
                t = radius > 0 ? glm::length(p - from) / radius : 0.0f;
            }
            // Looks at t alone, so the flag also cuts off a linear fill past `to`.
            if (transparent_beyond && t > 1.0f) {
                out.set_pixel(x, y, Color{0, 0, 0, 0});
            } else {
                out.set_pixel(x, y, gradient.sample(t));
            }
        }
    }
    return out;
}

}  // namespace engine
