#include "engine/render/image.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace engine {
namespace {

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
        Image image(37, 19, format);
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
    EXPECT_FALSE(Image().save_png(output_dir() + "/never_fast.png", PngCompression::FAST));
}

TEST(Image, BadInputGivesNothingInsteadOfACrash) {
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(Image::decode_png(junk, sizeof(junk)).has_value());
    EXPECT_FALSE(Image::decode_png(nullptr, 0).has_value());
    EXPECT_FALSE(Image::load_png("/nonexistent/file.png").has_value());
    EXPECT_FALSE(Image::from_bytes(2, 2, ImageFormat::RGB8, std::vector<uint8_t>(11)).has_value());
    EXPECT_TRUE(Image(0, 5, ImageFormat::RGB8).is_empty());
    EXPECT_FALSE(Image().save_png(output_dir() + "/never.png"));
    // Reads and writes outside the image are harmless.
    Image image(2, 2, ImageFormat::RGB8);
    image.set_pixel(-1, 7, Color{1, 1, 1, 1});
    EXPECT_EQ(image.pixel(2, 0), (Color{0, 0, 0, 0}));
}

TEST(Gradient, RadialContactShadowFadesToTransparentCorners) {
    // Three black stops: full darkness at the centre, 0.4 of it halfway, nothing at the edge midpoints.
    const float darkness = 0.6f;
    Gradient g{{0.0f, 0.5f, 1.0f}, {Color{0, 0, 0, darkness}, Color{0, 0, 0, 0.4f * darkness}, Color{0, 0, 0, 0}}};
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
