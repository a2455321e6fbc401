/*
 * Animates a fighter mostly by tweening its model node around a stored rest pose: home() for
 * rotation, y0_ for height and scale_ for size. Attacks start a tween, and then either a delayed
 * settle step or the tween's own last callback returns the model to rest and clears the acting and
 * busy flags. pose_serial_ and hit_serial_ make delayed steps void once something newer has begun.
 * battle_guard is called at the start of idling, travel, attacks and hit poses, so the clip
 * library matches the current footwork before a clip is chosen. build_model must run first, since
 * it measures the rest pose.
 */
#include "game/fighters/monster_purrbot.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/battle_performance.hpp"
#include "game/species_visuals/purrbot_pose.hpp"

namespace vostrel {

using engine::Ease;
using engine::Trans;
using engine::Vector3;

namespace {

// Offsets are written in degrees and converted once here, because node rotations are in radians. A
// pose is home() plus such an offset: (-16, -30, 0) added to the 90 degree yaw of home() turns the
// model to (-16, 60, 0).
Vector3 degrees(float x, float y, float z) { return Vector3(x, y, z) * engine::DEG_TO_RAD; }

// Tween steps on a node's rotation, height and scale.
engine::ValueTweener<Vector3>& turn(engine::Tween& tw, engine::Node3D* node, Vector3 to, double seconds) {
    return tw.to([node] { return node->rotation(); }, [node](Vector3 r) { node->set_rotation(r); }, to, seconds);
}
// Only y is driven; x and z are read afresh on each step, so a change made to them meanwhile is
// kept.
engine::ValueTweener<float>& rise(engine::Tween& tw, engine::Node3D* node, double to, double seconds) {
    return tw.to([node] { return node->position().y; },
                 [node](float y) { node->set_position(Vector3(node->position().x, y, node->position().z)); },
                 static_cast<float>(to), seconds);
}
engine::ValueTweener<Vector3>& grow(engine::Tween& tw, engine::Node3D* node, Vector3 to, double seconds) {
    return tw.to([node] { return node->scale(); }, [node](Vector3 s) { node->set_scale(s); }, to, seconds);
}

}  // namespace

MonsterPurrbot::MonsterPurrbot() : SpeciesFighter("purrbot") {}

Vector3 MonsterPurrbot::home() const { return degrees(0.0f, 90.0f, 0.0f); }

void MonsterPurrbot::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    // Height and scale are read after fit_model so that they hold the fitted values. Later poses
    // start from them and rest_model writes them back, so reading them earlier would send the
    // model to the wrong size and height.
    y0_ = body->position().y;
    scale_ = body->scale().x;
    RIG::uncrome(*body);
    // A random starting phase keeps several of these fighters from swaying in step.
    phase_ = engine::rng().randf_range(0.0, 2.0 * engine::PI);
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    RIG::alias(player, "walk", {"Casual_Walk", "Walking", "walk"});
    RIG::calibrate(this, *body, player);
}

// ---- the battle guard ----

void MonsterPurrbot::battle_guard() {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || !player->has_animation(ClipNames::WALK)) return;
    if (battle_footwork() && !guard_tried_) {
        // Set before the work, so a failed build is not tried again on later calls, which come as
        // often as animate_idle runs.
        guard_tried_ = true;
        const std::shared_ptr<engine::Animation> walk = player->animation(ClipNames::WALK);
        walk_library_ = player->find_animation_library(walk.get()).value_or("");
        std::shared_ptr<engine::AnimationLibrary> own;
        if (std::shared_ptr<engine::AnimationLibrary> shared = player->animation_library(walk_library_)) {
            // The swap edits this fighter's clips only.
            own = shared->duplicate();
            player->replace_animation_library(walk_library_, own);
        }
        if (own) {
            // The original clips are kept here because the swap below overwrites them in the
            // library, and they are needed to go back when footwork ends.
            ranch_walk_ = own->animation(ClipNames::WALK);
            ranch_idle_ = own->animation(ClipNames::IDLE);
            const PurrbotGuardClips clips = PurrbotPose::build(*this, ranch_walk_);
            guard_idle_ = clips.idle;
            guard_walk_ = clips.walk;
            // The guard is both clips or neither. has_guard() and the test below look at
            // guard_idle_ alone, so a lone idle clip must not survive.
            if (!guard_idle_ || !guard_walk_) guard_idle_ = guard_walk_ = nullptr;
        }
    }
    // Nothing happens unless the footwork state has changed since the last swap, which makes
    // repeated calls cheap and keeps them from stopping the running clip.
    if (!guard_idle_ || guard_on_ == battle_footwork()) return;
    const bool on = battle_footwork();
    std::shared_ptr<engine::AnimationLibrary> library = player->animation_library(walk_library_);
    if (!library) return;
    // The player is stopped before its library changes, since the clip being played may be the one
    // taken out.
    player->stop();
    library->replace_animation(std::string(ClipNames::WALK), on ? guard_walk_ : ranch_walk_);
    library->remove_animation(ClipNames::IDLE);
    if (on)
        library->add_animation(std::string(ClipNames::IDLE), guard_idle_);
    else if (ranch_idle_)
        library->add_animation(std::string(ClipNames::IDLE), ranch_idle_);
    guard_on_ = on;
    if (!on)
        if (engine::Skeleton3D* skeleton = RIG::skeleton(model())) skeleton->reset_bone_poses();
}

