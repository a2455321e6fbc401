// The ranch on the GL back end, offscreen at 1280 x 720, pixel-checked at points projected through the
// camera. Skipped where no GL context can be made.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "addons/vostrel_ranch/home_atmosphere.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"
#include "tests/game/ranch/ranch_models.hpp"

namespace vostrel {
namespace {

using engine::Vector3;
using ranch_fixture::RanchHarness;

struct Shot {
    engine::Image image;
    engine::Camera3D* camera = nullptr;
};

// Opens the ranch and draws a few frames; false when no GL window could be made.
bool open_gl(RanchHarness& h) {
    return h.open();
}

// Steps three frames before reading the view back, so a change made just before the call, such as
// hiding MeadowGrass, is in the picture. The checks are EXPECT and not ASSERT because ASSERT needs
// a function that returns void; after a failed capture the caller still gets the image and goes
// on.
engine::Image capture(RanchHarness& h, const std::string& file) {
    h.step(3);
    engine::Image image;
    EXPECT_TRUE(h.app().main_view()->capture(image));
    std::filesystem::create_directories(ranch_fixture::output_root());
    EXPECT_TRUE(image.save_png((ranch_fixture::output_root() / file).string()));
    return image;
}

// The projected position is cut to whole pixels and clamped to the image, so a point off screen
// gives a border pixel instead of a read out of range. The colour alone therefore doesn't show
// that the point was in view.
engine::Color at(const engine::Image& image, engine::Camera3D* cam, Vector3 world) {
    const engine::Vector2 p = cam->project_to_screen(world);
    return image.pixel(std::clamp(static_cast<int>(p.x), 0, image.width() - 1),
                       std::clamp(static_cast<int>(p.y), 0, image.height() - 1));
}

double mean_luminance(const engine::Image& image) {
    double sum = 0;
    int n = 0;
    // Every eighth pixel each way is enough for a mean: 160 by 90, or 14400 samples at 1280 x 720.
    // The three weights are the Rec. 709 ones and add up to 1, so pure white counts as 1. The
    // image must not be empty, or n stays 0.
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8) {
            const engine::Color c = image.pixel(x, y);
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            ++n;
        }
    }
    return sum / n;
}

// The mean luminance of a small patch round a world point.
double patch_luminance(const engine::Image& image, engine::Camera3D* cam, Vector3 world) {
    const engine::Vector2 p = cam->project_to_screen(world);
    double sum = 0;
    int n = 0;
    // Nine by nine pixels. Each sample is clamped separately, so n is 81 even at the image's edge,
    // where border pixels are then counted more than once.
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const int x = std::clamp(static_cast<int>(p.x) + dx, 0, image.width() - 1);
            const int y = std::clamp(static_cast<int>(p.y) + dy, 0, image.height() - 1);
            const engine::Color c = image.pixel(x, y);
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            ++n;
        }
    }
    return sum / n;
}

// The test for points behind the camera is needed because such a point can still project to
// coordinates within the screen. The limits leave a margin of 20 pixels and are fixed for 1280 x
// 720, so they must change with the window size.
bool inside(engine::Camera3D* cam, Vector3 world) {
    const engine::Vector2 p = cam->project_to_screen(world);
    return !cam->is_position_behind(world) && p.x > 20 && p.x < 1260 && p.y > 20 && p.y < 700;
}

double top_saturation(const engine::Image& image) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < 40; y += 4) {
        for (int x = 0; x < image.width(); x += 16) {
            const engine::Color c = image.pixel(x, y);
            // The spread between the strongest and the weakest channel: a grey pixel gives 0, and
            // (0.4, 0.6, 0.9) gives 0.5. It isn't divided by brightness, so a darker sky of the
            // same hue also scores lower. Only the top 40 rows are sampled.
            sum += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            ++n;
        }
    }
    return sum / n;
}

class RanchPicture : public testing::Test {
protected:
    void SetUp() override {}
};

