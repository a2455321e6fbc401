/*
 * Pins the exact text of texture keys and checks where a texture cache gets its pixels from. A
 * key's MD5 digest names its PNG both among the shipped bakes and in the user folder, so a change
 * in how a number prints would orphan the files already stored. The cache tests ask for one
 * masonry key again and again and tell from paint_count() and the pixels whether the painter ran
 * or a file answered. The last two tests go through the static Tex functions and check identity,
 * pixel format and refusals.
 */
#include "game/kit/tex.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/crypto.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "game/kit/tex_painters.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Image;
using engine::ImageFormat;

// The fields stand in the order of the masonry_key() arguments, and an alpha of 1 prints as a bare
// 1.
const std::string MASONRY_KEY = "masonry|512|8|4|(0.62, 0.6, 0.54, 1)|(0.4, 0.39, 0.36, 1)|5";
// Written out as a literal so that the fixture's file names don't depend on the hash function
// under test.
const std::string MASONRY_DIGEST = "504e54935eededb0f4129f5d6f59a26b";

TEST(TexKeys, EveryGeneratorsDefaultKey) {
    struct Case {
        std::string got, want;
    };
    // Decimals differ by field: the noise value 0.015 prints as 0.0150, 0.72 as 0.720, and the
    // strength of normal_from_albedo as 2.00. Trailing zeros stay here, while inside colours they
    // are dropped.
    const Case cases[] = {
        {Tex::masonry_key(512, 8, 4, Tex::MASONRY_BASE, Tex::MASONRY_MORTAR, 5), MASONRY_KEY},
        {Tex::noise_albedo_key(0.015, 7, 512, 0.72, 1.0), "noise_a|0.0150|7|512|0.720|1.000"},
        {Tex::noise_normal_key(0.015, 7, 512, 0.6), "noise_n|0.0150|7|512|0.600"},
        {Tex::normal_from_albedo_key("arena_track_6", 2.0), "nrm_from|arena_track_6|2.00"},
        {Tex::grass_key(512, 31), "grass|512|31"},
        {Tex::dirt_key(512, 57), "dirt|512|57"},
        {Tex::wood_key(512, 7, Tex::WOOD_BASE, 33), "wood|512|7|(0.55, 0.4, 0.26, 1)|33"},
        {Tex::shingles_key(512, 9, Tex::SHINGLES_BASE, 37), "shingles|512|9|(0.48, 0.3, 0.24, 1)|37"},
        {Tex::checker_key(512, 4, Tex::CHECKER_LIGHT, Tex::CHECKER_DARK, 14),
         "checker|512|4|(0.9, 0.87, 0.8, 1)|(0.78, 0.66, 0.42, 1)|14"},
        {Tex::sand_key(512, Tex::SAND_BASE, 9), "sand|512|(0.7, 0.58, 0.38, 1)|9"},
        {Tex::arena_floor_key(512, 6, Tex::ARENA_FLOOR_BASE, Tex::ARENA_FLOOR_GROUT, 17),
         "arena_floor|512|6|(0.6, 0.53, 0.41, 1)|(0.31, 0.28, 0.23, 1)|17"},
        {Tex::arena_wear_key(512, 23), "arena_wear|512|23"},
        {Tex::banner_key(256, 512, Tex::BANNER_CLOTH, Tex::BANNER_GOLD, 3),
         "banner|256|512|(0.46, 0.08, 0.1, 1)|(0.78, 0.66, 0.34, 1)|3"},
        {Tex::crowd_strip_key(512, 160, 1, 6, 21), "crowd|512|160|1|6|21"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // The first case has tied masonry_key() to this text, so the digest holds for the generated
    // key as well.
    EXPECT_EQ(engine::md5_hex(MASONRY_KEY), MASONRY_DIGEST);
}

TEST(TexKeys, ColoursPrintFourDecimalsWithoutTrailingZeros) {
    struct Case {
        Color color;
        const char* want;
    };
    // Rounding comes before trimming: 0.99999 becomes 1.0000 and then 1, 0.00004 becomes 0, and
    // 0.12345 goes up to 0.1235.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 1}, "(0.5, 0.5, 0.5, 1)"},
        {{0.50001f, 0.5f, 0.5f, 1}, "(0.5, 0.5, 0.5, 1)"},
        {{0, 1, 0.125f, 0.25f}, "(0, 1, 0.125, 0.25)"},
        {{0.33333f, 0.99999f, 0.00004f, 0.12345f}, "(0.3333, 1, 0, 0.1235)"},
    };
    for (const Case& c : cases) EXPECT_EQ(color_key_text(c.color), c.want);
    // Colours that differ only past the fourth decimal give one key, and so share one cached
    // texture.
    EXPECT_EQ(Tex::wood_key(512, 7, Color{0.50001f, 0.5f, 0.5f, 1}, 1), Tex::wood_key(512, 7, Color{0.5f, 0.5f, 0.5f, 1}, 1));
}

// The cache layers with the user folder redirected into the test output.
class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, which keeps the files of one test from
        // answering another.
        root_ = kit_fixture::scratch_folder(testing::UnitTest::GetInstance()->current_test_info()->name());
        env_.set("XDG_DATA_HOME", root_.string());
        bakes_ = root_ / "bakes";
        fs::create_directories(bakes_);
    }

    // A cache made here has an empty memo and a paint count of 0, so a second one acts like the
    // next run of the program on the same folders.
    TextureCache make_cache(bool web = false) const { return TextureCache(bakes_.string(), "", web); }
    fs::path cached_file() const { return root_ / "vostrel" / "texcache_v2" / (MASONRY_DIGEST + ".png"); }

    // The size and format given to obtain() are what a stored file has to match. The painter uses
    // the same arguments the key was built from, and runs only when no stored copy answers.
    std::shared_ptr<engine::Texture> masonry(TextureCache& cache) const {
        return cache.obtain(MASONRY_KEY, 512, 512, ImageFormat::RGB8, [] {
            return paint_masonry(512, 8, 4, Tex::MASONRY_BASE, Tex::MASONRY_MORTAR, 5);
        });
    }

    fs::path root_, bakes_;
    // Declared before scoped_, which refers to it and is therefore destroyed first.
    engine::FakeEnv env_;
    engine::ScopedEnv scoped_{env_};
};

