// The town drawn by the GL back end through Mesa's software OpenGL: the home view with its frame, a small
// hover card, the disc calendar, the bar with its menu board, the card shop and the exchange, and the frame
// on a phone window. The pictures are saved under test_output/town/ for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "addons/vostrel_cards/card_preview.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_market/market_menu.hpp"
#include "engine/app/application.hpp"
#include "engine/core/color.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/town/town.hpp"
#include "game/town/town_scene.hpp"
#include "game/town/town_social.hpp"
#include "game/town/town_ui.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/support/picture_test.hpp"

namespace town_test {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

// Compares the three colour channels one by one and ignores alpha. The limit is inclusive: against
// a red of 0.5 with tolerance 0.08, reds from about 0.42 to 0.58 pass. One channel out of range
// fails the whole colour.
bool near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Scans the rectangle row by row and stops at the first pixel that passes. The bounds are cut to
// the image, so a control hanging over the edge is searched only in its visible part, and an empty
// or wholly outside rectangle gives false.
bool any_in(const engine::Image& image, Rect2 rect, const std::function<bool(Color)>& test) {
    const int x0 = std::max(0, static_cast<int>(rect.position.x)),
              y0 = std::max(0, static_cast<int>(rect.position.y));
    // The sum is truncated after adding, and the end is exclusive: a position of 10.6 with a size
    // of 5.2 scans columns 10 to 14.
    const int x1 = std::min(image.width(), static_cast<int>(rect.position.x + rect.size.x));
    const int y1 = std::min(image.height(), static_cast<int>(rect.position.y + rect.size.y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

// Allows half a pixel of slack on each side, because scaled layouts land on fractional
// coordinates. In an 844 pixel wide window a right edge at 844.5 still passes and one at 845
// fails.
bool inside(Rect2 outer, Rect2 inner) {
    return inner.position.x >= outer.position.x - 0.5f && inner.position.y >= outer.position.y - 0.5f &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x + 0.5f &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y + 0.5f;
}

// The window sizes every picture is drawn at: the reference window and a phone's landscape one.
struct Window {
    int width;
    int height;
    // Serves both as the picture subfolder and as the suffix of the test's name, so it must be
    // unique within a suite and hold only letters, digits and underscores.
    const char* folder;
};

// Holds the career state, a hidden application drawing it and a weak handle to the town inside. A
// test calls start() first, drives the interface through ui(), lets time pass with frames() and
// then takes a picture() to examine. Control rectangles and camera projections are in the same
// pixels as the picture, which is why they can be used to look things up in it.
class TownPictures : public career_test::CareerTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        state_ = adopted("cairn");
        // These are the flags that the town's own entries set when a character is visited, put in
        // beforehand so that the scene starts with all three already met.
        for (const char* flag : {"fergus_met", "quim_met", "pim_met"}) state_->story_flags.set(flag, true);
        state_->money = 500;
        // Decides what the calendar check expects: with week 2 current, one week button is enabled
        // and the other three are disabled.
        state_->week = 2;
    }
    // The scene in the application was built from *state_, so the application goes before the base
    // class tears its part down. Left to the destructors, it would only go after that teardown.
    void TearDown() override {
        app_.reset();
        CareerTest::TearDown();
    }
    // Gives false when the application can't start, which the tests turn into a skip, so a machine
    // without OpenGL reports no failure.
    bool start(int width, int height) {
        engine::ApplicationSettings settings;
        settings.window.width = width;
        settings.window.height = height;
        settings.window.hidden = true;
        app_ = std::make_unique<engine::Application>(settings);
        if (!app_->start()) return false;
        std::unique_ptr<vostrel::Town> scene = vostrel::make_town_scene(*state_, &app_->loader());
        // The handle has to be taken before the move below, which leaves scene empty and hands the
        // town to the tree.
        town_ = scene.get();
        app_->tree().change_scene(std::move(scene));
        // Twelve steps, so that the new scene has been entered and laid out before a test asks for
        // its controls.
        frames(0.2);
        return true;
    }
    bool start() { return start(GetParam().width, GetParam().height); }
    // Time here is simulated: each step advances the application by a sixtieth of a second however
    // long it really takes. Adding 0.5 rounds to the nearest step, so 1.4 seconds gives 84 steps
    // even if the product falls a hair short of 84.
    void frames(double secs) {
        for (int i = 0; i < static_cast<int>(secs * 60 + 0.5); ++i) app_->step(1.0 / 60);
    }
    // Runs one more step before capturing, so changes made since the last frame are drawn, and the
    // picture is therefore one frame later than the frames() before it. A failed capture or save
    // is recorded without ending the test.
    engine::Image picture(const std::string& name) {
        app_->step(1.0 / 60);
        engine::Image image;
        EXPECT_TRUE(app_->main_view()->capture(image));
        EXPECT_TRUE(image.save_png((fixture::picture_folder(folder()) / name).string()));
        return image;
    }
    // The reference window's pictures under test_output/town/, the others in a folder of their size.
    std::string folder() const {
        // Both window sizes write the same file names, so separate folders keep one run from
        // overwriting the other: width 1280 gives "town" and the phone gives "town/844x390".
        return GetParam().width == 1280 ? std::string("town") : std::string("town/") + GetParam().folder;
    }
    Rect2 window() const { return Rect2(Vector2(0, 0), Vector2(GetParam().width, GetParam().height)); }
    // The frame's scale lets the tests write offsets in units of the 720 high reference layout. In
    // a 390 high window it is about 0.54, so an offset of 5 units becomes 2.7 pixels.
    float s() const { return ui().frame()->scale.x; }
    // Gives null both when the name isn't found and when the node isn't a control, so callers
    // assert on the result before using it.
    engine::Control* named(const std::string& name) const {
        return dynamic_cast<engine::Control*>(ui().frame()->find_child(name));
    }
    vostrel::Town& town() const { return *town_.get(); }
    // Looks the interface up on each call and dereferences it directly, so this and everything
    // built on it may be used only after start() has returned true.
    vostrel::TownUi& ui() const { return *town().get_node<vostrel::TownUi>("UI"); }

    // Declared ahead of the application so that it is destroyed after it.
    std::unique_ptr<career_test::TestGameState> state_;
    std::unique_ptr<engine::Application> app_;
    // Weak because the scene tree owns the town.
    engine::Weak<vostrel::Town> town_;
};

// A plain mean of the channels with no weighting for the eye, enough for comparing two samples:
// pure red and pure blue both give 0.33.
float brightness(Color c) {
    return (c.r + c.g + c.b) / 3.0f;
}

TEST_P(TownPictures, TheSquareACardTheCalendarAndTheBar) {
    if (!start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    const engine::Image home = picture("square.png");
    const Color sky = home.pixel(GetParam().width / 2, 2);
    EXPECT_GT(sky.b, sky.r);
    const Color cream{0.95f, 0.94f, 0.9f, 1};
    const auto is_cream = [&](Color c) { return near(c, cream, 0.08f); };
    // The title plate: a fill darker than the sky beside it, with cream lettering.
    engine::Control* title = named("TitlePlate");
    ASSERT_NE(title, nullptr);
    const Rect2 plate = title->global_rect();
    EXPECT_TRUE(any_in(home, plate, is_cream));
    // Samples 5 units in from the plate's lower left corner, a spot that has to stay clear of
    // border and lettering for the comparison to be about the fill.
    const Color fill = home.pixel(static_cast<int>(plate.position.x + 5 * s()),
                                  static_cast<int>(plate.position.y + plate.size.y - 5 * s()));
    // Taken on the image's second row over the plate's middle column, so the plate has to leave
    // the top edge of the window free.
    const Color beside = home.pixel(static_cast<int>(plate.position.x + plate.size.x / 2), 1);
    EXPECT_LT(brightness(fill), brightness(beside));
    // The gold plate centred just above the bottom edge, its figure in cream.
    engine::Control* gold = named("GoldPlate");
    ASSERT_NE(gold, nullptr);
    const Rect2 purse = gold->global_rect();
    EXPECT_NEAR(purse.position.x + purse.size.x / 2, GetParam().width / 2.0f, 2.0f);
    EXPECT_LE(purse.position.y + purse.size.y, static_cast<float>(GetParam().height));
    // Together with the line above, this puts the plate's lower edge within 40 units of the
    // window's bottom: between 680 and 720 in the reference window, and between about 368 and 390
    // on the phone.
    EXPECT_GT(purse.position.y + purse.size.y, GetParam().height - 40 * s());
    EXPECT_TRUE(any_in(home, purse, [](Color c) { return c.r > 0.8f && c.g > 0.8f; }));
    // The nine places, each inside the window.
    int entries = 0;
    ASSERT_NE(ui().town_menu(), nullptr);
    ui().town_menu()->walk([&](engine::Node& n) {
        auto* b = dynamic_cast<engine::Button*>(&n);
        if (b == nullptr) return;
        ++entries;
        EXPECT_TRUE(inside(window(), b->global_rect())) << b->text();
    });
    // The exact count also fails when the walk finds no buttons, in which case the check inside it
    // would have passed without testing anything.
    EXPECT_EQ(entries, 9);

    ui().item_hover("honey");
    frames(0.5);
    const engine::Image card = picture("odds_and_ends.png");
    ASSERT_NE(ui().ware_float(), nullptr);
    const Rect2 floating = ui().ware_float()->global_rect();
    // The honey jar's amber inside the floating preview, the card's title in bright brass.
    EXPECT_TRUE(any_in(card, floating, [](Color c) { return c.r > c.g && c.g > c.b + 0.15f; }));
    const Color brass = vostrel::ui_style().BRASS_BRIGHT;
    EXPECT_TRUE(any_in(card, ui().plate()->global_rect(), [&](Color c) { return near(c, brass, 0.1f); }));

    ui().show_disc_calendar();
    frames(0.1);
    const engine::Image calendar = picture("calendar.png");
    const engine::Color grey = engine::hex_color("8a999f");
    int current = 0, disabled = 0;
    ui().menu_box()->walk([&](engine::Node& n) {
        auto* b = dynamic_cast<engine::Button*>(&n);
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test that leaves out the menu's other buttons.
        if (b == nullptr || b->text().rfind("wk ", 0) != 0) return;
        const Rect2 r = b->global_rect();
        if (b->is_disabled())
            disabled += any_in(calendar, r, [&](Color c) { return near(c, grey, 0.08f); });
        else
            current += any_in(calendar, r, [](Color c) { return c.r > 0.85f && c.g > 0.8f; });
    });
    // Each button adds at most 1, so these count buttons and not pixels. A week is counted only if
    // its state and its drawn text colour agree; an enabled week drawn in grey would leave the
    // first total at 0.
    EXPECT_EQ(current, 1);
    EXPECT_EQ(disabled, 3);

    ui().leave_shop();
    ui().enter_bar();
    // Long enough for the view to arrive at the bar, as the checks below project world points
    // through the camera as it stands then.
    frames(1.4);
    // A mug's card, from its row's hover.
    engine::Button* mug_row = nullptr;
    ui().menu_box()->walk([&](engine::Node& n) {
        auto* b = dynamic_cast<engine::Button*>(&n);
        // Matched by its beginning because the row's text goes on with the price.
        if (b != nullptr && b->text().rfind("Ginger Brew", 0) == 0) mug_row = b;
    });
    ASSERT_NE(mug_row, nullptr);
    // Emitting the signal runs the row's hover handler without a real pointer having to be over
    // it.
    mug_row->mouse_entered.emit();
    frames(0.3);
    const engine::Image bar = picture("bar.png");
    const engine::Camera3D& cam = *town().camera();
    const engine::Vector3 board = vostrel::TownSocial::MENU_BOARD_AT;
    // A point behind the camera has no meaningful place on the screen, so this is settled before
    // projecting it.
    ASSERT_FALSE(cam.is_position_behind(board));
    const Vector2 at = cam.project_to_screen(board);
    // The searched area is 120 by 80 units centred on the board's point, about 65 by 43 pixels on
    // the phone.
    EXPECT_TRUE(any_in(bar, Rect2(at - Vector2(60, 40) * s(), Vector2(120, 80) * s()),
                       [](Color c) { return c.r > 0.8f && c.g > 0.75f && c.b > 0.5f; }));
    // Both ends of the board's long line show: no wall of the bar stands between them and the bar's view.
    auto* board_label = dynamic_cast<engine::Label3D*>(ui().social()->find_child("MenuBoard"));
    ASSERT_NE(board_label, nullptr);
    // Half the label's width, drawn in by 0.12 so that the sample falls on the last letters and
    // not on the edge of the box. A label 2.64 wide gives 1.2; the check below needs one wider
    // than 2.24.
    const float half = board_label->aabb().size.x / 2.0f - 0.12f;
    ASSERT_GT(half, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        // Steps along the world's x axis to each end and 0.12 down. The search boxes here are
        // small, so lettering elsewhere on the board can't stand in for a hidden end.
        const Vector2 end = cam.project_to_screen(board + engine::Vector3(half * side, -0.12f, 0.0f));
        EXPECT_TRUE(any_in(bar, Rect2(end - Vector2(14, 10) * s(), Vector2(28, 20) * s()),
                           [](Color c) { return c.r > 0.7f && c.g > 0.65f && c.b > 0.45f; }))
            << "the board's " << (side < 0 ? "left" : "right") << " end at " << end.x << ", " << end.y;
    }
    ASSERT_NE(ui().ware_float(), nullptr);
    // The mug's ginger body or its pale foam in the floating preview.
    EXPECT_TRUE(any_in(bar, ui().ware_float()->global_rect(),
                       [](Color c) { return c.r > 0.55f && c.r > c.b + 0.1f; }));
}

TEST_P(TownPictures, TheDiscShackTheUpgradesAndTheSchool) {
    if (!start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    ui().show_shop_menu();
    ui().disc_hover("putter");
    frames(0.5);
    const engine::Image shack = picture("disc_shack.png");
    ASSERT_NE(ui().plate(), nullptr);
    const Color guts = vostrel::ui_style().GUTS;
    std::vector<engine::ProgressBar*> bars;
    ui().plate()->walk([&](engine::Node& n) {
        if (auto* b = dynamic_cast<engine::ProgressBar*>(&n)) bars.push_back(b);
    });
    // The bars are told apart only by the order in which the walk meets them, so the index below
    // depends on the plate's layout. The assertion also keeps a missing bar from shifting it
    // unnoticed.
    ASSERT_EQ(bars.size(), 4u);
    for (size_t k = 0; k < bars.size(); ++k) {
        const Rect2 r = bars[k]->global_rect();
        // One row of pixels through the middle of the bar is enough to measure how far it is
        // filled.
        const int y = static_cast<int>(r.position.y + r.size.y / 2);
        int filled = 0;
        for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.position.x + r.size.x); ++x)
            filled += near(shack.pixel(x, y), guts, 0.12f);
        EXPECT_GT(filled, 0) << k;
        // The Turn bar's sliver: at most 2 % of the bar and a pixel.
        if (k == 2) {
            // For a bar 200 pixels wide this allows 5 filled pixels, while the check above still
            // demands at least one, so a tiny value must show without looking like more.
            EXPECT_LE(filled, 0.02f * r.size.x + 1.0f);
        }
    }
    const Color putter{0.35f, 0.72f, 0.55f, 1};
    ASSERT_NE(ui().ware_float(), nullptr);
    // Compares the ratio of red to green, which holds better than the channels themselves when
    // light dims the model. The target is 0.35 / 0.72, about 0.49, so ratios from 0.29 to 0.69
    // pass. The first condition also keeps the division away from a zero green.
    EXPECT_TRUE(any_in(shack, ui().ware_float()->global_rect(), [&](Color c) {
        return c.g > c.r + 0.1f && c.g > c.b && std::abs((c.r / c.g) - (putter.r / putter.g)) < 0.2f;
    }));

    ui().enter_upgrades();
    frames(0.1);
    engine::Button* barn = nullptr;
    ui().menu_box()->walk([&](engine::Node& n) {
        auto* b = dynamic_cast<engine::Button*>(&n);
        if (b != nullptr && b->text().find("Barn") != std::string::npos) barn = b;
    });
    ASSERT_NE(barn, nullptr);
    barn->mouse_entered.emit();
    frames(0.3);
    const engine::Image upgrades = picture("upgrades.png");
    ASSERT_NE(ui().plate(), nullptr);
    const Color green = engine::hex_color("7ee08f");
    EXPECT_TRUE(
        any_in(upgrades, ui().plate()->global_rect(), [&](Color c) { return near(c, green, 0.08f); }));

    ui().show_school_menu();
    frames(1.0);
    const engine::Image school = picture("school.png");
    ASSERT_NE(ui().plate(), nullptr);
    engine::Control* recess = dynamic_cast<engine::Control*>(ui().plate()->find_child("Recess"));
    ASSERT_NE(recess, nullptr);
    const Rect2 frame_rect = recess->global_rect();
    EXPECT_TRUE(inside(window(), frame_rect));
    // The recess's rim: its left edge lighter than the card outside it and its own dark fill inside.
    const int rim_x = static_cast<int>(frame_rect.position.x),
              mid_y = static_cast<int>(frame_rect.position.y + frame_rect.size.y / 2);
    // Three samples on one row, at the edge and two pixels to either side of it. The middle one
    // has to stand out from both, so a plain step from light to dark doesn't count as a rim.
    EXPECT_GT(brightness(school.pixel(rim_x, mid_y)), brightness(school.pixel(rim_x - 2, mid_y)) + 0.1f);
    EXPECT_GT(brightness(school.pixel(rim_x, mid_y)), brightness(school.pixel(rim_x + 2, mid_y)) + 0.1f);
    const Color deep = vostrel::ui_style().INK_DEEP;
    int lit = 0;
    // Starts 6 pixels in so that the rim isn't counted, and takes every second pixel both ways.
    // Forty hits therefore stand for roughly 160 lit pixels, which shows that the recess holds a
    // drawn figure and not just its fill.
    for (int y = static_cast<int>(frame_rect.position.y + 6);
         y < frame_rect.position.y + frame_rect.size.y - 6; y += 2)
        for (int x = static_cast<int>(frame_rect.position.x + 6);
             x < frame_rect.position.x + frame_rect.size.x - 6; x += 2)
            lit += brightness(school.pixel(x, y)) > brightness(deep) + 0.15f;
    EXPECT_GT(lit, 40);
}

TEST_P(TownPictures, TheOpenMicLaughs) {
    if (!start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    ui().enter_stage();
    frames(1.4);
    ASSERT_NE(ui().social(), nullptr);
    vostrel::TownSocial& social = *ui().social();
    // Taken once the view has come to rest and before the act begins. The later picture is
    // compared with it pixel by pixel, so a camera still moving would make the whole stage count
    // as changed.
    const engine::Image empty = picture("open_mic_empty.png");
    social.perform();
    frames(2.5);
    ASSERT_NE(social.actor(), nullptr);
    social.react(true);
    frames(0.3);
    const engine::Image stage = picture("open_mic.png");
    const engine::Camera3D& cam = *town().camera();
    // The actor: its column of the stage changed from the empty picture.
    const engine::Vector3 foot = social.actor()->global_position();
    const Vector2 low = cam.project_to_screen(foot),
                  high = cam.project_to_screen(foot + engine::Vector3(0, 2.0f, 0));
    // Screen y grows downwards, so the head's projection has the smaller y and low.y - high.y is a
    // positive height.
    const Rect2 body(Vector2(low.x - 40 * s(), high.y), Vector2(80 * s(), low.y - high.y));
    int changed = 0;
    // This rectangle isn't cut to the image, hence the bounds test on each pixel before either
    // picture is read.
    for (int y = static_cast<int>(body.position.y); y < body.position.y + body.size.y; ++y)
        for (int x = static_cast<int>(body.position.x); x < body.position.x + body.size.x; ++x)
            if (x >= 0 && y >= 0 && x < stage.width() && y < stage.height())
                changed += !near(stage.pixel(x, y), empty.pixel(x, y), 0.05f);
    EXPECT_GT(changed, 100);
    // The audience's laugh, white lettering (dimmed by the scene's exposure) near its label.
    ASSERT_NE(social.reaction_label(), nullptr);
    const Vector2 said = cam.project_to_screen(social.reaction_label()->global_position());
    // The small gap between red and blue keeps warm stage light from passing as lettering: (1.0,
    // 0.85, 0.7) is bright enough, but its gap of 0.3 rules it out.
    EXPECT_TRUE(any_in(stage, Rect2(said - Vector2(90, 30) * s(), Vector2(180, 60) * s()),
                       [](Color c) { return brightness(c) > 0.75f && std::abs(c.r - c.b) < 0.08f; }));
}

TEST_P(TownPictures, TheCardShopAndTheExchange) {
    if (!start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    ui().enter_card_shop();
    frames(0.4);
    const engine::Image shop = picture("card_shop.png");
    // The same accessor serves the card shop and the exchange, so the cast is what proves which of
    // the two is open.
    auto* cards = dynamic_cast<vostrel::CardShopMenu*>(ui().card_shop());
    ASSERT_NE(cards, nullptr);
    EXPECT_TRUE(inside(cards->panel()->global_rect(), cards->buy_button()->global_rect()));
    EXPECT_TRUE(inside(window(), cards->buy_button()->global_rect()));
    const Rect2 preview = cards->preview()->global_rect();
    // The printed card's frame colour inside the preview.
    EXPECT_TRUE(any_in(shop, preview, [](Color c) { return c.r > 0.45f && c.b > 0.3f && c.g < 0.4f; }));
    // Closes the first menu, so that the accessor below gives the exchange.
    ui().leave_shop();
    ui().enter_market();
    frames(0.2);
    const engine::Image market = picture("exchange.png");
    auto* exchange = dynamic_cast<vostrel::MarketMenu*>(ui().card_shop());
    ASSERT_NE(exchange, nullptr);
    const Color brass = vostrel::ui_style().BRASS_BRIGHT;
    // Only the top 90 units are searched, about 49 pixels on the phone, so brass further down
    // doesn't count.
    EXPECT_TRUE(any_in(market, Rect2(Vector2(0, 0), Vector2(GetParam().width, 90 * s())),
                       [&](Color c) { return near(c, brass, 0.1f); }));
    ui().leave_shop();
}

// Runs each TownPictures test once per window, under names that end in the window's size.
INSTANTIATE_TEST_SUITE_P(Windows, TownPictures,
                         ::testing::Values(Window{1280, 720, "1280x720"}, Window{844, 390, "844x390"}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::string(info.param.folder);
                         });

// A suite name of its own lets this test run in the phone window alone; the tests of the base
// fixture aren't repeated under it.
class TownPhonePictures : public TownPictures {};

// A phone window: the frame scales to fit and every control of it stays inside the window.
TEST_P(TownPhonePictures, ThePhoneFrameAndCardShopFitTheWindow) {
    // The size is given outright, while folder() still reads the parameter, so the two have to be
    // changed together.
    if (!start(844, 390)) GTEST_SKIP() << "no offscreen OpenGL context here";
    // Height is the tighter side: 390 / 720 is about 0.54 and 844 / 1280 about 0.66, and the
    // smaller one has to win for the frame to fit.
    EXPECT_NEAR(ui().frame()->scale.x, 390.0f / 720.0f, 1e-3);
    ui().item_hover("honey");
    frames(0.2);
    picture("phone.png");
    const Rect2 window(Vector2(0, 0), Vector2(844, 390));
    int checked = 0;
    ui().frame()->walk([&](engine::Node& n) {
        auto* c = dynamic_cast<engine::Control*>(&n);
        // Hidden controls are passed over, since they aren't drawn and their place doesn't matter,
        // and so is the frame itself.
        if (c == nullptr || !c->is_visible_in_tree() || c == ui().frame()) return;
        ++checked;
        EXPECT_TRUE(inside(window, c->global_rect())) << n.name();
    });
    // Keeps the loop from passing on an almost empty frame.
    EXPECT_GT(checked, 10);
    ui().enter_card_shop();
    frames(0.3);
    picture("card_shop_phone.png");
    auto* phone_shop = dynamic_cast<vostrel::CardShopMenu*>(ui().card_shop());
    ASSERT_NE(phone_shop, nullptr);
    EXPECT_TRUE(inside(window, phone_shop->buy_button()->global_rect()));
    EXPECT_TRUE(inside(phone_shop->panel()->global_rect(), phone_shop->buy_button()->global_rect()));
    // These limits are in real window pixels and aren't scaled, so they set how small the card may
    // become on a phone.
    EXPECT_GE(phone_shop->preview()->global_rect().size.x, 100.0f);
    EXPECT_GE(phone_shop->preview()->global_rect().size.y, 150.0f);
}

INSTANTIATE_TEST_SUITE_P(Phone, TownPhonePictures, ::testing::Values(Window{844, 390, "844x390"}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::string(info.param.folder);
                         });

}  // namespace
}  // namespace town_test
