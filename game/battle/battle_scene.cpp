/*
 * Assembles the battle's node tree from the presentation's factories, and supplies silent parts
 * that let the battle run without a display. build_battle_scene settles the online flag first,
 * because the choice of arena depends on it, then attaches HUD, venue, environment, lights and
 * camera to the battle. The silent HUD still completes its awaitable calls and emits
 * standings_closed, so code waiting on either goes on. The registered builder repeats this
 * assembly for each scene requested.
 */
#include "game/battle/battle_scene.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/env.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/scene_registry.hpp"

namespace vostrel {

void NullBattleHud::setup(BattleLink& battle, Fighter* local, Fighter* remote, const GameState* career) {
    (void)battle, (void)local, (void)remote, (void)career;
}

void NullBattleHud::announce(const std::string& text, engine::Color color, double hold_seconds) {
    (void)text, (void)color, (void)hold_seconds;
}

void NullBattleHud::show_event_banner(const std::string& venue, const std::string& title, const std::string& subtitle,
                                      double hold_seconds) {
    (void)venue, (void)title, (void)subtitle, (void)hold_seconds;
}

void NullBattleHud::show_vs(Fighter* first, Fighter* second, const std::string& title, const std::string& subtitle) {
    (void)first, (void)second, (void)title, (void)subtitle;
}

engine::Task NullBattleHud::show_life_compare(std::string local_name, double local_fraction, std::string remote_name,
                                              double remote_fraction) {
    (void)local_name, (void)local_fraction, (void)remote_name, (void)remote_fraction;
    // The co_return makes this a coroutine that finishes without waiting, so a battle awaiting the
    // comparison moves on with no delay.
    co_return;
}

engine::Task NullBattleHud::show_result_plate(std::string title, std::vector<std::string> lines, double hold_seconds) {
    (void)title, (void)lines, (void)hold_seconds;
    // Finishes at once as well; hold_seconds is not waited out.
    co_return;
}

void NullBattleHud::announcer_call(const std::string& text, double hold_seconds, bool force) {
    (void)text, (void)hold_seconds, (void)force;
}

engine::Task NullBattleHud::close_next_frame() {
    // The frame's delay lets the caller return from show_standings or show_cup_result and begin
    // waiting for standings_closed before it is emitted; an emission inside the call would come
    // too early to be heard.
    co_await engine::next_frame();
    standings_closed.emit();
}

void NullBattleHud::show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done) {
    (void)entrants, (void)marks, (void)rounds_done;
    // Started and not awaited, as the show call itself is an ordinary function that must return at
    // once.
    close_next_frame();
}

void NullBattleHud::show_cup_result(int wins, int losses, int place, const std::string& cup_name) {
    (void)wins, (void)losses, (void)place, (void)cup_name;
    close_next_frame();
}

void NullBattleHud::add_damage_readout(Fighter& target, int amount, int guts_lost, bool critical) {
    (void)target, (void)amount, (void)guts_lost, (void)critical;
}

void NullBattleCamera::setup(BattleLink& battle, bool mirrored) {
    (void)battle, (void)mirrored;
    // Membership is what lets the fighters' impact kicks reach this camera, so it is needed even
    // though the kick does nothing here.
    add_to_group(BATTLE_CAM_GROUP);
}

void NullBattleCamera::commit(Fighter* attacker, const engine::Dictionary& move, double impact) {
    (void)attacker, (void)move, (void)impact;
}

void NullBattleCamera::win_shot(Fighter* winner, bool podium_mode) { (void)winner, (void)podium_mode; }

