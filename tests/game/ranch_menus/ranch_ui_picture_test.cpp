// The panels walkthrough on the real ranch (the ranch world, its monster and this overlay), drawn by the
// GL back end offscreen through Mesa's software OpenGL at 1280 x 720: one shot per step, saved by the
// walkthrough itself under test_output/ranch_menus/, each checked for what that step must show. Skipped
// where no GL window can be made.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addons/vostrel_ranch/monster_status.hpp"
#include "addons/vostrel_ranch/today_board.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/app/application.hpp"
#include "engine/core/format.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/ui/button.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch_menus/director_parts.hpp"
#include "game/ranch_menus/ranch_menu_setup.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Rect2;
using engine::Vector2;
using ranch_fixture::RanchHarness;

std::filesystem::path shot_folder() {
    const char* dir = std::getenv("VOSTREL_TEST_OUTPUT");
    return std::filesystem::path(dir != nullptr ? dir : "test_output") / "ranch_menus";
}

// The mean absolute difference of two pictures over a rectangle, per channel.
double difference(const engine::Image& a, const engine::Image& b, Rect2 r) {
    double sum = 0;
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.position.x)), y0 = std::max(0, static_cast<int>(r.position.y));
    const int x1 = std::min(a.width(), static_cast<int>(r.position.x + r.size.x));
    const int y1 = std::min(a.height(), static_cast<int>(r.position.y + r.size.y));
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            const engine::Color p = a.pixel(x, y), q = b.pixel(x, y);
            sum += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) / 3.0;
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// The brightest pixel's luminance inside a rectangle.
double brightest(const engine::Image& image, Rect2 r) {
    double best = 0;
    for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.position.y + r.size.y); ++y) {
        for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.position.x + r.size.x); ++x) {
            const engine::Color c = image.pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
            best = std::max(best, 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b);
        }
    }
    return best;
}

// What was on screen when a step's line was written.
struct StepView {
    std::string line;
    Rect2 data_view, items, today, board;
    std::map<std::string, Rect2> buttons;  // the command column's, by text
    bool column_shown = false;
    bool main_menu = false;
    Vector2 monster{0.0f};
};

