/*
 * Sets up the body, its surface finish and its idle loop, and throws one of two props at the foe.
 * build_model stops early when the model or its clip player is missing, so the materials are tuned
 * even on a body that has no clips to play. launch turns a move id into a prop made with add_prop
 * and hands it to fly with the aim point and the flight time.
 */
#include "game/fighters/monster_mossback.hpp"

#include <algorithm>

#include "engine/core/rng.hpp"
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

MonsterMossback::MonsterMossback() : SpeciesFighter("mossback") {
    idle_blend_ = 0.3;
    win_blend_ = 0.2;
}

void MonsterMossback::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    read_sidecar();
    apply_row_gait(fit_model());
    // The first matching part of the name wins, so "dark_hoof" would get the glossy look of "dark"
    // and not the hoof's. Matching is case-sensitive.
    own_materials(body, true, [](engine::StandardMaterial& material, const std::string& name) {
        if (has(name, "dark") || has(name, "glint")) {
            material.roughness = 0.14f;
            material.metallic_specular = 0.75f;
        } else if (has(name, "tusk")) {
            material.roughness = 0.5f;
            material.metallic_specular = 0.45f;
        } else if (has(name, "hoof") || has(name, "nose")) {
            material.roughness = 0.62f;
        } else {
            // Only raises the roughness: 0.6 becomes 0.92, while 0.97 stays.
            material.roughness = std::max(material.roughness, 0.92f);
            material.metallic_specular = 0.12f;
        }
    });
    if (find_player() == nullptr) return;
    loop_clips({ClipNames::IDLE, ClipNames::WALK});
    listen_for_clip_ends();
    // A pace within 6 percent of normal and a random start point keep two of them from idling in
    // step.
    idle_speed_ = engine::rng().randf_range(0.94, 1.06);
    idle_from_random_point(idle_speed_);
}

void MonsterMossback::launch(const std::string& id, engine::Node3D& target, double flight) {
    const Vector3 aim = in_parent(target.global_position() + Vector3(0.0f, 1.1f, 0.0f));
    if (id == "beam") {
        engine::MeshInstance3D* mud =
            add_prop("MudBall", MB::sphere(0.34f, 8, 12),
                     MB::mat(engine::Color{0.36f, 0.28f, 0.2f, 1.0f}, 0.98), Vector3(0.9f, 0.5f, 0.0f));
        if (mud != nullptr) fly(*mud, aim, flight, Vector3(1.6f, 0.7f, 1.6f));
        return;
    }
    engine::MeshInstance3D* quill =
        add_prop("Quill", MB::cylinder(0.0f, 0.11f, 0.55f, 8),
                 MB::mat(engine::Color{0.33f, 0.4f, 0.2f, 1.0f}, 0.85), Vector3(0.0f, 1.9f, 0.0f));
    if (quill == nullptr) return;
    // Laid along the flight, point first, spinning a turn and a half about its length.
    const float yaw = rotation().y;
    quill->set_rotation(Vector3(0.0f, yaw, -engine::PI / 2.0f));
    // Yaw and tilt are the same at start and end, so only the X angle turns.
    fly(*quill, aim, flight, std::nullopt, Vector3(3.0f * engine::PI, yaw, -engine::PI / 2.0f));
}

}  // namespace vostrel