std::string choose_arena(const GameState& state, bool online) {
    // Returns before the card and the environment are read, so a local setting cannot give one
    // side of an online match another arena.
    if (online) return "stone";
    const engine::Variant arena = state.pending_battle.get("arena", "stone");
    std::string id = arena.is_string() ? arena.as_string() : std::string("stone");
    if (const std::optional<std::string> dev = engine::env().get("VOSTREL_ARENA")) {
        std::string pick = *dev;
        // The parameter is an unsigned char because std::isspace is undefined for negative values,
        // which a plain char can hold.
        const auto not_space = [](unsigned char c) { return !std::isspace(c); };
        pick.erase(pick.begin(), std::find_if(pick.begin(), pick.end(), not_space));
        // The base of the reverse iterator points just past the last character kept. Text made up
        // of blanks is already empty by now, and this erase then removes nothing.
        pick.erase(std::find_if(pick.rbegin(), pick.rend(), not_space).base(), pick.end());
        std::transform(pick.begin(), pick.end(), pick.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // " BlackBox " has become "blackbox" and is taken; any other word leaves the card's choice
        // in place.
        if (pick == "stone" || pick == "blackbox") id = pick;
    }
    // A card can hold any string, so an unknown arena ends as "stone" here and callers need to
    // handle just two values.
    return id == "blackbox" ? "blackbox" : "stone";
}

std::unique_ptr<Battle> build_battle_scene(BattleServices services, const BattleViewFactories& views,
                                           BattleOptions options, bool referee) {
    // online_match is asked now, at build time, and can turn the flag on but not off: options that
    // already say online stay so. The flag must be set before Battle is constructed, since the
    // battle receives the options there.
    if (referee || (views.online_match && views.online_match())) options.online = true;
    auto battle = std::make_unique<Battle>(services, options);
    const bool stand_ins = referee;
    std::unique_ptr<engine::Node> hud = !stand_ins && views.hud ? views.hud() : nullptr;
    // Covers three cases alike: a referee, an empty factory, and a factory that returned null.
    if (hud == nullptr) hud = std::make_unique<NullBattleHud>();
    // Replaces whatever name the factory gave, so the HUD can be found as "UI".
    hud->set_name("UI");
    battle->add_child(std::move(hud));
    const std::string arena = choose_arena(services.state, options.online);
    std::unique_ptr<engine::Node3D> venue;
    if (!stand_ins) {
        // With no blackbox factory the stone one is tried next, and the null venue comes last.
        if (arena == "blackbox" && views.blackbox_venue) venue = views.blackbox_venue();
        else if (views.stone_venue) venue = views.stone_venue();
    }
    if (venue == nullptr) venue = std::make_unique<NullBattleVenue>();
    venue->set_name("Arena");
    battle->add_child(std::move(venue));
    battle->add_child(std::make_unique<engine::WorldEnvironment>("WorldEnvironment"));
    auto sun = std::make_unique<engine::DirectionalLight3D>("Sun");
    sun->set_rotation_degrees(engine::Vector3(-50.0f, -30.0f, 0.0f));
    battle->add_child(std::move(sun));
    auto rim = std::make_unique<engine::DirectionalLight3D>("Rim");
    rim->set_rotation_degrees(engine::Vector3(-20.0f, 150.0f, 0.0f));
    battle->add_child(std::move(rim));
    std::unique_ptr<engine::Node3D> camera = !stand_ins && views.camera ? views.camera() : nullptr;
    if (camera == nullptr) camera = std::make_unique<NullBattleCamera>();
    camera->set_position(engine::Vector3(0.0f, 3.2f, 15.0f));
    // The factory promises just a Node3D, so a part that is no Camera3D is still placed and added
    // but not made current.
    if (auto* cam = dynamic_cast<engine::Camera3D*>(camera.get())) cam->make_current();
    battle->add_child(std::move(camera));
    return battle;
}

void register_battle_scene(SceneRegistry& registry, BattleServices services, BattleViewFactories views) {
    // The lambda keeps its own copies of services and views, because it runs long after this call
    // has returned. It passes neither options nor referee, so a battle made this way is online
    // only when online_match says so.
    registry.add(SCENE_BATTLE, [services, views]() -> std::unique_ptr<engine::Node> {
        return build_battle_scene(services, views);
    });
}

}  // namespace vostrel
