// The battle scene "scenes/battle": the root Battle with its children "UI" (the HUD), "Arena" (the venue),
// the world environment, the lights "Sun" and "Rim" and the camera. The presentation registers its HUD,
// camera and venues as factories; any it leaves out, and every part of a referee's battle, is the null
// stand-in, so the whole fight runs headless.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/camera_port.hpp"
#include "game/battle/hud_port.hpp"
#include "game/battle/venue.hpp"

namespace vostrel {

class SceneRegistry;

// Each makes its part; an empty one gives the null stand-in. The HUD must implement BattleHudPort, the
// camera BattleCameraPort and the venues Venue.
struct BattleViewFactories {
    std::function<std::unique_ptr<engine::Node>()> hud;
    std::function<std::unique_ptr<engine::Node3D>()> camera;
    std::function<std::unique_ptr<engine::Node3D>()> stone_venue;
    std::function<std::unique_ptr<engine::Node3D>()> blackbox_venue;
};

// The venue a battle of this career stands in: the card's "arena", or VOSTREL_ARENA when it names one of the
// two; online always "stone".
std::string choose_arena(const GameState& state, bool online);

// The scene's root, not yet in a tree.
std::unique_ptr<Battle> build_battle_scene(BattleServices services, const BattleViewFactories& views,
                                           BattleOptions options = {}, bool referee = false);

// Registers "scenes/battle" with the process's services.
void register_battle_scene(SceneRegistry& registry, BattleServices services, BattleViewFactories views = {});

// ---- the null stand-ins ----

class NullBattleHud : public engine::Node, public BattleHudPort {
public:
    NullBattleHud() : engine::Node("UI") { add_to_group(BATTLE_HUD_GROUP); }
    engine::Task show_life_compare(std::string p_name, double p_pct, std::string e_name, double e_pct) override;
    engine::Task show_result_plate(std::string title, std::vector<std::string> lines, double hold) override;
    // Closed on the next frame, so a cup runs headless to its end.
    void show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done,
                        int rounds) override;
    void show_cup_result(int wins, int losses, int place, const std::string& cup_name) override;

protected:
    engine::Task close_next_frame();
};

class NullBattleCamera : public engine::Camera3D, public BattleCameraPort {
public:
    NullBattleCamera() : engine::Camera3D("BattleCamera") { add_to_group(BATTLE_CAM_GROUP); }
    void place_looking(engine::Vector3 at, engine::Vector3 aim) override;
    engine::Vector3 camera_position() const override { return position(); }
};

class NullBattleVenue : public engine::Node3D, public Venue {
public:
    NullBattleVenue() : engine::Node3D("Arena") {}
};

}  // namespace vostrel
