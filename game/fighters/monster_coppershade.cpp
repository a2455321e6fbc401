/*
 * Plays attacks as re-keyed copies of authored clips: play_attack picks the clip, fit_attack
 * stretches its root or hat keys to the target's distance and height, and impact_time tells the
 * caller when the blow lands. The copy sits in a library of its own that each attack replaces.
 * Attacks and hits mark the body busy, and on_clip_finished frees it and returns to idle, except
 * after a knock-out. A missing player or clip never locks an attack, because busy is set only once
 * the clip is found.
 */
#include "game/fighters/monster_coppershade.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/kit/clip_names.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

// Both hat constants are in model units, so fit_attack multiplies by the body's scale, or divides
// world lengths by it, before comparing them.
constexpr double HAT_FLIGHT = 3.7;   // model units the authored hat covers
constexpr double HAT_HEIGHT = 1.76;  // model units above the origin the authored hat flies

}  // namespace

MonsterCoppershade::MonsterCoppershade() : SpeciesFighter("coppershade") {
    hit_blend_ = 0.05;
    ko_blend_ = 0.08;
    win_blend_ = 0.2;
    idle_blend_ = 0.22;
}

void MonsterCoppershade::build_model() {
    apply_row_numbers();  // the walk speed of 1.45, set before the model and never scaled by it
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    own_materials(body, false, nullptr);
    widen_culling(8.0);
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    // Must come before the loop modes, which are written into the clip objects themselves.
    copy_libraries();
    for (const char* name : {"idle", "walk", "win"})
        if (std::shared_ptr<engine::Animation> clip = player->animation(name))
            clip->set_loop_mode(engine::LoopMode::LINEAR);
    for (const char* name :
         {"laundry_cycle", "boo_actually", "courtesy_call", "hit", "ko", "jab", "hook", "bolt", "settle"})
        if (std::shared_ptr<engine::Animation> clip = player->animation(name))
            clip->set_loop_mode(engine::LoopMode::NONE);
    listen_for_clip_ends();
    if (std::shared_ptr<engine::Animation> idle = player->animation(ClipNames::IDLE)) {
        player->play(ClipNames::IDLE, 0.0);
        // Starts somewhere in the first 8 seconds, or within the whole clip if it is shorter.
        player->seek(engine::rng().randf_range(0.0, std::min(8.0, idle->length())));
    }
}

double MonsterCoppershade::impact_time(const std::string& clip) {
    if (clip == "boo_actually") return 1.92;
    if (clip == "courtesy_call") return 2.12;
    // Covers "laundry_cycle" and every other clip name.
    return 1.52;
}

double MonsterCoppershade::play_attack(const MoveRecord& move, engine::Node3D* target) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return bodiless_attack_;
    std::string clip = move.get("animation").to_string();
    if (clip.empty()) clip = "laundry_cycle";
    const std::shared_ptr<engine::Animation> source = player->animation(clip);
    // Without the clip there is nothing that would end the attack: answer without locking the body.
    if (!source) return bodiless_attack_;
    set_busy(true);
    player->speed_scale = 1.0;
    auto library = std::make_shared<engine::AnimationLibrary>();
    library->add_animation("attack", fit_attack(*source, clip, target));
    // The last attack's library goes first, because the new one takes the same name.
    player->remove_animation_library(PERFORMANCE);
    player->add_animation_library(PERFORMANCE, library);
    player->play(ATTACK, 0.08);
    player->seek(0.0);
    // Still valid for the fitted copy, since fitting changes key values but never key times.
    return impact_time(clip);
}