void MonsterPurrbot::start_idle(double blend) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || is_acting() || is_defeated()) return;
    battle_guard();
    // Outside battle footwork no idle clip is started, which leaves the model to the sway in
    // animate_idle.
    if (!battle_footwork() || !player->has_animation(ClipNames::IDLE)) return;
    player->speed_scale = 1.0;
    // An idle already under way is left alone, so frequent calls do not restart it.
    if (player->current_animation() != ClipNames::IDLE) player->play(ClipNames::IDLE, blend);
}

void MonsterPurrbot::animate_idle(double delta) {
    engine::Node3D* body = model();
    if (body == nullptr || is_acting()) return;
    battle_guard();
    if (battle_footwork()) {
        // Below this ground speed the fighter counts as standing. Above it the idle is not
        // requested, so a walk started by play_travel goes on.
        if (std::fabs(ground_velocity()) < 0.015) start_idle(0.12);
        return;
    }
    if (engine::AnimationPlayer* player = anim(); player != nullptr && player->is_playing()) return;
    phase_ += delta;
    const auto f = static_cast<float>(phase_);
    // The height, pitch, yaw and roll run at different rates, so the motion does not visibly
    // repeat. At phase_ = 1.047 the sine of 1.571 is 1 and the body stands 0.035 above y0_; a full
    // bob takes about 4.2 s.
    body->set_position(Vector3(body->position().x, static_cast<float>(y0_) + 0.035f * std::sin(1.5f * f),
                               body->position().z));
    body->set_rotation(degrees(1.4f * std::sin(0.55f * f + 1.2f), 90.0f + 0.9f * std::sin(0.8f * f),
                               1.1f * std::sin(0.7f * f)));
}

bool MonsterPurrbot::play_travel(double speed, bool forward) {
    battle_guard();
    return Fighter::play_travel(speed, forward);
}

// ---- attacks ----

