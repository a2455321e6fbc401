/*
 * Drives the body in two ways: imported clips on the animation player, and tweens that turn, lift
 * and scale the whole model. play_attack picks between them, or hands the hook to a
 * ContactPerformance, and returns the time at which the blow or shot lands. The busy and acting
 * flags hold off the idle flourish until a clip's end or the last callback of a ranged pose clears
 * them and restarts the idle. Ranged poses, the win and the fall share pose_, each killing the one
 * before; they work from home() and y0_, so build_model has to run first.
 */
#include "game/fighters/monster_patchpaw.hpp"

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/battle_performance.hpp"

namespace vostrel {

using engine::Ease;
using engine::Trans;
using engine::Vector3;

namespace {

Vector3 degrees(float x, float y, float z) { return Vector3(x, y, z) * engine::DEG_TO_RAD; }

}  // namespace

MonsterPatchpaw::MonsterPatchpaw() : SpeciesFighter("patchpaw") {
    hit_blend_ = 0.1;
    idle_blend_ = 0.35;
}

// The model's resting rotation, a quarter turn of yaw. Poses are offsets added to it; a tween
// toward a bare offset would also swing the body off its facing.
Vector3 MonsterPatchpaw::home() const { return degrees(0.0f, 90.0f, 0.0f); }

void MonsterPatchpaw::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    // Read after the fit, since the hops and the fall are measured from the fitted height.
    y0_ = body->position().y;
    RIG::uncrome(*body);
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    RIG::alias(player, "idle", {"Idle_4", "Idle_11", "idle"});
    RIG::alias(player, "walk", {"Casual_Walk", "Walking", "walk"});
    RIG::alias(player, "stride", {"Walking"});
    RIG::alias(player, "run", {"Running", "run"});
    // Calibration pins every clip's root travel; the kick performance reads the kick's own travel, so
    // the pristine kick is kept first.
    PerformanceUtil::preserve(player, HIGH_KICK);
    RIG::calibrate(this, *body, player);
    listen_for_clip_ends();
    idle_speed_ = engine::rng().randf_range(0.94, 1.06);
    start_idle(0.0);
    if (std::shared_ptr<engine::Animation> idle = player->animation(ClipNames::IDLE))
        player->seek(engine::rng().randf_range(0.0, idle->length()));
    arm_flourish();
}

void MonsterPatchpaw::arm_flourish() { flourish_left_ = engine::rng().randf_range(14.0, 26.0); }

void MonsterPatchpaw::start_idle(double blend) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || !player->has_animation(ClipNames::IDLE)) return;
    player->speed_scale = 1.0;
    player->play(ClipNames::IDLE, blend, idle_speed_);
}

void MonsterPatchpaw::animate_idle(double delta) {
    engine::AnimationPlayer* player = anim();
    // The countdown stands still during attacks and other acts and goes on from where it was; it
    // is not reset.
    if (player == nullptr || is_defeated() || is_busy() || is_acting() || !player->has_animation(FLOURISH))
        return;
    flourish_left_ -= delta;
    if (flourish_left_ > 0.0) return;
    // Rearmed before the clip test, so a flourish already playing costs a full new wait instead of
    // a retry each frame.
    arm_flourish();
    if (player->current_animation() == FLOURISH) return;
    set_acting(true);
    player->play(FLOURISH, 0.4);
}

void MonsterPatchpaw::on_clip_finished(const std::string& clip) {
    // While a contact performance exists it steers the body, so a clip's end must not clear the
    // flags or start the idle under it.
    if (contact_performance() != nullptr || is_defeated() || clip == ClipNames::KO) return;
    set_acting(false);
    set_busy(false);
    start_idle(0.35);
}

std::string MonsterPatchpaw::clip_for(const std::string& id) {
    if (id == "jab") return SPIN_KICK;
    if (id == "hook") return HIGH_KICK;
    return {};
}

