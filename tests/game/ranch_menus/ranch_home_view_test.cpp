// The real ranch with the real overlay: the home follow keeps the monster in the width left of the
// overlay's command list, and takes the whole width while the species picker shows no list.
#include <memory>

#include <gtest/gtest.h>

#include "engine/scene3d/camera3d.hpp"
#include "engine/ui/control.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch_menus/ranch_menu_setup.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using ranch_fixture::RanchHarness;

RanchParts overlay_and_actor(RanchHarness& h) {
    RanchParts parts;
    parts.monster = [&h]() -> std::unique_ptr<engine::Node3D> {
        auto m = std::make_unique<RanchMonster>(RanchMonsterServices{&h.state, &h.app().loader(), h.transition});
        m->set_position(engine::Vector3(3, 0, 9));
        return m;
    };
    parts.ui = [&h]() -> std::unique_ptr<engine::Node> {
        return ranch_ui_part(h.state, *h.transition, &h.app().loader(), RanchMenuParts{})();
    };
    return parts;
}

TEST(RanchHomeView, TheMonsterStandsInTheWidthLeftOfTheCommandList) {
    RanchHarness h("home_view_overlay");
    h.state.adopt("hare");
    h.state.pending_feed = false;
    ASSERT_TRUE(h.open({}, overlay_and_actor(h)));
    auto* ui = dynamic_cast<RanchUi*>(h.ranch->find_child("UI"));
    ASSERT_NE(ui, nullptr);
    h.run_seconds(2.0);
    engine::Control* list = ui->main_menu();
    ASSERT_NE(list, nullptr);
    const double left = list->global_rect().position.x;
    ASSERT_GT(left, 1280.0 / 4.0) << "the command list stands on the right";
    EXPECT_DOUBLE_EQ(h.ranch->cam().available_width(), left - 24.0);
    // The bodiless actor stands still where it was put: the home view places it at the screen target.
    auto* monster = h.ranch->get_node<RanchMonster>("Monster");
    ASSERT_NE(monster, nullptr);
    const double x = h.ranch->camera()->project_to_screen(monster->global_position()).x;
    EXPECT_NEAR(x, (left - 24.0) / 2.0, 0.05 * 1280.0);
    EXPECT_LT(x, left) << "the monster stays clear of the list";
}

TEST(RanchHomeView, ThePickerLeavesTheWholeWidth) {
    RanchHarness h("home_view_picker");
    ASSERT_TRUE(h.open({}, overlay_and_actor(h)));
    auto* ui = dynamic_cast<RanchUi*>(h.ranch->find_child("UI"));
    ASSERT_NE(ui, nullptr);
    h.run_seconds(1.0);
    ASSERT_NE(ui->find_child("PickerCover"), nullptr);
    EXPECT_EQ(ui->main_menu(), nullptr);
    EXPECT_DOUBLE_EQ(h.ranch->cam().available_width(), 1280.0);
}

}  // namespace
}  // namespace vostrel