double MonsterPurrbot::play_attack(const MoveRecord& move, engine::Node3D* target) {
    engine::Node3D* body = model();
    if (body == nullptr) return bodiless_attack_;
    // Raising the number first voids the settle step and the projectile of an earlier attack that
    // are still waiting.
    ++pose_serial_;
    // This has to come before the two flags are set, because ending a held hit pose clears both of
    // them.
    cancel_hit_pose();
    battle_guard();
    set_busy(true);
    set_acting(true);
    if (engine::AnimationPlayer* player = anim()) player->stop();
    std::string id = move.get("id").to_string();
    if (id.empty()) id = "jab";

    // Zero means that no settle step is scheduled. battle_pounce leaves it so, since its tween
    // ends in finish_battle_pose, which does that work itself.
    double settle = 0.0;
    if (id == "hook" && battle_footwork()) {
        battle_pounce();
    } else if (id == "hook") {
        pounce(target);
        settle = 0.58;
    } else {
        pose_.kill();
        pose_ = body->create_tween();
        if (id == "bolt") {
            turn(*pose_.get(), body, home() + degrees(-16.0f, -30.0f, 0.0f), 0.2).ease(Trans::QUAD, Ease::OUT);
            turn(*pose_.get(), body, home() + degrees(12.0f, 26.0f, 0.0f), 0.12).ease(Trans::QUINT, Ease::IN);
            settle = 0.46;
        } else if (id == "beam") {
            turn(*pose_.get(), body, home() + degrees(-30.0f, 0.0f, 0.0f), 0.3).ease(Trans::QUAD, Ease::OUT);
            turn(*pose_.get(), body, home() + degrees(20.0f, 0.0f, 0.0f), 0.14).ease(Trans::QUINT, Ease::IN);
            const Vector3 s(body->scale().x);
            pose_side_.kill();
            pose_side_ = body->create_tween();
            grow(*pose_side_.get(), body, s * Vector3(0.94f, 1.08f, 0.94f), 0.3);
            grow(*pose_side_.get(), body, s * Vector3(1.1f, 0.9f, 1.1f), 0.12);
            grow(*pose_side_.get(), body, s, 0.22);
            settle = 0.62;
        } else {
            turn(*pose_.get(), body, home() + degrees(0.0f, -26.0f, -7.0f), 0.14).ease(Trans::QUAD, Ease::OUT);
            turn(*pose_.get(), body, home() + degrees(9.0f, 34.0f, 10.0f), 0.1).ease(Trans::QUINT, Ease::IN);
            // The settle time outlasts the swing to hold the final pose briefly: here the tween
            // ends at 0.14 + 0.1 = 0.24 s and the settle starts at 0.34 s.
            settle = 0.34;
        }
    }
    if (settle > 0.0) settle_after(settle, pose_serial_);

    const double release = release_for(id, 0.35);
    if (const std::optional<double> flight = flight_for(id)) {
        release_after(release, id, engine::Weak<engine::Node3D>(target), *flight, pose_serial_);
        // With a flight time the result is the moment of impact, not of release. Moves without one
        // return the release alone.
        return release + *flight;
    }
    return release;
}

engine::Task MonsterPurrbot::settle_after(double delay, int64_t serial) {
    co_await engine::wait(delay);
    engine::Node3D* body = model();
    // Another attack, a win or cancel_lunge may have raised pose_serial_ during the wait. Going on
    // then would pull the model out of the newer pose.
    if (body == nullptr || is_defeated() || serial != pose_serial_) co_return;
    pose_.kill();
    pose_ = body->create_tween();
    // Rotation, height and scale return together. Switching parallel off again makes the callback
    // wait for the longest of them, 0.22 s, so a swipe frees the fighter at about 0.34 + 0.22 =
    // 0.56 s.
    pose_->set_parallel(true);
    turn(*pose_.get(), body, home(), 0.22).ease(Trans::BACK, Ease::OUT);
    rise(*pose_.get(), body, y0_, 0.22);
    grow(*pose_.get(), body, Vector3(body->scale().x), 0.18);
    pose_->set_parallel(false);
    pose_->callback([this, serial] {
        // The number is tested a second time because a new attack can also begin during the 0.22 s
        // of settling, and its flags must not be cleared.
        if (is_defeated() || serial != pose_serial_) return;
        set_acting(false);
        set_busy(false);
        if (battle_footwork()) start_idle(0.12);
    });
}

void MonsterPurrbot::pounce(engine::Node3D* target) {
    engine::Node3D* body = model();
    Vector3 toward(1.0f, 0.0f, 0.0f);
    if (target != nullptr) {
        Vector3 flat = target->global_position() - global_position();
        flat.y = 0.0f;
        // A target straight above or below leaves a flat vector of almost no length, which cannot
        // be normalized. The leap then keeps its default direction along +x, as it does without a
        // target.
        if (glm::length(flat) > 0.001f) toward = glm::normalize(flat);
    }
    pose_.kill();
    pose_ = body->create_tween();
    rise(*pose_.get(), body, y0_ - 0.34, 0.18).ease(Trans::QUAD, Ease::OUT);
    rise(*pose_.get(), body, y0_ + 0.55, 0.16).ease(Trans::QUAD, Ease::OUT);
    turn(pose_->parallel(), body, home() + degrees(24.0f, 0.0f, 0.0f), 0.16);
    rise(*pose_.get(), body, y0_, 0.1).ease(Trans::QUAD, Ease::IN);
    // The fighter itself leaps toward the target with the rise and slides back from 0.12 s into the fall.
    const Vector3 start = position();
    const Vector3 leap = in_parent(global_position() + toward * 1.25f);
    lunge_.kill();
    lunge_ = create_tween();
    // The wait matches the 0.18 s crouch of the body. The leap ends at 0.34 s with the top of the
    // rise, the way back begins at 0.46 s and the fighter stands at its starting point again at
    // 0.76 s.
    lunge_->interval(0.18);
    lunge_->to([this] { return position(); }, [this](Vector3 p) { set_position(p); }, leap, 0.16);
    lunge_->interval(0.12);
    lunge_->to([this] { return position(); }, [this](Vector3 p) { set_position(p); }, start, 0.3);
}

