// The camera's test stage: a tree with a 1280 x 720 main view drawn by the null renderer, a scripted battle
// (every value the camera polls is a public field) with two fighters of preset heights and footprints, an
// optional margin provider for the HUD, and the battle camera at a vertical field of view of 50 degrees.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/battle/battle_link.hpp"
#include "game/battle_view/battle_cam.hpp"
#include "game/fighters/monster.hpp"

namespace camera_test {

// Builds a small battle scene that steps in 1/60 s frames, so that camera code can be checked
// against chosen numbers. CameraWorld owns the tree; the viewport hangs from its root, the battle
// from the viewport, and the fighters and camera from the battle, so the raw pointers here only
// borrow nodes. A test changes the battle's public fields, calls setup() to bind the camera to the
// battle, then frame() or frames(). The constructor leaves setup() to the test, so that the fields
// can be scripted first.
constexpr double STEP = 1.0 / 60.0;

class ScriptedBattle : public engine::Node, public vostrel::BattleLink {
public:
    ScriptedBattle() : engine::Node("Battle") {}

    // Weak handles read as null once their node is freed, so the getters below cannot hand out a
    // dangling pointer. CameraWorld fills the two seats and leaves attacker and hud to the test.
    engine::Weak<vostrel::Fighter> seat0, seat1, attacker;
    engine::Weak<engine::Node> hud;
    double spacing = 4.0;
    double g1 = 2.0, g4 = 8.0;
    std::string phase = "neutral";
    bool busy = false;
    engine::Dictionary profile{{"reaction", "stagger"}};

    vostrel::Fighter* player() const override { return seat0.get(); }
    vostrel::Fighter* enemy() const override { return seat1.get(); }
    engine::Node* ui() const override { return hud.get(); }
    int distance() const override { return 2; }
    double gap() const override { return spacing; }
    // There are two answers and nothing in between: band 1 or lower gives g1, and bands 2, 3 and 4
    // give g4, so asking for band 2 returns 8 by default.
    double range_gap(int band) const override { return band <= 1 ? g1 : g4; }
    int selected() const override { return 0; }
    double time_left() const override { return 60.0; }
    bool battle_started() const override { return true; }
    bool is_over() const override { return false; }
    bool time_up_pending() const override { return false; }
    bool pending_impact() const override { return false; }
    std::string_view exchange_phase() const override { return phase; }
    vostrel::Fighter* active_attacker() const override { return attacker.get(); }
    int active_move_index() const override { return 0; }
    int active_hit_chance() const override { return 75; }
    bool exchange_busy() const override { return busy; }
    double range_progress() const override { return 0.5; }
    int move_hit_chance(const vostrel::Fighter&, const engine::Dictionary&) const override { return 75; }
    bool can_walk(int) const override { return true; }
    engine::Dictionary motion_profile(const vostrel::Fighter&, const engine::Dictionary&) const override {
        return profile;
    }
    void select(int) override {}
    void local_attack() override {}
    void hold_walk(const std::string&, int, bool) override {}
    void go_home() override {}
};

// CameraWorld does not create one: a test adds it to the tree and points the battle's hud at it.
// The margins stay writable, so a change shows at the next frame_margins() call.
class Margins : public engine::Node, public vostrel::ProvidesFrameMargins {
public:
    explicit Margins(vostrel::FrameMargins m) : engine::Node("UI"), margins(m) {}
    vostrel::FrameMargins frame_margins() const override { return margins; }
    vostrel::FrameMargins margins;
};

class PlainFighter : public vostrel::Fighter {
public:
    PlainFighter(const std::string& name, double height, double footprint) {
        set_name(name);
        set_visual_height(height);
        set_footprint(footprint);
        set_battle_footwork(true);   // no idle circling: the fighters stand where the test puts them
    }
};

struct CameraWorld {
    engine::FakeEnv env;
    engine::ScopedEnv scoped_env{env};
    engine::ScopedRng process_rng{11};
    // Declared before the tree and so destroyed after it, because the viewport inside the tree is
    // handed just the raw pointer.
    std::unique_ptr<engine::Renderer> renderer = engine::make_null_renderer();
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    ScriptedBattle* battle = nullptr;
    PlainFighter* left = nullptr;
    PlainFighter* right = nullptr;
    vostrel::BattleCam* cam = nullptr;

    // A height_right of zero or less copies the left height, so the default -1 gives equal
    // fighters, while (3.5, 1.0, 2.0) gives heights of 3.5 and 2.0 on the same footprint.
    explicit CameraWorld(double height = 3.5, double footprint = 1.0, double height_right = -1.0) {
        view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(renderer.get());
        view->set_size(1280, 720);
        battle = view->add_child(std::make_unique<ScriptedBattle>());
        left = battle->add_child(std::make_unique<PlainFighter>("Player", height, footprint));
        right = battle->add_child(
            std::make_unique<PlainFighter>("Enemy", height_right > 0 ? height_right : height, footprint));
        battle->seat0 = left;
        battle->seat1 = right;
        auto camera = std::make_unique<vostrel::BattleCam>();
        camera->fov = 50.0f;
        camera->near = 0.1f;
        camera->far = 400.0f;
        camera->set_position(engine::Vector3(0.0f, 3.2f, 15.0f));
        camera->make_current();
        cam = battle->add_child(std::move(camera));
        set_gap_fraction(0.5);
    }
    // Stands the fighters on the x axis at the gap of this fraction between bands 1 and 4.
    void set_gap_fraction(double g) {
        // With gaps of 2 and 8, a fraction of 0.25 gives 2 + 0.25 * 6 = 3.5 and puts the fighters
        // at x -1.75 and 1.75. The fraction is not clamped, and g1 and g4 are read at the call, so
        // change them first.
        battle->spacing = battle->g1 + g * (battle->g4 - battle->g1);
        left->set_position(engine::Vector3(static_cast<float>(-0.5 * battle->spacing), 0.0f, 0.0f));
        right->set_position(engine::Vector3(static_cast<float>(0.5 * battle->spacing), 0.0f, 0.0f));
    }
    void setup(bool mirrored = false) { cam->setup(*battle, mirrored); }
    void frame() { tree.step(STEP); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

}  // namespace camera_test