std::shared_ptr<engine::Animation> MonsterCoppershade::fit_attack(const engine::Animation& clip,
                                                                  const std::string& name,
                                                                  engine::Node3D* target) const {
    // Works on a duplicate so that the authored keys stay intact; scaling them in place would add
    // up from attack to attack.
    std::shared_ptr<engine::Animation> fitted = clip.duplicate();
    fitted->set_loop_mode(engine::LoopMode::NONE);
    engine::Node3D* body = model();
    if (body == nullptr || target == nullptr) return fitted;
    const double s = body->scale().x;
    // A scale near zero would blow up the divisions below, so the copy is played unfitted.
    if (std::fabs(s) < 1e-6) return fitted;
    const double footprint = target_footprint(target);
    const double height = target_visual_height(target);
    const double gap = glm::length(target->global_position() - global_position());
    const double clearance = 0.42 * footprint;
    // With s = 1, a gap of 4 and a footprint of 1, the clearance is 0.42 and the scale 3.58 / 3.7
    // = 0.97. The floor of 0.01 keeps the hat from flying backwards when the target stands closer
    // than the clearance.
    const double reach_scale = std::max(0.01, (gap - clearance) / (HAT_FLIGHT * s));
    const double lunge = std::max(0.0, gap - clearance - 1.5 * s);
    // In the same case "laundry_cycle" gets (4 - 0.42 - 1.5) / 2.45 = 0.85 and may exceed 1 for
    // far targets. The other clips are capped at their authored stride: a gap of 2 gives (2 - 0.7
    // - 0.85) / 1.35 = 0.33. Both drop to 0 at close range, which leaves no forward root motion.
    const double root_scale = name == "laundry_cycle"
                                  ? lunge / (2.45 * s)
                                  : std::min(1.0, std::max(0.0, gap - 0.7 * footprint - 0.85 * s) / (1.35 * s));
    // A target 2 high is met at 1.2. For one 0.5 high the upper bound would be 0.45, below the
    // lower one, which std::clamp does not allow; the inner max lifts it to 0.65.
    const double hat_height = std::clamp(0.6 * height, 0.65, std::max(0.65, 0.9 * height));
    const double height_delta = (hat_height - body->position().y) / s - HAT_HEIGHT;
    const bool scales_root = name == "laundry_cycle" || name == "boo_actually";
    const bool throws_hat = name == "courtesy_call";

    for (int track = 0; track < fitted->track_count(); ++track) {
        if (fitted->track_type(track) != engine::TrackType::POSITION) continue;
        const std::string bone = engine::split_track_path(fitted->track_path(track)).subname;
        const bool root = bone == "root" && scales_root;
        const bool hat = bone == "hat" && throws_hat;
        if (!root && !hat) continue;
        for (int key = 0; key < fitted->key_count(track); ++key) {
            const engine::KeyValue authored = fitted->key_value(track, key);
            const auto* value = std::get_if<Vector3>(&authored);
            if (value == nullptr) continue;
            Vector3 at = *value;
            if (root) {
                at.x = static_cast<float>(at.x * root_scale);
            } else {
                // Measured on the authored x, before it is scaled: 0 at the body, 1 at full reach.
                // The height change therefore fades in along the flight: with a delta of -0.56, a
                // key at x = 1.85 moves down by 0.28.
                const double flight = std::clamp(std::fabs(at.x) / HAT_FLIGHT, 0.0, 1.0);
                at.x = static_cast<float>(at.x * reach_scale);
                at.y = static_cast<float>(at.y + height_delta * flight);
            }
            fitted->set_key_value(track, key, at);
        }
    }
    return fitted;
}

bool MonsterCoppershade::play_travel(double speed, bool forward) {
    (void)forward;
    return Fighter::play_travel(speed, true);
}

void MonsterCoppershade::start_idle(double blend) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || is_defeated() || !player->has_animation(ClipNames::IDLE)) return;
    player->speed_scale = 1.0;
    // A negative blend asks for the fighter's own idle blend.
    player->play(ClipNames::IDLE, blend < 0.0 ? idle_blend_ : blend);
}

void MonsterCoppershade::on_clip_finished(const std::string& clip) {
    // Leaves the body in its last knock-out pose and still busy.
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    start_idle(idle_blend_);
}

void MonsterCoppershade::play_hit() {
    flash();
    if (anim() == nullptr || is_defeated()) return;
    // Busy only if the clip really started, since its end is what clears the flag.
    if (restart_clip(ClipNames::HIT, hit_blend_)) set_busy(true);
}

void MonsterCoppershade::play_death() {
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    set_busy(true);
    restart_clip(ClipNames::KO, ko_blend_);
}

void MonsterCoppershade::play_win() {
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    set_busy(true);
    // Undoes the rate that a walk may have left on the player.
    anim()->speed_scale = 1.0;
    anim()->play(ClipNames::WIN, win_blend_);
}

}  // namespace vostrel
