/*
 * Gives the armor a guard stance and its own footwork when the battle asks for it, and the common
 * behaviour otherwise. ensure_guard installs the guard clips on first need, and start_idle,
 * play_travel and stop_travel then choose between them; entry_ selects the attack approach over
 * the plain walk. Attacks, hits, the win and the knock-out each clear entry_ and advance serial_,
 * whose value goes along with a delayed throw. Close strikes are prepared for the target before
 * they play.
 */
#include "game/fighters/monster_ghost_armor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/ghost_armor_guard.hpp"
#include "game/species_visuals/ghost_armor_melee.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

bool is_guard_clip(const std::string& clip) {
    return clip == GhostArmorGuard::IDLE || clip == GhostArmorGuard::WALK || clip == GhostArmorGuard::ENTRY;
}

}  // namespace

MonsterGhostArmor::MonsterGhostArmor() : SpeciesFighter("ghost_armor") {
    hit_blend_ = 0.035;
    ko_blend_ = 0.06;
    win_blend_ = 0.1;
    release_fallback_ = 0.5;
}

bool MonsterGhostArmor::ensure_guard() {
    // Installed once; after a failed try the next call tries again.
    if (guard_installed_) return true;
    if (!battle_footwork() || anim() == nullptr) return false;
    guard_installed_ = GhostArmorGuard::install(*this);
    return guard_installed_;
}

void MonsterGhostArmor::start_idle(double blend) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || is_defeated()) return;
    const std::string clip =
        battle_footwork() && ensure_guard() ? std::string(GhostArmorGuard::IDLE) : std::string(ClipNames::IDLE);
    if (!player->has_animation(clip)) return;
    player->speed_scale = 1.0;
    // animate_idle comes here again and again, so a clip that is already playing must not be
    // started anew.
    if (player->current_animation() != clip) player->play(clip, blend);
}

void MonsterGhostArmor::animate_idle(double delta) {
    (void)delta;
    engine::AnimationPlayer* player = anim();
    // Above this speed the body is really moving and the walk clip is left to run.
    if (player == nullptr || std::fabs(ground_velocity()) > 0.015) return;
    const std::string current = player->current_animation();
    // Only idle and guard clips are replaced, so attacks and reactions play out. It also moves a
    // plain idle over to the guard idle once footwork is on.
    if (current == ClipNames::IDLE || is_guard_clip(current)) start_idle(0.16);
}

void MonsterGhostArmor::set_attack_approach(bool on) { entry_ = on && battle_footwork() && !is_defeated(); }

double MonsterGhostArmor::attack_approach_pace() {
    // Without a walk speed of its own the staged approach keeps the common pace, never a negative one.
    if (walk_speed() <= 0.0) return ground_pace();
    // 2.5 is the highest playback rate play_travel allows, so a faster approach would make the
    // feet slide. PACE_CAP limits it further.
    return std::min(PACE_CAP, walk_speed() * ENTRY_SCALE * 2.5);
}

bool MonsterGhostArmor::play_travel(double speed, bool forward) {
    if (!battle_footwork()) return Fighter::play_travel(speed, forward);
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || is_defeated() || is_busy() || !ensure_guard()) return false;
    const std::string clip = entry_ ? GhostArmorGuard::ENTRY : GhostArmorGuard::WALK;
    if (!player->has_animation(clip)) return false;
    const double natural = walk_speed() * (entry_ ? ENTRY_SCALE : 1.0);
    // With a natural speed of 1.2, moving at 0.6 plays at rate 0.5 and moving at 6 is held at 2.5.
    // A zero speed or a missing walk speed gives rate 1 and avoids the division.
    const double rate = speed > 0.0 && natural > 0.0 ? std::clamp(speed / natural, 0.02, 2.5) : 1.0;
    player->speed_scale = forward ? rate : -rate;
    // Backwards the clip starts from its end, because at a negative rate it would have nothing
    // left to play from the start. A clip already running only takes the new rate.
    if (player->current_animation() != clip) player->play(clip, 0.12, 1.0, !forward);
    return true;
}

void MonsterGhostArmor::stop_travel() {
    // The approach lasts for one travel; without this the next ordinary step would use the entry
    // clip.
    entry_ = false;
    Fighter::stop_travel();
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || is_busy() || is_defeated()) return;
    const std::string current = player->current_animation();
    if (current == GhostArmorGuard::WALK || current == GhostArmorGuard::ENTRY) start_idle(0.12);
}

