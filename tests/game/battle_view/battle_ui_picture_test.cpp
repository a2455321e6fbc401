// The HUD drawn by the GL back end through Mesa's software OpenGL over a plain backdrop, with a scripted
// stand-in battle: the frame at 1280 x 720, the phone layouts and every overlay. The pictures are saved
// under test_output/battle_view/ for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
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

// A flat grey-blue that every pixel test measures against. Its luma is about 0.41, so shades must
// fall below it and light ink must rise above it.
constexpr Color BACKDROP{0.36f, 0.42f, 0.48f, 1.0f};

// Sum of the three channel differences, from 0 to 3 for channels within 0 to 1, with alpha
// ignored. A tolerance of 0.3 is therefore shared by all three channels: 0.1 off in each already
// reaches it.
float distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
// The weights add up to 1, so a grey keeps its own value and thresholds can be read on the 0 to 1
// scale.
float luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Used where the exact place of the ink is unknown, as with glyphs: one matching pixel is enough.
// A rectangle wholly off the image leaves the loops empty and gives false.
bool any_in(const engine::Image& image, Rect2 rect, const std::function<bool(Color)>& test) {
    // Clipping to the image keeps pixel() within its bounds when a control hangs over an edge. The
    // end column and row are exclusive.
    const int x0 = std::max(0, static_cast<int>(rect.position.x)), y0 = std::max(0, static_cast<int>(rect.position.y));
    const int x1 = std::min(image.width(), static_cast<int>(rect.end().x));
    const int y1 = std::min(image.height(), static_cast<int>(rect.end().y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

// Reads the pixel that contains the point. Coordinates outside are clamped, so x = 1300 in a 1280
// wide image reads column 1279; a control lying off the screen yields an edge pixel and not a
// failure of its own.
Color at(const engine::Image& image, float x, float y) {
    return image.pixel(std::clamp(static_cast<int>(x), 0, image.width() - 1),
                       std::clamp(static_cast<int>(y), 0, image.height() - 1));
}

// Chosen so that, at band 2 with 52 Guts, the cards cover the states TheFrame checks: Bolt (2, 20)
// is selected_ready, Surge (2, 60) is in_range because 60 exceeds 52, and Beam (4, 40) is disabled
// by its distance.
std::vector<engine::Dictionary> frame_moves() {
    return {battle_test::stand_in_move("jab", "Jab", 1, 10), battle_test::stand_in_move("bolt", "Bolt", 2, 20),
            battle_test::stand_in_move("surge", "Surge", 2, 60), battle_test::stand_in_move("beam", "Beam", 4, 40)};
}

// Shared set-up of the picture tests. The order is open(), then changes to the fighters or the
// environment, then setup(), then run() and picture(). The raw pointers refer to nodes owned by
// the application's tree and are dead once app_ is reset.
class HudPictures : public ::testing::Test {
protected:
    void TearDown() override {
        // The application goes first, so the HUD's nodes are destroyed while the test's asset
        // folders still apply.
        app_.reset();
        engine::set_asset_folders(searched_);
    }

    // The application at that size with the stand-in battle and the HUD set up; false without GL here.
    bool open(int width, int height, bool touch = false) {
        searched_ = engine::asset_folders();
        engine::set_asset_folders({searched_.source, ""});
        fixture_ = std::filesystem::temp_directory_path() / "vostrel_hud_pictures";
        if (touch) env_.set("VOSTREL_TOUCH", "1");
        // Environment values are put in place before the application and the HUD are built, so
        // anything they read while starting sees the fixture's values and not the machine's.
        env_.set("HOME", fixture_.string());
        engine::ApplicationSettings settings;
        settings.window.width = width;
        settings.window.height = height;
        settings.window.hidden = true;
        app_ = std::make_unique<engine::Application>(settings);
        // On failure no node has been created yet and the pointers below are not set, so a test
        // has to skip at once when open() returns false.
        if (!app_->start()) return false;
        app_->main_view()->clear_color = BACKDROP;
        engine::Node* root = app_->tree().root();
        // add_child takes the unique_ptr and hands back a plain pointer; the tree owns the node
        // from here on.
        battle_ = root->add_child(std::make_unique<battle_test::StandInBattle>());
        local_ = battle_->add_child(std::make_unique<battle_test::StandInFighter>("Bramble", 2.0, Color{0.3f, 0.7f, 0.4f, 1},
                                                                                frame_moves()));
        remote_ = battle_->add_child(std::make_unique<battle_test::StandInFighter>("Cinder", 2.0, Color{0.8f, 0.3f, 0.3f, 1},
                                                                                 frame_moves()));
        // The seats, band and chosen move are filled before the HUD is added, so it never meets a
        // battle without fighters.
        battle_->seat0 = local_;
        battle_->seat1 = remote_;
        battle_->band = 2;
        battle_->chosen = 1;
        // With a maximum of 200 this is 0.711 of the bar, and the remote fighter's 60 is 0.3.
        // TheFrame places its sample points just before and just after these fractions.
        local_->set_hp(142.2);
        local_->set_guts(52);
        remote_->set_hp(60);
        hud_ = battle_->add_child(std::make_unique<BattleUi>());
        battle_->hud = hud_;
        return true;
    }
    // Separate from open() so a test can first alter the fighters, add a camera or prepare a
    // career. The single frame afterwards lets the HUD update before a test reads its rectangles.
    void setup(const vostrel::GameState* career = nullptr) {
        hud_->setup(*battle_, local_, remote_, career);
        app_->step(1.0 / 60);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product such as 23.9999 does not lose one.
        // For 0.28 s the product is 16.8, which gives 17 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) app_->step(1.0 / 60);
    }
    // Advances one more frame before capturing, so the picture shows the state 1/60 s after the
    // last run(). The checks are EXPECT because a function that returns a value cannot use ASSERT;
    // the image is returned even when saving fails.
    engine::Image picture(const std::string& name) {
        app_->step(1.0 / 60);
        engine::Image image;
        EXPECT_TRUE(app_->main_view()->capture(image));
        EXPECT_TRUE(image.save_png((fixture::picture_folder("battle_view") / name).string()));
        return image;
    }

    engine::FakeEnv env_;
    // Declared after env_, which it refers to. Members are destroyed in reverse order, so the
    // override ends before the environment object does.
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

// Samples the resting HUD part by part. Most checks come in pairs, one point inside a filled or
// lit area and one outside it, so that a bar that is entirely full or entirely empty fails too.
TEST_F(HudPictures, TheFrame) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    run(0.3);
    const engine::Image image = picture("frame.png");

    // HP: the local fill over 0.711 of its bar in the full colour, the remote over 0.3 in the blend.
    const Rect2 mine = hud_->hp_view(true).bar->global_rect();
    const Rect2 theirs = hud_->hp_view(false).bar->global_rect();
    const float mid = mine.position.y + mine.size.y * 0.5f;
    // 0.69 lies just inside the 0.711 fill and serves as the reference colour; the later sample at
    // 0.74 lies just beyond it and has to differ clearly.
    const Color full = at(image, mine.position.x + mine.size.x * 0.69f, mid);
    EXPECT_GT(full.g, full.r + 0.15f);
    EXPECT_GT(full.g, full.b + 0.15f);
    EXPECT_LT(distance(at(image, mine.position.x + mine.size.x * 0.74f, mid), full), 0.0f + 10.0f);
    EXPECT_GT(distance(at(image, mine.position.x + mine.size.x * 0.74f, mid), full), 0.4f);
    // Reuses the height taken from the local bar, which works only while both HP bars stand on the
    // same line. 0.28 is inside the 0.3 fill and 0.33 is outside.
    const Color blend = at(image, theirs.position.x + theirs.size.x * 0.28f, mid);
    const Color blend_want = BattleUi::hp_color(0.3);
    EXPECT_GT(blend.r, blend.b + 0.2f);
    EXPECT_GT(blend.g, blend.b + 0.1f);
    EXPECT_LT(distance(blend, blend_want), 0.6f);
    EXPECT_GT(distance(at(image, theirs.position.x + theirs.size.x * 0.33f, mid), blend), 0.4f);
    // The figure is rounded up: 142.2 is shown as 143, while a whole 60 stays 60.
    EXPECT_EQ(hud_->hp_view(true).figure->text(), "143 / 200");
    EXPECT_EQ(hud_->hp_view(false).figure->text(), "60 / 200");

    // The clock: crimson plate, ivory ink.
    const Rect2 clock = hud_->clock_plate()->global_rect();
    const Color plate = at(image, clock.center().x - 26, clock.center().y);
    EXPECT_GT(plate.r, plate.g + 0.2f);
    // The clock's digits change with time, so the ink is searched for in the whole plate instead
    // of at one point.
    EXPECT_TRUE(any_in(image, clock, [](Color c) { return distance(c, vostrel::IVORY) < 0.25f; }));

    // Cards: the selected one's gold edge, the in-range one's faint gold edge, the disabled one's dim fill.
    const auto& cards = hud_->side(true).cards;
    const Rect2 selected = cards[1].card->global_rect();
    const Rect2 in_range = cards[2].card->global_rect();
    const Rect2 disabled = cards[3].card->global_rect();
    EXPECT_EQ(cards[1].state, "selected_ready");
    EXPECT_EQ(cards[2].state, "in_range");
    EXPECT_EQ(cards[3].state, "disabled");
    // Half a pixel below the top truncates to the card's first row, which is its border. Sampling
    // deeper would read the fill.
    const Color gold_edge = at(image, selected.center().x, selected.position.y + 0.5f);
    EXPECT_LT(distance(gold_edge, vostrel::GOLD), 0.35f);
    const Color faint_edge = at(image, in_range.center().x, in_range.position.y + 0.5f);
    EXPECT_GT(faint_edge.r, faint_edge.b);
    // Compares the two edges with each other: the in-range one is warm, but must lie further from
    // full gold than the selected one.
    EXPECT_GT(distance(faint_edge, vostrel::GOLD), distance(gold_edge, vostrel::GOLD));
    const Color dim = at(image, disabled.position.x + 9, disabled.end().y - 6);
    const Color solid = at(image, selected.position.x + 9, selected.end().y - 8);
    // The disabled card lets more of the backdrop through, so its fill must be nearer to the
    // backdrop than the selected card's. Both points are taken near the lower left corner.
    EXPECT_LT(distance(dim, BACKDROP), distance(solid, BACKDROP));

    // The guts bar cyan to 52 %, its background beyond.
    const Rect2 guts = hud_->side(true).guts_bar->global_rect();
    const float gy = guts.position.y + guts.size.y * 0.5f;
    // 52 Guts fill 52 % of the bar, so 0.48 falls in the cyan part and 0.56 in the background.
    const Color cyan = at(image, guts.position.x + guts.size.x * 0.48f, gy);
    EXPECT_LT(distance(cyan, vostrel::CYAN_GUTS), 0.25f);
    EXPECT_GT(distance(at(image, guts.position.x + guts.size.x * 0.56f, gy), vostrel::CYAN_GUTS), 0.6f);

    // The gauge's current cell with its sage underline.
    const vostrel::UiRangeGauge* gauge = hud_->gauge();
    // cell_rect answers in the gauge's own coordinates. The global transform turns the point into
    // screen pixels, which keeps the sample right when the HUD is moved or scaled.
    const Rect2 cell = vostrel::UiRangeGauge::cell_rect(2, gauge->size().x);
    const Vector2 underline = gauge->global_transform().xform(Vector2(cell.center().x + 10.0f, 21.0f));
    EXPECT_LT(distance(at(image, underline.x, underline.y), vostrel::SAGE), 0.3f);

    // The bottom shade: darker at its foot than at its top.
    const Color foot = at(image, 10, 718);
    // Row 506, where the shade has hardly begun: it has to match the backdrop within 0.08, while
    // row 718 must be more than 0.1 darker in luma.
    const Color head = at(image, 10, 720 - 214);
    EXPECT_LT(luma(foot) + 0.1f, luma(head));
    EXPECT_LT(distance(head, BACKDROP), 0.08f);

    // The margins from the measured rectangles.
    const vostrel::FrameMargins margins = hud_->frame_margins();
    // Margins are expressed with the whole screen height counting as 2. A 172 pixel console and a
    // 14 pixel gap give 2 * 186 / 720, about 0.517.
    EXPECT_NEAR(margins.bottom, 2.0 * (172 + 14) / 720.0, 0.003);
    EXPECT_NEAR(margins.top, 2.0 * (hud_->top_bar()->global_rect().end().y + 14) / 720.0, 1e-6);
    // With the HUD hidden there is nothing to keep clear of, and the margins fall back to 0.1 and
    // 0.16, the same values that act as lower limits in the phone test.
    hud_->set_hud_visible(false);
    EXPECT_DOUBLE_EQ(hud_->frame_margins().top, 0.1);
    EXPECT_DOUBLE_EQ(hud_->frame_margins().bottom, 0.16);
}

// The digits 1 and 8 can differ in width, so 111 and 188 show whether the figure is anchored at
// its right edge. The rightmost bright column has to be identical in both pictures.
TEST_F(HudPictures, TheRemoteFigureKeepsItsRightEdge) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    const engine::Label* figure = hud_->hp_view(false).figure;
    // Finds the last column with bright ink, or -1 when there is none. It does not clip to the
    // image as any_in does, so the label must lie fully on the screen.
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
    // Without this, two pictures that show no ink would both give -1 and pass the comparison
    // below.
    EXPECT_GT(a, 0);
    EXPECT_EQ(a, b);
}

// One screen size with the HUD scale expected there. A scale of zero or less means that the scale
// is not checked for that size.
struct PhoneCase {
    int width, height;
    double scale;
};

// Adds the size parameter to the picture fixture, so open(), setup() and the node pointers are
// used unchanged.
class HudPhones : public HudPictures, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(HudPhones, EverythingLiesOnTheScreen) {
    const PhoneCase c = GetParam();
    // The third argument sets VOSTREL_TOUCH before the application starts, so the HUD is built for
    // touch.
    if (!open(c.width, c.height, true)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    run(0.2);
    picture(engine::strf("phone_%dx%d.png", c.width, c.height));
    // For 1080 x 1920 the expected scale is 1080 / 1040, about 1.0385. The 720 x 1280 case carries
    // -1 and skips this check.
    if (c.scale > 0.0) {
        EXPECT_NEAR(hud_->scale(), c.scale, 1e-4);
    }
    const Rect2 screen(0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
    // Allows half a pixel on each side, since scaled rectangles seldom end on whole pixels. The
    // label tells which control failed.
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
    // The same 84 x 88 is expected on both screens: size() is the control's own size before the
    // HUD's scale, whereas the global rectangles above are in screen pixels.
    EXPECT_FLOAT_EQ(hud_->side(true).cards[0].card->size().x, 84.0f);
    EXPECT_FLOAT_EQ(hud_->side(true).cards[0].card->size().y, 88.0f);
    EXPECT_GE(hud_->walk_button(1)->size().y, 52.0f);
    const vostrel::FrameMargins m = hud_->frame_margins();
    const double h = c.height;
    // The gap is a layout length and has to be scaled like the rest: at 1080 wide, 14 becomes
    // about 14.54 screen pixels.
    const double gap = 14.0 * hud_->scale();
    // Recomputes the margin from where the console really starts. The clamp to 0.16 and 0.7
    // mirrors the HUD's limits, so the check also holds for a layout that reaches one of them.
    EXPECT_NEAR(m.bottom, std::clamp(2.0 * (h - hud_->console()->global_rect().position.y + gap) / h, 0.16, 0.7), 1e-6);
    EXPECT_NEAR(m.top, std::clamp(2.0 * (hud_->top_bar()->global_rect().end().y + gap) / h, 0.1, 0.4), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudPhones,
                         ::testing::Values(PhoneCase{1080, 1920, 1080.0 / 1040.0}, PhoneCase{720, 1280, -1.0}));

// ---- the overlays ----

// A control of the HUD by name, searched below the Root.
const engine::Control* named(const BattleUi* hud, const std::string& name, const engine::Node* under = nullptr) {
    // A null `under` means the whole HUD is searched, so a name that occurs in several overlays
    // should be looked up below its own overlay.
    const engine::Node* from = under != nullptr ? under : hud->root();
    // The cast gives null both for a name that is not found and for a node that is not a Control;
    // callers assert before using the result.
    return dynamic_cast<const engine::Control*>(from->find_child(name));
}

// Whether some pixel of the control's rectangle is within `tolerance` of the colour.
bool shows(const engine::Image& image, const engine::Control* control, Color color, float tolerance) {
    // A missing control gives false instead of a null dereference. EXPECT_FALSE on shows()
    // therefore also holds when the control does not exist.
    if (control == nullptr) return false;
    return any_in(image, control->global_rect(), [&](Color c) { return distance(c, color) < tolerance; });
}

// A solid square PNG at `path` inside the fixture's assets folder.
void write_fixture_png(const std::filesystem::path& folder, const std::string& path, Color color) {
    // The folders are made first because the path may contain levels that do not exist yet, such
    // as cards/portraits.
    std::filesystem::create_directories((folder / path).parent_path());
    engine::Image image(32, 32, engine::ImageFormat::RGBA8);
    image.fill(color);
    // ASSERT leaves only this helper and not the test that calls it; the failure is still
    // recorded. It is allowed here because the function returns void.
    ASSERT_TRUE(image.save_png((folder / path).string()));
}

// Differs from the backdrop by about 1.11 in distance(), so a match within 0.05 can only come from
// the written portrait being drawn.
constexpr Color FIXTURE_FACE{0.1f, 0.85f, 0.9f, 1.0f};

// Gives the two fighters different data so each side of the card proves something else: the first
// has a species with a portrait file and 400 HP, the second has no species and a guard scale of
// 1.05.
TEST_F(HudPictures, TheTaleOfTheTape) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    const std::filesystem::path assets = fixture_ / "with_card_portrait";
    write_fixture_png(assets, "cards/portraits/vesper.png", FIXTURE_FACE);
    // Set before setup() and show_vs(), so the fixture's folder is already in force when the card
    // looks for the portrait.
    env_.set("VOSTREL_ASSETS", assets.string());
    local_->set_meta("species_id", "vesper");
    local_->set_max_hp(400);
    remote_->set_guard_scale(1.05);
    setup();
    hud_->show_vs(local_, remote_, "Warm-up Match", "EXHIBITION  ·  1-ON-1");
    run(0.4);
    const engine::Image image = picture("tape.png");
    const engine::Control* tape = hud_->vs_card();
    ASSERT_NE(tape, nullptr);
    std::vector<std::string> texts;
    // A std::function and not a plain lambda, because it has to call itself. It gathers the text
    // of every label below the tape in tree order, so the checks do not depend on the layout.
    const std::function<void(const engine::Node&)> collect = [&](const engine::Node& node) {
        if (const auto* label = dynamic_cast<const engine::Label*>(&node)) texts.push_back(label->text());
        for (const engine::Node* child : node.children()) collect(*child);
    };
    collect(*tape);
    // The event name is put in capitals and joined to the detail line with a separator; the detail
    // line itself passes through unchanged.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "WARM-UP MATCH   ·   EXHIBITION  ·  1-ON-1"), texts.end());

    // Gold on the left portrait's border, crimson on the right one's.
    const Rect2 first = named(hud_, "FirstPortrait", tape)->global_rect();
    const Rect2 second = named(hud_, "SecondPortrait", tape)->global_rect();
    // Each border is sampled half a pixel inside the outer edge, left for the first portrait and
    // right for the second.
    const Color gold = at(image, first.position.x + 0.5f, first.center().y);
    const Color crimson = at(image, second.end().x - 0.5f, second.center().y);
    // Gold is told by red and green lying close together with blue below them, crimson by red
    // standing well above green. This leaves room for blending at the edge.
    EXPECT_GT(gold.g - gold.b, 0.1f);
    EXPECT_LT(gold.r - gold.g, 0.2f);
    EXPECT_GT(crimson.r - crimson.g, 0.25f);
    // The first fighter's species portrait covers its frame; the second, without a species, shows "M".
    EXPECT_LT(distance(at(image, first.center().x, first.center().y), FIXTURE_FACE), 0.05f);
    EXPECT_NE(tape->find_child("SecondPortrait")->find_child("Initial"), nullptr);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "RIVAL"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "VESPER"), texts.end());

    // LIF of 400 HP fills the first bar to its outer (left) end in the life colour; guard 1.05 leaves the
    // second fighter's DEF a stub of 0.06 by the label.
    const auto bar_of = [&](const char* row, int index) {
        const engine::Node* r = tape->find_child(row);
        int seen = 0;
        for (const engine::Node* child : r->children())
            if (const auto* bar = dynamic_cast<const engine::ProgressBar*>(child))
                if (seen++ == index) return bar->global_rect();
        return Rect2();
    };
    const Rect2 life = bar_of("LIF", 0);
    ASSERT_GT(life.size.x, 250.0f);
    // The first fighter's bars grow from the label outwards to the left, so colour at 2.5 pixels
    // from the left end means the bar is full.
    EXPECT_LT(distance(at(image, life.position.x + 2.5f, life.center().y), engine::hex_color("e6d86a")), 0.3f);
    const Rect2 guard = bar_of("DEF", 1);
    ASSERT_GT(guard.size.x, 250.0f);
    // The second fighter's bars grow to the right. A fill of 0.06 covers the sample at 0.03 but
    // not the one at 0.2.
    EXPECT_LT(distance(at(image, guard.position.x + 0.03f * guard.size.x, guard.center().y), engine::hex_color("899fff")),
              0.3f);
    EXPECT_GT(distance(at(image, guard.position.x + 0.2f * guard.size.x, guard.center().y), engine::hex_color("899fff")),
              0.6f);
}

// The shares 0.5 and 0.51 are nearly a tie, so the gold must follow the actual comparison. The
// leader is the second fighter, which also rules out gilding by position.
TEST_F(HudPictures, TheLifeCompareGildsOnlyTheLeader) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    // The task is kept so the last check can show that the comparison is still running after 0.4
    // s, that is, that the picture was taken in the middle of it.
    engine::Task task = hud_->show_life_compare("Bramble", 0.5, "Cinder", 0.51);
    run(0.4);
    const engine::Image image = picture("life_compare.png");
    const engine::Control* overlay = hud_->cup_overlay_layer();
    ASSERT_NE(overlay, nullptr);
    const engine::Control* trailer = named(hud_, "Trailer", overlay);
    const engine::Control* leader = named(hud_, "Leader", overlay);
    ASSERT_NE(trailer, nullptr);
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(shows(image, named(hud_, "Percent", leader), vostrel::GOLD, 0.2f));
    EXPECT_FALSE(shows(image, named(hud_, "Percent", trailer), vostrel::GOLD, 0.2f));
    EXPECT_TRUE(task.is_running());
}

// Raises both end-of-battle displays together: the line comes from the battle's signal, the plate
// from a direct call, and they must not overlap.
TEST_F(HudPictures, TheResultLineAndPlate) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    battle_->battle_ended.emit("BRAMBLE WINS");
    engine::Task task = hud_->show_result_plate("VICTORY", {"+120 G", "Rank wins 3"}, 2.8);
    run(0.5);
    EXPECT_TRUE(task.is_running());
    const engine::Image image = picture("result.png");
    EXPECT_TRUE(shows(image, hud_->result_label(), vostrel::GOLD, 0.15f));
    const engine::Control* plate = named(hud_, "ResultPlate");
    ASSERT_NE(plate, nullptr);
    const engine::Control* rows = named(hud_, "PlateRows", plate);
    ASSERT_NE(rows, nullptr);
    // Asserted before children 1 and 3 are taken by index, since the checks below depend on this
    // order of rows.
    ASSERT_GE(rows->child_count(), 5u);
    EXPECT_TRUE(shows(image, dynamic_cast<const engine::Control*>(rows->child(1)), vostrel::GOLD, 0.15f));  // VICTORY
    EXPECT_TRUE(shows(image, dynamic_cast<const engine::Control*>(rows->child(3)), vostrel::IVORY, 0.15f));
    // The plate stands under the result line.
    EXPECT_GT(rows->global_rect().position.y, hud_->result_label()->global_rect().end().y);
}

