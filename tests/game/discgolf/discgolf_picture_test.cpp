// The disc golf round drawn by the GL back end through Mesa's software OpenGL at 1280 x 720, with no
// models: the first tee while aiming, the meter at 0.854 and the scorecard over the course. The pictures
// are saved under test_output/discgolf/ for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/discgolf/discgolf.hpp"
#include "game/kit/ui_style.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/support/picture_test.hpp"

namespace discgolf_test {
namespace {

using engine::Color;
using engine::Vector2;

// Compares each channel on its own and ignores alpha.
bool near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Whether any pixel in the rectangle (clipped to the image) satisfies the test.
bool any_in(const engine::Image& image, engine::Rect2 rect, const std::function<bool(Color)>& test) {
    // The far edges are exclusive. A rectangle wholly outside the image leaves nothing to loop
    // over and gives false.
    const int x0 = std::max(0, static_cast<int>(rect.position.x)), y0 = std::max(0, static_cast<int>(rect.position.y));
    const int x1 = std::min(image.width(), static_cast<int>(rect.position.x + rect.size.x));
    const int y1 = std::min(image.height(), static_cast<int>(rect.position.y + rect.size.y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

// Asks for a lead over both other channels, not for brightness: (0.8, 0.3, 0.3) passes, while
// white and every grey fail.
bool red_flag(Color c) { return c.r > c.g + 0.25f && c.r > c.b + 0.25f; }

// Runs the whole round in an application with a hidden window and reads back what it drew. Members
// are destroyed in reverse order, so app_, which owns the scene, goes before the state_ that the
// scene refers to.
class DiscGolfPictures : public career_test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        // The interface face from the source tree; no models anywhere.
        searched_ = engine::asset_folders();
        engine::set_asset_folders({std::string(VOSTREL_SOURCE_DIR) + "/assets", ""});
        state_ = adopted("cairn");
        state_->stats.set("power", 100);
        engine::ApplicationSettings settings;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.hidden = true;
        app_ = std::make_unique<engine::Application>(settings);
        // Skipping here also skips the test body, which would otherwise use an empty round_.
        // TearDown still runs, so it has to cope with an application that never started.
        if (!app_->start()) GTEST_SKIP() << "no offscreen OpenGL context here";
        // The date is fixed, so every run picks its event from the same day's list. Should no
        // event have the id disc_open, pending_discgolf keeps the value it had.
        for (const engine::Variant& event :
             state_->daily_disc_events(engine::Dictionary{{"year", 2026}, {"month", 9}, {"day", 16}}))
            if (event.as_dictionary().get("id").to_string() == "disc_open")
                state_->pending_discgolf = event.as_dictionary();
        auto scene = std::make_unique<vostrel::DiscGolf>(*state_, &app_->loader());
        // Taken before the move, since the tree owns the scene afterwards; round_ watches it
        // without keeping it alive.
        round_ = scene.get();
        app_->tree().change_scene(std::move(scene));
        app_->step(1.0 / 60);
    }
    void TearDown() override {
        // The application goes first, while the game state its scene refers to still exists.
        app_.reset();
        engine::set_asset_folders(searched_);
        std::filesystem::current_path(previous_);
        CareerTest::TearDown();
    }

    // Failures to capture or save are reported without stopping the test. The checks read the same
    // image that is saved, so the file shows what they judged.
    engine::Image picture(const std::string& name) {
        engine::Image image;
        EXPECT_TRUE(app_->main_view()->capture(image));
        EXPECT_TRUE(image.save_png((fixture::picture_folder("discgolf") / name).string()));
        return image;
    }
    // Sends the release as well, so that the key is not left held down for later steps.
    void press_space() {
        app_->input_router().dispatch(engine::InputEvent::key_event(engine::Key::SPACE, true));
        app_->input_router().dispatch(engine::InputEvent::key_event(engine::Key::SPACE, false));
    }
    // Valid only while the tree still holds the scene, because the weak reference is followed
    // without a check.
    vostrel::DiscGolf& round() const { return *round_.get(); }

    std::filesystem::path previous_;
    engine::AssetFolders searched_;
    std::unique_ptr<career_test::TestGameState> state_;
    std::unique_ptr<engine::Application> app_;
    engine::Weak<vostrel::DiscGolf> round_;
};

TEST_F(DiscGolfPictures, TheFirstTee) {
    for (int i = 0; i < 12; ++i) app_->step(0.25);  // 3 s of aiming
    ASSERT_EQ(round().phase(), vostrel::Phase::AIMING);
    const engine::Image image = picture("first_tee.png");

    const Color sky = image.pixel(640, 4);
    EXPECT_GT(sky.b, sky.r);
    // The fairway in the lower third, beside the tee pad, the sign and the bench.
    for (const Vector2 at : {Vector2(150, 660), Vector2(640, 700), Vector2(1220, 660), Vector2(300, 500)}) {
        const Color fairway = image.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_GT(fairway.g, fairway.r) << at.x << ", " << at.y;
        EXPECT_GT(fairway.g, fairway.b) << at.x << ", " << at.y;
    }

    const engine::Camera3D& camera = *round().camera();
    const auto flag_of = [this](int hole) {
        return round().world().baskets()[static_cast<size_t>(hole)].flag.get();
    };
    const engine::Vector3 live = flag_of(0)->global_position();
    // A projected position means something only for a point in front of the camera, so this has to
    // hold before the projection is used.
    ASSERT_FALSE(camera.is_position_behind(live));
    const Vector2 at = camera.project_to_screen(live);
    // The square reaches 4 pixels to each side of the projected point: around x = 640 it covers
    // 636 to 644.
    EXPECT_TRUE(any_in(image, engine::Rect2(at - Vector2(4), Vector2(9)), red_flag)) << at.x << ", " << at.y;
    const engine::Vector3 hidden = flag_of(1)->global_position();
    // A flag behind the camera cannot be looked up in the picture. One in front but off the screen
    // passes, since no pixel is examined.
    if (!camera.is_position_behind(hidden)) {
        const Vector2 there = camera.project_to_screen(hidden);
        EXPECT_FALSE(any_in(image, engine::Rect2(there - Vector2(4), Vector2(9)), red_flag));
    }

    // The corner plate: a fill darker than the sky beside it, and cream text on it.
    const engine::Rect2 plate = round().hud()->plate().global_rect();
    // A plate that was never laid out would make the samples below meaningless, so the test stops
    // here.
    ASSERT_GT(plate.size.x, 50.0f);
    const auto luma = [](Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    // Both samples lie on the same row, 35 pixels apart across the plate's right edge, so the
    // sky's change with height does not affect the comparison.
    const Color fill = image.pixel(static_cast<int>(plate.position.x + plate.size.x - 5),
                                   static_cast<int>(plate.position.y + plate.size.y - 4));
    const Color beside = image.pixel(static_cast<int>(plate.position.x + plate.size.x + 30),
                                     static_cast<int>(plate.position.y + plate.size.y - 4));
    EXPECT_LT(luma(fill), luma(beside));
    const Color cream = vostrel::ui_style().CREAM;
    // One matching pixel is enough, because the edges of letters blend into the fill.
    EXPECT_TRUE(any_in(image, plate, [cream](Color c) { return near(c, cream, 0.06f); }));
}

TEST_F(DiscGolfPictures, TheMeter) {
    app_->step(0.5);
    press_space();
    // One long step has to move the meter as far as 41 short ones. The needle crosses the bar in
    // 48 frames, or 0.8 s, so it stands at 41 / 48 = 0.854.
    app_->step(41.0 / 60.0);  // the meter moves by its speed times the time: 41 frames' worth
    ASSERT_EQ(round().phase(), vostrel::Phase::METER);
    ASSERT_NEAR(round().meter(), 41.0 / 48.0, 1e-9);
    const engine::Image image = picture("meter.png");

    const vostrel::MeterBar& bar = round().hud()->meter_bar();
    const engine::Rect2 lane = bar.global_rect();
    const vostrel::StyleSheet& style = vostrel::ui_style();
    // Listed in the order of the band numbers that band_rect takes.
    const Color bands[] = {vostrel::EARLY_BAND, style.BRASS, style.BRASS_BRIGHT, style.DANGER};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        const engine::Rect2 r = bar.band_rect(band);
        // Off the word in its middle: near the band's left end, a quarter down.
        const int x = static_cast<int>(lane.position.x + r.position.x + 4);
        const int y = static_cast<int>(lane.position.y + r.size.y * 0.25f + 2);
        EXPECT_TRUE(near(image.pixel(x, y), bands[band], 0.04f))
            << image.pixel(x, y).r << " " << image.pixel(x, y).g << " " << image.pixel(x, y).b;
    }
    // For a bar 400 wide starting at x = 440 this is 440 + 341.6, rounded to pixel 782.
    const int needle = static_cast<int>(std::lround(lane.position.x + 0.854 * lane.size.x));
    EXPECT_TRUE(near(image.pixel(needle, static_cast<int>(lane.position.y + lane.size.y * 0.5f)), style.CREAM, 0.04f));
}

TEST_F(DiscGolfPictures, TheScorecard) {
    app_->step(0.5);
    // The card is shown directly, without playing the holes. The second and the third numbers of
    // the rows each add up to 10, matching the two totals passed after them.
    round().hud()->show_scorecard("Longday Open", {{1, 3, 2}, {2, 3, 3}, {3, 4, 5}}, 10, 10);
    for (int i = 0; i < 3; ++i) app_->step(0.25);
    const engine::Image image = picture("scorecard.png");
    const Color bright = vostrel::ui_style().BRASS_BRIGHT;
    const auto is_bright = [bright](Color c) { return near(c, bright, 0.06f); };
    // The title and the verdict are checked separately, so a card that draws only one of them
    // fails.
    EXPECT_TRUE(any_in(image, round().hud()->scorecard_title()->global_rect(), is_bright));
    EXPECT_TRUE(any_in(image, round().hud()->scorecard_verdict()->global_rect(), is_bright));
}

}  // namespace
}  // namespace discgolf_test