double MonsterPatchpaw::play_attack(const MoveRecord& move, engine::Node3D* target) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return bodiless_attack_;
    std::string id = move.get("id").to_string();
    if (id.empty()) id = "jab";
    if (id == "hook" && battle_footwork()) {
        auto* defender = dynamic_cast<Performer*>(target);
        if (defender != nullptr) {
            // The performance is added as a child before it starts. A strike time means it has
            // taken over, so the flags and clips below are skipped; no value means it is freed and
            // the code goes on to the kick in place.
            ContactPerformance* performance = add_child(std::make_unique<ContactPerformance>());
            if (const std::optional<double> strike = performance->start(*this, *defender)) return *strike;
            performance->queue_free();
        }
        // A kick that cannot be performed plays in place, as outside footwork.
    }
    set_busy(true);
    set_acting(true);
    const std::string clip = clip_for(id);
    if (!clip.empty() && player->has_animation(clip)) {
        player->speed_scale = 1.0;
        player->play(clip, 0.12);
        player->seek(0.0);
    } else {
        // Reached by ids without a clip, and also by a jab or hook whose clip the model lacks.
        ranged_pose(id);
    }
    const double release = release_for(id, id == "hook" ? HIGH_KICK_RELEASE : 0.4);
    if (id == "bolt" || id == "beam") {
        // With a release at 0.4 and a flight of 0.3 the call returns 0.7, the arrival; without a
        // flight time nothing is thrown and the release itself is returned.
        if (const std::optional<double> flight = flight_for(id)) {
            release_after(release, id, engine::Weak<engine::Node3D>(target), *flight, 0);
            return release + *flight;
        }
    }
    return release;
}

// Plays the bolt's whip or, for other ids, the beam's lean with a squash. The clip is stopped, so
// it is the closing callback here and not a clip's end that frees the body.
void MonsterPatchpaw::ranged_pose(const std::string& id) {
    engine::Node3D* body = model();
    if (engine::AnimationPlayer* player = anim()) player->stop();
    if (body == nullptr) return;
    pose_.kill();
    pose_ = body->create_tween();
    engine::Tween& seq = *pose_.get();
    const auto turn_to = [body, this](Vector3 offset, double seconds, engine::Tween& tw) -> auto& {
        return tw.to([body] { return body->rotation(); }, [body](Vector3 r) { body->set_rotation(r); },
                     home() + offset, seconds);
    };
    // Taken from x alone, so the scale is presumed uniform. At 0.5 the first pulse step goes to
    // 0.47, 0.54, 0.47.
    const Vector3 s(static_cast<float>(body->scale().x));
    if (id == "bolt") {
        turn_to(degrees(-14.0f, -30.0f, 0.0f), 0.2, seq).ease(Trans::QUAD, Ease::OUT);
        turn_to(degrees(12.0f, 26.0f, 0.0f), 0.12, seq).ease(Trans::QUINT, Ease::IN);
    } else {
        // The scale pulse runs alongside on a tween of its own.
        engine::TweenHandle pulse = body->create_tween();
        const auto scale_to = [body, &pulse](Vector3 to, double seconds) {
            pulse->to([body] { return body->scale(); }, [body](Vector3 v) { body->set_scale(v); }, to, seconds);
        };
        // The pulse lasts 0.3 + 0.12 + 0.22 = 0.64 seconds and the turn 0.3 + 0.14 = 0.44, so the
        // scale is still settling when the idle starts.
        scale_to(s * Vector3(0.94f, 1.08f, 0.94f), 0.3);
        scale_to(s * Vector3(1.1f, 0.9f, 1.1f), 0.12);
        scale_to(s, 0.22);
        turn_to(degrees(-30.0f, 0.0f, 0.0f), 0.3, seq).ease(Trans::QUAD, Ease::OUT);
        turn_to(degrees(18.0f, 0.0f, 0.0f), 0.14, seq).ease(Trans::QUINT, Ease::IN);
    }
    seq.callback([this, body] {
        set_acting(false);
        set_busy(false);
        body->set_rotation(home());
        start_idle(0.25);
    });
}

void MonsterPatchpaw::launch(const std::string& id, engine::Node3D& target, double flight) {
    // The bolt tumbles, two turns about X and one about Y, with no change of size; the other shot
    // swells to 2.6 and is given no spin.
    const bool lash = id == "bolt";
    std::shared_ptr<engine::Mesh> ball = lash ? MB::sphere(0.22f, 10, 14) : MB::sphere(0.3f, 8, 12);
    std::shared_ptr<engine::Material> look = lash ? std::shared_ptr<engine::Material>(MB::mat(
                                                        engine::Color{0.82f, 0.76f, 0.62f, 1.0f}, 0.9))
                                                  : MB::glow(engine::Color{0.95f, 0.92f, 0.8f, 1.0f}, 1.1);
    engine::MeshInstance3D* shot =
        add_prop(lash ? "ThreadLash" : "Yowl", std::move(ball), std::move(look), Vector3(0.0f, 2.1f, 0.0f));
    if (shot == nullptr) return;
    const Vector3 to = in_parent(target.global_position() + Vector3(0.0f, 1.3f, 0.0f));
    if (lash)
        fly(*shot, to, flight, std::nullopt, degrees(720.0f, 360.0f, 0.0f));
    else
        fly(*shot, to, flight, Vector3(2.6f));
}

