// The vesper's two close-range shows: the puppet booth that drops beside it, punches twice and topples onto
// the foe, and the grandfather clock that rises behind it, strikes midnight and shoots a cuckoo on a spring.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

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

// A pivot's depth scale, as its arm grows forward from the folded booth or clock.
void set_depth(engine::Node3D* node, float z) {
    // The scale acts about the pivot, so everything hung on it stretches along z together. A part
    // at z 1.08 with a depth of 2.5 ends up 2.7 ahead of the pivot. Folded arms use 0.05 instead
    // of 0, because a zero depth would leave the node with a basis that has no inverse.
    node->set_scale(Vector3(1.0f, 1.0f, z));
}

// ---- puppet booth ----

struct Booth {
    // Parent of the whole booth, standing at its foot. It carries the yaw toward the foe and the
    // topple, while the booth node below carries the drop and the wobble. Each setter writes a
    // full position or rotation, so on one node these moves would overwrite each other.
    engine::Node3D* hinge = nullptr;
    engine::Node3D* booth = nullptr;
    engine::Node3D* crank = nullptr;
    // Both gloves are pivots whose z scale is the punch. They are built folded and stay so until
    // the tweens from punch() reach them.
    engine::Node3D* glove_left = nullptr;
    engine::Node3D* glove_right = nullptr;
};

Booth build_booth(engine::Node& root, const ShowGeometry& g) {
    const auto velvet = toon(engine::Color{0.72f, 0.08f, 0.15f}, 0.05, 0.72);
    const auto stripe = toon(engine::Color{0.97f, 0.92f, 0.79f}, 0.0, 0.7);
    const auto gold = toon(engine::Color{0.94f, 0.76f, 0.22f}, 0.85, 0.22);

    Booth b;
    // The hinge starts 34 degrees off the line to the foe, with the sign taken from side and
    // dir_x. booth_show() later turns it back to plain g.yaw, before the first glove flies at 1.03
    // s.
    b.hinge = pivot(root, "Hinge", g.a_pos + g.fwd * 0.55f, v(0, g.yaw + g.side * g.dir_x * 34.0, 0));
    // The height of 7.5 is also where the drop tween in booth_show() starts. Change both together,
    // or the booth jumps on its first frame.
    b.booth = pivot(*b.hinge, "Booth", v(0, 7.5, 0));
    engine::Node3D& booth = *b.booth;
    box(booth, v(2.1, 1.35, 1.45), v(0, 0.68, -0.55), velvet);
    // The stripes are 0.02 taller and 0.04 deeper than the velvet box with the same centre, so
    // they stand slightly proud of its faces and do not fight with them for depth.
    for (const double x : {-0.68, 0.0, 0.68}) box(booth, v(0.24, 1.37, 1.49), v(x, 0.68, -0.55), stripe);
    box(booth, v(2.3, 0.16, 1.62), v(0, 1.38, -0.55), gold);
    box(booth, v(0.26, 2.2, 1.42), v(-0.95, 2.45, -0.55), velvet);
    box(booth, v(0.26, 2.2, 1.42), v(0.95, 2.45, -0.55), velvet);
    box(booth, v(0.46, 1.55, 0.12), v(-0.68, 2.68, 0.14), glow(engine::Color{0.88f, 0.12f, 0.22f}, 0.6),
        v(0, 0, 12));
    box(booth, v(0.46, 1.55, 0.12), v(0.68, 2.68, 0.14), glow(engine::Color{0.88f, 0.12f, 0.22f}, 0.6),
        v(0, 0, -12));
    box(booth, v(2.42, 0.42, 1.62), v(0, 3.65, -0.55), gold);
    cyl(booth, 0.68, 0.68, 0.22, v(0, 3.96, 0.2), gold, v(90, 0, 0));

    // The crank sits on the side the camera sees.
    const double cx = g.side * g.dir_x > 0 ? 1.12 : -1.12;
    // The sign mirrors the axle and the handle, so that they point away from the booth on either
    // side. With cx at -1.12 the handle sits at -0.46 from the crank's pivot.
    const double s = sign_of(cx);
    b.crank = pivot(booth, "Crank", v(cx, 1.95, -0.35));
    cyl(*b.crank, 0.07, 0.07, 0.48, v(s * 0.24, 0, 0), gold, v(0, 0, 90));
    box(*b.crank, v(0.11, 0.6, 0.11), v(s * 0.46, 0.24, 0), gold);
    sphere(*b.crank, 0.15, v(s * 0.46, 0.54, 0), glow(engine::Color{0.95f, 0.15f, 0.2f}, 1.2));

    // The arm is a rod of length 1 centred at z 0.5, so it begins exactly at the pivot and its
    // near end stays put while the depth grows. The ball at 1.08 is stretched by the same scale.
    const auto make_glove = [&](const char* name, double x) {
        engine::Node3D* p = pivot(booth, name, v(x, 1.32, 0.2));
        cyl(*p, 0.09, 0.09, 1.0, v(0, 0, 0.5), gold, v(90, 0, 0));
        sphere(*p, 0.38, v(0, 0, 1.08), glow(engine::Color{0.98f, 0.14f, 0.16f}, 1.3), v(1.15, 0.95, 1.25));
        set_depth(p, 0.05f);
        return p;
    };
    b.glove_left = make_glove("GloveLeft", -0.42);
    b.glove_right = make_glove("GloveRight", 0.42);
    return b;
}

