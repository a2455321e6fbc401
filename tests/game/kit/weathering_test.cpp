/*
 * Checks the materials that Weathering builds for wood and stone, and the cases in which it gives
 * none. The fixture writes a tiny shader and small textures into a scratch folder, and the tests
 * make that folder the working directory because the asset constants are relative paths. One test
 * reads the parameters back from the finished material; the other takes files away one at a time
 * and expects a null result with nothing logged.
 */
#include "game/kit/weathering.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/files.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// A working folder holding the weathering shader and its three textures.
class WeatheringTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, so the two tests don't share files, which
        // matters because one of them renames and deletes them.
        root_ = kit_fixture::scratch_folder(testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "shaders");
        fs::create_directories(root_ / "assets/ranch");
        ASSERT_TRUE(engine::write_file((root_ / WEATHERED_SHADER).string(),
                                       "#pragma kind surface\nvoid fragment(inout SurfaceData s) {}\n"));
        engine::Image image(4, 4, engine::ImageFormat::RGB8);
        for (const char* path : {WOOD_DETAIL_TEXTURE, STONE_DETAIL_TEXTURE, STAIN_TEXTURE})
            ASSERT_TRUE(image.save_png((root_ / path).string()));
    }

    fs::path root_;
};

TEST_F(WeatheringTest, MaterialsCarryTheirParameters) {
    kit_fixture::ScopedWorkingDir inside(root_);
    const auto wood = Weathering::wood(engine::Color{0.5f, 0.3f, 0.2f, 1}, engine::Vector3(0, 1, 0), 0.7, 0.4, false);
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(wood->shader, nullptr);
    // std::get throws if the parameter holds another type, so this also requires the number to be
    // stored as a float, although the calls pass double literals.
    auto real = [&](const engine::ShaderMaterial& m, const char* name) { return std::get<float>(*m.param(name)); };
    EXPECT_NE(wood->param("detail"), nullptr);
    EXPECT_NE(wood->param("stain"), nullptr);
    EXPECT_EQ(std::get<engine::Color>(*wood->param("base")), (engine::Color{0.5f, 0.3f, 0.2f, 1}));
    EXPECT_EQ(std::get<engine::Vector3>(*wood->param("grain_axis")), engine::Vector3(0, 1, 0));
    // The scale 0.7 and the dirt height 0.4 come from the call. The strengths, the fade and the
    // roughness are wood's own values.
    EXPECT_FLOAT_EQ(real(*wood, "detail_scale"), 0.7f);
    EXPECT_FLOAT_EQ(real(*wood, "detail_strength"), 0.85f);
    EXPECT_FLOAT_EQ(real(*wood, "stain_strength"), 0.55f);
    EXPECT_FLOAT_EQ(real(*wood, "dirt_height"), 0.4f);
    EXPECT_FLOAT_EQ(real(*wood, "top_fade"), 0.35f);
    EXPECT_FLOAT_EQ(real(*wood, "rough"), 0.96f);

    const auto plain = Weathering::stone(engine::Color{0.6f, 0.6f, 0.6f, 1}, nullptr, 2.0, 0.8, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(real(*plain, "detail_strength"), 0.9f);
    EXPECT_FLOAT_EQ(real(*plain, "rough"), 0.98f);
    // Without a bump texture these names must be absent, not merely set to zero.
    for (const char* name : {"bump", "bump_uv", "bump_depth", "grain_axis"}) EXPECT_FALSE(plain->has_param(name)) << name;

    const auto bumped = Weathering::stone(engine::Color{0.6f, 0.6f, 0.6f, 1},
                                          engine::Texture::from_image(engine::Image(2, 2, engine::ImageFormat::RGB8)),
                                          3.0, 0.8, false);
    ASSERT_NE(bumped, nullptr);
    // The one scale passed in, 3.0, is used for both axes.
    EXPECT_EQ(std::get<engine::Vector2>(*bumped->param("bump_uv")), engine::Vector2(3, 3));
    EXPECT_FLOAT_EQ(real(*bumped, "bump_depth"), 0.5f);
    EXPECT_NE(bumped->param("bump"), nullptr);
}

TEST_F(WeatheringTest, AnyMissingFileOrTheWebGivesNoneSilently) {
    kit_fixture::ScopedWorkingDir inside(root_);
    kit_fixture::LogCapture log;
    // The last argument is the web flag, and it alone gives null here, as the files are still in
    // place.
    EXPECT_EQ(Weathering::wood(engine::Color{1, 1, 1, 1}, engine::Vector3(0), 0.9, 0.35, true), nullptr);
    EXPECT_EQ(Weathering::stone(engine::Color{1, 1, 1, 1}, nullptr, 2.0, 0.8, true), nullptr);
    for (const char* missing : {WEATHERED_SHADER, WOOD_DETAIL_TEXTURE, STAIN_TEXTURE}) {
        SCOPED_TRACE(missing);
        const fs::path kept = root_ / "kept";
        // The file is moved aside and put back at the end of the pass, so one file is missing at a
        // time.
        fs::rename(root_ / missing, kept);
        EXPECT_EQ(Weathering::wood(engine::Color{1, 1, 1, 1}, engine::Vector3(0), 0.9, 0.35, false), nullptr);
        // Stone doesn't use the wood texture, so its result is checked just for the files it
        // needs. The std::string makes this a comparison of text; two const char* would compare
        // addresses.
        if (std::string(missing) != WOOD_DETAIL_TEXTURE) {
            EXPECT_EQ(Weathering::stone(engine::Color{1, 1, 1, 1}, nullptr, 2.0, 0.8, false), nullptr);
        }
        fs::rename(kept, root_ / missing);
    }
    fs::remove(root_ / STONE_DETAIL_TEXTURE);
    EXPECT_EQ(Weathering::stone(engine::Color{1, 1, 1, 1}, nullptr, 2.0, 0.8, false), nullptr);
    // Wood came back null several times above, so a failed load must not be remembered.
    EXPECT_NE(Weathering::wood(engine::Color{1, 1, 1, 1}, engine::Vector3(0), 0.9, 0.35, false), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace vostrel
