/*
 * Plays the armor's attacks and reactions, and ties each delayed projectile to a serial number. An
 * attack, hit, win or knock-out raises the number, and a waiting release carries the one it was
 * given, so it no longer counts as current once anything newer has happened. Model building is
 * left to the base class.
 */
#include "game/fighters/monster_haunted_armor.hpp"

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

MonsterHauntedArmor::MonsterHauntedArmor() : SpeciesFighter("haunted_armor") {
    idle_blend_ = 0.2;
    hit_blend_ = 0.035;
    ko_blend_ = 0.06;
    win_blend_ = 0.1;
    release_fallback_ = 0.5;
}

double MonsterHauntedArmor::play_attack(const MoveRecord& move, engine::Node3D* target) {
    // Raised before anything else, so that the release scheduled below carries the new number and
    // older ones are already out of date.
    ++serial_;
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    if (restart_clip(id, attack_blend())) set_busy(true);
    const double release = META::contact(meta(), id, release_fallback_);
    if (id == "bolt" || id == "beam") {
        const double flight = META::travel(meta(), id, 0.3);
        release_after(release, id, engine::Weak<engine::Node3D>(target), flight, serial_);
        // A projectile lands after its flight, other attacks at the release itself. With both
        // fallbacks in use, a bolt lands at 0.5 + 0.3 = 0.8 seconds.
        return release + flight;
    }
    return release;
}

void MonsterHauntedArmor::launch(const std::string& id, engine::Node3D& target, double flight) {
    auto material = MB::mat(engine::Color{0.7f, 0.28f, 0.06f, 1.0f}, 0.6);
    material->emission_enabled = true;
    material->emission = engine::Color{1.0f, 0.35f, 0.06f, 1.0f};
    material->emission_energy_multiplier = 1.4f;
    const bool toll = id == "beam";
    engine::MeshInstance3D* shot =
        toll ? add_prop("ArmorToll", MB::torus(0.19f, 0.27f, 16, 8), material, Vector3(0.0f))
             : add_prop("ArmorEmber", MB::sphere(0.16f, 8, 12), material, Vector3(0.0f));
    if (shot == nullptr) return;
    // From the hammer as it is posed now; a model without that bone throws from where the hammer would be.
    Vector3 from = to_global(Vector3(0.55f, 2.06f, 0.0f));
    if (engine::Skeleton3D* skeleton = RIG::skeleton(model())) {
        const int hammer = skeleton->find_bone("hammer");
        // A negative index means the bone is absent, and the fixed point above stays in use.
        if (hammer >= 0)
            from = skeleton->global_transform().xform(
                skeleton->bone_global_pose(hammer).xform(Vector3(0.0f, 2.06f, 0.0f)));
    }
    shot->set_position(in_parent(from));
    if (toll) shot->set_rotation(Vector3(0.0f, rotation().y, engine::PI / 2.0f));
    // Aims at 55 percent of the target's height, so a foe 2 units tall is met at 1.1.
    const Vector3 aim = target.global_position() +
                        Vector3(0.0f, static_cast<float>(0.55 * target_visual_height(&target)), 0.0f);
    fly(*shot, in_parent(aim), flight, toll ? std::optional<Vector3>(shot->scale() * 2.0f) : std::nullopt);
}

void MonsterHauntedArmor::play_hit() {
    ++serial_;
    // Comes before the defeat test, so a defeated armor still flashes but keeps its clip.
    flash();
    if (is_defeated()) return;
    if (restart_clip(ClipNames::HIT, hit_blend_)) set_busy(true);
}

void MonsterHauntedArmor::play_win() {
    ++serial_;
    SpeciesFighter::play_win();
}

void MonsterHauntedArmor::play_death() {
    ++serial_;
    SpeciesFighter::play_death();
}

}  // namespace vostrel