// A glove waits, springs out to its reach, kicks the camera at full stretch and folds back. Made at the
// show's start, so that the kick lands on the move's contact to the frame.
void punch(engine::Node3D* glove, double at, double reach, const engine::Weak<StageCam>& cam,
           double strength) {
    // The steps run one after another, so the kick falls at the start time plus 0.11 s. For the
    // left glove that is 1.03 + 0.11 = 1.14 s, and the glove is folded again 0.18 s later, at 1.32
    // s.
    engine::TweenHandle tw = glove->create_tween();
    tw->interval(at);
    tw->to([glove](float z) { set_depth(glove, z); }, 0.05f, static_cast<float>(reach), 0.11)
        .ease(Trans::BACK, Ease::OUT);
    tw->callback([cam, strength] { kick(cam, strength); });
    tw->to([glove](float z) { set_depth(glove, z); }, static_cast<float>(reach), 0.1f, 0.18);
}

// The show runs as a coroutine lambda: clang 14 cannot assemble the fuzzing build's coverage tables for a
// free coroutine function.
engine::Task booth_show(engine::Node3D& root, Stage stage) {
    // The lambda captures nothing and takes its inputs as parameters. The lambda object is gone
    // once this statement ends, so a capture would dangle after the first wait, while parameters
    // live in the coroutine's frame. The stage is copied there, but root stays a reference and
    // must outlive the show, which frees it itself at the end.
    return [](engine::Node3D& root, Stage stage) -> engine::Task {
        const ShowGeometry g = stage.g;
        const engine::Weak<StageCam> cam = stage.cam;
        ShowClock beats;

        // 0 s: the booth drops out of the sky beside the vesper.
        pan(cam, g.a_pos + v(g.dir_x * 2.2, 2.9, 6.8 * g.side), g.a_pos + v(g.dir_x * 0.4, 2.0, 0), 8.0);
        spot(root, g.a_pos + v(g.dir_x * 1.5, 6.2, 3.5 * g.side), g.a_pos + v(0, 2.0, 0),
             engine::Color{1.0f, 0.88f, 0.58f}, 12.0, 42.0);
        const Booth b = build_booth(root, g);
        {
            engine::Node3D* booth = b.booth;
            engine::TweenHandle drop = booth->create_tween();
            drop->to([booth](float y) { booth->set_position(Vector3(0.0f, y, 0.0f)); }, 7.5f, 0.0f, 0.28)
                .ease(Trans::BOUNCE, Ease::OUT);
            // The callback follows the 0.28 s drop in the same tween, so the small shake comes
            // when the bounce has settled and not at its first touch.
            drop->callback([cam] { kick(cam, 0.45); });
        }
        const double reach = glove_reach(g.dist);
        // Both punches are queued here, before the first wait, so their delays count from the
        // start of the show. The right glove goes 8 percent further and kicks at 1.36 + 0.11 =
        // 1.47 s.
        punch(b.glove_left, 1.03, reach, cam, 0.4);
        punch(b.glove_right, 1.36, reach * 1.08, cam, 0.5);

        co_await beats.until(0.68);
        pan(cam, g.mid + v(0, 3.3, 8.6 * g.side), g.mid + v(0, 1.9, 0), 6.8);
        {
            engine::Node3D* hinge = b.hinge;
            // The start angle is read back from the node, so the turn continues from whatever yaw
            // build_booth() chose. It takes 0.28 s from 0.68 s and is over at 0.96 s, ahead of the
            // first punch.
            const float from = hinge->rotation_degrees().y;
            hinge->create_tween()->to(
                [hinge](float yaw) { hinge->set_rotation_degrees(Vector3(0.0f, yaw, 0.0f)); }, from,
                static_cast<float>(g.yaw), 0.28);
            engine::Node3D* crank = b.crank;
            // 1600 degrees is about four and a half turns. The angle comes from the tween's own
            // fixed range and is never read back from the node, so counting past 360 does no harm.
            crank->create_tween()->to([crank](float p) { crank->set_rotation_degrees(Vector3(p, 0.0f, 0.0f)); },
                                      0.0f, 1600.0f, 1.02);
        }
        engine::Node3D* booth = b.booth;
        engine::TweenHandle wobble = booth->create_tween();
        {
            // Each leg begins from the roll the booth has at that moment: the first rocks from 0
            // to 5.5, the next from 5.5 to -5.5. Fixed start values would make the booth jump at
            // the beginning.
            const auto roll = [booth](float r) { booth->set_rotation_degrees(Vector3(0.0f, 0.0f, r)); };
            const auto current = [booth] { return booth->rotation_degrees().z; };
            wobble->to(current, roll, 5.5f, 0.08);
            wobble->to(current, roll, -5.5f, 0.08);
            // Six loops of 0.16 s last 0.96 s, which from 0.68 s would run to 1.64 s. That is past
            // the topple at 1.62 s, so the tween has to be killed there.
            wobble->set_loops(6);
        }

        // 1.62 s: the booth topples forward onto the target.
        co_await beats.until(1.62);
        wobble.kill();
        // The wobble can be stopped at any roll, so the booth is set upright by hand. This must
        // follow the kill, or a last step could tilt it again.
        booth->set_rotation_degrees(Vector3(0.0f));
        {
            engine::Node3D* hinge = b.hinge;
            // The yaw is passed along with the pitch because the setter replaces all three angles.
            // With a zero there the booth would swing off the line to the foe as it fell. The fall
            // takes 0.26 s, from 1.62 s to the hit at 1.88 s.
            const auto yaw = static_cast<float>(g.yaw);
            hinge->create_tween()
                ->to([hinge, yaw](float p) { hinge->set_rotation_degrees(Vector3(p, yaw, 0.0f)); }, 0.0f, 88.0f,
                     0.26)
                .ease(Trans::QUAD, Ease::IN);
        }

        // 1.88 s, the main hit.
        co_await beats.until(BOOTH_IMPACT);
        kick(cam, 1.6);
        // The booth gives way to the debris in the same frame. It is hidden and not freed, so its
        // nodes stay under root until the show ends.
        b.hinge->hide();
        {
            // The burst sits at the foe when it is near, but no more than 2.6 ahead of the vesper:
            // a distance of 2 gives 2, a distance of 5 gives 2.6. This keeps it where the fallen
            // booth can reach.
            const engine::Vector3 hit =
                g.a_pos + g.fwd * static_cast<float>(std::min(g.dist, 2.6)) + v(0, 0.9, 0);
            const engine::Color colours[4] = {
                {0.88f, 0.12f, 0.18f}, {0.96f, 0.8f, 0.22f}, {0.35f, 0.2f, 0.12f}, {0.45f, 0.92f, 0.85f}};
            for (int i = 0; i < 18; ++i) {
                const Vector3 size = uniform(v(0.2, 0.07, 0.16), v(0.58, 0.16, 0.38));
                engine::MeshInstance3D* piece =
                    plain_part(root, engine::make_box(size), hit + uniform(v(-0.6, 0, -0.6), v(0.6, 0.6, 0.6)),
                               glow(colours[i % 4], 1.6));
                piece->set_name("Debris");
                Flight f;
                f.velocity = uniform(v(-2.8, 1.8, -2.8), v(2.8, 4.5, 2.8));
                // A flight of 0.65 s from the hit ends at 2.53 s, just before root is freed at
                // 2.57 s. A longer one would be cut off in mid-air.
                f.seconds = 0.65;
                f.angles = v(540, 380, 720);
                f.shrink_to = 0.05;
                f.shrink_delay = 0.2;
                f.shrink_seconds = 0.65;
                fly(*piece, f);
            }
        }

        co_await beats.until(2.27);
        // The camera is let go 0.3 s before root is freed, which leaves the debris on stage while
        // the view returns.
        release(cam);
        co_await beats.until(2.57);
        root.queue_free();
    }(root, stage);
}

