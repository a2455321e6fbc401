/*
 * Adds a restless stance to the shared fighter pattern. Building the model retunes its materials,
 * hangs a sway on the skeleton and starts the idle clip at a random point and speed. While idling,
 * the body drifts between random spots and leans as it goes, on top of the clip. Hit, win and
 * death restart their clips, with the base poses as fallback for win and death.
 */
#include "game/fighters/monster_champ.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/ghost_sway.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

MonsterChamp::MonsterChamp() : SpeciesFighter("champ") {
    idle_blend_ = 0.35;
    hit_blend_ = 0.08;
    win_blend_ = 0.4;
    ko_blend_ = 0.1;
    release_fallback_ = 0.3;
}

void MonsterChamp::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    // Materials are sorted by name: those containing "gold" become shiny metal, the rest turn
    // matte.
    own_materials(this, true, [](engine::StandardMaterial& material, const std::string& name) {
        if (name.find("gold") != std::string::npos) {
            material.metallic = 0.8f;
            material.roughness = 0.35f;
            material.metallic_specular = 0.55f;
        } else {
            material.roughness = 0.95f;
            material.metallic_specular = 0.06f;
        }
    });
    if (engine::Skeleton3D* skeleton = RIG::skeleton(body)) {
        auto sway = std::make_unique<SWAY>();
        sway->bone_names = {"hat", "head", "arm_L", "hand_L", "arm_R", "hand_R"};
        skeleton->add_child(std::move(sway));
    }
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    // A speed of its own keeps two champs from idling in step.
    idle_speed_ = engine::rng().randf_range(0.9, 1.1);
    idle_from_random_point(idle_speed_);
}

void MonsterChamp::animate_idle(double delta) {
    engine::Node3D* body = model();
    if (body == nullptr) return;
    // A boxer's shuffle: every second or three a new spot to drift to.
    if (t() >= next_shuffle_) {
        engine::RandomSource& random = engine::rng();
        next_shuffle_ = t() + random.randf_range(1.1, 2.9);
        shuffle_target_ = Vector3(static_cast<float>(random.randf_range(-0.15, 0.22)), 0.0f,
                                  static_cast<float>(random.randf_range(-0.3, 0.3)));
    }
    // Exponential easing covers the same share of the gap over a given time at any frame rate; at
    // 60 frames a second it is about 14% a frame.
    shuffle_offset_ += (shuffle_target_ - shuffle_offset_) * static_cast<float>(1.0 - std::exp(-9.0 * delta));
    body->set_position(Vector3(shuffle_offset_.x, body->position().y, shuffle_offset_.z));
    // The lean follows the distance still to go along z, so it fades on arrival. A gap of 0.3
    // would give 0.15 and is held to 0.06; below 0.12 the limit no longer acts.
    const double lean = std::clamp(0.5 * (shuffle_target_.z - shuffle_offset_.z), -0.06, 0.06);
    const Vector3 turn = body->rotation();
    // The cap at 1 stops a frame longer than 0.125 s from overshooting the lean.
    const double pitch = turn.x + (lean - turn.x) * std::min(8.0 * delta, 1.0);
    body->set_rotation(Vector3(static_cast<float>(pitch), turn.y, turn.z));
}

// The flash comes even after defeat, but the hit clip doesn't, so it can't replace the knock-out.
void MonsterChamp::play_hit() {
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterChamp::play_win() {
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    // Looping keeps the celebration going past the clip's end.
    anim()->animation(ClipNames::WIN)->set_loop_mode(engine::LoopMode::LINEAR);
    restart_clip(ClipNames::WIN, win_blend_);
}

void MonsterChamp::play_death() {
    if (anim() == nullptr) {
        base_play_death();
        return;
    }
    // Without a knock-out clip the champ stays on its feet: no death pose of its own.
    restart_clip(ClipNames::KO, ko_blend_);
}

// The beam is a long capsule and other shots are spheres. Each is turned towards the aim point
// before it flies, and both steps need that point in the parent's space.
void MonsterChamp::launch(const std::string& id, engine::Node3D& target, double flight) {
    const bool rush = id == "beam";
    engine::MeshInstance3D* shot =
        rush ? add_prop("ChampShot", MB::capsule(0.14f, 0.9f),
                        MB::glow(engine::Color{1.0f, 0.78f, 0.3f, 1.0f}, 2.5), Vector3(0.4f, 1.8f, 0.0f))
             : add_prop("ChampShot", MB::sphere(0.16f, 10, 14),
                        MB::glow(engine::Color{1.0f, 0.85f, 0.4f, 1.0f}, 2.0), Vector3(0.5f, 1.6f, 0.72f));
    if (shot == nullptr) return;
    const Vector3 aim = in_parent(target.global_position() + Vector3(0.0f, 1.2f, 0.0f));
    point_along(*shot, aim);
    fly(*shot, aim, flight);
}

}  // namespace vostrel