TEST(RanchUiPicture, ThePanelsWalkthroughShotByShot) {
    RanchHarness h("standin_menus", engine::Display::WINDOW, true);
    const std::filesystem::path folder = shot_folder();
    std::filesystem::create_directories(folder);
    const std::string prefix = (folder / "panels").string();
    for (int i = 0; i <= 10; ++i) std::filesystem::remove(engine::strf("%s-%d.png", prefix, static_cast<int64_t>(i)));
    h.env.unset("VOSTREL_PROFILE");
    h.env.set("VOSTREL_TOD", "day");
    h.env.set("VOSTREL_WEATHER", "clear");
    h.env.set("VOSTREL_PANELS", "data,back,items,back,battle,back,upgrade,back,rest,wait,train");
    h.env.set("VOSTREL_REST_WAKE", "5");
    h.env.set("VOSTREL_PANELS_SHOT", prefix);
    h.state.adopt("hare");
    h.state.barn_level = 3;
    h.state.money = 5000;
    h.state.story_flags.set("rollo_met", true);
    h.state.pending_feed = false;
    RanchParts parts;
    parts.monster = [&h]() -> std::unique_ptr<engine::Node3D> {
        return std::make_unique<RanchMonster>(RanchMonsterServices{&h.state, &h.app().loader(), h.transition});
    };
    parts.directors = ranch_directors(h.state);
    parts.ui = [&h]() -> std::unique_ptr<engine::Node> {
        return ranch_ui_part(h.state, *h.transition, &h.app().loader(), RanchMenuParts{})();
    };
    if (!h.open({}, parts)) GTEST_SKIP() << "no GL window here";
    auto* ui = dynamic_cast<RanchUi*>(h.ranch->find_child("UI"));
    ASSERT_NE(ui, nullptr);
    auto* monster = dynamic_cast<engine::Node3D*>(h.ranch->find_child("Monster"));
    ASSERT_NE(monster, nullptr);

    std::vector<StepView> steps;
    const auto rect_of = [](const engine::Control* c) { return c != nullptr ? c->global_rect() : Rect2(); };
    // Twenty frames a second is enough for the walkthrough's waits and keeps software GL quick.
    const double dt = 1.0 / 20.0;
    int pressed_for = 0;
    for (int frame = 0; frame < 1200 && !h.tree().is_quit_requested(); ++frame) {
        h.step(1, dt);
        // Every dialogue line answered as a player would: accept once a second while the box shows (the
        // first press shows the line whole, the next goes on).
        pressed_for = ui->dialogue()->is_visible() ? pressed_for + 1 : 0;
        if (pressed_for > 0 && pressed_for % 20 == 0) {
            h.app().input_router().dispatch(engine::InputEvent::key_event(engine::Key::SPACE, true));
            h.app().input_router().dispatch(engine::InputEvent::key_event(engine::Key::SPACE, false));
        }
        const std::vector<std::string> lines = h.log.starting("[panels]");
        if (lines.size() > steps.size()) {
            StepView v;
            v.line = lines.back();
            v.data_view = ui->data_view() != nullptr && ui->data_view()->is_visible() ? rect_of(ui->data_view()) : Rect2();
            v.items = rect_of(ui->items_menu());
            v.today = rect_of(ui->today_board());
            v.board = rect_of(ui->training_board());
            v.column_shown = ui->menu_box()->is_visible_in_tree() && !ui->column_buttons().empty();
            for (engine::Button* b : ui->column_buttons()) v.buttons[b->text()] = b->global_rect();
            v.main_menu = ui->main_menu() != nullptr;
            v.monster = h.ranch->camera()->project_to_screen(monster->global_position());
            steps.push_back(v);

        }
    }
    ASSERT_TRUE(h.tree().is_quit_requested());
    EXPECT_EQ(h.tree().exit_code(), 0);
    ASSERT_EQ(steps.size(), 11u);
    const std::vector<std::string> words = {"data", "back",   "items", "back", "battle", "back",
                                            "upgrade", "back", "rest",  "wait", "train"};
    std::vector<engine::Image> shots(11);
    for (size_t i = 0; i < 11; ++i) {
        const std::string& w = words[i];
        EXPECT_EQ(steps[i].line.rfind(engine::strf("[panels] after %-8s data=%s", w, w == "data" ? "true" : "false"), 0), 0u)
            << steps[i].line;
        EXPECT_NE(steps[i].line.find(engine::strf("calendar=%s", w == "battle" ? "true" : "false")), std::string::npos)
            << steps[i].line;
        const std::string path = engine::strf("%s-%d.png", prefix, static_cast<int64_t>(i));
        std::optional<engine::Image> loaded = engine::Image::load_png(path);
        ASSERT_TRUE(loaded.has_value()) << path;
        shots[i] = std::move(*loaded);
        ASSERT_EQ(shots[i].width(), 1280);
        ASSERT_EQ(shots[i].height(), 720);
    }
    EXPECT_NE(steps[9].line.find("dialogue=false"), std::string::npos) << steps[9].line;

    // The data view's panel over its area, gone after "back".
    ASSERT_GT(steps[0].data_view.size.x, 100.0f);
    EXPECT_GT(difference(shots[0], shots[1], steps[0].data_view), 0.05);
    // The items menu beside the main menu.
    ASSERT_GT(steps[2].items.size.x, 50.0f);
    EXPECT_TRUE(steps[2].main_menu);
    EXPECT_GT(difference(shots[2], shots[3], steps[2].items), 0.05);
    // The today board's rows.
    ASSERT_GT(steps[4].today.size.x, 100.0f);
    EXPECT_GT(difference(shots[4], shots[5], steps[4].today), 0.05);
    // "Barn MAX" greyed beside an enabled "House" button.
    ASSERT_EQ(steps[6].buttons.count("Barn MAX"), 1u);
    const auto house = std::find_if(steps[6].buttons.begin(), steps[6].buttons.end(),
                                    [](const auto& b) { return b.first.rfind("House ", 0) == 0; });
    ASSERT_NE(house, steps[6].buttons.end());
    EXPECT_LT(brightest(shots[6], steps[6].buttons["Barn MAX"]) + 0.1, brightest(shots[6], house->second));
    // No menu while the rest runs: the column's place shows the ranch as after the next "back".
    EXPECT_FALSE(steps[8].main_menu);
    EXPECT_FALSE(steps[8].column_shown);
    const Rect2 column_area(Vector2(1280 - 368, 16), Vector2(350, 300));
    EXPECT_GT(difference(shots[7], shots[8], column_area), 0.05);
    // The drill board whole on screen, over the ranch, and the monster in view beside it.
    ASSERT_GT(steps[10].board.size.x, 100.0f);
    const Rect2 board = steps[10].board;
    EXPECT_GE(board.position.x, 0.0f);
    EXPECT_LE(board.position.x + board.size.x, 1280.0f);
    EXPECT_GT(difference(shots[10], shots[9], board), 0.05);
    const Vector2 m = steps[10].monster;
    EXPECT_TRUE(m.x > 0 && m.x < 1280 && m.y > 0 && m.y < 720) << m.x << "," << m.y;
    EXPECT_FALSE(board.has_point(m)) << m.x << "," << m.y;
}

}  // namespace
}  // namespace vostrel
