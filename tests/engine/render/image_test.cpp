/*
 * Checks that pixels survive the trip through PNG and back, by comparing the raw bytes, formats
 * and sizes of what was written and what was read. Tests that touch the disk take their folder
 * from output_dir and use fixed file names in it, so runs that share a folder overwrite each
 * other's files. For the loader comparison, write_png_fixture makes the PNG with libpng,
 * file_bytes feeds it to the memory decoder, and load_png reads the same file. The gradient test
 * instead probes single pixels of a generated image against values worked out from its stops.
 */
#include "engine/render/image.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <png.h>
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// Creating the folder also makes missing parents and accepts one that exists; if it cannot be
// made, the call throws and the test fails there. The default is relative to the working
// directory.
std::string output_dir() {
    const char* dir = std::getenv("VOSTREL_TEST_OUTPUT");
    std::string path = dir != nullptr ? dir : "test_output";
    std::filesystem::create_directories(path);
    return path;
}

TEST(Image, PngRoundTripKeepsPixelsAndFormat) {
    for (ImageFormat format : {ImageFormat::RGB8, ImageFormat::RGBA8}) {
        Image image(5, 3, format);
        image.set_pixel(0, 0, Color{1, 0, 0, 1});
        // The last pixel of a 5 x 3 image, so a swapped axis or flipped row would show. Neither
        // 0.5 nor 0.25 is exact in 8 bits and RGB8 has no alpha, so the check compares stored
        // bytes with stored bytes, not with these floats.
        image.set_pixel(4, 2, Color{0, 0.5f, 1, 0.25f});
        const std::vector<uint8_t> png = image.encode_png();
        ASSERT_FALSE(png.empty());
        const std::optional<Image> back = Image::decode_png(png.data(), png.size());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->format(), format);
        EXPECT_EQ(back->data(), image.data());
        // Row 0 is the top row.
        EXPECT_EQ(back->pixel(0, 0), (Color{1, 0, 0, 1}));
    }
    const std::string path = output_dir() + "/image_round_trip.png";
    Image small(2, 2, ImageFormat::RGBA8);
    small.fill(Color{0, 1, 0, 1});
    ASSERT_TRUE(small.save_png(path));
    ASSERT_TRUE(Image::load_png(path).has_value());
    EXPECT_EQ(Image::load_png(path)->pixel(1, 1), (Color{0, 1, 0, 1}));
}

TEST(Image, FastPngSaveReadsBackTheSamePixels) {
    for (ImageFormat format : {ImageFormat::RGB8, ImageFormat::RGBA8}) {
        // An RGB8 row here is 37 * 3 = 111 bytes, not a multiple of four, so padding slipped in
        // between rows would break the comparison.
        Image image(37, 19, format);
        // 131 is odd, so the bytes run through all 256 values before repeating: 7, 138, then 269 -
        // 256 = 13.
        for (size_t i = 0; i < image.data().size(); ++i) image.data()[i] = static_cast<uint8_t>(i * 131 + 7);
        const std::string path = output_dir() + "/image_fast.png";
        ASSERT_TRUE(image.save_png(path, PngCompression::FAST));
        const std::optional<Image> back = Image::load_png(path);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->format(), format);
        EXPECT_EQ(back->width(), 37);
        EXPECT_EQ(back->data(), image.data());
    }
    EXPECT_FALSE(Image(4, 4, ImageFormat::RGB8).save_png("/nonexistent/folder/x.png", PngCompression::FAST));
    // The folder is good here, so the refusal can come only from the image having no pixels.
    EXPECT_FALSE(Image().save_png(output_dir() + "/never_fast.png", PngCompression::FAST));
}