void MonsterPurrbot::battle_pounce() {
    engine::Node3D* body = model();
    // Cancelling may clear the busy and acting flags, so it comes before they are set.
    cancel_battle_pose();
    set_busy(true);
    set_acting(true);
    // The stored scale is used here, not the current one, so repeated or interrupted pounces
    // cannot add up their squashes.
    const Vector3 s(static_cast<float>(scale_));
    battle_pose_ = body->create_tween();
    engine::Tween& seq = *battle_pose_.get();
    grow(seq, body, s * Vector3(1.03f, 0.9f, 1.03f), 0.18).ease(Trans::QUAD, Ease::OUT);
    // Height falls by the same factor as the vertical scale, 0.9 here and 0.91 on landing, so a
    // model whose origin rests y0_ above its feet keeps them on the ground. The parallel() steps
    // run beside the step before them; the five stages last 0.18 + 0.17 + 0.17 + 0.08 + 0.24 =
    // 0.84 s.
    rise(seq.parallel(), body, 0.9 * y0_, 0.18);
    turn(seq.parallel(), body, home() + degrees(-8.0f, 0.0f, 0.0f), 0.18);
    rise(seq, body, y0_ + 0.55, 0.17).ease(Trans::QUAD, Ease::OUT);
    grow(seq.parallel(), body, s, 0.17);
    turn(seq.parallel(), body, home() + degrees(24.0f, 0.0f, 0.0f), 0.17);
    rise(seq, body, y0_, 0.17).ease(Trans::QUAD, Ease::IN);
    turn(seq.parallel(), body, home() + degrees(12.0f, 0.0f, 0.0f), 0.17);
    grow(seq, body, s * Vector3(1.04f, 0.91f, 1.04f), 0.08);
    rise(seq.parallel(), body, 0.91 * y0_, 0.08);
    grow(seq, body, s, 0.24).ease(Trans::QUAD, Ease::OUT);
    rise(seq.parallel(), body, y0_, 0.24);
    turn(seq.parallel(), body, home(), 0.24);
    seq.callback([this] { finish_battle_pose(); });
}

void MonsterPurrbot::play_retreat_hop(double duration) {
    engine::Node3D* body = model();
    if (is_defeated() || body == nullptr) return;
    cancel_battle_pose();
    set_busy(true);
    set_acting(true);
    if (engine::AnimationPlayer* player = anim()) player->stop();
    // Very short or zero durations are stretched to 0.2 s. The stages below take 0.42, 0.4 and
    // 0.18 of t and so fill it exactly. The height grows with t, 0.18 for half a second, until it
    // is capped at 0.28 from about 1.33 s on.
    const double t = std::max(duration, 0.2);
    const double up = std::min(0.28, 0.12 + 0.12 * t);
    battle_pose_ = body->create_tween();
    engine::Tween& seq = *battle_pose_.get();
    rise(seq, body, y0_ + up, 0.42 * t).ease(Trans::QUAD, Ease::OUT);
    turn(seq.parallel(), body, home() + degrees(-9.0f, 0.0f, 0.0f), 0.42 * t);
    rise(seq, body, y0_, 0.4 * t).ease(Trans::QUAD, Ease::IN);
    turn(seq.parallel(), body, home() + degrees(5.0f, 0.0f, 0.0f), 0.4 * t);
    turn(seq, body, home(), 0.18 * t);
    seq.callback([this] { finish_battle_pose(); });
}

bool MonsterPurrbot::battle_pose_running() const { return battle_pose_.get() != nullptr && battle_pose_->is_running(); }

