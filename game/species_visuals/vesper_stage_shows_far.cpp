// The vesper's two long-range shows: the magic hat that lets one of four disasters out onto the foe, and the
// flying saucer that holds the foe in its beam and is bowled down a neon lane into six pins.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/species_visuals/vesper_stage_show_parts.hpp"
#include "game/species_visuals/vesper_stage_shows.hpp"

namespace vostrel {
namespace VesperStageShows {

using engine::Ease;
using engine::Trans;
using engine::Vector3;

namespace {

Vector3 v(double x, double y, double z) {
    return Vector3(x, y, z);
}

// ---- hat portal ----

engine::Node3D* build_hat(engine::Node& root, const ShowGeometry& g, engine::Node3D*& wand,
                          const std::shared_ptr<engine::StandardMaterial>& felt) {
    const Vector3 at = hat_point(g);
    // The hat leans toward the camera's side by 18 degrees and may also roll, as hat_roll()
    // decides.
    engine::Node3D* hat = pivot(root, "Hat", at, v(g.side * 18.0, g.yaw, hat_roll(g)));
    cyl(*hat, 1.38, 1.38, 0.14, v(0, 0.82, 0), felt);
    cyl(*hat, 0.98, 0.72, 0.82, v(0, 0.42, 0), felt);
    cyl(*hat, 1.01, 0.97, 0.2, v(0, 0.68, 0), glow(engine::Color{0.22f, 0.78f, 0.78f}, 1.4));
    // The glowing disc lies 0.88 up and its top is at 0.915, just over the brim's 0.89. Any lower
    // and the brim would cover it.
    cyl(*hat, 0.92, 0.92, 0.07, v(0, 0.88, 0), glow(engine::Color{0.88f, 0.32f, 1.0f}, 3.8, 0.94, true));
    // The wand is handed back through the reference because hat_show() waves it and hides it
    // later. The pivot itself has no rotation, as nod() needs; the tilt is on the parts.
    wand = pivot(*hat, "Wand", v(0.45, 1.55, 0.25));
    cyl(*wand, 0.045, 0.045, 1.0, v(0, 0, 0), toon(engine::Color{0.06f, 0.06f, 0.08f}, 0.2, 0.3),
        v(70, 0, 25));
    cyl(*wand, 0.048, 0.048, 0.2, v(0, 0.16, 0.4), glow(engine::Color{1.0f, 1.0f, 1.0f}, 2.8), v(70, 0, 25));
    hat->set_scale(Vector3(0.05f));
    return hat;
}

// A part that pitches between two angles, n times.
void nod(engine::Node3D* node, float first, float second, double seconds, int loops) {
    // The setter zeroes yaw and roll, so the node must have none of its own. Each leg starts from
    // the current pitch, and the last loop leaves the node at the second angle.
    const auto pitch = [node](float p) { node->set_rotation_degrees(Vector3(p, 0.0f, 0.0f)); };
    const auto current = [node] { return node->rotation_degrees().x; };
    engine::TweenHandle tw = node->create_tween();
    tw->to(current, pitch, first, seconds);
    tw->to(current, pitch, second, seconds);
    tw->set_loops(loops);
}

void grand_piano(engine::Node& root, const ShowGeometry& g, engine::Node3D*& piano) {
    engine::MeshInstance3D* portal = cyl(root, 1.85, 1.85, 0.09, g.t_pos + v(0, 7.0, 0),
                                         glow(engine::Color{0.88f, 0.32f, 1.0f}, 4.0, 0.92, true));
    portal->set_name("SkyPortal");
    portal->set_scale(Vector3(0.05f));
    portal->create_tween()
        ->to([portal](Vector3 s) { portal->set_scale(s); }, Vector3(0.05f), Vector3(1.0f), 0.18)
        .ease(Trans::BACK, Ease::IN_OUT);
    engine::MeshInstance3D* shadow = cyl(root, 1.6, 1.6, 0.03, g.t_pos + v(0, 0.04, 0),
                                         toon(engine::Color{0.02f, 0.02f, 0.04f}, 0.0, 1.0));
    shadow->set_name("PianoShadow");
    shadow->set_scale(Vector3(0.1f));
    // The shadow grows for 0.65 s, the same time the piano falls, and so reaches full size at the
    // landing. It lies 0.04 up to stay clear of the floor.
    shadow->create_tween()->to([shadow](Vector3 s) { shadow->set_scale(s); }, Vector3(0.1f), Vector3(1.0f),
                               0.65);

    const auto black = toon(engine::Color{0.05f, 0.05f, 0.07f}, 0.35, 0.1);
    // The pointer goes back to hat_show(), which needs it for piano_crash() after the next wait.
    // The other disasters leave it null.
    piano = pivot(root, "Piano", g.t_pos + v(0, 7.0, 0), v(0, g.side * 28.0, 0));
    box(*piano, v(2.3, 0.7, 1.85), v(0, 0.85, 0), black);
    box(*piano, v(2.35, 0.24, 0.48), v(0, 0.72, 1.08), toon(engine::Color{0.98f, 0.98f, 0.96f}, 0.0, 0.2));
    for (const Vector3 leg : {v(-0.88, 0.38, 0.65), v(0.88, 0.38, 0.65), v(0, 0.38, -0.75)}) {
        cyl(*piano, 0.1, 0.06, 0.75, leg, black);
    }
    engine::Node3D* p = piano;
    const Vector3 from = p->position();
    // The fall ends at a height of 0, where the legs touch down: they are 0.75 long and centred at
    // 0.38. Its 0.65 s take it from the release at 1.45 s to the hit at 2.10 s.
    p->create_tween()
        ->to([p](Vector3 at) { p->set_position(at); }, from, Vector3(from.x, 0.0f, from.z), 0.65)
        .ease(Trans::EXPO, Ease::IN);
}

void piano_crash(engine::Node& root, const ShowGeometry& g, engine::Node3D* piano) {
    // The pivot is at floor level, so the squash flattens the piano downward and leaves it
    // standing on the floor. This expects a real piano, which only disaster 0 makes.
    piano->set_scale(v(1.5, 0.32, 1.5));
    const auto black = toon(engine::Color{0.05f, 0.05f, 0.05f});
    const auto white = toon(engine::Color{1.0f, 1.0f, 1.0f});
    for (int i = 0; i < 16; ++i) {
        engine::MeshInstance3D* key =
            box(root, v(0.13, 0.05, 0.45), g.t_pos + v(0, 0.6, 0), i % 3 == 0 ? black : white);
        key->set_name("PianoKey");
        Flight f;
        f.velocity = uniform(v(-3.4, 2.2, -3.4), v(3.4, 5.0, 3.4));
        f.seconds = 0.65;
        f.angles = v(640, 420, 320);
        fly(*key, f);
    }
}

void wizard_ducks(engine::Node& root, const ShowGeometry& g,
                  const std::shared_ptr<engine::StandardMaterial>& felt) {
    const auto yellow = toon(engine::Color{1.0f, 0.84f, 0.1f}, 0.0, 0.22);
    const auto orange = toon(engine::Color{1.0f, 0.4f, 0.06f}, 0.0, 0.3);
    const auto eyes = glow(engine::Color{1.0f, 0.12f, 0.18f}, 3.8);
    const Vector3 start = hat_point(g) + v(0, 0.4, 0);
    for (int i = 0; i < 12; ++i) {
        engine::Node3D* duck = pivot(root, "Duck", hat_point(g) + v(0, 0.8, 0), v(0, g.yaw, 0));
        sphere(*duck, 0.36, v(0, 0.34, 0), yellow, v(1.2, 0.9, 1.0));
        sphere(*duck, 0.25, v(0, 0.72, 0.22), yellow);
        box(*duck, v(0.22, 0.09, 0.24), v(0, 0.68, 0.46), orange);
        sphere(*duck, 0.05, v(-0.11, 0.78, 0.4), eyes);
        sphere(*duck, 0.05, v(0.11, 0.78, 0.4), eyes);
        cyl(*duck, 0.01, 0.22, 0.45, v(0, 1.1, 0.2), felt);
        // The ducks run on to 1.8 past the foe, and the random spread of up to 1.2 on x and z
        // keeps them from ending on one spot.
        const Vector3 end = g.t_pos + g.fwd * 1.8f + uniform(v(-1.2, 0, -1.2), v(1.2, 0, 1.2));
        const auto yaw = static_cast<float>(g.yaw);
        duck->create_tween()
            ->to(
                [duck, start, end, yaw](double u) {
                    // The position is mixed by hand from start and end, so the hop can be added on
                    // top. The sine's absolute value gives four hops of up to 0.72 and is zero at
                    // u = 1, so each duck finishes on the ground.
                    const Vector3 at = start * static_cast<float>(1.0 - u) + end * static_cast<float>(u);
                    duck->set_position(at + v(0, 0.72 * std::fabs(std::sin(4.0 * engine::PI * u)), 0));
                    duck->set_rotation_degrees(
                        Vector3(0.0f, yaw, static_cast<float>(18.0 * std::sin(32.0 * u))));
                },
                0.0, 1.0, duck_travel(i))
            .delay(0.038 * i);
    }
}

void runaway_bed(engine::Node& root, const ShowGeometry& g) {
    engine::Node3D* bed = pivot(root, "Bed", hat_point(g), v(0, g.yaw, 0));
    box(*bed, v(2.2, 0.48, 2.9), v(0, 0.65, 0), toon(engine::Color{0.95f, 0.94f, 0.98f}, 0.0, 0.8));
    box(*bed, v(2.25, 0.34, 2.5), v(0, 0.9, -0.15), toon(engine::Color{0.28f, 0.65f, 0.82f}, 0.0, 0.85));
    box(*bed, v(1.85, 0.3, 0.58), v(0, 1.08, -1.0), toon(engine::Color{1.0f, 1.0f, 1.0f}, 0.0, 0.85));
    const auto oak = toon(engine::Color{0.38f, 0.21f, 0.11f}, 0.1, 0.55);
    for (const double x : {-1.02, 1.02}) {
        for (const double z : {-1.38, 1.38}) cyl(*bed, 0.1, 0.1, 2.2, v(x, 1.1, z), oak);
    }
    sphere(*bed, 0.2, v(-1.02, 0.98, 1.48), glow(engine::Color{1.0f, 0.95f, 0.55f}, 4.5));
    sphere(*bed, 0.2, v(1.02, 0.98, 1.48), glow(engine::Color{1.0f, 0.95f, 0.55f}, 4.5));
    bed->set_scale(Vector3(0.2f));
    engine::TweenHandle tw = bed->create_tween();
    tw->to([bed](Vector3 s) { bed->set_scale(s); }, Vector3(0.2f), Vector3(1.0f), 0.18)
        .ease(Trans::BACK, Ease::IN_OUT);
    // Growing and driving run together. In sequence the drive would start 0.18 s late and end
    // after the hit. The goal is 2.5 past the foe, so the bed goes through it instead of stopping
    // in front.
    tw->parallel()
        .to([bed](Vector3 p) { bed->set_position(p); }, bed->position(), g.t_pos + g.fwd * 2.5f, 0.65)
        .ease(Trans::QUAD, Ease::IN);
}

void windup_dentures(engine::Node& root, const ShowGeometry& g) {
    const auto gums = toon(engine::Color{0.96f, 0.4f, 0.55f}, 0.0, 0.32);
    const auto teeth = toon(engine::Color{0.99f, 0.99f, 0.96f}, 0.05, 0.18);
    engine::Node3D* jaws = pivot(root, "Jaws", hat_point(g) + v(0, 0.6, 0), v(0, g.yaw, 0));
    engine::Node3D* lower = pivot(*jaws, "LowerJaw", v(0, 0, 0));
    cyl(*lower, 1.05, 0.98, 0.38, v(0, 0.19, 0), gums);
    // The upper jaw's pivot is at the back, 0.42 behind the centre, and its parts are moved
    // forward by the same 0.42. The jaw therefore opens like a hinge and still lines up with the
    // lower one.
    engine::Node3D* upper = pivot(*jaws, "UpperJaw", v(0, 0.38, -0.42));
    cyl(*upper, 1.05, 0.98, 0.38, v(0, 0.28, 0.42), gums);
    // Seven teeth on an arc of radius 0.9, 0.28 radians apart. The outer ones are at 0.84 radians,
    // about 48 degrees to each side of the front.
    for (int k = -3; k <= 3; ++k) {
        const double a = 0.28 * k;
        box(*lower, v(0.22, 0.32, 0.18), v(0.9 * std::sin(a), 0.45, 0.9 * std::cos(a)), teeth);
        box(*upper, v(0.22, 0.32, 0.18), v(0.9 * std::sin(a), 0.02, 0.42 + 0.9 * std::cos(a)), teeth);
    }
    engine::Node3D* key = pivot(*jaws, "WindKey", v(0, 0.48, -1.05));
    cyl(*key, 0.07, 0.07, 0.55, v(0, 0, -0.22), toon(engine::Color{0.92f, 0.76f, 0.2f}, 0.85, 0.2),
        v(90, 0, 0));
    box(*key, v(0.75, 0.52, 0.09), v(0, 0, -0.5), toon(engine::Color{0.92f, 0.76f, 0.2f}, 0.85, 0.2));

    {
        // The key's roll counts on past a turn, so it is kept here rather than read back from its basis.
        auto roll = std::make_shared<float>(0.0f);
        engine::TweenHandle tw = key->create_tween();
        tw->to([roll] { return *roll; },
               [key, roll](float r) {
                   *roll = r;
                   key->set_rotation_degrees(Vector3(0.0f, 0.0f, r));
               },
               360.0f, 0.12)
            .as_relative();
        tw->set_loops(6);
    }
    // Five bites of 0.13 s last 0.65 s, exactly as long as the jaws take to reach the foe.
    nod(upper, -42.0f, 4.0f, 0.065, 5);
    const Vector3 from = hat_point(g);
    const Vector3 to = g.t_pos;
    jaws->create_tween()->to(
        [jaws, from, to](double u) {
            const Vector3 at = from * static_cast<float>(1.0 - u) + to * static_cast<float>(u);
            // Three hops of up to 1.45. The sine is zero at u = 1, so the jaws land on the foe's
            // own point and not above it.
            jaws->set_position(at + v(0, 1.45 * std::fabs(std::sin(3.0 * engine::PI * u)), 0));
        },
        0.0, 1.0, 0.65);
}

// The show runs as a coroutine lambda: clang 14 cannot assemble the fuzzing build's coverage tables for a
// free coroutine function.
engine::Task hat_show(engine::Node3D& root, Stage stage, int kind) {
    // As with the other shows, the lambda has no captures, since its object does not outlive the
    // call. The stage and kind are copied into the coroutine's frame; root is a reference and has
    // to last until the show frees it.
    return [](engine::Node3D& root, Stage stage, int kind) -> engine::Task {
        const ShowGeometry g = stage.g;
        const engine::Weak<StageCam> cam = stage.cam;
        ShowClock beats;
        const Vector3 hp = hat_point(g);
        // Made here and not in build_hat() because the ducks' small hats, much later in the show,
        // use the same felt.
        const auto felt = toon(engine::Color{0.12f, 0.16f, 0.42f}, 0.05, 0.8);

        // 0 s: the hat pops up in front of the vesper and the wand waves.
        spot(root, hp + v(-2.5, 6.5, 3.0 * g.side), hp + v(0, 0.9, 0), engine::Color{1.0f, 0.35f, 0.88f}, 13.0,
             38.0);
        spot(root, hp + v(2.5, 6.5, 3.0 * g.side), hp + v(0, 0.9, 0), engine::Color{0.3f, 0.95f, 0.9f}, 13.0,
             38.0);
        pan(cam, hp + v(g.dir_x * 0.8, 3.6, 6.8 * g.side), hp + v(-g.dir_x * 0.4, 1.35, 0), 8.0);
        engine::Node3D* wand = nullptr;
        engine::Node3D* hat = build_hat(root, g, wand, felt);
        hat->create_tween()
            ->to([hat](Vector3 s) { hat->set_scale(s); }, Vector3(0.05f), Vector3(1.0f), 0.28)
            .ease(Trans::BACK, Ease::OUT);
        // Three loops of 0.18 s are over at 0.54 s, well before the wand is hidden at 0.72 s.
        nod(wand, 38.0f, -16.0f, 0.09, 3);

        // 0.72 s: the hat struggles with what is inside.
        co_await beats.until(0.72);
        wand->hide();
        engine::TweenHandle struggle = hat->create_tween();
        {
            const auto scale = [hat](Vector3 s) { hat->set_scale(s); };
            const auto current = [hat] { return hat->scale(); };
            // Wide and low, then narrow and tall, each from the current scale. Five loops of 0.14
            // s end at 1.42 s, just ahead of the release at 1.45 s.
            struggle->to(current, scale, v(1.24, 0.8, 1.24), 0.07);
            struggle->to(current, scale, v(0.86, 1.26, 0.86), 0.07);
            struggle->set_loops(5);
        }

        co_await beats.until(1.25);
        // The piano falls from above, so its shot frames the foe and looks higher. The other
        // disasters cross the stage, and for them the camera backs off with the distance: 10.5 at
        // least, 14.2 at a distance of 10.
        if (kind == 0) {
            pan(cam, g.t_pos + v(-g.dir_x * 2.2, 4.6, 11.8 * g.side), g.t_pos + v(-g.dir_x * 0.6, 3.1, 0), 7.5);
        } else {
            pan(cam, g.mid + v(g.dir_x * 0.6, 3.6, std::max(10.5, g.dist * 1.42) * g.side),
                g.mid + v(g.dir_x * 0.5, 1.85, 0), 7.8);
        }

        // 1.45 s: the disaster is out.
        co_await beats.until(1.45);
        // Stopped before the scale is set, so that a late step of the struggle cannot undo the
        // burst shape.
        struggle.kill();
        hat->set_scale(v(1.3, 0.75, 1.3));
        kick(cam, 0.65);
        engine::Node3D* piano = nullptr;
        // The number goes through disaster_kind() here and again at the hit, so both places agree
        // for a value out of range.
        switch (disaster_kind(kind)) {
            case 0:
                grand_piano(root, g, piano);
                break;
            case 1:
                wizard_ducks(root, g, felt);
                break;
            case 2:
                runaway_bed(root, g);
                break;
            default:
                windup_dentures(root, g);
                break;
        }

        // 2.10 s: the main hit; the ducks' kick waits for the last of them to land.
        co_await beats.until(HAT_IMPACT);
        if (disaster_kind(kind) == 0) {
            kick(cam, 1.95);
            pan(cam, g.t_pos + v(-g.dir_x * 1.8, 3.0, 8.8 * g.side), g.t_pos + v(0, 1.3, 0), 9.0);
            piano_crash(root, g, piano);
        } else if (disaster_kind(kind) == 1) {
            // A second wait inside the branch, of about 0.21 s more. It still ends well before the
            // next beat at 2.60 s, so the close of the show is the same for all disasters.
            co_await beats.until(last_duck_landing());
            kick(cam, 1.5);
        } else {
            kick(cam, 1.75);
        }

        co_await beats.until(2.60);
        // The camera is released while root is still alive, and root goes 0.3 s later with the hat
        // and whatever came out of it.
        release(cam);
        co_await beats.until(2.90);
        root.queue_free();
    }(root, stage, kind);
}

// ---- UFO bowling ----

struct Saucer {
    engine::Node3D* node = nullptr;
    // Yaw and roll are kept apart: the spin counts on past a turn, which a basis cannot hold.
    std::shared_ptr<Vector3> angles = std::make_shared<Vector3>(0.0f);
};

Saucer build_saucer(engine::Node& root, const ShowGeometry& g,
                    const std::shared_ptr<engine::StandardMaterial>& pink,
                    const std::shared_ptr<engine::StandardMaterial>& cyan) {
    const auto chrome = toon(engine::Color{0.8f, 0.86f, 0.96f}, 0.92, 0.14);
    Saucer s;
    s.node = pivot(root, "Saucer", g.a_pos + v(0, 3.2, 0));
    engine::Node3D& n = *s.node;
    cyl(n, 1.6, 2.5, 0.45, v(0, 0, 0), chrome);
    cyl(n, 2.5, 1.4, 0.35, v(0, -0.35, 0), chrome);
    sphere(n, 1.25, v(0, 0.35, 0), glow(engine::Color{0.52f, 0.92f, 1.0f}, 2.8, 0.88), v(1, 0.78, 1));
    for (int i = 0; i < 8; ++i) {
        // Eight lights, 45 degrees apart at a radius of 2.25, with pink on the even ones. Light 2
        // is at 90 degrees, that is x 0 and z 2.25.
        const double a = 45.0 * i * engine::DEG_TO_RAD;
        sphere(n, 0.22, v(2.25 * std::cos(a), -0.05, 2.25 * std::sin(a)), i % 2 == 0 ? pink : cyan);
    }
    n.set_scale(Vector3(0.08f));
    return s;
}

// The show runs as a coroutine lambda: clang 14 cannot assemble the fuzzing build's coverage tables for a
// free coroutine function.
engine::Task ufo_show(engine::Node3D& root, Stage stage) {
    return [](engine::Node3D& root, Stage stage) -> engine::Task {
        const ShowGeometry g = stage.g;
        const engine::Weak<StageCam> cam = stage.cam;
        ShowClock beats;
        // The side vector and both glow materials are made once and live across the waits, for the
        // saucer, the lane, the pins' throw and the sign.
        const Vector3 side_v = side_vector(g);
        const Vector3 hover = g.t_pos + v(0, 5.8, 0);
        const auto pink = glow(engine::Color{1.0f, 0.25f, 0.78f}, 3.8);
        const auto cyan = glow(engine::Color{0.25f, 0.95f, 1.0f}, 3.8);

        // 0 s: wide.
        pan(cam, ufo_first_camera(g), g.mid + v(g.dir_x * 0.8, 3.3, 0), 7.2);

        // 0.42 s: the saucer flies in over the foe, spinning.
        co_await beats.until(0.42);
        const Saucer saucer = build_saucer(root, g, pink, cyan);
        engine::Node3D* ship = saucer.node;
        const std::shared_ptr<Vector3> angles = saucer.angles;
        // The one place that writes the ship's rotation. The spin changes y and the later bank
        // changes z, each in the shared angles, so two tweens running at once do not erase each
        // other's part.
        const auto turn = [ship, angles] { ship->set_rotation_degrees(Vector3(0.0f, angles->y, angles->z)); };
        {
            engine::TweenHandle tw = ship->create_tween();
            // Flying in and growing both take 0.56 s and end at 0.98 s, just before the beam is
            // switched on under the ship at 1.00 s.
            tw->to([ship](Vector3 p) { ship->set_position(p); }, ship->position(), hover, 0.56)
                .ease(Trans::BACK, Ease::OUT);
            tw->parallel()
                .to([ship](Vector3 s) { ship->set_scale(s); }, Vector3(0.08f), Vector3(1.0f), 0.56)
                .ease(Trans::BACK, Ease::OUT);
            engine::TweenHandle spin = ship->create_tween();
            spin->to([angles] { return angles->y; },
                     [angles, turn](float y) {
                         angles->y = y;
                         turn();
                     },
                     360.0f, 0.45)
                .as_relative();
            // Twelve turns of 0.45 s last 5.4 s, longer than the show, so the saucer never stops
            // spinning while it is seen.
            spin->set_loops(12);
        }

        // 1.00 s: the tractor beam.
        co_await beats.until(1.00);
        kick(cam, 0.45);
        // The beam is 5.8 tall and centred at 2.9, so it spans exactly from the foe's feet to the
        // hover point. The three numbers depend on each other.
        engine::MeshInstance3D* beam_part = cyl(root, 0.65, 2.15, 5.8, g.t_pos + v(0, 2.9, 0),
                                                glow(engine::Color{0.32f, 0.95f, 1.0f}, 2.5, 0.3, true));
        beam_part->set_name("TractorBeam");
        // Held weakly because it is used again only after two waits, and the node could be gone by
        // then.
        const engine::Weak<engine::MeshInstance3D> beam = engine::weak(beam_part);
        spot(root, hover, g.t_pos, engine::Color{0.35f, 0.95f, 1.0f}, 18.0, 36.0);

        // 1.36 s: the lane rolls out and the pins drop.
        co_await beats.until(1.36);
        pan(cam, g.a_pos - g.fwd * 3.4f + v(0, 3.5, 5.2 * g.side), g.t_pos + v(0, 2.0, 0), 8.8);
        {
            const double length = lane_length(g.dist);
            engine::Node3D* lane = pivot(root, "Lane", g.a_pos, v(0, g.yaw, 0));
            // The boxes begin 0.5 behind the lane's pivot at the vesper. Scaling z from 0.02 to 1
            // therefore unrolls the lane toward the foe and not from its middle.
            box(*lane, v(2.6, 0.04, length), v(0, 0.03, length / 2 - 0.5),
                toon(engine::Color{0.84f, 0.64f, 0.34f}, 0.1, 0.22));
            // The rails are 0.16 wide and centred at 1.38, so their inner edges meet the lane's
            // edge at 1.3.
            box(*lane, v(0.16, 0.14, length), v(-1.38, 0.08, length / 2 - 0.5), pink);
            box(*lane, v(0.16, 0.14, length), v(1.38, 0.08, length / 2 - 0.5), cyan);
            lane->set_scale(v(1, 1, 0.02));
            lane->create_tween()->to([lane](float z) { lane->set_scale(Vector3(1.0f, 1.0f, z)); }, 0.02f, 1.0f,
                                     0.26);
        }
        std::vector<engine::Weak<engine::Node3D>> pins;
        {
            const auto white = glow(engine::Color{0.97f, 0.98f, 1.0f}, 1.25);
            const auto red = glow(engine::Color{0.98f, 0.18f, 0.3f}, 2.5);
            const std::array<Vector3, 6> places = pin_places(g);
            for (const Vector3& place : places) {
                // Each pin is built 5.5 above its place and falls for 0.24 s. It lands at 1.60 s,
                // about when the lane is fully out at 1.62 s.
                engine::Node3D* pin = pivot(root, "Pin", place + v(0, 5.5, 0));
                cyl(*pin, 0.26, 0.48, 1.45, v(0, 0.72, 0), white);
                cyl(*pin, 0.32, 0.22, 0.65, v(0, 1.72, 0), white);
                sphere(*pin, 0.34, v(0, 2.15, 0), white);
                cyl(*pin, 0.3, 0.3, 0.16, v(0, 1.52, 0), red);
                cyl(*pin, 0.28, 0.28, 0.12, v(0, 1.78, 0), red);
                pin->create_tween()
                    ->to([pin](Vector3 p) { pin->set_position(p); }, pin->position(), place, 0.24)
                    .ease(Trans::BOUNCE, Ease::OUT);
                // The order follows pin_places(), and the index later picks each pin's throw and
                // spin.
                pins.push_back(engine::weak(pin));
            }
        }

        // 1.90 s: the beam goes and the saucer is bowled.
        co_await beats.until(1.90);
        // Checked before use, so a beam that no longer exists is skipped.
        if (engine::MeshInstance3D* b = beam.get()) b->queue_free();
        pan(cam, g.t_pos - g.fwd * 3.0f + v(0, 3.8, 10.8 * g.side), g.t_pos + v(0, 2.0, 0), 8.2);
        {
            engine::TweenHandle tw = ship->create_tween();
            // The saucer first dips to a point 1.4 ahead of the vesper while it banks to 78
            // degrees, then rushes at the foe. The 0.17 s and 0.28 s add up to 0.45 s, from 1.90 s
            // to the hit at 2.35 s.
            tw->to([ship](Vector3 p) { ship->set_position(p); }, ship->position(),
                   g.a_pos + g.fwd * 1.4f + v(0, 1.1, 0), 0.17);
            tw->parallel().to(
                [angles, turn](float r) {
                    angles->z = r;
                    turn();
                },
                angles->z, 78.0f, 0.17);
            // This step starts where the dip ended; the point is written twice and must match, or
            // the saucer jumps.
            tw->to([ship](Vector3 p) { ship->set_position(p); }, g.a_pos + g.fwd * 1.4f + v(0, 1.1, 0),
                   g.t_pos + v(0, 1.1, 0), 0.28)
                .ease(Trans::EXPO, Ease::IN);
        }

        // 2.35 s, the main hit: a strike.
        co_await beats.until(UFO_IMPACT);
        kick(cam, 2.2);
        ship->hide();
        for (size_t i = 0; i < pins.size(); ++i) {
            engine::Node3D* pin = pins[i].get();
            // A missing pin is passed over without shifting the index, so the others keep their
            // own directions.
            if (pin == nullptr) continue;
            const double sx = pin_sideways(static_cast<int>(i));
            Flight f;
            f.seconds = 0.68;
            // A flight covers velocity x seconds: the throw's destination over its time.
            const Vector3 offset = g.fwd * static_cast<float>(engine::rng().randf_range(3.5, 6.5)) +
                                   side_v * static_cast<float>(sx) + v(0, engine::rng().randf_range(3.5, 6.2), 0);
            // Five units ahead over 0.68 s, for example, is a speed of about 7.4 along fwd.
            f.velocity = offset / static_cast<float>(f.seconds);
            f.angles = v(680, 420, pin_spin(static_cast<int>(i)));
            f.shrink_to = 0.08;
            f.shrink_delay = 0.32;
            f.shrink_seconds = 0.68;
            fly(*pin, f);
        }
        {
            engine::Node3D* sign = pivot(root, "StrikeSign", g.t_pos + v(0, 3.6, 0),
                                         v(0, std::atan2(0.0, g.side) * engine::RAD_TO_DEG, 0));
            box(*sign, v(2.5, 0.38, 0.22), v(0, 0, 0), pink, v(0, 0, 45));
            box(*sign, v(2.5, 0.38, 0.22), v(0, 0, 0), pink, v(0, 0, -45));
            sign->set_scale(Vector3(0.1f));
            engine::TweenHandle tw = sign->create_tween();
            tw->to([sign](Vector3 s) { sign->set_scale(s); }, Vector3(0.1f), Vector3(1.25f), 0.22)
                .ease(Trans::BACK, Ease::OUT);
            // Growing, holding and shrinking take 0.22 + 0.55 + 0.2 = 0.97 s, so the sign is gone
            // at about 3.32 s, before root is freed at 3.45 s.
            tw->interval(0.55);
            tw->to([sign](Vector3 s) { sign->set_scale(s); }, Vector3(1.25f), Vector3(0.05f), 0.2);
        }

        co_await beats.until(3.10);
        release(cam);
        co_await beats.until(3.45);
        root.queue_free();
    }(root, stage);
}

}  // namespace

Vector3 hat_point(const ShowGeometry& g) {
    return g.a_pos + g.fwd * 1.45f;
}

double hat_roll(const ShowGeometry& g) {
    // The hat rolls only when the vesper faces mostly along x. With side 1 and dir_x 1 it rolls
    // -22 degrees, and the sign flips with either of them.
    return std::fabs(g.fwd.x) > 0.5f ? -g.side * g.dir_x * 22.0 : 0.0;
}

int disaster_kind(int kind) {
    // Any number outside 0 to 2 becomes 3, negative ones too: -1 and 7 both give the dentures.
    return kind >= 0 && kind <= 2 ? kind : 3;
}

double duck_travel(int i) {
    return 0.65 - 0.019 * i;
}

double last_duck_landing() {
    // The moment the disaster is released, plus the last duck's delay and travel: 1.45 + 0.418 +
    // 0.441, about 2.31 s. The 11 is the last index of the twelve ducks in wizard_ducks().
    return 1.45 + 0.038 * 11 + duck_travel(11);
}

Vector3 side_vector(const ShowGeometry& g) {
    // A unit vector on the floor, at right angles to fwd: fwd along x gives z. If fwd pointed
    // straight up or down, the cross product would be zero and could not be normalised.
    return glm::normalize(glm::cross(g.fwd, Vector3(0, 1, 0)));
}

double lane_length(double dist) {
    // At a distance of 6 the lane is 8.6 long and, starting 0.5 behind the vesper, ends 2.1 past
    // the foe. The last row of pins is 1.35 past it.
    return dist + 2.6;
}

Vector3 ufo_first_camera(const ShowGeometry& g) {
    // Stays at least 13.8 away and moves back for far pairs: a distance of 10 gives 15.5.
    return g.mid + Vector3(-g.dir_x * 0.8, 4.4, std::max(13.8, g.dist * 1.55) * g.side);
}

std::array<Vector3, 6> pin_places(const ShowGeometry& g) {
    const Vector3 s = side_vector(g);
    const Vector3 f = g.fwd;
    // Rows of one, two and three, widening away from the vesper, with the front pin on the foe
    // itself.
    return {g.t_pos,
            g.t_pos - s * 0.9f + f * 0.65f,
            g.t_pos + s * 0.9f + f * 0.65f,
            g.t_pos - s * 1.75f + f * 1.35f,
            g.t_pos + f * 1.35f,
            g.t_pos + s * 1.75f + f * 1.35f};
}

double pin_sideways(int i) {
    // Spreads indices 0 to 5 evenly about the middle: -4.75, -2.85, -0.95, 0.95, 2.85 and 4.75.
    // The 2.5 is the centre for six pins.
    return (i - 2.5) * 1.9;
}

double pin_spin(int i) {
    // Pins 0 to 2 spin one way and pins 3 to 5 the other, in line with their sideways throw.
    return 860.0 * sign_of(pin_sideways(i) + 0.1);
}

void play_hat_portal_disaster(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root, int kind) {
    // Any kind is accepted here, because disaster_kind() sorts it out inside the show.
    std::optional<Stage> stage = open_stage(actor, target, root, HAT_FLOOR);
    if (!stage) return;
    hat_show(root, *stage, kind);
}

void play_ufo_cosmic_bowling(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    std::optional<Stage> stage = open_stage(actor, target, root, UFO_FLOOR);
    if (!stage) return;
    ufo_show(root, *stage);
}

}  // namespace VesperStageShows
}  // namespace vostrel
