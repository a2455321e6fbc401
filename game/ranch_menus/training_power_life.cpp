// The power and life drill routines: a walk-in beside the prop, a set of repetitions and a finish; on
// failure each stops at a fixed point of its set and shows "..." before the reaction.
#include <algorithm>
#include <cmath>

#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch_menus/training_routines.hpp"

namespace vostrel {

using namespace drill_routines;

namespace {

// Directions for face() in the ranch frame. An actor on the +X side of a prop looks at it along
// NEG_X, one on the +Z side along NEG_Z; the sled pull and the keg balance turn the opposite way,
// with the back to the prop.
const Vector3 NEG_X{-1, 0, 0};
const Vector3 POS_X{1, 0, 0};
const Vector3 NEG_Z{0, 0, -1};
const Vector3 POS_Z{0, 0, 1};

}  // namespace

// Hard work gives five quick shoves of 0.52, light work four of 0.42. Failure breaks off with two
// still to go, so a light set stops after 0.84 units and a hard one after 1.56. That path
// straightens the lean but makes no stand(); the rest is left to the step that puts the body back
// after the routine.
engine::Task TrainingDirector::power_boulder_nudge(Vector3 p) {
    const int bursts = hard ? 5 : 4;
    const float push = hard ? 0.52f : 0.42f;
    const double burst_time = hard ? 0.32 : 0.4;
    co_await wait(walk_to(p + Vector3(2.15f, 0, 0), 2.5));
    face(NEG_X);
    idle_clip();
    co_await wait(lean(-0.26f, 0.32));
    co_await wait(crouch(0.09f, 0.18));
    for (int b = 0; b < bursts; ++b) {
        if (!ok && b == bursts - 2) {
            co_await wait(lean(0.0f, 0.3));
            bubble("...", Color{0.82f, 0.84f, 0.9f, 1.0f}, 1.3);
            co_await wait(1.1);
            co_return;
        }
        engine::Node3D* boulder = rig.boulder.get();
        // Both moves start together with the same length and curve, so the actor keeps its
        // distance from the boulder. The larger answer is waited because a missing node answers 0:
        // with the boulder gone, the actor's own step still sets the beat.
        const double d = std::max(move(actor_node(), A::PX, -push, burst_time, Trans::QUAD, Ease::IN, true),
                                  move(boulder, A::PX, -push, burst_time, Trans::QUAD, Ease::IN, true));
        // The roll angle is the distance over 1.25, so a push of 0.52 turns the boulder by 0.416
        // rad; a positive turn about Z goes with travel toward -X.
        move(boulder, A::RZ, push / 1.25f, burst_time, Trans::LINEAR, Ease::IN_OUT, true);
        co_await wait(d);
        // Looked up again instead of reusing the pointer from before the wait, since the prop may
        // be freed while the coroutine sleeps.
        if (engine::Node3D* still = rig.boulder.get()) dust(where(still) + Vector3(-0.9f, 0.1f, 0), 5);
        co_await wait(strain(0.32, 0.028f));
        co_await wait(0.28);
    }
    co_await wait(lean(0.0f, 0.32));
    co_await wait(stand(0.22));
    if (hard) co_await wait(pant(1.1));
}

// The keg goes toward -X in two relative moves, 1.3 with the actor and 3.6 alone, 4.9 units in
// all. Failure leaves it out there; success runs round to its far side and rolls it back to p.
engine::Task TrainingDirector::power_keg_roll(Vector3 p) {
    co_await wait(walk_to(p + Vector3(1.85f, 0, 0), 2.6));
    face(NEG_X);
    idle_clip();
    co_await wait(lean(-0.22f, 0.25));
    // The shove: actor and keg together, the keg's body rolling.
    double d = std::max(move(actor_node(), A::PX, -1.3f, 0.65, Trans::SINE, Ease::IN_OUT, true),
                        move(rig.barrel.get(), A::PX, -1.3f, 0.65, Trans::SINE, Ease::IN_OUT, true));
    // Turn and travel are kept in step: 2.4 rad over 1.3 units here and 7.2 rad over 3.6 in the
    // run-off, both close to two radians a unit.
    d = std::max(d, move(rig.barrel_spin.get(), A::RY, 2.4f, 0.65, Trans::SINE, Ease::IN_OUT, true));
    co_await wait(d);
    if (engine::Node3D* keg = rig.barrel.get()) dust(where(keg), 4);
    co_await wait(crouch(0.14f, 0.18));
    // Not waited, so the body is still rising as the keg runs off.
    stand(0.15);
    // The run-off goes on by itself.
    move(rig.barrel.get(), A::PX, -3.6f, 0.72, Trans::QUAD, Ease::OUT, true);
    move(rig.barrel_spin.get(), A::RY, 7.2f, 0.72, Trans::QUAD, Ease::OUT, true);
    bubble("!", Color{1.0f, 0.85f, 0.35f, 1.0f}, 0.9);
    // Only 0.22 s of the 0.72 s run-off is waited here; the remainder plays under whichever branch
    // follows.
    co_await wait(0.22);
    if (!ok) {
        co_await wait(lean(0.0f, 0.25));
        bubble("...", Color{0.82f, 0.85f, 0.92f, 1.0f}, 1.3);
        co_await wait(1.1);
        co_return;
    }
    // A keg that started at p.x now rests at p.x - 4.9, so this run ends one unit beyond it, on
    // the side from which it can be pushed toward +X.
    co_await wait(walk_to(Vector3(p.x - 5.9f, 0, p.z), 5.2, true));
    face(POS_X);
    dust(actor_pos(), 5);
    spark(actor_pos() + Vector3(0.5f, 0.8f, 0), Color{1.0f, 0.9f, 0.5f, 1.0f}, 10);
    cam_punch(0.1f, 0.2);
    co_await wait(lean(-0.2f, 0.22));
    // Absolute targets this time: the keg ends on p.x whatever the relative moves added up to,
    // with the actor 1.5 units behind it.
    d = std::max(move(actor_node(), A::PX, p.x - 1.5f, 1.05, Trans::SINE),
                 move(rig.barrel.get(), A::PX, p.x, 1.05, Trans::SINE));
    d = std::max(d, move(rig.barrel_spin.get(), A::RY, -6.8f, 1.05, Trans::SINE, Ease::IN_OUT, true));
    co_await wait(d);
    co_await wait(lean(0.0f, 0.25));
    bubble("\u266a", Color{1.0f, 0.92f, 0.52f, 1.0f}, 1.0);
    co_await wait(0.4);
}

// Four pulls of 0.72 toward +X move the load 2.88 units; failure gives up before the third, at
// 1.44. Without a sled no rope is made and the actor still goes through its pulls.
engine::Task TrainingDirector::power_hay_sled(Vector3 p) {
    co_await wait(walk_to(p + Vector3(3.05f, 0, 0), 2.8));
    face(POS_X);
    idle_clip();
    // The rope from the load to the actor's harness, stretched again on every frame of a pull.
    engine::Node3D* rope = nullptr;
    if (rig.sled.get() != nullptr) {
        auto mesh = std::make_unique<engine::MeshInstance3D>("SledRope");
        mesh->set_mesh(MB::cylinder(0.045f, 0.045f, 1.0f, 8));
        mesh->material_override = MB::mat(Color{0.76f, 0.62f, 0.38f, 1.0f}, 0.88);
        rope = add_fx(std::move(mesh));
    }
    // Held weakly because the rope is an effect that can be freed independently of this routine;
    // stretch then finds null and returns.
    const engine::Weak<engine::Node3D> rope_w(rope);
    // The captures are copies, so the tween that stores this lambda does not depend on the
    // coroutine's locals.
    auto stretch = [this, rope_w] {
        engine::Node3D* r = rope_w.get();
        engine::Node3D* sled = rig.sled.get();
        if (r == nullptr || sled == nullptr) return;
        const Vector3 a = sled->global_position() + Vector3(1.85f, 0.42f, 0);
        const Vector3 b = actor_pos() + Vector3(-0.2f, 0.48f * monster_h(), 0);
        const Vector3 ab = b - a;
        // The floor keeps the rope's basis from collapsing to zero height, and the test on the
        // next line avoids dividing by a zero length by pointing the rope straight up.
        const float len = std::max(glm::length(ab), 0.05f);
        const Vector3 y = glm::length(ab) > 1e-5f ? ab / glm::length(ab) : Vector3(0, 1, 0);
        // The helper only has to be far from parallel to the rope. Z gives way to X when the rope
        // runs nearly along Z, where the cross product would shrink toward zero. A rope along +X
        // gives x = (0, -1, 0) and z = (0, 0, 1).
        const Vector3 helper = std::fabs(y.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
        const Vector3 x = glm::normalize(glm::cross(y, helper));
        const Vector3 z = glm::cross(x, y);
        // Only the Y axis carries the length, so the rope grows longer without growing thicker;
        // its origin sits midway between the two ends.
        r->set_transform(engine::Transform3D(engine::Basis(x, y * len, z), (a + b) * 0.5f));
    };
    // Placed once before the first wait, or the rope would show at its unit length until a pull
    // began.
    stretch();
    co_await wait(crouch(0.16f, 0.28));
    co_await wait(lean(-0.3f, 0.26));
    for (int n = 0; n < 4; ++n) {
        if (!ok && n == 2) {
            co_await wait(lean(0.0f, 0.28));
            co_await wait(stand(0.22));
            bubble("...", Color{0.8f, 0.84f, 0.9f, 1.0f}, 1.3);
            co_await wait(1.1);
            co_return;
        }
        co_await wait(strain(0.4, 0.036f));
        engine::Node3D* sled = rig.sled.get();
        double d = move(actor_node(), A::PX, 0.72f, 0.36, Trans::QUAD, Ease::OUT, true);
        if (sled != nullptr) {
            // Each frame is computed from these start values rather than added to the last frame,
            // so the frame rate does not change the distance.
            const float x0 = sled->position().x;
            const float rz0 = sled->rotation().z;
            // A method tween instead of move(), because the rope must follow each step of the
            // sled. It is bound to the sled, which is what keeps the raw pointer in the lambda
            // valid while it runs.
            create_tween().bind(sled)->method(
                [sled, x0, rz0, stretch](float k) {
                    // The same curve as the actor's QUAD ease-out, so load and actor stay level:
                    // at k = 0.5, e is 0.75 and the sled has gone 0.54 of its 0.72.
                    const float e = 1.0f - (1.0f - k) * (1.0f - k);  // quadratic ease-out
                    Vector3 at = sled->position();
                    at.x = x0 + 0.72f * e;
                    sled->set_position(at);
                    Vector3 r = sled->rotation();
                    // The sine is zero at both ends, so the sled rocks by 0.04 rad in mid-pull and
                    // returns to rz0; no tilt builds up over the pulls.
                    r.z = rz0 - 0.04f * std::sin(engine::PI * k);
                    sled->set_rotation(r);
                    stretch();
                },
                0.0f, 1.0f, 0.36);
            d = 0.36;
        }
        co_await wait(d);
        // Stretched once more after the wait, when sled and actor have both reached their ends,
        // whichever of them moved last.
        stretch();
        cam_punch(0.09f, 0.18);
        if (engine::Node3D* still = rig.sled.get()) {
            dust(where(still) + Vector3(-0.8f, 0.05f, 0.4f), 5);
            straw_burst(where(still) + Vector3(0, 1.55f, 0), 8);
        }
        co_await wait(0.22);
    }
    co_await wait(lean(0.0f, 0.3));
    co_await wait(stand(0.25));
    bubble("\u2605", Color{1.0f, 0.86f, 0.38f, 1.0f}, 1.0);
    co_await wait(pant(1.2));
}

// The head's resting height is read before the first wait, and the later heights are absolute
// offsets from it. Failure comes after the first, fruitless attempt: a stumble back of 0.55 with a
// tilt.
engine::Task TrainingDirector::power_anvil_heave(Vector3 p) {
    engine::Node3D* head0 = rig.anvil_head.get();
    const float h0 = head0 != nullptr ? head0->position().y : 0.72f;
    co_await wait(walk_to(p + Vector3(1.85f, 0, 0), 2.5));
    face(NEG_X);
    idle_clip();
    co_await wait(crouch(0.18f, 0.28));
    // Not waited: the head lifts 0.1 and drops back within 0.34 s, under the 0.55 s strain that
    // starts beside it.
    keys(rig.anvil_head.get(), A::PY, {{h0 + 0.1f, 0.22}, {h0, 0.12}});
    co_await wait(strain(0.55, 0.045f));
    co_await wait(stand(0.2));
    bubble("?", Color{0.92f, 0.92f, 1.0f, 1.0f}, 0.95);
    co_await wait(0.45);
    if (!ok) {
        move(actor_node(), A::PX, 0.55f, 0.22, Trans::LINEAR, Ease::IN_OUT, true);
        move(actor_node(), A::RZ, 0.35f, 0.22);
        co_await wait(0.22);
        dust(actor_pos(), 5);
        bubble("...", Color{0.8f, 0.84f, 0.9f, 1.0f}, 1.3);
        co_await wait(1.0);
        co_return;
    }
    bubble("!", Color{1.0f, 0.84f, 0.32f, 1.0f}, 0.9);
    spark(actor_pos() + Vector3(0, 1.2f, 0), Color{1.0f, 0.82f, 0.3f, 1.0f}, 14);
    co_await wait(crouch(0.22f, 0.28));
    co_await wait(strain(0.55, 0.045f));
    // The toss: the head flies and turns over while the body stretches up after it.
    engine::Node3D* head = rig.anvil_head.get();
    double d = move(head, A::PY, h0 + 2.65f, 0.45, Trans::QUAD, Ease::OUT);
    // With the head present the full turn's 0.85 s rules, so the head stays at its peak for the
    // last 0.4 s while still turning. Without it the body's 0.35 s stretch is the whole wait.
    d = std::max(d, move(head, A::RZ, 360.0f * DEG, 0.85) > 0 ? 0.85 : 0.0);
    d = std::max(d, body_scale(Vector3(0.92f, 1.12f, 0.92f), 0.35));
    co_await wait(d);
    // The catch and the slam both need the head; if it is gone the routine goes straight to
    // standing up, with no shake or sparks for a blow nobody sees.
    if (rig.anvil_head.get() != nullptr) {
        co_await wait(move(rig.anvil_head.get(), A::PY, h0 + 1.45f, 0.24, Trans::QUAD, Ease::IN));
        cam_punch(0.16f, 0.26);
        spark(where(rig.anvil_head.get()), Color{1.0f, 0.9f, 0.45f, 1.0f}, 14);
        co_await wait(crouch(0.18f, 0.14));
        co_await wait(strain(0.45, 0.04f));
        engine::Node3D* slam = rig.anvil_head.get();
        d = move(slam, A::PY, h0, 0.22, Trans::QUAD, Ease::IN);
        move(slam, A::RZ, 0.0f, 0.22, Trans::QUAD, Ease::IN);
        co_await wait(d);
        cam_punch(0.2f, 0.3);
        dust(p, 8);
        spark(p + Vector3(0, 1.1f, 0), Color{1.0f, 0.84f, 0.32f, 1.0f}, 16);
    }
    co_await wait(stand(0.25));
    bubble("\u2605", Color{1.0f, 0.9f, 0.42f, 1.0f}, 1.0);
    co_await wait(pant(1.2));
}

// Light work lifts twice, hard work three times, higher and with a longer hold. Failure comes on
// the last repetition after the crouch, so the actor bends for a lift that is not made; light work
// has then shown one good lift, hard work two.
engine::Task TrainingDirector::life_barbell(Vector3 p) {
    const int lifts = hard ? 3 : 2;
    const float k = hard ? 0.18f : 0.14f;
    // The bar clears the head by a fixed margin: a height of 2.6 gives 3.08 for hard work and 2.96
    // for light.
    const float lift_h = monster_h() + (hard ? 0.48f : 0.36f);
    const double lift_t = hard ? 0.52 : 0.46;
    const float a = (hard ? 4.5f : 2.8f) * DEG;
    const double hold = hard ? 0.85 : 0.58;
    const float hold_amp = hard ? 0.038f : 0.025f;
    const float rest_y = rig.weights_rest_y.value_or(0.54f);
    co_await wait(walk_to(p + Vector3(0, 0, 1.15f), 2.5));
    face(NEG_Z);
    idle_clip();
    for (int r = 0; r < lifts; ++r) {
        co_await wait(crouch(k, 0.3));
        co_await wait(0.12);
        if (!ok && r == lifts - 1) {
            bubble("...", Color{0.8f, 0.82f, 0.88f, 1.0f}, 1.3);
            co_await wait(1.0);
            co_await wait(stand(0.28));
            co_return;
        }
        co_await wait(std::max(move(rig.weights.get(), A::PY, lift_h, lift_t, Trans::QUAD, Ease::OUT),
                               body_scale(Vector3(0.95f, 1.09f, 0.95f), 0.45)));
        // Runs under the hold without being waited. Its four keys take 0.56 s, just inside the
        // shorter hold of 0.58, so the bar is level before it comes down.
        keys(rig.weights.get(), A::RZ, {{a, 0.14}, {-a, 0.14}, {2.0f * DEG, 0.14}, {0.0f, 0.14}});
        if (hard) spark(p + Vector3(0, 2.4f, 0), Color{1.0f, 0.88f, 0.48f, 1.0f}, 8);
        co_await wait(strain(hold, hold_amp));
        co_await wait(std::max(move(rig.weights.get(), A::PY, rest_y, 0.25, Trans::QUAD, Ease::IN),
                               body_scale(Vector3(1, 1, 1), 0.28)));
        if (hard) cam_punch(0.14f, 0.22);
        dust(p + Vector3(-1.25f, 0, 0), 4);
        dust(p + Vector3(1.25f, 0, 0), 4);
        co_await wait(0.22);
    }
    if (hard) {
        place(actor_node(), actor_pos() + Vector3(0, 0, 0.35f), 0.18, Trans::QUAD, Ease::OUT);
        lean(0.16f, 0.15);
        co_await wait(0.18);
        co_await wait(move(actor_node(), A::RZ, 0.0f, 0.32, Trans::BACK, Ease::OUT));
        co_await wait(pant(1.2));
    }
}

// The keg is hoisted overhead at s, dips and rises with three squats, then returns to its place at
// p. On failure it drops to the side instead of the third squat.
engine::Task TrainingDirector::life_keg_balance(Vector3 p) {
    const Vector3 s = p + Vector3(0, 0, 1.05f);
    const float top = monster_h() + 0.56f;
    const float low = monster_h() + 0.08f;
    const float rest_y = rig.barrel_rest_y.value_or(0.64f);
    co_await wait(walk_to(s, 2.8));
    face(POS_Z);
    idle_clip();
    co_await wait(crouch(0.18f, 0.22));
    const double hoist = place(rig.barrel.get(), Vector3(s.x, top, s.z), 0.42, Trans::BACK, Ease::OUT);
    const double up = stand(0.28);
    // The hoist sets the beat at 0.42 s; with no keg it answers 0 and the stand's time is used.
    co_await wait(hoist > 0 ? hoist : up);
    for (int q = 0; q < 3; ++q) {
        if (!ok && q == 2) {
            engine::Node3D* keg = rig.barrel.get();
            double d = place(keg, Vector3(s.x - 1.4f, rest_y, s.z), 0.32, Trans::QUAD, Ease::IN);
            move(keg, A::RZ, 78.0f * DEG, 0.32, Trans::QUAD, Ease::IN);
            co_await wait(d);
            if (engine::Node3D* fallen = rig.barrel.get()) dust(where(fallen), 6);
            bubble("...", Color{0.84f, 0.86f, 0.92f, 1.0f}, 1.2);
            co_await wait(0.9);
            co_return;
        }
        // Even squats tilt the keg one way and shift the actor toward -X, odd ones mirror both.
        // The shift is counted from s.x, so the actor does not drift.
        const float tilt = q % 2 == 0 ? 19.0f : -19.0f;
        const float shift = q % 2 == 0 ? -0.28f : 0.28f;
        double d = body_scale(Vector3(1.12f, 0.8f, 1.12f), 0.3, Trans::QUAD, Ease::IN_OUT);
        d = std::max(d, move(rig.barrel.get(), A::PY, low, 0.3));
        move(rig.barrel.get(), A::RZ, tilt * DEG, 0.3);
        d = std::max(d, move(actor_node(), A::PX, s.x + shift, 0.3));
        co_await wait(d);
        if (q == 1) bubble("!", Color{1.0f, 0.88f, 0.38f, 1.0f}, 0.85);
        d = body_scale(Vector3(1, 1, 1), 0.28, Trans::BACK, Ease::IN_OUT);
        d = std::max(d, move(rig.barrel.get(), A::PY, top + 0.08f, 0.28));
        move(rig.barrel.get(), A::RZ, 0.0f, 0.28);
        d = std::max(d, move(actor_node(), A::PX, s.x, 0.28));
        co_await wait(d);
        dust(actor_pos(), 3);
    }
    bubble("\u2605", Color{1.0f, 0.9f, 0.45f, 1.0f}, 1.0);
    co_await wait(place(rig.barrel.get(), Vector3(p.x, rest_y, p.z), 0.32, Trans::QUAD, Ease::IN));
    dust(p, 5);
}

engine::Task TrainingDirector::life_anvil_squat(Vector3 p) {
    engine::Node3D* head0 = rig.anvil_head.get();
    const float h0 = head0 != nullptr ? head0->position().y : 0.72f;
    // The head must clear the actor by 0.15 but rise at least 1.55. A height of 2.6 with h0 at
    // 0.72 gives 2.03, putting the head at 2.75; a height of 1.5 would give 0.93, so 1.55 is used.
    const float lift = std::max(1.55f, monster_h() + 0.15f - h0);
    const Vector3 s = p + Vector3(0, 0, 1.15f);
    co_await wait(walk_to(s, 2.5));
    face(NEG_Z);
    idle_clip();
    co_await wait(crouch(0.18f, 0.25));
    co_await wait(move(rig.anvil_head.get(), A::PY, h0 + lift, 0.45, Trans::QUAD, Ease::OUT));
    co_await wait(stand(0.22));
    for (int q = 0; q < 3; ++q) {
        if (!ok && q == 2) {
            bubble("...", Color{0.8f, 0.84f, 0.9f, 1.0f}, 1.2);
            move(rig.anvil_head.get(), A::PY, h0, 0.25);
            co_await wait(1.0);
            co_return;
        }
        co_await wait(std::max(body_scale(Vector3(1.14f, 0.78f, 1.14f), 0.34),
                               move(rig.anvil_head.get(), A::PY, h0 + lift - 0.45f, 0.34)));
        co_await wait(strain(0.28, 0.036f));
        // The head rises 0.15 above the first lift to go with the stretched body, and the next
        // squat takes it down to 0.45 below that lift; both are absolute, so repetitions do not
        // add up.
        co_await wait(std::max(body_scale(Vector3(0.96f, 1.06f, 0.96f), 0.34, Trans::BACK, Ease::IN_OUT),
                               move(rig.anvil_head.get(), A::PY, h0 + lift + 0.15f, 0.34)));
        spark(p + Vector3(0, 2.1f, 0), Color{1.0f, 0.86f, 0.4f, 1.0f}, 10);
        dust(actor_pos(), 4);
    }
    if (rig.anvil_head.get() != nullptr) {
        co_await wait(move(rig.anvil_head.get(), A::PY, h0, 0.24, Trans::QUAD, Ease::IN));
        cam_punch(0.16f, 0.25);
        dust(p, 7);
    }
    co_await wait(stand(0.2));
    co_await wait(pant(1.2));
}

}  // namespace vostrel