void MonsterPurrbot::rest_model() {
    engine::Node3D* body = model();
    if (body == nullptr) return;
    body->set_position(Vector3(body->position().x, static_cast<float>(y0_), body->position().z));
    body->set_rotation(home());
    body->set_scale(Vector3(static_cast<float>(scale_)));
}

void MonsterPurrbot::finish_battle_pose() {
    battle_pose_ = engine::TweenHandle();
    // After a defeat the model is left as it lies, since resting it would stand it up again.
    if (is_defeated()) return;
    rest_model();
    set_acting(false);
    set_busy(false);
    // The flags must be cleared by now, because start_idle returns at once while the fighter is
    // acting.
    start_idle(0.12);
}

void MonsterPurrbot::cancel_battle_pose() {
    // With no battle pose running the flags belong to something else and stay untouched. Otherwise
    // the killed tween would leave the model in mid-pose, so it snaps to rest. No idle is started,
    // as callers go on to their own pose or reaction.
    if (!battle_pose_running()) return;
    battle_pose_.kill();
    battle_pose_ = engine::TweenHandle();
    rest_model();
    set_acting(false);
    set_busy(false);
}

void MonsterPurrbot::launch(const std::string& id, engine::Node3D& target, double flight) {
    const bool yarn = id == "bolt";
    std::shared_ptr<engine::Mesh> ball = yarn ? MB::sphere(0.24f, 10, 14) : MB::sphere(0.3f, 8, 12);
    std::shared_ptr<engine::Material> look =
        yarn ? std::shared_ptr<engine::Material>(MB::mat(engine::Color{0.86f, 0.8f, 0.66f, 1.0f}, 0.9))
             : MB::glow(engine::Color{0.94f, 0.9f, 0.78f, 1.0f}, 1.1);
    engine::MeshInstance3D* shot =
        add_prop(yarn ? "YarnBall" : "Caterwaul", std::move(ball), std::move(look), Vector3(0.0f, 2.1f, 0.0f));
    if (shot == nullptr) return;
    const Vector3 to = in_parent(target.global_position() + Vector3(0.0f, 1.3f, 0.0f));
    if (yarn)
        fly(*shot, to, flight, std::nullopt, degrees(720.0f, 360.0f, 0.0f));
    else
        fly(*shot, to, flight, Vector3(2.6f));
}

// ---- reactions ----

double MonsterPurrbot::battle_hit_pose(const std::string& reaction) {
    engine::AnimationPlayer* player = anim();
    // A result of 0.0 means that no pose was played; otherwise it is the time the pose is held.
    if (!battle_footwork() || is_defeated() || model() == nullptr || player == nullptr) return 0.0;
    battle_guard();
    if (!has_guard()) return 0.0;
    cancel_hit_pose();
    cancel_battle_pose();
    const double hold = reaction == "heavy" || reaction == "launch" ? 0.9 : 0.58;
    std::shared_ptr<engine::Animation> clip = PurrbotPose::reaction(*this, reaction, hold);
    if (!clip) return 0.0;
    // The clip is installed under its bare name but played with the "arena/" prefix, so the two
    // constants must change together.
    PerformanceUtil::install(player, HIT_CLIP, std::move(clip));
    player->speed_scale = 1.0;
    player->play(HIT_PLAY, 0.0);
    // The zero blend and the seek make a second hit start from the first frame, even if the same
    // clip is still playing.
    player->seek(0.0);
    set_acting(true);
    set_busy(true);
    hit_holding_ = true;
    // hit_serial_ was raised by cancel_hit_pose above, so this timer carries a fresh number. If a
    // light hit follows another after 0.3 s, the first timer wakes at 0.58 s and does nothing, and
    // the second ends the pose at 0.88 s.
    hold_hit(hold, hit_serial_);
    return hold;
}

engine::Task MonsterPurrbot::hold_hit(double seconds, int64_t serial) {
    co_await engine::wait(seconds);
    if (serial != hit_serial_ || is_defeated()) co_return;
    hit_holding_ = false;
    set_acting(false);
    set_busy(false);
    start_idle(0.1);
}

