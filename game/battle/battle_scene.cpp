#include "game/battle/battle_scene.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/env.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/scene_registry.hpp"

namespace vostrel {

engine::Task NullBattleHud::show_life_compare(std::string p_name, double p_pct, std::string e_name, double e_pct) {
    (void)p_name, (void)p_pct, (void)e_name, (void)e_pct;
    co_return;
}

engine::Task NullBattleHud::show_result_plate(std::string title, std::vector<std::string> lines, double hold) {
    (void)title, (void)lines, (void)hold;
    co_return;
}

engine::Task NullBattleHud::close_next_frame() {
    co_await engine::next_frame();
    standings_closed.emit();
}

void NullBattleHud::show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done,
                                   int rounds) {
    (void)entrants, (void)marks, (void)rounds_done, (void)rounds;
    close_next_frame();
}

void NullBattleHud::show_cup_result(int wins, int losses, int place, const std::string& cup_name) {
    (void)wins, (void)losses, (void)place, (void)cup_name;
    close_next_frame();
}

void NullBattleCamera::place_looking(engine::Vector3 at, engine::Vector3 aim) {
    if (glm::length(aim - at) > 0.001f) look_at_from_position(at, aim);
    else set_position(at);
}

std::string choose_arena(const GameState& state, bool online) {
    if (online) return "stone";
    const engine::Variant arena = state.pending_battle.get("arena", "stone");
    std::string id = arena.is_string() ? arena.as_string() : std::string("stone");
    if (const std::optional<std::string> dev = engine::env().get("VOSTREL_ARENA")) {
        std::string pick = *dev;
        const auto not_space = [](unsigned char c) { return !std::isspace(c); };
        pick.erase(pick.begin(), std::find_if(pick.begin(), pick.end(), not_space));
        pick.erase(std::find_if(pick.rbegin(), pick.rend(), not_space).base(), pick.end());
        std::transform(pick.begin(), pick.end(), pick.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (pick == "stone" || pick == "blackbox") id = pick;
    }
    return id == "blackbox" ? "blackbox" : "stone";
}

std::unique_ptr<Battle> build_battle_scene(BattleServices services, const BattleViewFactories& views,
                                           BattleOptions options, bool referee) {
    auto battle = std::make_unique<Battle>(services, options);
    const bool stand_ins = referee;
    std::unique_ptr<engine::Node> hud = !stand_ins && views.hud ? views.hud() : nullptr;
    if (hud == nullptr) hud = std::make_unique<NullBattleHud>();
    hud->set_name("UI");
    battle->add_child(std::move(hud));
    const std::string arena = choose_arena(services.state, referee);
    std::unique_ptr<engine::Node3D> venue;
    if (!stand_ins) {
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
    if (auto* cam = dynamic_cast<engine::Camera3D*>(camera.get())) cam->make_current();
    battle->add_child(std::move(camera));
    return battle;
}

void register_battle_scene(SceneRegistry& registry, BattleServices services, BattleViewFactories views) {
    registry.add(SCENE_BATTLE, [services, views]() -> std::unique_ptr<engine::Node> {
        return build_battle_scene(services, views);
    });
}

}  // namespace vostrel
