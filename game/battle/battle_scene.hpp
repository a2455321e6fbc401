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
#include "game/fighters/impact_kick_receiver.hpp"

namespace vostrel {

class SceneRegistry;

// Each makes its part; an empty one gives the null stand-in. The HUD must implement BattleHudPort, the
// camera BattleCameraPort and the venues Venue.
struct BattleViewFactories {
    std::function<std::unique_ptr<engine::Node>()> hud;
    std::function<std::unique_ptr<engine::Node3D>()> camera;
    std::function<std::unique_ptr<engine::Node3D>()> stone_venue;
    std::function<std::unique_ptr<engine::Node3D>()> blackbox_venue;
    // Whether an online match is on when the scene is built (online play answers it): the battle then
    // stands in the stone coliseum whatever the card or VOSTREL_ARENA says. Empty: offline.
    std::function<bool()> online_match;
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
    FrameMargins frame_margins() const override { return {}; }
    void setup(BattleLink& battle, Fighter* local, Fighter* remote, const GameState* career) override;
    void set_hud_visible(bool show) override { (void)show; }
    void celebrate() override {}
    void countdown_tick(int seconds) override { (void)seconds; }
    void announce(const std::string& text, engine::Color color, double hold_seconds) override;
    void announce_ko() override {}
    void show_event_banner(const std::string& venue, const std::string& title, const std::string& subtitle,
                           double hold_seconds) override;
    void hide_event_banner() override {}
    void deny_flash() override {}
    void show_vs(Fighter* first, Fighter* second, const std::string& title = "",
                 const std::string& subtitle = "") override;
    void hide_vs() override {}
    engine::Task show_life_compare(std::string local_name, double local_fraction, std::string remote_name,
                                   double remote_fraction) override;
    engine::Task show_result_plate(std::string title, std::vector<std::string> lines, double hold_seconds) override;
    void announcer_call(const std::string& text, double hold_seconds = 3.2, bool force = false) override;
    // Both closed on the next frame, so a cup runs headless to its end.
    void show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done) override;
    void show_cup_result(int wins, int losses, int place, const std::string& cup_name) override;
    bool has_cup_overlay() const override { return false; }
    void add_damage_readout(Fighter& target, int amount, int guts_lost, bool critical) override;

protected:
    engine::Task close_next_frame();
};

// Frames nothing: the camera stays where the scene put it, apart from the ceremony sweep.
class NullBattleCamera : public engine::Camera3D, public BattleCameraPort, public ImpactKickReceiver {
public:
    NullBattleCamera() : engine::Camera3D("BattleCamera") {}
    void setup(BattleLink& battle, bool mirrored) override;
    void commit(Fighter* attacker, const engine::Dictionary& move, double impact) override;
    void commit_push(Fighter* attacker) override { (void)attacker; }
    void win_shot(Fighter* winner, bool podium_mode = false) override;
    bool is_borrowed() const override { return borrowed_; }
    void set_borrowed(bool borrowed) override { borrowed_ = borrowed; }
    bool is_manual() const override { return false; }
    void impact_kick(double strength) override { (void)strength; }

private:
    bool borrowed_ = false;
};

class NullBattleVenue : public engine::Node3D, public Venue {
public:
    NullBattleVenue() : engine::Node3D("Arena") {}
};

}  // namespace vostrel