// A PNG of any colour type and depth, rows of `row_bytes` (libpng reports errors by longjmp: no locals
// with destructors here).
bool write_png_fixture(const char* path, int width, int height, int depth, int color, bool interlaced,
                       const uint8_t* rows, size_t row_bytes, const png_color* palette, int palette_size,
                       const png_byte* alphas, int alpha_count) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass and non-zero when libpng jumps back after an error. The
    // three pointers are set before it and left alone until cleanup, so they still hold good
    // values in this branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, depth, color, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The palette and its alphas need the header's colour type first, and must be set before
    // png_write_info, which writes them out.
    if (palette != nullptr) png_set_PLTE(png, info, palette, palette_size);
    if (alphas != nullptr) png_set_tRNS(png, info, alphas, alpha_count, nullptr);
    png_write_info(png, info);
    // Gives 7 passes for Adam7 and 1 otherwise. Each pass is handed every full row, and libpng
    // picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) png_write_row(png, rows + row_bytes * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a failing close counts as a failed write.
    return std::fclose(file) == 0;
}

// Binary mode keeps line-ending bytes as they are. A file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Image, LoadingAFileGivesWhatTheMemoryDecoderGives) {
    // load_png reads PNGs through libpng and leaves the rest to stb; decode_png is stb alone.
    const int w = 7, h = 5;
    // Eight bytes a pixel, 280 in all, is more than the widest case reads: rgb16 takes 7 * 6 * 5 =
    // 210.
    std::vector<uint8_t> noise(static_cast<size_t>(w) * h * 8);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 151 + 13);
    const png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 99, 199}};
    // Only the first two palette entries get an alpha; PNG treats the remaining ones as opaque.
    const png_byte alphas[2] = {0, 128};
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 4);
    struct Case {
        const char* name;
        int depth, color;
        bool interlaced;
        const uint8_t* rows;
        size_t row_bytes;
        bool palette, alpha;
        ImageFormat want;
    };
    // Grey is expected to widen to RGB8, and 16-bit samples to shrink to 8 bits exactly as stb
    // does it, since the bytes are compared. In grey4 a row is 7 * 4 = 28 bits, rounded up to 4
    // bytes.
    const Case cases[] = {
        {"rgb", 8, PNG_COLOR_TYPE_RGB, false, noise.data(), w * 3u, false, false, ImageFormat::RGB8},
        {"rgba", 8, PNG_COLOR_TYPE_RGBA, false, noise.data(), w * 4u, false, false, ImageFormat::RGBA8},
        {"rgb16", 16, PNG_COLOR_TYPE_RGB, false, noise.data(), w * 6u, false, false, ImageFormat::RGB8},
        {"grey", 8, PNG_COLOR_TYPE_GRAY, false, noise.data(), w * 1u, false, false, ImageFormat::RGB8},
        {"grey4", 4, PNG_COLOR_TYPE_GRAY, false, noise.data(), 4u, false, false, ImageFormat::RGB8},
        {"grey_alpha", 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, noise.data(), w * 2u, false, false,
         ImageFormat::RGBA8},
        {"palette", 8, PNG_COLOR_TYPE_PALETTE, false, indices.data(), w * 1u, true, false, ImageFormat::RGB8},
        {"palette_alpha", 8, PNG_COLOR_TYPE_PALETTE, false, indices.data(), w * 1u, true, true,
         ImageFormat::RGBA8},
        {"interlaced", 8, PNG_COLOR_TYPE_RGB, true, noise.data(), w * 3u, false, false, ImageFormat::RGB8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = output_dir() + "/image_kind_" + c.name + ".png";
        // The counts 4 and 2 are passed even without a palette or alphas; the null pointers make
        // the writer skip them.
        ASSERT_TRUE(write_png_fixture(path.c_str(), w, h, c.depth, c.color, c.interlaced, c.rows, c.row_bytes,
                                      c.palette ? palette : nullptr, 4, c.alpha ? alphas : nullptr, 2));
        const std::vector<uint8_t> bytes = file_bytes(path);
        const std::optional<Image> by_stb = Image::decode_png(bytes.data(), bytes.size());
        const std::optional<Image> loaded = Image::load_png(path);
        ASSERT_TRUE(by_stb.has_value());
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->format(), c.want);
        EXPECT_EQ(loaded->format(), by_stb->format());
        EXPECT_EQ(loaded->width(), w);
        EXPECT_EQ(loaded->height(), h);
        EXPECT_EQ(loaded->data(), by_stb->data());
    }

    // Another format under a PNG's name still loads; a PNG cut short loads as nothing, quietly.
    const std::string bmp = output_dir() + "/image_kind_bmp.png";
    ASSERT_TRUE(stbi_write_bmp(bmp.c_str(), w, h, 3, noise.data()) != 0);
    ASSERT_TRUE(Image::load_png(bmp).has_value());
    EXPECT_EQ(Image::load_png(bmp)->width(), w);
    // Reuses the file the "rgb" case wrote in the loop above, so that case must stay and keep its
    // name.
    std::vector<uint8_t> cut = file_bytes(output_dir() + "/image_kind_rgb.png");
    cut.resize(cut.size() / 2);
    const std::string cut_path = output_dir() + "/image_kind_cut.png";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the next line loads it.
    std::ofstream(cut_path, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), cut.size());
    EXPECT_FALSE(Image::load_png(cut_path).has_value());
}