// ---- cuckoo clock ----

struct Clock {
    engine::Node3D* clock = nullptr;
    engine::Node3D* pendulum = nullptr;
    engine::Node3D* minute = nullptr;
    engine::Node3D* hour = nullptr;
    engine::Node3D* bells[2] = {nullptr, nullptr};
    // Kept so that clock_show() can give half of the flying gears the same material as the clock's
    // fittings.
    std::shared_ptr<engine::StandardMaterial> brass;
};

Clock build_clock(engine::Node& root, const ShowGeometry& g) {
    const auto mahogany = toon(engine::Color{0.32f, 0.14f, 0.09f}, 0.12, 0.48);
    const auto trim = toon(engine::Color{0.18f, 0.08f, 0.05f}, 0.15, 0.55);
    const auto brass = toon(engine::Color{0.95f, 0.76f, 0.24f}, 0.88, 0.18);
    const auto dial = glow(engine::Color{1.0f, 0.96f, 0.82f}, 2.1);

    Clock c;
    c.brass = brass;
    // The clock starts 4.8 below its standing point. Its bells top out at about 4.9, so almost the
    // whole clock is under that point before it rises.
    const Vector3 at = clock_point(g) + v(0, -4.8, 0);
    c.clock = pivot(root, "Clock", at, v(0, g.yaw + g.side * g.dir_x * 40.0, 0));
    engine::Node3D& clock = *c.clock;
    box(clock, v(1.62, 0.45, 1.15), v(0, 0.22, 0), trim);
    box(clock, v(1.28, 2.55, 0.92), v(0, 1.65, 0), mahogany);
    box(clock, v(1.56, 1.38, 1.06), v(0, 3.55, 0), trim);
    box(clock, v(1.3, 0.16, 1.18), v(-0.46, 4.44, 0), brass, v(0, 0, 34));
    box(clock, v(1.3, 0.16, 1.18), v(0.46, 4.44, 0), brass, v(0, 0, -34));
    cyl(clock, 0.56, 0.56, 0.1, v(0, 3.52, 0.53), dial, v(90, 0, 0));
    c.bells[0] = sphere(clock, 0.3, v(-0.56, 4.68, 0.15), brass, v(1, 0.78, 1));
    c.bells[1] = sphere(clock, 0.3, v(0.56, 4.68, 0.15), brass, v(1, 0.78, 1));

    // The pivot is at the top of the rod, and the rod and disc hang below it, so a plain roll
    // makes the pendulum swing. Its z of 0.49 clears the case, whose front face is at 0.46.
    c.pendulum = pivot(clock, "Pendulum", v(0, 2.55, 0.49));
    cyl(*c.pendulum, 0.035, 0.035, 1.25, v(0, -0.62, 0), brass);
    cyl(*c.pendulum, 0.28, 0.28, 0.08, v(0, -1.25, 0), glow(engine::Color{1.0f, 0.84f, 0.25f}, 2.5),
        v(90, 0, 0));
    // The dial's front face is at 0.53 + 0.05 = 0.58, and a hand 0.03 thick at 0.6 begins at
    // 0.585, just clear of it. The hour hand is 0.01 further out.
    c.minute = pivot(clock, "MinuteHand", v(0, 3.52, 0.6), v(0, 0, 140));
    box(*c.minute, v(0.06, 0.46, 0.03), v(0, 0.2, 0), trim);
    c.hour = pivot(clock, "HourHand", v(0, 3.52, 0.61), v(0, 0, 35));
    box(*c.hour, v(0.08, 0.3, 0.03), v(0, 0.12, 0), trim);
    return c;
}

