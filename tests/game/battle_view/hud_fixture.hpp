// The HUD's test stage: a tree with the interface and input router, a scripted stand-in battle with two
// stand-in fighters, and the HUD set up on them. Time runs in fixed steps of 1/128 s, so it adds up exactly.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/env.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/gui.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "tests/support/battle_stand_ins.hpp"

namespace hud_test {

constexpr double STEP = 1.0 / 128.0;

// Four moves of ranges 1 to 4 costing 10, 20, 30 and 40 guts.
inline std::vector<engine::Dictionary> four_moves() {
    return {battle_test::stand_in_move("jab", "Jab", 1, 10), battle_test::stand_in_move("bolt", "Bolt", 2, 20),
            battle_test::stand_in_move("kick", "Kick", 3, 30), battle_test::stand_in_move("beam", "Beam", 4, 40)};
}

// Searches the source tree's assets only, so the build's generated stand-ins (an announcer portrait
// among them) stay out of the tests; restores the folders after.
struct SourceAssetsOnly {
    engine::AssetFolders saved = engine::asset_folders();
    std::filesystem::path previous = std::filesystem::current_path();
    SourceAssetsOnly() {
        engine::set_asset_folders({saved.source, ""});
        // Nor the working folder's assets/.
        const std::filesystem::path empty = std::filesystem::temp_directory_path() / "vostrel_hud_tests_cwd";
        std::filesystem::create_directories(empty);
        std::filesystem::current_path(empty);
    }
    ~SourceAssetsOnly() {
        std::filesystem::current_path(previous);
        engine::set_asset_folders(saved);
    }
};

struct HudWorld {
    SourceAssetsOnly assets;
    engine::FakeEnv env;
    engine::ScopedEnv scoped_env{env};
    engine::ScopedRng process_rng{7};
    engine::SceneTree tree;
    engine::InputRouter router{tree};
    engine::Gui gui{tree};
    battle_test::StandInBattle* battle = nullptr;
    battle_test::StandInFighter* local = nullptr;
    battle_test::StandInFighter* remote = nullptr;
    vostrel::BattleUi* hud = nullptr;

    // The stage without the HUD set up; call setup() after scripting the battle.
    explicit HudWorld(engine::Vector2 view = {1280, 720}, std::vector<engine::Dictionary> local_moves = four_moves(),
                      std::vector<engine::Dictionary> remote_moves = four_moves()) {
        gui.set_viewport_size(view);
        battle = tree.root()->add_child(std::make_unique<battle_test::StandInBattle>());
        local = battle->add_child(std::make_unique<battle_test::StandInFighter>(
            "Bramble", 2.0, engine::Color{0.4f, 0.7f, 0.4f, 1}, std::move(local_moves)));
        remote = battle->add_child(std::make_unique<battle_test::StandInFighter>(
            "Cinder", 2.0, engine::Color{0.8f, 0.3f, 0.3f, 1}, std::move(remote_moves)));
        battle->seat0 = local;
        battle->seat1 = remote;
        hud = battle->add_child(std::make_unique<vostrel::BattleUi>());
        battle->hud = hud;
    }
    void setup(const vostrel::GameState* career = nullptr) {
        hud->setup(*battle, local, remote, career);
        gui.layout();
    }
    // Whole steps covering the seconds, laid out after each, as the frame does.
    void step(double seconds) {
        const int steps = static_cast<int>(seconds / STEP + 0.5);
        for (int i = 0; i < steps; ++i) {
            tree.step(STEP);
            gui.layout();
        }
    }
    void frame() { step(STEP); }
    void key(engine::Key key) {
        router.dispatch(engine::InputEvent::key_event(key, true));
        router.dispatch(engine::InputEvent::key_event(key, false));
    }
    void click(engine::Vector2 at, engine::MouseButton button = engine::MouseButton::LEFT) {
        router.dispatch(engine::InputEvent::mouse_button_event(button, true, at));
        router.dispatch(engine::InputEvent::mouse_button_event(button, false, at));
    }
};

}  // namespace hud_test
