// The defense drill routines (the pendulum ram and the rolling kegs) and the outdoor smart drill at the
// telescope desk. The windmill study loft is the study director's.
#include <algorithm>
#include <cmath>

#include "game/ranch_menus/training_routines.hpp"

namespace vostrel {

using namespace drill_routines;

// Takes three ram blows, or four when hard, at a stand 1.85 to the +x side of p. The outcome `ok`
// matters only in the last blow, where a failed drill steps aside instead of being hit.
engine::Task TrainingDirector::defense_ram_brace(Vector3 p) {
    const int blows = hard ? 4 : 3;
    const float drawn = (hard ? 56.0f : 42.0f) * DEG;
    const float through = (hard ? -38.0f : -30.0f) * DEG;
    const double swing = hard ? 0.42 : 0.5;
    const float knock_lean = hard ? 0.34f : 0.25f;
    const float knock = hard ? 0.68f : 0.48f;
    const int sparks = hard ? 14 : 10;
    const float shake = hard ? 0.18f : 0.1f;
    const Vector3 s = p + Vector3(1.85f, 0, 0);
    co_await wait(walk_to(s, 2.5));
    face(Vector3(-1, 0, 0));
    idle_clip();
    for (int b = 0; b < blows; ++b) {
        co_await wait(crouch(0.14f, 0.22));
        co_await wait(lean(-0.1f, 0.12));
        {
            // keys starts the swing and returns its length: 0.34 s drawn back plus 0.5 s, or 0.42
            // s when hard, through. Waiting exactly that long puts the hit on the end of the
            // swing.
            const double beat = keys(rig.ram_pend.get(), A::RX, {{drawn, 0.34, Trans::SINE}, {through, swing, Trans::QUAD, Ease::IN}});
            co_await engine::wait(beat);
        }
        if (!ok && b == blows - 1) {
            // Out of the ram's path.
            co_await wait(move(actor_node(), A::PZ, 1.5f, 0.28, Trans::QUAD, Ease::OUT, true));
            bubble("...", Color{0.82f, 0.85f, 0.92f, 1.0f}, 1.2);
            co_await wait(0.9);
            co_return;
        }
        // These moves are not awaited, so lean, knockback and squash start together with the hit
        // and its effects. Only the 0.12 s below holds the routine before the recovery.
        move(actor_node(), A::RZ, knock_lean, 0.06);
        move(actor_node(), A::PX, s.x + knock, 0.12, Trans::QUAD, Ease::OUT);
        body_scale(Vector3(1.12f, 0.84f, 1.12f), 0.06);
        play("hit", 0.05);
        dust(s + Vector3(0.3f, 0, 0), 5);
        spark(s + Vector3(-0.3f, 1.3f, 0), Color{0.55f, 0.85f, 1.0f, 1.0f}, sparks);
        cam_punch(shake, 0.24);
        co_await wait(0.12);
        // The ram swings out over 0.74 s on its own. The waits of 0.42 and 0.16 s here and the
        // next blow's crouch and lean, 0.22 and 0.12 s, add up to 0.92 s, so it has come to rest
        // before it is drawn again.
        keys(rig.ram_pend.get(), A::RX, {{22.0f * DEG, 0.42, Trans::SINE}, {8.0f * DEG, 0.32, Trans::SINE}});
        move(actor_node(), A::RZ, 0.0f, 0.32, Trans::BACK, Ease::OUT);
        move(actor_node(), A::PX, s.x, 0.42, Trans::SINE);
        body_scale(Vector3(1, 1, 1), 0.28);
        co_await wait(0.42);
        idle_clip();
        co_await wait(0.16);
    }
    // The head shake about the yaw it had when it began.
    if (engine::Node3D* n = actor_node()) {
        // The yaw is read once and the keys are absolute, so the shake swings 0.22 rad to either
        // side and its seventh key ends exactly on the starting yaw, after 0.49 s.
        const float y0 = n->rotation().y;
        std::vector<Key> shake_keys;
        for (int i = 0; i < 3; ++i) {
            shake_keys.push_back({y0 + 0.22f, 0.07});
            shake_keys.push_back({y0 - 0.22f, 0.07});
        }
        shake_keys.push_back({y0, 0.07});
        co_await wait(keys(n, A::RY, shake_keys));
    }
    if (hard) co_await wait(pant(1.2));
}

// Sends the same keg three times, each time from keg_start; `ok` is asked only on the third, so a
// failed drill still knocks back the first two.
engine::Task TrainingDirector::defense_barrel_guard(Vector3 p) {
    const Vector3 s = p + Vector3(1.6f, 0, 0);
    const Vector3 keg_start = p + Vector3(-4.2f, 0.54f, 0);
    co_await wait(walk_to(s, 2.6));
    face(Vector3(-1, 0, 0));
    idle_clip();
    for (int w = 0; w < 3; ++w) {
        co_await wait(crouch(0.16f, 0.22));
        engine::Node3D* keg = rig.barrel.get();
        if (keg != nullptr) keg->set_position(keg_start);
        double d = move(keg, A::PX, s.x - 0.95f, 0.56, Trans::QUAD, Ease::IN);
        move(rig.barrel_spin.get(), A::RY, -8.0f, 0.56, Trans::QUAD, Ease::IN, true);
        co_await wait(d);
        if (!ok && w == 2) {
            d = move(actor_node(), A::PZ, 1.5f, 0.24, Trans::LINEAR, Ease::IN_OUT, true);
            d = std::max(d, move(rig.barrel.get(), A::PX, s.x + 2.8f, 0.45));
            co_await wait(d);
            bubble("...", Color{0.84f, 0.88f, 0.94f, 1.0f}, 1.2);
            co_await wait(0.9);
            co_return;
        }
        play("hit", 0.04);
        spark(s + Vector3(-0.6f, 0.85f, 0), Color{0.55f, 0.88f, 1.0f, 1.0f}, 14);
        dust(s + Vector3(-0.4f, 0, 0), 5);
        cam_punch(0.13f, 0.2);
        keys(actor_node(), A::PX, {{s.x + 0.22f, 0.08}, {s.x, 0.24, Trans::BACK, Ease::IN_OUT}});
        // Fetched again, because the routine has been suspended since the first look and the keg
        // may be gone.
        keg = rig.barrel.get();
        d = move(keg, A::PX, p.x - 3.6f, 0.46, Trans::QUAD, Ease::OUT);
        // A knock up to 1.35, a short hang and a fall to the 0.54 used in keg_start; 0.22 + 0.24 +
        // 0.22 s is the 0.68 awaited below, longer than the 0.46 s flight along x. With no move
        // time there is nothing to wait for.
        keys(keg, A::PY, {{1.35f, 0.22, Trans::QUAD, Ease::OUT}, {1.35f, 0.24}, {0.54f, 0.22, Trans::QUAD, Ease::IN}});
        move(rig.barrel_spin.get(), A::RY, 6.5f, 0.46, Trans::LINEAR, Ease::IN_OUT, true);
        co_await wait(d > 0 ? 0.68 : 0.0);
        if (engine::Node3D* landed = rig.barrel.get()) dust(where(landed), 3);
        co_await wait(stand(0.18));
        idle_clip();
        co_await wait(0.18);
    }
    bubble("\u2605", Color{0.65f, 0.92f, 1.0f, 1.0f}, 1.0);
}

// Two blows from the ram on one side, then the keg from the other. `ok` is read once, after the
// keg arrives, so failure does not shorten the ram part; it leaves out the knock back, the turn
// and the pant.
engine::Task TrainingDirector::defense_iron_shell(Vector3 p) {
    const Vector3 s = p + Vector3(1.85f, 0, 0);
    co_await wait(walk_to(s, 2.6));
    face(Vector3(-1, 0, 0));
    idle_clip();
    for (int b = 0; b < 2; ++b) {
        co_await wait(crouch(0.15f, 0.2));
        {
            const double beat = keys(rig.ram_pend.get(), A::RX, {{54.0f * DEG, 0.3}, {-36.0f * DEG, 0.4, Trans::QUAD, Ease::IN}});
            co_await engine::wait(beat);
        }
        play("hit", 0.04);
        spark(s + Vector3(-0.3f, 1.3f, 0), Color{0.55f, 0.88f, 1.0f, 1.0f}, 14);
        dust(s, 5);
        cam_punch(0.16f, 0.22);
        move(rig.ram_pend.get(), A::RX, 18.0f * DEG, 0.42);
        {
            const double beat = keys(actor_node(), A::PX, {{s.x + 0.48f, 0.1}, {s.x, 0.32, Trans::BACK, Ease::IN_OUT}});
            co_await engine::wait(beat);
        }
        idle_clip();
    }
    bubble("!", Color{1.0f, 0.86f, 0.35f, 1.0f}, 0.8);
    face(Vector3(1, 0, 0));
    double d = move(rig.barrel.get(), A::PX, s.x + 0.95f, 0.48, Trans::QUAD, Ease::IN);
    move(rig.barrel_spin.get(), A::RY, 7.5f, 0.48, Trans::QUAD, Ease::IN, true);
    co_await wait(d);
    if (!ok) {
        bubble("...", Color{0.84f, 0.86f, 0.92f, 1.0f}, 1.2);
        co_await wait(1.0);
        co_return;
    }
    spark(s + Vector3(0.55f, 0.85f, 0), Color{1.0f, 0.9f, 0.45f, 1.0f}, 16);
    cam_punch(0.15f, 0.22);
    engine::Node3D* keg = rig.barrel.get();
    d = move(keg, A::PX, p.x + 6.4f, 0.45, Trans::QUAD, Ease::OUT);
    keys(keg, A::PY, {{1.45f, 0.22}, {1.45f, 0.23}, {0.54f, 0.22}});
    co_await wait(d > 0 ? 0.67 : 0.0);
    face(Vector3(-1, 0, 0));
    co_await wait(stand(0.22));
    co_await wait(pant(1.1));
}

// A failed drill ends at the telescope, before the easel, so breakthrough has an effect only when
// ok holds too. It then adds a third scribble, the runes and a trip back to the eyepiece.
engine::Task TrainingDirector::smart_stargaze(Vector3 p, bool breakthrough) {
    const Vector3 eyepiece = p + Vector3(-1.15f, 0, 0.95f);
    const Vector3 easel = p + Vector3(0.55f, 0, 1.35f);
    co_await wait(walk_to(eyepiece, 2.6));
    face(Vector3(0.65f, 0, -0.75f));
    idle_clip();
    co_await wait(lean(-0.14f, 0.28));
    engine::Node3D* tube = rig.scope_tube.get();
    // Without a tube the pause is a fixed 1.2 s, so the look through the eyepiece still takes
    // time; with one it lasts 0.55 + 0.65 + 0.42 = 1.62 s.
    if (tube != nullptr) {
        {
            const double beat = keys(tube, A::RY,
                           {{22.0f * DEG, 0.55, Trans::SINE}, {-18.0f * DEG, 0.65, Trans::SINE}, {4.0f * DEG, 0.42, Trans::SINE}});
            co_await engine::wait(beat);
        }
    } else {
        co_await wait(1.2);
    }
    co_await wait(lean(0.0f, 0.22));
    bubble("?", Color{0.75f, 0.94f, 1.0f, 1.0f}, 0.95);
    co_await wait(0.35);
    if (!ok) {
        bubble("...", Color{0.8f, 0.85f, 0.92f, 1.0f}, 1.3);
        co_await wait(1.1);
        co_return;
    }
    co_await wait(walk_to(easel, 2.6));
    face(Vector3(0, 0, -1));
    idle_clip();
    if (breakthrough) rune_spiral(actor_pos() + Vector3(0, 0.6f, 0), Color{0.5f, 1.0f, 0.74f, 1.0f}, 10);
    const int scribbles = breakthrough ? 3 : 2;
    for (int i = 0; i < scribbles; ++i) {
        co_await wait(lean(-0.12f, 0.16));
        co_await wait(lean(0.05f, 0.16));
    }
    // The last scribble ends at a lean of 0.05, so the body is set upright before it walks or
    // celebrates.
    co_await wait(lean(0.0f, 0.15));
    if (breakthrough) {
        co_await wait(walk_to(eyepiece, 3.6, true));
        face(Vector3(0, 0, -1));
        co_await wait(move(rig.scope_tube.get(), A::RX, 12.0f * DEG, 0.35, Trans::BACK, Ease::IN_OUT, true));
        rune_spiral(p + Vector3(0.7f, 0.8f, 0), Color{1.0f, 0.9f, 0.45f, 1.0f}, 12);
    }
    bubble(breakthrough ? "\u2605" : "!", Color{0.65f, 1.0f, 0.75f, 1.0f}, 1.2);
    spark(actor_pos() + Vector3(0, 2.2f, 0), Color{0.65f, 1.0f, 0.78f, 1.0f}, breakthrough ? 18 : 12);
    spark(p + Vector3(1.55f, 1.65f, 0), Color{1.0f, 0.95f, 0.6f, 1.0f}, 12);
    co_await wait(0.65);
}

}  // namespace vostrel