// The zig-zag spring with the cuckoo at its end, folded flat against the clock.
engine::Node3D* build_spring(engine::Node3D& clock) {
    engine::Node3D* arm = pivot(clock, "SpringArm", v(0, 2.35, 0.45));
    const auto plate = glow(engine::Color{0.98f, 0.16f, 0.2f}, 1.6);
    // Plates alternate in height and tilt to draw the zig-zag. They are 0.65 apart but 0.74 long,
    // so the ends overlap. The first is at z 0.35 and the last at 4.9, with the cuckoo next at
    // 5.6.
    for (int i = 0; i < 8; ++i) {
        const bool even = i % 2 == 0;
        box(*arm, v(0.58, 0.12, 0.74), v(0, even ? 0.2 : -0.2, 0.35 + 0.65 * i), plate,
            v(even ? 28 : -28, 0, 0));
    }
    engine::Node3D* cuckoo = pivot(*arm, "Cuckoo", v(0, 0, 5.6));
    sphere(*cuckoo, 0.62, v(0, 0, 0), glow(engine::Color{0.32f, 0.82f, 0.98f}, 2.0));
    cyl(*cuckoo, 0.02, 0.4, 1.0, v(0, 0, 0.7), glow(engine::Color{1.0f, 0.78f, 0.14f}, 2.6), v(90, 0, 0));
    set_depth(arm, 0.05f);
    return arm;
}

