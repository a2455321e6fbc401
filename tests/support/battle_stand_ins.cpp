/*
 * Gives presentation tests a battle whose answers are set by hand and a fighter with a simple
 * body. Commands sent to the battle are recorded instead of played out, and the fighter's setters
 * emit the signals that listeners wait for.
 */
#include "tests/support/battle_stand_ins.hpp"

#include "engine/core/format.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"

namespace battle_test {

engine::Dictionary stand_in_move(const std::string& id, const std::string& name, int range, int cost) {
    return engine::Dictionary{{"id", id}, {"name", name}, {"range", range}, {"cost", cost}, {"damage", 20}};
}

int StandInBattle::move_hit_chance(const vostrel::Fighter& who, const engine::Dictionary& move) const {
    (void)who, (void)move;
    return hit_chance;
}

engine::Dictionary StandInBattle::motion_profile(const vostrel::Fighter& who, const engine::Dictionary& move) const {
    (void)who;
    // Echoes the move's id, so a test can see which move was asked about; a move without one gives
    // an empty string.
    return engine::Dictionary{{"reaction", "stagger"}, {"move", move.get("id", "")}};
}

void StandInBattle::select(int index) {
    selects.push_back(index);
    // Unlike click_move, this also changes what selected() answers next.
    chosen = index;
}

void StandInBattle::hold_walk(const std::string& source, int direction, bool pressed) {
    walks.push_back(engine::strf("%s|%d|%s", source, direction, pressed ? "down" : "up"));
}

StandInFighter::StandInFighter(const std::string& name, double height, engine::Color color,
                               std::vector<engine::Dictionary> moves)
    : height_(height), color_(color) {
    set_name(name);
    set_monster_name(name);
    set_moves(std::move(moves));
    set_visual_height(height);
    // Keeps guts from recovering, so they stay where a test puts them.
    set_guts_recovering(false);
}

void StandInFighter::build_model() {
    auto body = std::make_unique<engine::MeshInstance3D>("Body");
    const float h = static_cast<float>(height_);
    body->set_mesh(engine::make_capsule(0.22f * h, h, 24, 4));
    auto material = std::make_shared<engine::StandardMaterial>();
    material->albedo_color = color_;
    body->material_override = material;
    // Lifts the capsule by half its height: at 1.8 the radius is 0.396 and the centre sits at 0.9.
    body->set_position({0.0f, 0.5f * h, 0.0f});
    add_child(std::move(body));
}

void StandInFighter::take_to(double hp) {
    // Stored before the signal goes out, so a listener that reads the fighter back sees the new
    // value.
    set_hp(hp);
    hp_changed.emit(hp, max_hp());
}

void StandInFighter::set_guts_now(double guts) {
    set_guts(guts);
    guts_changed.emit(guts, max_guts());
}

}  // namespace battle_test
