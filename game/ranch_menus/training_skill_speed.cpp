// The skill and speed drill routines: strikes on the scarecrow, darts at the targets, the slalom and the
// hurdles. The slalom and the hurdles put the actor on their start line at once instead of walking in.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/ranch_menus/training_routines.hpp"

namespace vostrel {

using namespace drill_routines;

namespace {

// The props still standing, in the order given or reversed.
std::vector<TrainingRig::Prop> standing(const std::vector<TrainingRig::Prop>& props, bool reversed) {
    // A new list of handles, leaving the rig's own order alone. The reversed order serves the
    // outward laps, which start at +X and run toward -X.
    std::vector<TrainingRig::Prop> out;
    for (const TrainingRig::Prop& w : props)
        if (w.get() != nullptr) out.push_back(w);
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

// The pole swings to 24 degrees, back through rest to -9, then settles at 0, 0.69 s in all. The
// callers ignore the answer, so the actor runs on while the pole is still swinging.
double TrainingDirector::dip(engine::Node3D* pole) {
    return keys(pole, A::RZ,
                {{24.0f * DEG, 0.13, Trans::QUAD, Ease::OUT}, {-9.0f * DEG, 0.3, Trans::SINE}, {0.0f, 0.26, Trans::SINE}});
}

// One hop from where the actor stands to `dest`, answering its length. The caller has to wait that
// long before the next move, or two tweens would write the same position. Without an actor nothing
// starts and the answer is 0.
double TrainingDirector::leap_hurdle(Vector3 dest, float jump_h, double secs) {
    engine::Node3D* n = actor_node();
    if (n == nullptr) return 0.0;
    const Vector3 start = n->position();
    face(dest - start);
    play("run", 0.1, 1.4);
    speed_streaks(start, dest - start);
    // The landing takes the take-off height, so the height of `dest` is ignored and hops cannot
    // raise or sink the actor.
    const Vector3 end(dest.x, start.y, dest.z);
    engine::TweenHandle tw = create_tween().bind(n);
    tw->method(
        [n, start, end, jump_h](float k) {
            Vector3 at = start + (end - start) * k;
            // Half a sine over the hop: with jump_h 1.5 the actor is about 1.06 up at a quarter of
            // the way, 1.5 at the middle and back at start.y on landing.
            at.y = start.y + jump_h * std::sin(engine::PI * k);
            n->set_position(at);
            const Vector3 r = n->rotation();
            // A full sine, so the body rolls 0.14 rad one way while rising, the other way while
            // falling, and is level at both ends. X and Y are read afresh, which keeps the heading
            // set by face().
            n->set_rotation(Vector3(r.x, r.y, -0.14f * std::sin(2.0f * engine::PI * k)));
        },
        0.0f, 1.0f, secs);
    // Runs after the method step of the same tween: it puts the actor exactly on the landing spot
    // with no roll left, then raises the dust there.
    tw->callback([this, n, end] {
        n->set_position(end);
        const Vector3 r = n->rotation();
        n->set_rotation(Vector3(r.x, r.y, 0.0f));
        dust(end, 4);
    });
    return secs;
}

// Each strike draws back, lunges and returns to `home`, an absolute place, so blows do not creep
// forward. Failure breaks off with two strikes to go: after two of the usual four, or four of the
// whirlwind's six.
engine::Task TrainingDirector::skill_scarecrow(Vector3 p, bool whirlwind) {
    const int strikes = whirlwind ? 6 : 4;
    const double windup = whirlwind ? 0.12 : 0.16;
    const double back = whirlwind ? 0.22 : 0.28;
    const double pause = whirlwind ? 0.08 : 0.22;
    const double rate = whirlwind ? 1.25 : 1.0;
    const float rock = (whirlwind ? -34.0f : -24.0f) * DEG;
    const int sparks = whirlwind ? 14 : 10;
    const int straw = whirlwind ? 10 : 6;
    const float home = p.x + 1.85f;
    co_await wait(walk_to(p + Vector3(1.85f, 0, 0), 2.7));
    face(Vector3(-1, 0, 0));
    idle_clip();
    co_await wait(0.25);
    for (int s = 0; s < strikes; ++s) {
        if (!ok && s == strikes - 2) {
            idle_clip();
            bubble(whirlwind ? "?" : "...", Color{0.84f, 0.88f, 0.96f, 1.0f}, 1.3);
            co_await wait(1.1);
            co_return;
        }
        // Every third strike is the hook, at s = 2 and s = 5. When play() reports no clip, the
        // body is twisted by hand instead; with a clip `twist` is null and the twisting moves do
        // nothing.
        const bool authored = play(s % 3 == 2 ? "hook" : "jab", 0.08, rate);
        engine::Node3D* twist = authored ? nullptr : body();
        move(twist, A::RY, -0.45f, windup, Trans::LINEAR, Ease::IN_OUT, true);
        co_await wait(move(actor_node(), A::PX, home + 0.16f, windup));
        move(twist, A::RY, 0.85f, 0.07, Trans::LINEAR, Ease::IN_OUT, true);
        co_await wait(move(actor_node(), A::PX, home - 0.48f, 0.07));
        engine::Node3D* dummy = rig.dummy_body.get() != nullptr ? rig.dummy_body.get() : rig.dummyhead.get();
        if (dummy != nullptr) {
            keys(dummy, A::RX,
                 {{rock, 0.09, Trans::QUAD, Ease::OUT}, {12.0f * DEG, 0.22, Trans::SINE}, {0.0f, 0.24, Trans::SINE}});
            // These turns are relative, so one must end before the next begins: a turn takes 0.36
            // s, and the next blow lands at least 0.49 s later (0.22 back, 0.08 pause, 0.12
            // windup, 0.07 lunge).
            if (whirlwind && s >= 2)
                move(dummy, A::RY, (s == strikes - 1 ? 360.0f : 180.0f) * DEG, 0.36, Trans::QUAD, Ease::OUT, true);
            spark(p + Vector3(0.3f, 1.65f, 0), Color{1.0f, 0.88f, 0.38f, 1.0f}, sparks);
            straw_burst(p + Vector3(0.3f, 1.65f, 0), straw);
            if (whirlwind && s == strikes - 1) {
                cam_punch(0.16f, 0.25);
                bubble("!", Color{1.0f, 0.86f, 0.36f, 1.0f}, 0.9);
            }
        }
        // Closes the hand-made twist: -0.45 + 0.85 - 0.4 = 0, so the body ends each strike at the
        // heading it began with.
        move(twist, A::RY, -0.4f, back, Trans::SINE, Ease::IN_OUT, true);
        co_await wait(move(actor_node(), A::PX, home, back, Trans::SINE));
        if (authored) {
            // Holds the punch clip a little past the step back before the idle clip takes over.
            co_await wait(0.14);
            idle_clip();
        }
        co_await wait(pause);
    }
    if (whirlwind) co_await wait(pant(1.1));
}

// Three shots from 4.6 units away close in on the middle `b`, the last one hitting it. On failure
// the first shot still lands and the second flies wild, high above the target and past it.
engine::Task TrainingDirector::skill_bullseye_snipe(Vector3 p) {
    const Vector3 b = p + Vector3(0.18f, 1.75f, 0);
    const Vector3 aims[3] = {b + Vector3(0, 0.38f, 0.28f), b + Vector3(0, 0.04f, -0.05f), b};
    co_await wait(walk_to(p + Vector3(4.6f, 0, 0), 2.7));
    face(Vector3(-1, 0, 0));
    idle_clip();
    for (int i = 0; i < 3; ++i) {
        co_await wait(crouch(0.1f, 0.2));
        co_await wait(0.28);
        if (!ok && i == 1) {
            co_await wait(stand(0.12));
            {
                const double beat = energy_dart(actor_pos() + Vector3(-0.4f, 1.3f, 0), p + Vector3(-2.5f, 4.8f, 0),
                                      Color{0.9f, 0.7f, 0.5f, 1.0f}, 0.24);
                co_await engine::wait(beat);
            }
            bubble("?", Color{0.86f, 0.9f, 1.0f, 1.0f}, 1.3);
            co_await wait(1.0);
            co_return;
        }
        play("jab", 0.08, 1.2);
        co_await wait(stand(0.12));
        const bool last = i == 2;
        {
            const double beat = energy_dart(actor_pos() + Vector3(-0.45f, 1.35f, 0), aims[i],
                                  last ? Color{1.0f, 0.92f, 0.42f, 1.0f} : Color{0.98f, 0.76f, 0.34f, 1.0f}, 0.2);
            // The flight is waited so that sparks and shaking start on arrival; a dart that could
            // not be made answers 0 and the hit shows at once.
            co_await engine::wait(beat);
        }
        spark(aims[i], Color{1.0f, 0.94f, 0.45f, 1.0f}, last ? 18 : 11);
        keys(rig.target.get(), A::RZ, {{(last ? 11.0f : 6.5f) * DEG, 0.08}, {-3.0f * DEG, 0.16}, {0.0f, 0.18}});
        if (last) {
            cam_punch(0.1f, 0.18);
            bubble("\u2605", Color{1.0f, 0.92f, 0.42f, 1.0f}, 1.0);
        }
        co_await wait(0.42);
        idle_clip();
    }
}

// Four shots alternate left and right, then both boards are hit together. Failure stops after one
// hit on each.
engine::Task TrainingDirector::skill_twin_targets(Vector3 p) {
    const Vector3 left = p + Vector3(-2.6f, 1.72f, -1.2f);
    const Vector3 right = p + Vector3(2.6f, 1.72f, -1.2f);
    co_await wait(walk_to(p + Vector3(0, 0, 2.75f), 2.8));
    face(Vector3(0, 0, -1));
    idle_clip();
    for (int n = 0; n < 4; ++n) {
        if (!ok && n == 2) {
            bubble("...", Color{0.84f, 0.86f, 0.92f, 1.0f}, 1.2);
            co_await wait(1.0);
            co_return;
        }
        const Vector3 aim = n % 2 == 0 ? left : right;
        face(aim - actor_pos());
        play("jab", 0.08, 1.35);
        {
            const double beat = energy_dart(actor_pos() + Vector3(0, 1.3f, -0.3f), aim, Color{1.0f, 0.86f, 0.38f, 1.0f}, 0.17);
            co_await engine::wait(beat);
        }
        spark(aim, Color{1.0f, 0.92f, 0.42f, 1.0f}, 14);
        // The index follows the aim: rig.targets has to hold the left board at 0 and the right one
        // at 1.
        keys(rig.targets[static_cast<size_t>(n % 2)].get(), A::RX, {{-10.0f * DEG, 0.08}, {0.0f, 0.2}});
        co_await wait(0.26);
    }
    face(Vector3(0, 0, -1));
    co_await wait(crouch(0.14f, 0.2));
    bubble("!", Color{1.0f, 0.88f, 0.38f, 1.0f}, 0.85);
    stand(0.12);
    const Vector3 from = actor_pos() + Vector3(0, 1.4f, -0.3f);
    const double a = energy_dart(from, left, Color{1.0f, 0.96f, 0.55f, 1.0f}, 0.18);
    const double b = energy_dart(from, right, Color{1.0f, 0.96f, 0.55f, 1.0f}, 0.18);
    // The longer flight is waited, so one missing dart does not cut the other short.
    co_await wait(std::max(a, b));
    spark(left, Color{1.0f, 0.94f, 0.48f, 1.0f}, 18);
    spark(right, Color{1.0f, 0.94f, 0.48f, 1.0f}, 18);
    cam_punch(0.14f, 0.22);
    for (const TrainingRig::Prop& board : rig.targets) keys(board.get(), A::RX, {{-14.0f * DEG, 0.09}, {0.0f, 0.26}});
    bubble("\u2605", Color{1.0f, 0.92f, 0.44f, 1.0f}, 1.0);
    co_await wait(pant(1.0));
}

// Sets the position outright, keeping the actor's height, and answers the crouch's time for the
// caller to wait.
double TrainingDirector::take_start_line(Vector3 p, float ahead, float k) {
    if (engine::Node3D* n = actor_node()) n->set_position(Vector3(p.x + ahead, n->position().y, p.z));
    face(Vector3(-1, 0, 0));
    return crouch(k, 0.22);
}

// Light work is one lap toward -X, hard work adds the way back. The poles are listed afresh for
// each lap, so one lost on the way out is not run to on the return.
engine::Task TrainingDirector::slalom(Vector3 p) {
    const double speed = hard ? 4.8 : 3.4;
    const int laps = hard ? 2 : 1;
    co_await wait(take_start_line(p, 4.0f, 0.12f));
    co_await wait(0.22);
    stand(0.14);
    for (int lap = 0; lap < laps; ++lap) {
        const bool out = lap % 2 == 0;
        const std::vector<TrainingRig::Prop> poles = standing(rig.poles, out);
        const Vector3 dir(out ? -1.0f : 1.0f, 0, 0);
        TrainingRig::Prop last;
        for (size_t i = 0; i < poles.size(); ++i) {
            engine::Node3D* pole = poles[i].get();
            if (pole == nullptr) continue;  // freed while the actor ran
            // The side alternates with the index, 1.05 units to +Z and then to -Z, which makes the
            // weave.
            const Vector3 at = pole->global_position() + Vector3(0, 0, i % 2 == 0 ? 1.05f : -1.05f);
            co_await wait(walk_to(at, speed, true));
            // Read from the handle again, because the pole may have gone during the run to it.
            dip(poles[i].get());
            last = poles[i];
            dust(actor_pos(), 3);
            if (hard) speed_streaks(actor_pos(), dir);
            if (!ok && lap == laps - 1 && i == 2) {
                idle_clip();
                bubble("...", Color{0.82f, 0.85f, 0.92f, 1.0f}, 1.3);
                co_await wait(1.2);
                co_return;
            }
        }
        // Runs out 1.8 units beyond the last pole reached, at 72% of the speed (2.448 for light
        // work), which also brings the actor back onto the pole's line. With no pole reached,
        // `last` is empty and this is skipped.
        if (engine::Node3D* l = last.get()) co_await wait(walk_to(l->global_position() + dir * 1.8f, 0.72 * speed, true));
    }
    idle_clip();
    // The braking tilt takes 0.1 s in and 0.3 s back, exactly the 0.4 s waited below.
    keys(actor_node(), A::RX, {{-0.14f, 0.1}, {0.0f, 0.3, Trans::BACK, Ease::OUT}});
    dust(actor_pos(), 6);
    co_await wait(0.4);
    if (hard) co_await wait(pant(1.2));
}

engine::Task TrainingDirector::speed_hurdle_hop(Vector3 p, bool shuttle) {
    const int laps = shuttle ? 2 : 1;
    const double speed = shuttle ? 4.8 : 3.8;
    const float jump_h = shuttle ? 1.65f : 1.5f;
    const double jump_t = shuttle ? 0.44 : 0.5;
    co_await wait(take_start_line(p, 5.0f, 0.14f));
    co_await wait(0.18);
    stand(0.14);
    for (int lap = 0; lap < laps; ++lap) {
        const bool out = lap % 2 == 0;
        // The sign of travel along X. For a hurdle at x = 0 the way out takes off at 1.15 and
        // lands at -1.25; the way back mirrors both.
        const float d = out ? -1.0f : 1.0f;
        // Positions are taken at the lap's start, so a hurdle freed meanwhile leaves only its own moves out.
        std::vector<std::pair<engine::Weak<engine::Node3D>, Vector3>> hurdles;
        // No wait lies between standing() and this read, so each handle it kept still has its
        // node.
        for (const TrainingRig::Prop& h : standing(rig.hurdles, out)) hurdles.emplace_back(h, h.get()->global_position());
        for (size_t i = 0; i < hurdles.size(); ++i) {
            const Vector3 h = hurdles[i].second;
            co_await wait(walk_to(h - Vector3(1.15f * d, 0, 0), speed, true));
            // Failure is placed at the second hurdle of the last lap: the actor has run up to it,
            // but tips it instead of leaping.
            if (!ok && lap == laps - 1 && i == 1) {
                move(hurdles[i].first.get(), A::RZ, 22.0f * d * DEG, 0.18);
                dust(actor_pos(), 5);
                idle_clip();
                bubble("?", Color{0.88f, 0.9f, 1.0f, 1.0f}, 1.3);
                co_await wait(1.1);
                co_return;
            }
            co_await wait(leap_hurdle(h + Vector3(1.25f * d, 0, 0), jump_h, jump_t));
        }
        // Only the shuttle's outward lap goes on to the turn, 5.1 units beyond p; the way back
        // starts from there.
        if (shuttle && out) {
            co_await wait(walk_to(p + Vector3(-5.1f, 0, 0), speed, true));
            dip(rig.turn_pole.get());
            dust(actor_pos(), 5);
        }
    }
    idle_clip();
    bubble("\u266a", Color{1.0f, 0.92f, 0.52f, 1.0f}, 0.95);
    if (shuttle) co_await wait(pant(1.2));
}

}  // namespace vostrel
