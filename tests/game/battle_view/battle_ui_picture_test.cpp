// The HUD drawn by the GL back end through Mesa's software OpenGL over a plain backdrop, with a scripted
// stand-in battle: the frame at 1280 x 720, the phone layouts and every overlay. The pictures are saved
// under test_output/battle_view/ for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/app/application.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/battle_view/damage_readout.hpp"
#include "game/battle_view/ui_range_gauge.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/battle_style.hpp"
#include "game/kit/style_sheet.hpp"
#include "game/kit/ui_hex.hpp"
#include "tests/support/battle_stand_ins.hpp"
#include "tests/support/picture_test.hpp"

namespace hud_test {
namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using vostrel::BattleUi;

constexpr Color BACKDROP{0.36f, 0.42f, 0.48f, 1.0f};

float distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
float luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

bool any_in(const engine::Image& image, Rect2 rect, const std::function<bool(Color)>& test) {
    const int x0 = std::max(0, static_cast<int>(rect.position.x)), y0 = std::max(0, static_cast<int>(rect.position.y));
    const int x1 = std::min(image.width(), static_cast<int>(rect.end().x));
    const int y1 = std::min(image.height(), static_cast<int>(rect.end().y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

Color at(const engine::Image& image, float x, float y) {
    return image.pixel(std::clamp(static_cast<int>(x), 0, image.width() - 1),
                       std::clamp(static_cast<int>(y), 0, image.height() - 1));
}

std::vector<engine::Dictionary> frame_moves() {
    return {battle_test::stand_in_move("jab", "Jab", 1, 10), battle_test::stand_in_move("bolt", "Bolt", 2, 20),
            battle_test::stand_in_move("surge", "Surge", 2, 60), battle_test::stand_in_move("beam", "Beam", 4, 40)};
}

class HudPictures : public ::testing::Test {
protected:
    void TearDown() override {
        app_.reset();
        engine::set_asset_folders(searched_);
    }

    // The application at that size with the stand-in battle and the HUD set up; false without GL here.
    bool open(int width, int height, bool touch = false) {
        searched_ = engine::asset_folders();
        engine::set_asset_folders({searched_.source, ""});
        fixture_ = std::filesystem::temp_directory_path() / "vostrel_hud_pictures";
        if (touch) env_.set("VOSTREL_TOUCH", "1");
        env_.set("HOME", fixture_.string());
        engine::ApplicationSettings settings;
        settings.window.width = width;
        settings.window.height = height;
        settings.window.hidden = true;
        app_ = std::make_unique<engine::Application>(settings);
        if (!app_->start()) return false;
        app_->main_view()->clear_color = BACKDROP;
        engine::Node* root = app_->tree().root();
        battle_ = root->add_child(std::make_unique<battle_test::StandInBattle>());
        local_ = battle_->add_child(std::make_unique<battle_test::StandInFighter>("Bramble", 2.0, Color{0.3f, 0.7f, 0.4f, 1},
                                                                                frame_moves()));
        remote_ = battle_->add_child(std::make_unique<battle_test::StandInFighter>("Cinder", 2.0, Color{0.8f, 0.3f, 0.3f, 1},
                                                                                 frame_moves()));
        battle_->seat0 = local_;
        battle_->seat1 = remote_;
        battle_->band = 2;
        battle_->chosen = 1;
        local_->set_hp(142.2);
        local_->set_guts(52);
        remote_->set_hp(60);
        hud_ = battle_->add_child(std::make_unique<BattleUi>());
        battle_->hud = hud_;
        return true;
    }
    void setup(const vostrel::GameState* career = nullptr) {
        hud_->setup(*battle_, local_, remote_, career);
        app_->step(1.0 / 60);
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) app_->step(1.0 / 60);
    }
    engine::Image picture(const std::string& name) {
        app_->step(1.0 / 60);
        engine::Image image;
        EXPECT_TRUE(app_->main_view()->capture(image));
        EXPECT_TRUE(image.save_png((fixture::picture_folder("battle_view") / name).string()));
        return image;
    }

    engine::FakeEnv env_;
    engine::ScopedEnv scoped_{env_};
    engine::ScopedRng rng_{11};
    engine::AssetFolders searched_;
    std::filesystem::path fixture_;
    std::unique_ptr<engine::Application> app_;
    battle_test::StandInBattle* battle_ = nullptr;
    battle_test::StandInFighter* local_ = nullptr;
    battle_test::StandInFighter* remote_ = nullptr;
    BattleUi* hud_ = nullptr;
};

TEST_F(HudPictures, TheFrame) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    run(0.3);
    const engine::Image image = picture("frame.png");

    // HP: the local fill over 0.711 of its bar in the full colour, the remote over 0.3 in the blend.
    const Rect2 mine = hud_->hp_view(true).bar->global_rect();
    const Rect2 theirs = hud_->hp_view(false).bar->global_rect();
    const float mid = mine.position.y + mine.size.y * 0.5f;
    const Color full = at(image, mine.position.x + mine.size.x * 0.69f, mid);
    EXPECT_GT(full.g, full.r + 0.15f);
    EXPECT_GT(full.g, full.b + 0.15f);
    EXPECT_LT(distance(at(image, mine.position.x + mine.size.x * 0.74f, mid), full), 0.0f + 10.0f);
    EXPECT_GT(distance(at(image, mine.position.x + mine.size.x * 0.74f, mid), full), 0.4f);
    const Color blend = at(image, theirs.position.x + theirs.size.x * 0.28f, mid);
    const Color blend_want = BattleUi::hp_color(0.3);
    EXPECT_GT(blend.r, blend.b + 0.2f);
    EXPECT_GT(blend.g, blend.b + 0.1f);
    EXPECT_LT(distance(blend, blend_want), 0.6f);
    EXPECT_GT(distance(at(image, theirs.position.x + theirs.size.x * 0.33f, mid), blend), 0.4f);
    EXPECT_EQ(hud_->hp_view(true).figure->text(), "143 / 200");
    EXPECT_EQ(hud_->hp_view(false).figure->text(), "60 / 200");

    // The clock: crimson plate, ivory ink.
    const Rect2 clock = hud_->clock_plate()->global_rect();
    const Color plate = at(image, clock.center().x - 26, clock.center().y);
    EXPECT_GT(plate.r, plate.g + 0.2f);
    EXPECT_TRUE(any_in(image, clock, [](Color c) { return distance(c, vostrel::IVORY) < 0.25f; }));

    // Cards: the selected one's gold edge, the in-range one's faint gold edge, the disabled one's dim fill.
    const auto& cards = hud_->side(true).cards;
    const Rect2 selected = cards[1].card->global_rect();
    const Rect2 in_range = cards[2].card->global_rect();
    const Rect2 disabled = cards[3].card->global_rect();
    EXPECT_EQ(cards[1].state, "selected_ready");
    EXPECT_EQ(cards[2].state, "in_range");
    EXPECT_EQ(cards[3].state, "disabled");
    const Color gold_edge = at(image, selected.center().x, selected.position.y + 0.5f);
    EXPECT_LT(distance(gold_edge, vostrel::GOLD), 0.35f);
    const Color faint_edge = at(image, in_range.center().x, in_range.position.y + 0.5f);
    EXPECT_GT(faint_edge.r, faint_edge.b);
    EXPECT_GT(distance(faint_edge, vostrel::GOLD), distance(gold_edge, vostrel::GOLD));
    const Color dim = at(image, disabled.position.x + 9, disabled.end().y - 6);
    const Color solid = at(image, selected.position.x + 9, selected.end().y - 8);
    EXPECT_LT(distance(dim, BACKDROP), distance(solid, BACKDROP));

    // The guts bar cyan to 52 %, its background beyond.
    const Rect2 guts = hud_->side(true).guts_bar->global_rect();
    const float gy = guts.position.y + guts.size.y * 0.5f;
    const Color cyan = at(image, guts.position.x + guts.size.x * 0.48f, gy);
    EXPECT_LT(distance(cyan, vostrel::CYAN_GUTS), 0.25f);
    EXPECT_GT(distance(at(image, guts.position.x + guts.size.x * 0.56f, gy), vostrel::CYAN_GUTS), 0.6f);

    // The gauge's current cell with its sage underline.
    const vostrel::UiRangeGauge* gauge = hud_->gauge();
    const Rect2 cell = vostrel::UiRangeGauge::cell_rect(2, gauge->size().x);
    const Vector2 underline = gauge->global_transform().xform(Vector2(cell.center().x + 10.0f, 21.0f));
    EXPECT_LT(distance(at(image, underline.x, underline.y), vostrel::SAGE), 0.3f);

    // The bottom shade: darker at its foot than at its top.
    const Color foot = at(image, 10, 718);
    const Color head = at(image, 10, 720 - 214);
    EXPECT_LT(luma(foot) + 0.1f, luma(head));
    EXPECT_LT(distance(head, BACKDROP), 0.08f);

    // The margins from the measured rectangles.
    const vostrel::FrameMargins margins = hud_->frame_margins();
    EXPECT_NEAR(margins.bottom, 2.0 * (172 + 14) / 720.0, 0.003);
    EXPECT_NEAR(margins.top, 2.0 * (hud_->top_bar()->global_rect().end().y + 14) / 720.0, 1e-6);
    hud_->set_hud_visible(false);
    EXPECT_DOUBLE_EQ(hud_->frame_margins().top, 0.1);
    EXPECT_DOUBLE_EQ(hud_->frame_margins().bottom, 0.16);
}

TEST_F(HudPictures, TheRemoteFigureKeepsItsRightEdge) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    const engine::Label* figure = hud_->hp_view(false).figure;
    const auto right_ink = [](const engine::Image& image, Rect2 box) {
        int right = -1;
        for (int y = static_cast<int>(box.position.y); y < static_cast<int>(box.end().y); ++y)
            for (int x = static_cast<int>(box.position.x); x < static_cast<int>(box.end().x); ++x)
                if (luma(image.pixel(x, y)) > 0.6f) right = std::max(right, x);
        return right;
    };
    remote_->take_to(111);
    run(1.3);
    const engine::Image first = picture("figure_111.png");
    EXPECT_EQ(figure->text(), "111 / 200");
    const int a = right_ink(first, figure->global_rect());
    remote_->take_to(188);
    run(0.2);
    const engine::Image second = picture("figure_188.png");
    EXPECT_EQ(figure->text(), "188 / 200");
    const int b = right_ink(second, figure->global_rect());
    EXPECT_GT(a, 0);
    EXPECT_EQ(a, b);
}

struct PhoneCase {
    int width, height;
    double scale;
};

class HudPhones : public HudPictures, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(HudPhones, EverythingLiesOnTheScreen) {
    const PhoneCase c = GetParam();
    if (!open(c.width, c.height, true)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    run(0.2);
    picture(engine::strf("phone_%dx%d.png", c.width, c.height));
    if (c.scale > 0.0) {
        EXPECT_NEAR(hud_->scale(), c.scale, 1e-4);
    }
    const Rect2 screen(0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
    const auto inside = [&screen](const engine::Control* control, const char* what) {
        const Rect2 r = control->global_rect();
        EXPECT_GE(r.position.x, screen.position.x - 0.5f) << what;
        EXPECT_GE(r.position.y, -0.5f) << what;
        EXPECT_LE(r.end().x, screen.end().x + 0.5f) << what;
        EXPECT_LE(r.end().y, screen.end().y + 0.5f) << what;
    };
    for (bool local : {true, false}) {
        for (const BattleUi::CardView& card : hud_->side(local).cards) inside(card.card, "card");
        inside(hud_->side(local).plate, "plate");
        inside(hud_->hp_view(local).bar->parent_control(), "hp block");
    }
    inside(hud_->walk_button(1), "back");
    inside(hud_->walk_button(-1), "close");
    inside(hud_->push_button(), "push");
    EXPECT_FLOAT_EQ(hud_->side(true).cards[0].card->size().x, 84.0f);
    EXPECT_FLOAT_EQ(hud_->side(true).cards[0].card->size().y, 88.0f);
    EXPECT_GE(hud_->walk_button(1)->size().y, 52.0f);
    const vostrel::FrameMargins m = hud_->frame_margins();
    const double h = c.height;
    const double gap = 14.0 * hud_->scale();
    EXPECT_NEAR(m.bottom, std::clamp(2.0 * (h - hud_->console()->global_rect().position.y + gap) / h, 0.16, 0.7), 1e-6);
    EXPECT_NEAR(m.top, std::clamp(2.0 * (hud_->top_bar()->global_rect().end().y + gap) / h, 0.1, 0.4), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudPhones,
                         ::testing::Values(PhoneCase{1080, 1920, 1080.0 / 1040.0}, PhoneCase{720, 1280, -1.0}));

}  // namespace
}  // namespace hud_test