// Shows the banner with the HUD hidden, then reverses both before the big call, so each picture
// holds only its own display.
TEST_F(HudPictures, TheEventBannerAndFight) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    hud_->set_hud_visible(false);
    hud_->show_event_banner("STONE COLISEUM", "Warm-up Match", "EXHIBITION  ·  1-ON-1", 1.95);
    run(0.4);
    engine::Image image = picture("event_banner.png");
    const engine::Control* accent = named(hud_, "Accent");
    ASSERT_NE(accent, nullptr);
    EXPECT_LT(distance(at(image, accent->global_rect().center().x, accent->global_rect().center().y), vostrel::GOLD), 0.1f);
    // Row 718 against row 542: the shade behind the banner must be clearly darker at its foot.
    EXPECT_LT(luma(at(image, 640, 718)) + 0.1f, luma(at(image, 640, 720 - 178)));
    // The thin italic hint: ink well above the shade behind it.
    EXPECT_TRUE(any_in(image, named(hud_, "Hint")->global_rect(), [](Color c) { return luma(c) > 0.45f; }));

    hud_->hide_event_banner();
    hud_->set_hud_visible(true);
    // The hold of 0.65 s outlasts the 0.3 s run, so the call is still fully shown when the picture
    // is taken.
    hud_->announce("FIGHT!", vostrel::GOLD, 0.65);
    run(0.3);
    image = picture("fight.png");
    EXPECT_TRUE(shows(image, hud_->announce_label(), vostrel::GOLD, 0.1f));
    EXPECT_TRUE(shows(image, hud_->announce_label(), Color{0.03f, 0.03f, 0.04f, 1}, 0.1f));  // its dark outline
}

