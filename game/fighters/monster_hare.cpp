/*
 * Carries the whole behaviour of a fighter that can be worn by more than one species: building,
 * reactions and launching are written once here. What differs goes through two virtual methods,
 * one for the materials and one for the look of a projectile, which build_model and launch call.
 * The blend times are all zero, so each clip cuts straight in.
 */
#include "game/fighters/monster_hare.hpp"

#include <algorithm>

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// The protected constructor below lets a subclass pass its own species id.
MonsterHare::MonsterHare() : MonsterHare("hare") {}

MonsterHare::MonsterHare(std::string_view species_id) : SpeciesFighter(species_id) {
    idle_blend_ = 0.0;
    hit_blend_ = 0.0;
    ko_blend_ = 0.0;
    release_fallback_ = 0.3;
}

void MonsterHare::build_model() {
    apply_row_numbers();
    if (load_model() == nullptr) return;
    // Called from here and not from the constructor, where a virtual call would not reach a
    // subclass's override.
    dress_materials();
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    if (player->has_animation(ClipNames::IDLE)) player->play(ClipNames::IDLE);
}

void MonsterHare::dress_materials() {
    own_materials(this, true, [](engine::StandardMaterial& material, const std::string& name) {
        // The first match wins, so a name holding both "gold" and "dark" is treated as gold. The
        // search is case-sensitive.
        if (has(name, "gold")) {
            material.metallic = 0.85f;
            material.roughness = 0.32f;
            material.metallic_specular = 0.6f;
        } else if (has(name, "glove")) {
            material.roughness = 0.58f;
            material.metallic_specular = 0.32f;
        } else if (has(name, "dark") || has(name, "glint")) {
            material.roughness = 0.14f;
            material.metallic_specular = 0.75f;
        } else {
            // Roughness is only ever raised: 0.5 becomes 0.92, while 0.97 stays.
            material.roughness = std::max(material.roughness, 0.92f);
            material.metallic_specular = 0.06f;
        }
    });
}

MonsterHare::Shot MonsterHare::shot(const std::string& id) const {
    if (id == "beam")
        return {0.11f, 0.8f, engine::Color{0.98f, 0.82f, 0.28f, 1.0f}, 2.6, Vector3(0.34f, 2.62f, 0.0f)};
    // Any id other than "beam" gets this smaller, dimmer bolt.
    return {0.07f, 0.34f, engine::Color{0.95f, 0.92f, 0.7f, 1.0f}, 1.6, Vector3(0.15f, 3.28f, -0.14f)};
}

void MonsterHare::launch(const std::string& id, engine::Node3D& target, double flight) {
    const Shot look = shot(id);
    engine::MeshInstance3D* bolt = add_prop("CrownBolt", MB::capsule(look.radius, look.height),
                                            MB::glow(look.glow, look.energy), look.from);
    if (bolt == nullptr) return;
    const Vector3 aim = in_parent(target.global_position() + Vector3(0.0f, 1.2f, 0.0f));
    // The capsule is longer than it is wide, so it is turned towards its aim before it flies; both
    // points are in the parent's frame.
    point_along(*bolt, aim);
    fly(*bolt, aim, flight);
}

void MonsterHare::play_hit() {
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterHare::play_win() {
    base_play_win();
}

void MonsterHare::play_death() {
    if (anim() == nullptr) {
        base_play_death();
        return;
    }
    restart_clip(ClipNames::KO, ko_blend_);
}

}  // namespace vostrel