TEST(Image, BadInputGivesNothingInsteadOfACrash) {
    // Starts like the PNG signature but departs from it after four bytes.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(Image::decode_png(junk, sizeof(junk)).has_value());
    EXPECT_FALSE(Image::decode_png(nullptr, 0).has_value());
    EXPECT_FALSE(Image::load_png("/nonexistent/file.png").has_value());
    // 2 * 2 pixels of 3 bytes need 12; 11 is one short.
    EXPECT_FALSE(Image::from_bytes(2, 2, ImageFormat::RGB8, std::vector<uint8_t>(11)).has_value());
    EXPECT_TRUE(Image(0, 5, ImageFormat::RGB8).is_empty());
    EXPECT_FALSE(Image().save_png(output_dir() + "/never.png"));
    // Reads and writes outside the image are harmless.
    Image image(2, 2, ImageFormat::RGB8);
    image.set_pixel(-1, 7, Color{1, 1, 1, 1});
    // Column 2 is one past the end. Alpha 0 tells this answer apart from a black RGB8 pixel, which
    // reads with alpha 1.
    EXPECT_EQ(image.pixel(2, 0), (Color{0, 0, 0, 0}));
}

TEST(Gradient, RadialContactShadowFadesToTransparentCorners) {
    // Three black stops: full darkness at the centre, 0.4 of it halfway, nothing at the edge midpoints.
    const float darkness = 0.6f;
    Gradient g{{0.0f, 0.5f, 1.0f}, {Color{0, 0, 0, darkness}, Color{0, 0, 0, 0.4f * darkness}, Color{0, 0, 0, 0}}};
    // The centre is at 0.5 and the end point at 1.0 across, a radius of 64 pixels. Pixel 96 is 32
    // away, offset 0.5, so its alpha is 0.4 * 0.6 = 0.24. A corner lies about 1.41 radii out, past
    // the last stop, and keeps that stop's zero alpha.
    const Image image = make_gradient_image(g, 128, 128, GradientFill::RADIAL, Vector2(0.5f, 0.5f),
                                            Vector2(1.0f, 0.5f), true);
    EXPECT_NEAR(image.pixel(64, 64).a, darkness, 0.02f);
    EXPECT_NEAR(image.pixel(96, 64).a, 0.4f * darkness, 0.02f);
    EXPECT_NEAR(image.pixel(127, 64).a, 0.0f, 0.02f);
    EXPECT_EQ(image.pixel(0, 0).a, 0.0f);
    EXPECT_EQ(g.sample(-1), g.colors[0]);
    const Image linear = make_gradient_image(g, 4, 64, GradientFill::LINEAR, Vector2(0, 0), Vector2(0, 1));
    EXPECT_GT(linear.pixel(0, 0).a, linear.pixel(0, 63).a);
}

}  // namespace
}  // namespace engine