// A pivot swings its roll between two angles, n times.
engine::TweenHandle swing(engine::Node3D* node, float angle, double seconds, int loops) {
    // Pitch and yaw are written as zero, so this suits only a pivot that has neither. The roll is
    // read back for each leg, which works here because the angles stay far from a half turn.
    const auto roll = [node](float r) { node->set_rotation_degrees(Vector3(0.0f, 0.0f, r)); };
    const auto current = [node] { return node->rotation_degrees().z; };
    engine::TweenHandle tw = node->create_tween();
    tw->to(current, roll, angle, seconds);
    tw->to(current, roll, -angle, seconds);
    tw->set_loops(loops);
    return tw;
}

// The show runs as a coroutine lambda: clang 14 cannot assemble the fuzzing build's coverage tables for a
// free coroutine function.
engine::Task clock_show(engine::Node3D& root, Stage stage) {
    return [](engine::Node3D& root, Stage stage) -> engine::Task {
        const ShowGeometry g = stage.g;
        const engine::Weak<StageCam> cam = stage.cam;
        ShowClock beats;

        // 0 s: the clock rises out of the floor behind the napping vesper.
        spot(root, g.a_pos + v(0, 7.8, 3.8 * g.side), g.a_pos + v(0, 2.4, 0), engine::Color{0.45f, 0.58f, 1.0f},
             15.0, 45.0);
        const Clock c = build_clock(root, g);
        pan(cam, g.a_pos + v(g.dir_x * 1.6, 3.5, 9.2 * g.side), g.a_pos + v(-g.dir_x * 0.4, 2.45, -0.3 * g.side),
            7.8);
        engine::Node3D* clock = c.clock;
        {
            const Vector3 risen = clock_point(g);
            // The rise starts from the clock's own sunken position, so the depth is set in one
            // place, build_clock().
            clock->create_tween()
                ->to([clock](Vector3 p) { clock->set_position(p); }, clock->position(), risen, 0.4)
                .ease(Trans::BACK, Ease::OUT);
        }
        // Six loops of 0.44 s last 2.64 s, which keeps the pendulum moving until the clock sinks
        // at 2.65 s.
        swing(c.pendulum, 26.0f, 0.22, 6);
        {
            engine::Node3D* minute = c.minute;
            // The end angles of 720 and 360 are whole turns, so both hands finish pointing
            // straight up, at midnight. They arrive at 1.05 s, shortly before the bells ring at
            // 1.08 s.
            minute->create_tween()->to(
                [minute](float r) { minute->set_rotation_degrees(Vector3(0.0f, 0.0f, r)); }, 140.0f, 720.0f,
                1.05);
            engine::Node3D* hour = c.hour;
            hour->create_tween()->to([hour](float r) { hour->set_rotation_degrees(Vector3(0.0f, 0.0f, r)); },
                                     35.0f, 360.0f, 1.05);
        }
        const auto bubble_glow = glow(engine::Color{0.68f, 0.9f, 1.0f}, 2.6, 0.88);
        for (int i = 0; i < 3; ++i) {
            engine::MeshInstance3D* bubble =
                sphere(root, 0.12 + 0.05 * i, g.a_pos + v(0.22 * i, 2.3 + 0.28 * i, 0.3 * g.side), bubble_glow);
            bubble->set_name("Bubble");
            const Vector3 from = bubble->position();
            engine::TweenHandle tw = bubble->create_tween();
            tw->to([bubble](Vector3 p) { bubble->set_position(p); }, from, from + v(0, 1.15, 0), 0.85)
                .delay(0.18 * i);
            // The shrink runs beside the climb and needs the same delay as it, or the two would
            // drift apart. The callback waits for both, so a bubble is freed when it is nearly
            // invisible. The third one ends at 0.36 + 0.85 = 1.21 s.
            tw->parallel()
                .to([bubble](Vector3 s) { bubble->set_scale(s); }, Vector3(1.0f), Vector3(0.02f), 0.85)
                .delay(0.18 * i);
            tw->callback([bubble] { bubble->queue_free(); });
        }

        // 1.08 s: midnight.
        co_await beats.until(1.08);
        kick(cam, 0.75);
        for (engine::Node3D* bell : c.bells) {
            engine::TweenHandle tw = bell->create_tween();
            // The pulse starts and ends at the flattened scale the bells were built with.
            // Returning to a plain 1 would leave them round.
            tw->to([bell](Vector3 s) { bell->set_scale(s); }, v(1, 0.78, 1), v(1.4, 1.05, 1.4), 0.06);
            tw->to([bell](Vector3 s) { bell->set_scale(s); }, v(1.4, 1.05, 1.4), v(1, 0.78, 1), 0.06);
            tw->set_loops(5);
        }
        {
            const auto chime = glow(engine::Color{1.0f, 0.86f, 0.28f}, 3.4, 0.88);
            for (int i = 0; i < 3; ++i) {
                engine::MeshInstance3D* ring =
                    plain_part(root, engine::make_torus(0.55f, 0.72f), clock->position() + v(0, 4.5, 0), chime);
                ring->set_name("ChimeRing");
                engine::TweenHandle tw = ring->create_tween();
                tw->to([ring](Vector3 s) { ring->set_scale(s); }, Vector3(1.0f), Vector3(4.0f), 0.42)
                    .delay(0.1 * i);
                tw->callback([ring] { ring->queue_free(); });
            }
        }

        // 1.48 s: the clock turns to the foe and squashes down.
        co_await beats.until(1.48);
        pan(cam, g.mid + v(0, 3.4, std::max(9.8, g.dist * 1.45) * g.side), g.mid + v(0, 2.0, 0), 8.5);
        {
            const float from_yaw = clock->rotation_degrees().y;
            const auto yaw = static_cast<float>(g.yaw);
            // Turn, move and squash are three tweens on different properties, so they run side by
            // side. The longest ends at 1.78 s, just before the scale is set directly at 1.80 s; a
            // longer squash would overwrite that snap.
            clock->create_tween()->to([clock](float y) { clock->set_rotation_degrees(Vector3(0.0f, y, 0.0f)); },
                                      from_yaw, yaw, 0.25);
            clock->create_tween()->to([clock](Vector3 p) { clock->set_position(p); }, clock->position(),
                                      g.a_pos - g.fwd * 1.15f, 0.25);
            clock->create_tween()->to([clock](Vector3 s) { clock->set_scale(s); }, clock->scale(),
                                      v(1.35, 0.8, 1.35), 0.3);
        }

        // 1.80 s: the snap and the spring.
        co_await beats.until(1.80);
        clock->set_scale(v(0.88, 1.18, 0.88));
        // The arm is a child of the clock, so it takes on the clock's turn and its 0.88 depth. It
        // is built only now, which keeps the cuckoo out of sight until the snap.
        engine::Node3D* arm = build_spring(*clock);
        const auto sprung = static_cast<float>(spring_depth(g.dist));
        engine::TweenHandle spring = arm->create_tween();
        spring->to([arm](float z) { set_depth(arm, z); }, 0.05f, sprung, 0.15).ease(Trans::EXPO, Ease::OUT);

        // 1.95 s, the main hit.
        co_await beats.until(CLOCK_IMPACT);
        // The spring is fully out at the hit, whichever frame its stretch ended in.
        spring.kill();
        set_depth(arm, sprung);
        kick(cam, 1.8);
        for (int i = 0; i < 14; ++i) {
            const auto material = i % 2 == 0 ? c.brass : glow(engine::Color{1.0f, 0.9f, 0.4f}, 2.8);
            engine::MeshInstance3D* gear =
                plain_part(root, engine::make_torus(0.13f, 0.26f), g.t_pos + v(0, 1.6, 0), material);
            gear->set_name("Gear");
            Flight f;
            f.velocity = uniform(v(-3.0, 1.8, -3.0), v(3.0, 4.5, 3.0));
            f.seconds = 0.6;
            f.angles = v(720, 540, 360);
            f.shrink_to = 0.05;
            f.shrink_delay = 0.2;
            f.shrink_seconds = 0.6;
            fly(*gear, f);
        }
        // The recoil starts from the exact depth set above. The arm's earlier tween is already
        // dead, so only one tween writes the scale.
        arm->create_tween()
            ->to([arm](float z) { set_depth(arm, z); }, sprung, 0.04f, 0.38)
            .ease(Trans::ELASTIC, Ease::OUT);

        // 2.65 s: the camera goes back and the clock sinks.
        co_await beats.until(2.65);
        release(cam);
        {
            // Only the height changes: x and z are taken from where the clock stands. The sinking
            // ends at 2.93 s, before root is freed at 2.97 s.
            const Vector3 from = clock->position();
            clock->create_tween()->to([clock](Vector3 p) { clock->set_position(p); }, from,
                                      v(from.x, -5.0, from.z), 0.28);
        }
        co_await beats.until(2.97);
        root.queue_free();
    }(root, stage);
}

}  // namespace