TEST_F(RanchPicture, NoonDuskNightAndRain) {
    const Vector3 meadow(10, 0, 13);
    // Filled by the noon block and read by the night and rain blocks, so noon has to come first.
    // GTEST_SKIP returns from the whole test, which keeps the later blocks from comparing against
    // these zeros.
    double noon_luminance = 0, dry_saturation = 0;
    {
        // Each picture has its own block, so one harness and its window are gone before the next
        // is made.
        RanchHarness h("empty_assets", engine::Display::WINDOW);
        h.env.set("VOSTREL_TOD", "day");
        h.env.set("VOSTREL_WEATHER", "clear");
        if (!open_gl(h)) GTEST_SKIP() << "no GL window here";
        engine::Camera3D* cam = h.ranch->camera();
        const engine::Image noon = capture(h, "ranch_fallbacks_noon.png");
        const engine::Color sky = noon.pixel(640, 4);
        EXPECT_GT(sky.b, sky.r + 0.05f);
        const engine::Vector2 spot = cam->project_to_screen(meadow);
        // The comparison with the bare meadow reads up to 40 pixels sideways and 20 up or down
        // from this spot without clamping. These limits keep all of that inside the image, with 20
        // pixels to spare.
        ASSERT_TRUE(spot.x > 60 && spot.x < 1220 && spot.y > 40 && spot.y < 680) << spot.x << "," << spot.y;
        const engine::Color grass = at(noon, cam, meadow);
        EXPECT_GT(grass.g, grass.r);
        EXPECT_GT(grass.g, grass.b);
        noon_luminance = mean_luminance(noon);
        dry_saturation = top_saturation(noon);
        // The tufts are drawn: hiding them changes the meadow.
        h.ranch->get_node<engine::Node3D>("MeadowGrass")->hide();
        const engine::Image bare = capture(h, "ranch_fallbacks_noon_bare.png");
        // A sum, not a mean: 21 rows of 41 points make 861 samples over three channels, so the
        // limit of 1.0 is passed by an average change of little more than 0.001 a point.
        double diff = 0;
        const engine::Vector2 c = cam->project_to_screen(meadow);
        for (int dy = -20; dy <= 20; dy += 2) {
            for (int dx = -40; dx <= 40; dx += 2) {
                const engine::Color a = noon.pixel(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
                const engine::Color b = bare.pixel(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
                diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        }
        EXPECT_GT(diff, 1.0);
    }
    {
        RanchHarness h("empty_assets", engine::Display::WINDOW);
        h.env.set("VOSTREL_TOD", "dusk");
        h.env.set("VOSTREL_WEATHER", "clear");
        if (!open_gl(h)) GTEST_SKIP();
        const engine::Image dusk = capture(h, "ranch_dusk.png");
        engine::Camera3D* cam = h.ranch->camera();
        // Near the horizon, far out beyond the meadow.
        const engine::Color sky = at(dusk, cam, cam->global_position() + Vector3(-300, 40, -600));
        EXPECT_GT(sky.r, sky.b);
    }
    {
        RanchHarness h("empty_assets", engine::Display::WINDOW);
        h.env.set("VOSTREL_TOD", "night");
        h.env.set("VOSTREL_WEATHER", "clear");
        if (!open_gl(h)) GTEST_SKIP();
        const engine::Image night = capture(h, "ranch_night.png");
        // Measured against the noon picture rather than a fixed value, so a general change of
        // exposure doesn't upset it.
        EXPECT_LT(mean_luminance(night), noon_luminance / 3);
    }
    {
        RanchHarness h("empty_assets", engine::Display::WINDOW);
        h.env.set("VOSTREL_TOD", "day");
        h.env.set("VOSTREL_WEATHER", "rain");
        if (!open_gl(h)) GTEST_SKIP();
        const engine::Image rain = capture(h, "ranch_rain.png");
        EXPECT_LT(top_saturation(rain), dry_saturation);
    }
}

// With the stand-ins: the painted meadow, the food truck and the cat.
TEST_F(RanchPicture, TheStandInsAtNoonAndTheLamppostAtNight) {
    const Vector3 meadow(10, 0, 13);
    {
        RanchHarness h("standin_only", engine::Display::WINDOW, true);
        h.env.set("VOSTREL_TOD", "day");
        h.env.set("VOSTREL_WEATHER", "clear");
        if (!open_gl(h)) GTEST_SKIP() << "no GL window here";
        engine::Camera3D* cam = h.ranch->camera();
        const engine::Image noon = capture(h, "ranch_noon.png");
        const engine::Color sky = noon.pixel(640, 4);
        EXPECT_GT(sky.b, sky.r + 0.05f);
        // Has to hold before the colour is read, since at() would quietly return a border pixel
        // for a meadow out of view.
        ASSERT_TRUE(inside(cam, meadow));
        const engine::Color grass = at(noon, cam, meadow);
        EXPECT_GT(grass.g, grass.r);
        EXPECT_GT(grass.g, grass.b);
    }
    {
        RanchHarness h("standin_only", engine::Display::WINDOW, true);
        h.env.set("VOSTREL_TOD", "night");
        h.env.set("VOSTREL_WEATHER", "clear");
        if (!open_gl(h)) GTEST_SKIP();
        engine::Camera3D* cam = h.ranch->camera();
        // The camera on the side of the lamppost away from the truck, 22 out and 20 up; the second point
        // on the ground turned about the camera's vertical so that it lies 20 from the base and as far from
        // the camera, on the side away from the fire and the barn.
        const Vector3 base = h.ranch->lamppost_base();
        auto* truck = h.ranch->get_node<engine::Node3D>("House/Truck");
        ASSERT_NE(truck, nullptr);
        Vector3 away = base - truck->global_position();
        // Dropping the height before normalizing keeps the direction level, so the eye ends up
        // exactly 22 out from the base and 20 up.
        away.y = 0;
        away = glm::normalize(away);
        const Vector3 eye = base + away * 22.0f + Vector3(0, 20, 0);
        // Two points on a circle of radius 22 that are an angle t apart have a chord of 2 * 22 *
        // sin(t / 2). Solving for a chord of 20 gives t = 2 * asin(10 / 22), about 54 degrees.
        const float turn = 2 * std::asin(10.0f / 22.0f);
        Vector3 best;
        // Below any possible distance, so the first candidate is always taken and best is set
        // after the loop.
        float best_clearance = -1;
        for (float sign : {-1.0f, 1.0f}) {
            const Vector3 r = base - Vector3(eye.x, 0, eye.z);
            const float c = std::cos(sign * turn), s = std::sin(sign * turn);
            const Vector3 p = Vector3(eye.x, 0, eye.z) + Vector3(c * r.x + s * r.z, 0, -s * r.x + c * r.z);
            // The nearer of the two other places decides, so a candidate far from one but close to
            // the other loses.
            const float clearance = std::min(glm::length(p - HomeAtmosphere::FIRE), glm::length(p - Vector3(0, 0, -6.4f)));
            if (clearance > best_clearance) {
                best_clearance = clearance;
                best = p;
            }
        }
        ASSERT_NEAR(glm::length(best - base), 20.0f, 1e-3);
        // With both points equally far from the eye, distance can't account for a difference in
        // brightness between them.
        ASSERT_NEAR(glm::length(best - eye), glm::length(base - eye), 1e-3);
        cam->look_at_from_position(eye, (base + best) * 0.5f);
        const engine::Image night = capture(h, "ranch_night_lamppost.png");
        // Checked after the capture, with the camera as it stands once the three frames have run.
        // The patches clamp their samples, so they wouldn't reveal a point out of view.
        ASSERT_TRUE(inside(cam, base) && inside(cam, best));
        const double lit = patch_luminance(night, cam, base), dark = patch_luminance(night, cam, best);
        // A ratio, so a black picture fails too: 0 is not greater than 0.
        EXPECT_GT(lit, 2 * dark) << lit << " against " << dark;
    }
}

// A barn model and a windmill model with every weathering input: the weathering shaders compile and
// draw on the GL back end.
TEST_F(RanchPicture, TheWeatheredModelsDraw) {
    const auto folder = ranch_fixture::fresh_assets("fixture_weathered_gl");
    // The models and images are written before the harness opens the folder by name. The 2 in this
    // file name goes with the barn level of 2 set below.
    ranch_fixture::write_barn(folder / "ranch" / "barn_2.glb", false);
    ranch_fixture::write_windmill(folder / "ranch" / "windmill_stone.glb");
    ranch_fixture::write_weathering_images(folder);
    RanchHarness h("fixture_weathered_gl", engine::Display::WINDOW);
    h.state.barn_level = 2;
    h.env.set("VOSTREL_TOD", "day");
    h.env.set("VOSTREL_WEATHER", "clear");
    if (!open_gl(h)) GTEST_SKIP() << "no GL window here";
    capture(h, "ranch_weathered_models.png");
    // The log is read after the capture, so messages from the drawing itself are counted as well.
    // The picture is saved but no pixel of it is checked.
    EXPECT_EQ(h.log.containing("does not compile"), 0);
    EXPECT_EQ(h.log.containing("does not link"), 0);
}

}  // namespace
}  // namespace vostrel