// Opens the application twice with different asset folders. The card has to work in both cases,
// with the portrait left out when its file is not there.
TEST_F(HudPictures, TheAnnouncerCardWithAndWithoutAPortrait) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    const std::filesystem::path assets = fixture_ / "with_face";
    write_fixture_png(assets, "portraits/rollo.png", FIXTURE_FACE);
    env_.set("VOSTREL_ASSETS", assets.string());
    setup();
    hud_->announcer_call("Bramble opens the bout with a roar!", 2.0, true);
    run(0.4);
    engine::Image image = picture("announcer.png");
    const engine::Control* card = hud_->booth();
    ASSERT_NE(card, nullptr);
    // The card's top edge stands 254 pixels above the bottom of the screen, at y = 466.
    EXPECT_NEAR(card->global_rect().position.y, 720.0f - 254.0f, 0.5f);
    const engine::Control* face = named(hud_, "AnnouncerPortrait", card);
    ASSERT_NE(face, nullptr);
    EXPECT_NEAR(face->global_rect().size.x, 54.0f, 0.01f);
    EXPECT_LT(distance(at(image, face->global_rect().center().x, face->global_rect().center().y), FIXTURE_FACE), 0.05f);

    // A HUD of another scene without the file: the byline and the text only.
    app_.reset();
    // This folder is never created by the test, so no portrait can be found in it. The first
    // application is already gone, and open() sets all node pointers anew.
    env_.set("VOSTREL_ASSETS", (fixture_ / "no_face").string());
    // An assertion and not a skip: the first open() has already shown that a context can be made
    // here.
    ASSERT_TRUE(open(1280, 720));
    setup();
    hud_->announcer_call("Bramble opens the bout with a roar!", 2.0, true);
    run(0.4);
    image = picture("announcer_no_portrait.png");
    ASSERT_NE(hud_->booth(), nullptr);
    EXPECT_EQ(named(hud_, "AnnouncerPortrait", hud_->booth()), nullptr);
    EXPECT_TRUE(shows(image, hud_->booth(), vostrel::IVORY, 0.15f));
}