void MonsterGhostArmor::coil() {
    // With battle footwork on, the common coil is left out and the guard stance stays as it is.
    if (!battle_footwork()) Fighter::coil();
}

double MonsterGhostArmor::play_attack(const MoveRecord& move, engine::Node3D* target) {
    entry_ = false;
    ++serial_;
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    const double release = META::contact(meta(), id, release_fallback_);
    std::string clip = id;
    if (id == "jab" || id == "hook") {
        // prepare() writes to the record it gets, and the move passed in is const.
        MoveRecord baked = move;
        StrikeTarget strike{target, target_visual_height(target), target_footprint(target)};
        // Answers with the name of the clip to play, which may differ from the move id.
        clip = GhostArmorMelee::prepare(*this, strike, baked, release);
        // The meeting height goes back into the fighter's own record of the move.
        if (baked.has("contact_h"))
            for (MoveRecord& own : moves())
                if (own.get("id").to_string() == id) own.set("contact_h", baked.get("contact_h"));
    }
    // Always forward at speed 1, even right after a backward walk.
    if (restart_clip(clip, attack_blend())) set_busy(true);
    if (id != "bolt" && id != "beam") return release;
    const double travel = META::travel(meta(), id, 0.3);
    release_after(release, id, engine::Weak<engine::Node3D>(target), travel, serial_);
    // Thrown moves land after the travel time, close ones at the release itself.
    return release + travel;
}

void MonsterGhostArmor::launch(const std::string& id, engine::Node3D& target, double flight) {
    auto material = MB::mat(engine::Color{0.06f, 0.48f, 0.37f, 1.0f}, 0.6);
    material->emission_enabled = true;
    material->emission = engine::Color{0.1f, 0.9f, 0.65f, 1.0f};
    material->emission_energy_multiplier = 1.4f;
    const bool howl = id == "beam";
    engine::MeshInstance3D* shot =
        howl ? add_prop("GhostHowl", MB::torus(0.19f, 0.27f, 16, 8), material, Vector3(0.0f))
             : add_prop("GhostSpark", MB::sphere(0.16f, 8, 12), material, Vector3(0.0f));
    if (shot == nullptr) return;
    // From the posed bone; a model without it throws from where that bone would be.
    Vector3 from = to_global(howl ? Vector3(0.0f, 3.0f, 0.0f) : Vector3(0.55f, 1.9f, 0.0f));
    if (engine::Skeleton3D* skeleton = RIG::skeleton(model())) {
        const int bone = skeleton->find_bone(howl ? "head" : "hand.L");
        // find_bone gives a negative index for an unknown name; the fallback point then stays in
        // use.
        if (bone >= 0)
            from = skeleton->global_transform().xform(
                skeleton->bone_global_pose(bone).xform(Vector3(0.0f, 0.08f, 0.06f)));
    }
    shot->set_position(in_parent(from));
    // Stands the ring on its edge and turns it with the fighter's yaw.
    if (howl) shot->set_rotation(Vector3(0.0f, rotation().y, engine::PI / 2.0f));
    const Vector3 aim = target.global_position() +
                        Vector3(0.0f, static_cast<float>(0.55 * target_visual_height(&target)), 0.0f);
    // The howl doubles in size on its way; the spark passes no end scale.
    fly(*shot, in_parent(aim), flight, howl ? std::optional<Vector3>(shot->scale() * 2.0f) : std::nullopt);
}

void MonsterGhostArmor::on_clip_finished(const std::string& clip) {
    // A finished knock-out must not lead back to idle.
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    start_idle(0.2);
}

void MonsterGhostArmor::play_hit() {
    entry_ = false;
    ++serial_;
    flash();
    if (is_defeated()) return;
    // If no hit clip starts, no clip end would come to clear the flag, so it stays unset.
    if (restart_clip(ClipNames::HIT, hit_blend_)) set_busy(true);
}

void MonsterGhostArmor::play_death() {
    entry_ = false;
    ++serial_;
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    // Stays set, since on_clip_finished returns early for this clip.
    set_busy(true);
    restart_clip(ClipNames::KO, ko_blend_);
}

void MonsterGhostArmor::play_win() {
    entry_ = false;
    ++serial_;
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    set_busy(true);
    // A looping clip would not finish; played once, it ends in on_clip_finished, which frees the
    // body and returns it to idle. The has_clip check above makes the direct dereference valid.
    anim()->animation(ClipNames::WIN)->set_loop_mode(engine::LoopMode::NONE);
    restart_clip(ClipNames::WIN, win_blend_);
}

}  // namespace vostrel