TEST_F(TextureCacheTest, PaintsOnceThenMemoThenUserFile) {
    TextureCache cache = make_cache();
    const std::shared_ptr<engine::Texture> first = masonry(cache);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.paint_count(), 1);
    EXPECT_TRUE(first->has_mipmaps());
    EXPECT_EQ(cache.user_path(MASONRY_KEY), cached_file().string());
    ASSERT_TRUE(fs::exists(cached_file()));

    // Comparing shared pointers compares identity, so this is the same object and not an equal
    // copy.
    EXPECT_EQ(masonry(cache), first);
    EXPECT_EQ(cache.paint_count(), 1);

    // With no memo to draw on, a paint count of 0 shows that the user file was read. PNG is
    // lossless, so the bytes must equal the painted ones.
    TextureCache fresh = make_cache();
    const std::shared_ptr<engine::Texture> loaded = masonry(fresh);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(fresh.paint_count(), 0);
    EXPECT_TRUE(loaded->has_mipmaps());
    EXPECT_EQ(loaded->image().data(), first->image().data());
}

TEST_F(TextureCacheTest, AUserFileOfAnotherSizeOrFormatIsPaintedAgainAndRewritten) {
    // The first image has the wrong size in the right format, the second the right size in the
    // wrong format, so each check is tried alone. The second pass overwrites the good file the
    // first one left.
    for (const Image& stale : {Image(16, 16, ImageFormat::RGB8), Image(512, 512, ImageFormat::RGBA8)}) {
        fs::create_directories(cached_file().parent_path());
        ASSERT_TRUE(stale.save_png(cached_file().string()));
        // Built anew on each pass, because a memo from the pass before would answer without
        // looking at the file.
        TextureCache cache = make_cache();
        const std::shared_ptr<engine::Texture> texture = masonry(cache);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(cache.paint_count(), 1);
        EXPECT_EQ(texture->width(), 512);
        const std::optional<Image> rewritten = Image::load_png(cached_file().string());
        ASSERT_TRUE(rewritten.has_value());
        EXPECT_EQ(rewritten->width(), 512);
        EXPECT_EQ(rewritten->format(), ImageFormat::RGB8);
    }
    // A file that does not load is treated as absent.
    ASSERT_TRUE(engine::write_file(cached_file().string(), "not a png"));
    TextureCache cache = make_cache();
    ASSERT_NE(masonry(cache), nullptr);
    EXPECT_EQ(cache.paint_count(), 1);
    EXPECT_TRUE(Image::load_png(cached_file().string()).has_value());
}

TEST_F(TextureCacheTest, AShippedBakeWinsOverTheUserFileAndPainting) {
    TextureCache painter = make_cache();
    ASSERT_NE(masonry(painter), nullptr);  // leaves a user file behind
    // Solid red can't be mistaken for painted masonry, so a single pixel tells which source won.
    Image bake(512, 512, ImageFormat::RGB8);
    bake.fill(Color{1, 0, 0, 1});
    ASSERT_TRUE(bake.save_png((bakes_ / (MASONRY_DIGEST + ".png")).string()));

    for (bool web : {false, true}) {
        TextureCache cache = make_cache(web);
        const std::shared_ptr<engine::Texture> texture = masonry(cache);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(cache.paint_count(), 0);
        EXPECT_EQ(texture->image().pixel(100, 100), (Color{1, 0, 0, 1}));
        EXPECT_TRUE(texture->has_mipmaps());
    }
}