// An entrant's position in this array is its number in the marks' keys and in the EntrantN node
// names. Mossy covers an empty species.
engine::Array cup_entrants() {
    return {engine::Dictionary{{"name", "Bramble"}, {"species", "vesper"}},
            engine::Dictionary{{"name", "Cinder"}, {"species", "postlurk"}},
            engine::Dictionary{{"name", "Pip"}, {"species", "traveller"}},
            engine::Dictionary{{"name", "Mossy"}, {"species", ""}}};
}

TEST_F(HudPictures, TheStandingsAfterTheSecondRound) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    setup();
    // The key names the two entrants and the value the winner's number: 0 beats 1 and 2 beats 3 in
    // the first round, then 0 beats 2 and 3 beats 1.
    const engine::Dictionary marks{{"0-1", 0}, {"2-3", 2}, {"0-2", 0}, {"1-3", 3}};
    hud_->show_standings(cup_entrants(), marks, 2);
    run(0.4);
    const engine::Image image = picture("standings.png");
    const engine::Control* overlay = hud_->cup_overlay_layer();
    ASSERT_NE(overlay, nullptr);
    // Looks the cell up below the entrant's own row, because names such as R1 occur once in every
    // row.
    const auto cell = [&](int entrant, const char* name) {
        return named(hud_, name, overlay->find_child(engine::strf("Entrant%d", entrant)));
    };
    EXPECT_TRUE(shows(image, cell(0, "R1"), vostrel::SAGE, 0.12f));
    EXPECT_TRUE(shows(image, cell(1, "R1"), vostrel::CRIMSON, 0.12f));
    // The third round has no marks yet. The tolerance is wider than in the positive checks, so
    // even a faint sage would fail.
    EXPECT_FALSE(shows(image, cell(0, "R3"), vostrel::SAGE, 0.3f));
    EXPECT_TRUE(shows(image, cell(0, "EntrantName"), vostrel::GOLD, 0.12f));
    EXPECT_FALSE(shows(image, cell(1, "EntrantName"), vostrel::GOLD, 0.2f));
    const auto* button = dynamic_cast<const engine::Button*>(overlay->find_child("Continue"));
    ASSERT_NE(button, nullptr);
    // The last argument above counts two finished rounds, so the button offers the third.
    EXPECT_EQ(button->text(), "Enter Round 3");
}

