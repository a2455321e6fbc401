/*
 * Builds the golem from its imported model, then lets the battle drive it through hit, win,
 * knock-out and launch calls. Win and knock-out play their own clip when the model has one and
 * otherwise hand over to the base class. Projectiles are props placed beside the body and flown to
 * the target in the parent's frame.
 */
#include "game/fighters/monster_golem.hpp"

#include <optional>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

MonsterGolem::MonsterGolem() : SpeciesFighter("golem") {
    idle_blend_ = 0.5;
    ko_blend_ = 0.2;
    hit_blend_ = 0.08;
    win_blend_ = 0.4;
}

void MonsterGolem::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    // The imported helper spheres are modelling aids, not part of the body.
    std::vector<engine::Node*> helpers;
    // Helpers are gathered first and removed in a second loop, so the child list does not change
    // while it is being walked. The rfind test at position 0 means "starts with", so
    // "Icosphere.001" matches too; only direct children are looked at.
    for (engine::Node* child : body->children())
        if (dynamic_cast<engine::MeshInstance3D*>(child) != nullptr &&
            child->name().rfind("Icosphere", 0) == 0)
            helpers.push_back(child);
    for (engine::Node* helper : helpers) body->remove_child(helper);
    own_materials(body, false, nullptr);
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    RIG::calibrate(this, *body, player);
    // A pace between 0.9 and 1.0 and a random starting point keep two golems from standing in
    // step.
    idle_speed_ = engine::rng().randf_range(0.9, 1.0);
    idle_from_random_point(idle_speed_);
}

void MonsterGolem::play_hit() {
    // A defeated golem still flashes, but its knock-out clip is not interrupted.
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterGolem::play_win() {
    engine::AnimationPlayer* player = anim();
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    // It celebrates for as long as the podium lasts, and the body stays free.
    player->animation(ClipNames::WIN)->set_loop_mode(engine::LoopMode::LINEAR);
    restart_clip(ClipNames::WIN, win_blend_);
}

void MonsterGolem::play_death() {
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    restart_clip(ClipNames::KO, ko_blend_);
}

void MonsterGolem::launch(const std::string& id, engine::Node3D& target, double flight) {
    const bool slide = id == "beam";
    engine::MeshInstance3D* rock = add_prop("GolemRock", MB::sphere(0.3f, 8, 10),
                                            MB::mat(engine::Color{0.46f, 0.43f, 0.38f, 1.0f}, 0.95),
                                            slide ? Vector3(0.7f, 0.6f, 0.0f) : Vector3(0.7f, 2.2f, 0.0f));
    if (rock == nullptr) return;
    // The slide is flattened: a radius of 0.3 becomes half-axes of 0.51, 0.18 and 0.36.
    if (slide) rock->set_scale(Vector3(1.7f, 0.6f, 1.2f));
    const Vector3 aim =
        target.global_position() + (slide ? Vector3(0.0f, 0.5f, 0.0f) : Vector3(0.0f, 1.2f, 0.0f));
    const std::optional<Vector3> grown =
        slide ? std::optional<Vector3>(Vector3(2.4f, 0.7f, 1.7f)) : std::nullopt;
    // The prop's position is local to its parent, so the world aim is converted first. The yaw is
    // kept, and -6 radians about z is a little under one full turn.
    fly(*rock, in_parent(aim), flight, grown, Vector3(0.0f, rock->rotation().y, -6.0f));
}

}  // namespace vostrel
