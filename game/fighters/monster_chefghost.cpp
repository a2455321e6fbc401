/*
 * Stops building at the first missing piece, so a fighter without a model or a player keeps only
 * what was set up before it. Thrown moves become one glowing prop flown to the target, coloured by
 * tint(), while hit, win and death hand the blends set in the constructor to the clip helpers.
 */
#include "game/fighters/monster_chefghost.hpp"

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

MonsterChefghost::MonsterChefghost() : SpeciesFighter("chefghost") {
    idle_blend_ = 0.35;
    hit_blend_ = 0.08;
    win_blend_ = 0.4;
    ko_blend_ = 0.2;
    release_fallback_ = 0.3;
}

engine::Color MonsterChefghost::tint(const std::string& id) {
    if (id == "beam") return engine::Color{0.68f, 0.84f, 0.95f, 1.0f};
    return engine::Color{0.86f, 0.72f, 0.35f, 1.0f};
}

void MonsterChefghost::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    own_materials(body, true, nullptr);
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    RIG::calibrate(this, *body, player);
    // Random speed and start point keep several of these from idling in step.
    idle_speed_ = engine::rng().randf_range(0.92, 1.06);
    idle_from_random_point(idle_speed_);
}

void MonsterChefghost::launch(const std::string& id, engine::Node3D& target, double flight) {
    // Any other id ends here without a prop.
    if (id != "bolt" && id != "beam") return;
    engine::MeshInstance3D* puff = add_prop("ChefPuff", MB::sphere(0.22f, 10, 12), MB::glow(tint(id), 1.8),
                                            Vector3(0.5f, 1.9f, 0.0f));
    if (puff == nullptr) return;
    fly(*puff, in_parent(target.global_position() + Vector3(0.0f, 1.5f, 0.0f)), flight, Vector3(1.6f));
}

void MonsterChefghost::play_hit() {
    // A defeated fighter only flashes, so the hit clip cannot replace its death clip.
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterChefghost::play_win() { loop_win(win_blend_); }

void MonsterChefghost::play_death() { clip_death(ko_blend_); }

}  // namespace vostrel
