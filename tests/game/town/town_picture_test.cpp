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
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/ui_style.hpp"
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

bool near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool any_in(const engine::Image& image, Rect2 rect, const std::function<bool(Color)>& test) {
    const int x0 = std::max(0, static_cast<int>(rect.position.x)), y0 = std::max(0, static_cast<int>(rect.position.y));
    const int x1 = std::min(image.width(), static_cast<int>(rect.position.x + rect.size.x));
    const int y1 = std::min(image.height(), static_cast<int>(rect.position.y + rect.size.y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

bool inside(Rect2 outer, Rect2 inner) {
    return inner.position.x >= outer.position.x - 0.5f && inner.position.y >= outer.position.y - 0.5f &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x + 0.5f &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y + 0.5f;
}

class TownPictures : public career_test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        state_ = adopted("cairn");
        for (const char* flag : {"fergus_met", "quim_met", "pim_met"}) state_->story_flags.set(flag, true);
        state_->money = 500;
        state_->week = 2;
    }
    void TearDown() override {
        app_.reset();
        CareerTest::TearDown();
    }
    bool start(int width = 1280, int height = 720) {
        engine::ApplicationSettings settings;
        settings.window.width = width;
        settings.window.height = height;
        settings.window.hidden = true;
        app_ = std::make_unique<engine::Application>(settings);
        if (!app_->start()) return false;
        std::unique_ptr<vostrel::Town> scene = vostrel::make_town_scene(*state_, &app_->loader());
        town_ = scene.get();
        app_->tree().change_scene(std::move(scene));
        frames(0.2);
        return true;
    }
    void frames(double secs) {
        for (int i = 0; i < static_cast<int>(secs * 60 + 0.5); ++i) app_->step(1.0 / 60);
    }
    engine::Image picture(const std::string& name) {
        app_->step(1.0 / 60);
        engine::Image image;
        EXPECT_TRUE(app_->main_view()->capture(image));
        EXPECT_TRUE(image.save_png((fixture::picture_folder("town") / name).string()));
        return image;
    }
    vostrel::Town& town() const { return *town_.get(); }
    vostrel::TownUi& ui() const { return *town().get_node<vostrel::TownUi>("UI"); }

    std::unique_ptr<career_test::TestGameState> state_;
    std::unique_ptr<engine::Application> app_;
    engine::Weak<vostrel::Town> town_;
};

TEST_F(TownPictures, TheHomeViewACardTheCalendarAndTheBar) {
    if (!start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    const engine::Image home = picture("home.png");
    const Color sky = home.pixel(640, 4);
    EXPECT_GT(sky.b, sky.r);
    // The title plate's cream text, and the gold plate's.
    const Color cream{0.95f, 0.94f, 0.9f, 1};
    EXPECT_TRUE(any_in(home, Rect2(Vector2(20, 20), Vector2(200, 50)), [&](Color c) { return near(c, cream, 0.08f); }));
    EXPECT_TRUE(any_in(home, Rect2(Vector2(530, 656), Vector2(220, 44)),
                       [](Color c) { return c.r > 0.8f && c.g > 0.8f; }));

    ui().item_hover("honey");
    frames(0.5);
    const engine::Image card = picture("card.png");
    ASSERT_NE(ui().ware_float(), nullptr);
    const Rect2 floating = ui().ware_float()->global_rect();
    // The honey jar's amber inside the floating preview.
    EXPECT_TRUE(any_in(card, floating, [](Color c) { return c.r > c.b + 0.25f && c.g > c.b; }));

    ui().show_disc_calendar();
    frames(0.1);
    const engine::Image calendar = picture("calendar.png");
    const engine::Color grey = engine::hex_color("8a999f");
    int current = 0, disabled = 0;
    ui().menu_box()->walk([&](engine::Node& n) {
        auto* b = dynamic_cast<engine::Button*>(&n);
        if (b == nullptr || b->text().rfind("wk ", 0) != 0) return;
        const Rect2 r = b->global_rect();
        if (b->is_disabled())
            disabled += any_in(calendar, r, [&](Color c) { return near(c, grey, 0.08f); });
        else
            current += any_in(calendar, r, [](Color c) { return c.r > 0.85f && c.g > 0.8f; });
    });
    EXPECT_EQ(current, 1);
    EXPECT_EQ(disabled, 3);

    ui().leave_shop();
    ui().enter_bar();
    frames(1.4);
    const engine::Image bar = picture("bar.png");
    const engine::Camera3D& cam = *town().camera();
    const engine::Vector3 board = vostrel::TownSocial::MENU_BOARD_AT;
    ASSERT_FALSE(cam.is_position_behind(board));
    const Vector2 at = cam.project_to_screen(board);
    EXPECT_TRUE(any_in(bar, Rect2(at - Vector2(60, 40), Vector2(120, 80)),
                       [](Color c) { return c.r > 0.8f && c.g > 0.75f && c.b > 0.5f; }));
}

TEST_F(TownPictures, TheCardShopAndTheExchange) {
    if (!start()) GTEST_SKIP() << "no offscreen OpenGL context here";
    ui().enter_card_shop();
    frames(0.4);
    const engine::Image shop = picture("card_shop.png");
    auto* cards = dynamic_cast<vostrel::CardShopMenu*>(ui().card_shop());
    ASSERT_NE(cards, nullptr);
    EXPECT_TRUE(inside(cards->panel()->global_rect(), cards->buy_button()->global_rect()));
    const Rect2 preview = cards->preview()->global_rect();
    // The printed card's frame colour inside the preview.
    EXPECT_TRUE(any_in(shop, preview, [](Color c) { return c.r > 0.45f && c.b > 0.3f && c.g < 0.4f; }));
    ui().leave_shop();
    ui().enter_market();
    frames(0.2);
    const engine::Image market = picture("exchange.png");
    ASSERT_NE(dynamic_cast<vostrel::MarketMenu*>(ui().card_shop()), nullptr);
    const Color brass = vostrel::ui_style().BRASS_BRIGHT;
    EXPECT_TRUE(any_in(market, Rect2(Vector2(30, 30), Vector2(400, 50)), [&](Color c) { return near(c, brass, 0.1f); }));
    ui().leave_shop();
}

// A phone window: the frame scales to fit and every control of it stays inside the window.
TEST_F(TownPictures, ThePhoneFrameAndCardShopFitTheWindow) {
    if (!start(844, 390)) GTEST_SKIP() << "no offscreen OpenGL context here";
    EXPECT_NEAR(ui().frame()->scale.x, 390.0f / 720.0f, 1e-3);
    ui().item_hover("honey");
    frames(0.2);
    picture("phone.png");
    const Rect2 window(Vector2(0, 0), Vector2(844, 390));
    int checked = 0;
    ui().frame()->walk([&](engine::Node& n) {
        auto* c = dynamic_cast<engine::Control*>(&n);
        if (c == nullptr || !c->is_visible_in_tree() || c == ui().frame()) return;
        ++checked;
        EXPECT_TRUE(inside(window, c->global_rect())) << n.name();
    });
    EXPECT_GT(checked, 10);
    ui().enter_card_shop();
    frames(0.3);
    picture("card_shop_phone.png");
    auto* phone_shop = dynamic_cast<vostrel::CardShopMenu*>(ui().card_shop());
    ASSERT_NE(phone_shop, nullptr);
    EXPECT_TRUE(inside(window, phone_shop->buy_button()->global_rect()));
    EXPECT_TRUE(inside(phone_shop->panel()->global_rect(), phone_shop->buy_button()->global_rect()));
    EXPECT_GE(phone_shop->preview()->global_rect().size.x, 100.0f);
    EXPECT_GE(phone_shop->preview()->global_rect().size.y, 150.0f);
}

}  // namespace
}  // namespace town_test