// Shows two results one after the other in the same scene. The third argument of show_cup_result
// is the place, and the pixel at (200, 360) tells whether the left half is dimmed.
TEST_F(HudPictures, TheCupResults) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    vostrel::GameState career;
    // The cup and the rank are filled in before setup() receives the career, since the promotion
    // line depends on them.
    career.cup = engine::Dictionary{
        {"card", engine::Dictionary{{"name", "Lantern Cup"}, {"prize", 500}, {"kind", "official"}}}, {"round", 3}};
    career.rank = 0;
    setup(&career);
    // The champion: the left half undimmed for the podium, the panel at the right, the yellow swatch.
    hud_->show_cup_result(3, 0, 1, "Lantern Cup");
    run(0.4);
    engine::Image image = picture("cup_champion.png");
    const engine::Control* overlay = hud_->cup_overlay_layer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_LT(distance(at(image, 200, 360), BACKDROP), 0.02f);
    const engine::Control* panel = named(hud_, "CupPanel", overlay);
    // The panel's right edge stands 44 pixels inside the screen, at x = 1236.
    EXPECT_NEAR(panel->global_rect().end().x, 1280.0f - 44.0f, 0.5f);
    const engine::Control* swatch = named(hud_, "Swatch", overlay);
    ASSERT_NE(swatch, nullptr);
    EXPECT_LT(distance(at(image, swatch->global_rect().center().x, swatch->global_rect().center().y),
                       engine::hex_color("ebc954")), 0.03f);
    const auto* promoted = dynamic_cast<const engine::Label*>(overlay->find_child("Promoted"));
    ASSERT_NE(promoted, nullptr);
    // From rank 0 a championship in an official cup leads to the yellow belt, whose colour the
    // swatch has just been checked for.
    EXPECT_EQ(promoted->text(), "Promoted to Yellow Belt");
    EXPECT_TRUE(shows(image, promoted, vostrel::GOLD, 0.15f));

    // Fourth place: dimmed, centred, the sentence of no purse.
    hud_->show_cup_result(0, 3, 4, "Lantern Cup");
    run(0.4);
    image = picture("cup_fourth.png");
    // Overlay and panel are looked up again: the pointers from the champion's result are not
    // assumed to outlive the second call.
    overlay = hud_->cup_overlay_layer();
    ASSERT_NE(overlay, nullptr);
    // The backdrop's luma is about 0.41, so the dimmed pixel must be below about 0.26.
    EXPECT_LT(luma(at(image, 200, 360)) + 0.15f, luma(BACKDROP));
    panel = named(hud_, "CupPanel", overlay);
    EXPECT_NEAR(panel->global_rect().center().x, 640.0f, 1.0f);
    const engine::Control* none = named(hud_, "NoPurse", overlay);
    ASSERT_NE(none, nullptr);
    // Asking for blue as well as brightness lets pale ink count but not a strong yellow.
    EXPECT_TRUE(any_in(image, none->global_rect(), [](Color c) { return luma(c) > 0.55f && c.b > 0.5f; }));
}

