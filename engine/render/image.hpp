// Images in memory: 8-bit RGB or RGBA pixels, row 0 at the top; PNG in and out, pixel access, gradients.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

enum class ImageFormat { RGB8, RGBA8 };
// SMALL squeezes the file; FAST writes about five times sooner and a little larger (caches that are
// rewritten often). The web build writes SMALL either way.
enum class PngCompression { SMALL, FAST };

class Image {
public:
    Image() = default;
    // A black (transparent for RGBA8) image; a non-positive size gives the empty image.
    Image(int width, int height, ImageFormat format);

    bool is_empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    ImageFormat format() const { return format_; }
    int channels() const { return format_ == ImageFormat::RGBA8 ? 4 : 3; }
    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t>& data() { return data_; }

    // Colours in 0..1; reads outside the image give transparent black, writes outside are ignored.
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color color);
    void fill(Color color);
    Image converted(ImageFormat format) const;
    void flip_vertically();
    // Resampled to a new size (bilinear on the way up, box-filtered on the way down).
    Image resized(int width, int height) const;
    // A normal map from the red channel read as a height field, tileable at the edges.
    Image bump_to_normal(float strength) const;

    // PNG of any size; the format follows the file (grey and palette images become RGB or RGBA).
    static std::optional<Image> load_png(const std::string& path);
    static std::optional<Image> decode_png(const uint8_t* bytes, size_t size);
    bool save_png(const std::string& path, PngCompression compression = PngCompression::SMALL) const;
    std::vector<uint8_t> encode_png() const;

    // Builds an image straight from packed rows; false when the byte count does not match.
    static std::optional<Image> from_bytes(int width, int height, ImageFormat format, std::vector<uint8_t> bytes);

private:
    int width_ = 0, height_ = 0;
    ImageFormat format_ = ImageFormat::RGBA8;
    std::vector<uint8_t> data_;
};

// Colour stops from offset 0 to 1, linear between stops; before the first and after the last, the end colours.
struct Gradient {
    std::vector<float> offsets;
    std::vector<Color> colors;
    Color sample(float offset) const;
};

enum class GradientFill { LINEAR, RADIAL };

// A gradient painted over an image. Points are fractions of the image (0,0 top left, 1,1 bottom right):
// a linear fill runs from `from` to `to`; a radial one is centred on `from` with `to` at offset 1.
// Beyond offset 1 a radial fill is transparent when `transparent_beyond` is set, else the last colour.
Image make_gradient_image(const Gradient& gradient, int width, int height, GradientFill fill, Vector2 from,
                          Vector2 to, bool transparent_beyond = false);

}  // namespace engine