void MonsterPurrbot::cancel_hit_pose() {
    // Raised even when no pose is held, so that a sleeping hold_hit cannot match.
    ++hit_serial_;
    if (!hit_holding_) return;
    hit_holding_ = false;
    // The player is stopped only if it still shows the hit clip; another clip started since then
    // plays on.
    if (engine::AnimationPlayer* player = anim(); player != nullptr && player->current_animation() == HIT_PLAY)
        player->stop();
    set_acting(false);
    if (!is_defeated()) set_busy(false);
}

void MonsterPurrbot::play_hit() {
    cancel_battle_pose();
    engine::Node3D* body = model();
    if (!is_defeated() && body != nullptr) {
        // The flinch has its own handle and leaves pose_serial_ alone, so an attack in progress
        // still settles and throws.
        flinch_.kill();
        flinch_ = body->create_tween();
        turn(*flinch_.get(), body, home() + degrees(-20.0f, 0.0f, 8.0f), 0.07).ease(Trans::QUAD, Ease::OUT);
        turn(*flinch_.get(), body, home(), 0.2).ease(Trans::BACK, Ease::OUT);
    }
    flash();
}

void MonsterPurrbot::cancel_reaction_travel() {
    cancel_hit_pose();
    Fighter::cancel_reaction_travel();
}

void MonsterPurrbot::flatten(double duration) {
    cancel_hit_pose();
    Fighter::flatten(duration);
}

void MonsterPurrbot::cancel_lunge() {
    // Voids the waiting settle step and projectile; killing the tweens alone would not stop those
    // coroutines.
    ++pose_serial_;
    cancel_hit_pose();
    cancel_battle_pose();
    lunge_.kill();
    Fighter::cancel_lunge();
}

void MonsterPurrbot::play_win() {
    ++pose_serial_;
    cancel_hit_pose();
    cancel_battle_pose();
    engine::Node3D* body = model();
    if (body == nullptr) {
        base_play_win();
        return;
    }
    set_acting(true);
    const Vector3 s(body->scale().x);
    pose_.kill();
    pose_ = body->create_tween();
    // Three hops of 0.2 + 0.18 s take 1.14 s, beside a turn to each side lasting 1.2 s in all. The
    // acting flag stays set afterwards, which keeps animate_idle from moving the model.
    for (int hop = 0; hop < 3; ++hop) {
        rise(*pose_.get(), body, y0_ + 0.42, 0.2).ease(Trans::QUAD, Ease::OUT);
        grow(pose_->parallel(), body, s * Vector3(0.95f, 1.06f, 0.95f), 0.2);
        rise(*pose_.get(), body, y0_, 0.18).ease(Trans::QUAD, Ease::IN);
        grow(pose_->parallel(), body, s * Vector3(1.06f, 0.94f, 1.06f), 0.18);
    }
    pose_side_.kill();
    pose_side_ = body->create_tween();
    turn(*pose_side_.get(), body, home() + degrees(0.0f, -14.0f, 0.0f), 0.6);
    turn(*pose_side_.get(), body, home() + degrees(0.0f, 14.0f, 0.0f), 0.6);
}

void MonsterPurrbot::fall() {
    engine::Node3D* body = model();
    if (body == nullptr) return;
    // Both pose tweens are killed because they drive the same rotation, height and scale and would
    // work against the fall, which tips the model to 86 degrees in 0.58 s.
    pose_.kill();
    pose_side_.kill();
    pose_ = body->create_tween();
    turn(*pose_.get(), body, home() + degrees(14.0f, 0.0f, -10.0f), 0.18).ease(Trans::QUAD, Ease::OUT);
    rise(pose_->parallel(), body, y0_ - 0.22, 0.18).ease(Trans::QUAD, Ease::OUT);
    turn(*pose_.get(), body, home() + degrees(86.0f, 0.0f, -16.0f), 0.4).ease(Trans::QUAD, Ease::IN);
    rise(pose_->parallel(), body, y0_ - 0.1, 0.4).ease(Trans::QUAD, Ease::IN);
}

void MonsterPurrbot::play_death() {
    cancel_hit_pose();
    cancel_battle_pose();
    // Set after the two cancels, which may clear it. While it holds, neither the sway nor an idle
    // clip can lift the fallen model.
    set_acting(true);
    if (engine::AnimationPlayer* player = anim()) player->stop();
    if (model() == nullptr) {
        base_play_death();
        return;
    }
    fall();
}

}  // namespace vostrel