// Checks the extra parts of a critical hit, the halo and the Guts line, along with the number.
TEST_F(HudPictures, ACriticalDamageReadout) {
    if (!open(1280, 720)) GTEST_SKIP() << "no offscreen OpenGL context here";
    auto camera = std::make_unique<engine::Camera3D>("Camera");
    engine::Camera3D* cam = battle_->add_child(std::move(camera));
    cam->look_at_from_position({0, 1.5f, 7}, {0, 1.2f, 0});
    // The readout belongs to a fighter in the 3D scene, so a current camera has to exist before it
    // is added.
    cam->make_current();
    setup();
    hud_->add_damage_readout(*remote_, 48, 6, true);
    vostrel::DamageReadout* card = nullptr;
    // The readout is not returned, so it is searched for among the HUD's direct children. If there
    // were several, the last would be taken.
    for (engine::Node* child : hud_->children())
        if (auto* r = dynamic_cast<vostrel::DamageReadout*>(child)) card = r;
    ASSERT_NE(card, nullptr);
    run(0.28);
    const engine::Image image = picture("damage_critical.png");
    ASSERT_NE(card->halo(), nullptr);
    EXPECT_EQ(card->number()->text(), "48");
    ASSERT_NE(card->guts_line(), nullptr);
    EXPECT_EQ(card->guts_line()->text(), "Guts -6");
    // The ivory number inside a red halo.
    const Rect2 number = card->number()->global_rect();
    EXPECT_TRUE(any_in(image, number, [](Color c) { return distance(c, vostrel::DamageReadout::READOUT_IVORY) < 0.12f; }));
    // Ivory has nearly equal red and green and cannot pass this, so the match has to come from the
    // halo around the digits.
    EXPECT_TRUE(any_in(image, number, [](Color c) { return c.r > c.g + 0.3f && c.r > c.b + 0.2f; }));
    EXPECT_TRUE(shows(image, card->guts_line(), vostrel::DamageReadout::READOUT_IVORY, 0.12f));
}

}  // namespace
}  // namespace hud_test