void MonsterPatchpaw::play_hit() {
    engine::Node3D* body = model();
    // A defeated body only flashes, since the flinch ends at home() and would stand a fallen body
    // up again.
    if (is_defeated() || body == nullptr) {
        flash();
        return;
    }
    // A flinch of its own: a ranged pose it interrupts still ends and frees the body.
    flinch_.kill();
    flinch_ = body->create_tween();
    flinch_->to([body] { return body->rotation(); }, [body](Vector3 r) { body->set_rotation(r); },
                home() + degrees(-20.0f, 0.0f, 8.0f), 0.07)
        .ease(Trans::QUAD, Ease::OUT);
    flinch_->to([body] { return body->rotation(); }, [body](Vector3 r) { body->set_rotation(r); }, home(), 0.2)
        .ease(Trans::BACK, Ease::OUT);
    flash();
}

void MonsterPatchpaw::play_win() {
    engine::Node3D* body = model();
    if (body == nullptr) {
        base_play_win();
        return;
    }
    // No callback at the end of the hops clears acting, which keeps the flourish away during and
    // after them.
    set_acting(true);
    if (engine::AnimationPlayer* player = anim()) player->stop();
    pose_.kill();
    pose_ = body->create_tween();
    const Vector3 s(static_cast<float>(body->scale().x));
    const float y0 = static_cast<float>(y0_);
    // Each hop takes 0.2 + 0.18 = 0.38 seconds, so three last 1.14; with a lift of 0.1 the top is
    // at 0.5.
    for (int hop = 0; hop < 3; ++hop) {
        pose_->to([body] { return body->position().y; },
                  [body](float y) { body->set_position(Vector3(body->position().x, y, body->position().z)); },
                  y0 + 0.4f, 0.2)
            .ease(Trans::QUAD, Ease::OUT);
        pose_->parallel().to([body] { return body->scale(); }, [body](Vector3 v) { body->set_scale(v); },
                             s * Vector3(0.95f, 1.06f, 0.95f), 0.2);
        pose_->to([body] { return body->position().y; },
                  [body](float y) { body->set_position(Vector3(body->position().x, y, body->position().z)); }, y0,
                  0.18)
            .ease(Trans::QUAD, Ease::IN);
        pose_->parallel().to([body] { return body->scale(); }, [body](Vector3 v) { body->set_scale(v); },
                             s * Vector3(1.06f, 0.94f, 1.06f), 0.18);
    }
}

void MonsterPatchpaw::fall() {
    engine::Node3D* body = model();
    if (body == nullptr) return;
    pose_.kill();
    pose_ = body->create_tween();
    const float y0 = static_cast<float>(y0_);
    const auto height = [body] {
        return std::make_pair([body] { return body->position().y; },
                              [body](float y) { body->set_position(Vector3(body->position().x, y, body->position().z)); });
    };
    pose_->to([body] { return body->rotation(); }, [body](Vector3 r) { body->set_rotation(r); },
              home() + degrees(14.0f, 0.0f, -10.0f), 0.18)
        .ease(Trans::QUAD, Ease::OUT);
    // The body dips to 0.22 below its lift as it buckles, then comes up to 0.1 below while it tips
    // to 86 degrees. The two steps take 0.58 seconds, and no callback follows, so the last pose
    // holds.
    pose_->parallel().to(height().first, height().second, y0 - 0.22f, 0.18).ease(Trans::QUAD, Ease::OUT);
    pose_->to([body] { return body->rotation(); }, [body](Vector3 r) { body->set_rotation(r); },
              home() + degrees(86.0f, 0.0f, -16.0f), 0.4)
        .ease(Trans::QUAD, Ease::IN);
    pose_->parallel().to(height().first, height().second, y0 - 0.1f, 0.4).ease(Trans::QUAD, Ease::IN);
}

void MonsterPatchpaw::play_death() {
    set_acting(true);
    if (engine::AnimationPlayer* player = anim()) player->stop();
    if (model() == nullptr) {
        base_play_death();
        return;
    }
    fall();
}

}  // namespace vostrel