TEST_F(TextureCacheTest, TheWebPaintsAndNeverTouchesTheUserFolder) {
    TextureCache desktop = make_cache();
    ASSERT_NE(masonry(desktop), nullptr);
    ASSERT_TRUE(fs::exists(cached_file()));
    fs::remove(cached_file());
    // The blue file has the right name, size and format, so a desktop cache would accept it. Only
    // the web switch can explain why it is ignored.
    Image stale(512, 512, ImageFormat::RGB8);
    stale.fill(Color{0, 0, 1, 1});
    ASSERT_TRUE(stale.save_png(cached_file().string()));
    const auto written = fs::last_write_time(cached_file());

    for (int run = 0; run < 2; ++run) {
        TextureCache web = make_cache(true);
        const std::shared_ptr<engine::Texture> texture = masonry(web);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(web.paint_count(), 1);  // painted on every run: the file is never read
        EXPECT_NE(texture->image().pixel(100, 100), (Color{0, 0, 1, 1}));
        // The memo still works on the web within one cache; only the user folder is left out.
        EXPECT_EQ(masonry(web), texture);
    }
    EXPECT_EQ(fs::last_write_time(cached_file()), written);
    const std::optional<Image> untouched = Image::load_png(cached_file().string());
    ASSERT_TRUE(untouched.has_value());
    // The pixel backs up the time stamp, which may be too coarse to show a quick rewrite.
    EXPECT_EQ(untouched->pixel(0, 0), (Color{0, 0, 1, 1}));
}

TEST_F(TextureCacheTest, NothingPaintedIsNotMemoised) {
    TextureCache cache = make_cache();
    int calls = 0;
    auto paint_nothing = [&] {
        ++calls;
        return std::optional<Image>();
    };
    EXPECT_EQ(cache.obtain("broken", 4, 4, ImageFormat::RGB8, paint_nothing), nullptr);
    EXPECT_EQ(cache.obtain("broken", 4, 4, ImageFormat::RGB8, paint_nothing), nullptr);
    // The painter ran twice, yet paint_count() stays 0 because it counts only runs that gave an
    // image.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cache.paint_count(), 0);
}

TEST_F(TextureCacheTest, TexAnswersOneObjectPerKeyAndNothingForBadCounts) {
    const std::shared_ptr<engine::Texture> grass = Tex::grass(32, 5);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(Tex::grass(32, 5), grass);
    // The last argument is part of the key, so 5 and 6 give separate textures.
    EXPECT_NE(Tex::grass(32, 6), grass);
    EXPECT_EQ(grass->width(), 32);
    EXPECT_EQ(grass->image().format(), ImageFormat::RGB8);
    EXPECT_EQ(Tex::arena_wear(16, 1)->image().format(), ImageFormat::RGBA8);
    EXPECT_EQ(Tex::crowd_strip(64, 20, 1, 3, 2)->image().format(), ImageFormat::RGBA8);

    // Starts capturing after the textures above are made, so only the refused calls are counted.
    kit_fixture::LogCapture log;
    EXPECT_EQ(Tex::masonry(512, 0), nullptr);
    EXPECT_EQ(Tex::masonry(512, 0), nullptr);
    EXPECT_EQ(log.count_starting("[tex]"), 2);  // not memoised: each call says so again
}

TEST_F(TextureCacheTest, NormalFromAlbedoNeedsAnImage) {
    EXPECT_EQ(Tex::normal_from_albedo(nullptr, "arena_track_6"), nullptr);
    // A view target has a size but no image to derive normals from, and is refused like a null
    // texture.
    EXPECT_EQ(Tex::normal_from_albedo(engine::Texture::for_view_target(7, 64, 64), "arena_track_6"), nullptr);
    const std::shared_ptr<engine::Texture> sand = Tex::sand(48, Tex::SAND_BASE, 9);
    // The key is built from this name and the strength, not from the pixels. Two albedos under one
    // name would share a normal map, hence a name used by this test alone.
    const std::shared_ptr<engine::Texture> normal = Tex::normal_from_albedo(sand, "kit_test_sand_48");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->width(), 48);
    EXPECT_EQ(normal->image().format(), ImageFormat::RGB8);
    EXPECT_EQ(Tex::normal_from_albedo(sand, "kit_test_sand_48"), normal);
    // Leaving out the strength gives the same bytes as a strength of 2.
    EXPECT_EQ(normal->image().data(), sand->image().bump_to_normal(2.0f).data());
}

}  // namespace
}  // namespace vostrel