double glove_reach(double dist) {
    // Stops 0.5 short of the full distance but never drops under 1.3, so a close foe still gets a
    // visible punch. A distance of 3 gives 2.5 and a distance of 1.5 gives 1.3.
    return std::max(1.3, dist - 0.5);
}

double spring_depth(double dist) {
    // Turns a distance into the arm's z scale. A distance of 5 gives 5.95 / 5.8, about 1.03, which
    // puts the cuckoo 5.6 * 1.03, about 5.7, from the arm's pivot in the clock's own units. Moving
    // the cuckoo in build_spring() changes what this must return.
    return (dist + 0.95) / 5.8;
}

Vector3 clock_point(const ShowGeometry& g) {
    // Behind the vesper and shifted away from the side the cameras are placed on. With fwd along x
    // and side 1, the clock stands 1.15 back and 0.65 away in z.
    return g.a_pos - g.fwd * 1.15f - Vector3(0.0f, 0.0f, static_cast<float>(0.65 * g.side));
}

void play_punch_and_judy(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    std::optional<Stage> stage = open_stage(actor, target, root, BOOTH_FLOOR);
    // With no stage nothing starts. Otherwise root belongs to the show from here on, which frees
    // it as its last step, so the caller must not reuse it afterwards.
    if (!stage) return;
    booth_show(root, *stage);
}

void play_cuckoo_catastrophe(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root) {
    std::optional<Stage> stage = open_stage(actor, target, root, CLOCK_FLOOR);
    if (!stage) return;
    clock_show(root, *stage);
}

}  // namespace VesperStageShows
}  // namespace vostrel
