/*
 * Stages a creature's training drill in the 3D scene. run() picks a routine from the rig's
 * variation and the stat, awaits it, plays a glad or dejected reaction, then restores the pose and
 * emits done. The staging moves start tweens and return a length in seconds without blocking, so
 * the coroutine that calls them does the waiting. Effects hang on the nearest 3D ancestor, free
 * themselves when finished, and are also tracked weakly so that restore() can clear leftovers.
 * run() has to come first, because it fills the actor, rig and base pose that the other methods
 * read.
 */
#include "game/ranch_menus/training_director.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

namespace {

struct DispatchRow {
    const char* id;
    DrillPlan plan;
};

using R = DrillRoutine;

// Maps a variation id to its routine, several ids sharing one. The flags after the routine are
// positional: whirlwind, shuttle, breakthrough, so "speed_windmill_gauntlet" is the hurdle drill
// with shuttle set. Keep the array size equal to the number of rows: a spare slot would hold a
// null id, and drill_plan compares a std::string with it.
const std::array<DispatchRow, 22> DISPATCH{{
    {"power_boulder_nudge", {R::POWER_BOULDER_NUDGE}},
    {"power_keg_roll", {R::POWER_KEG_ROLL}},
    {"power_hay_sled", {R::POWER_HAY_SLED}},
    {"power_anvil_heave", {R::POWER_ANVIL_HEAVE}},
    {"life_barbell_press", {R::LIFE_BARBELL}},
    {"life_max_snatch", {R::LIFE_BARBELL}},
    {"life_keg_balance", {R::LIFE_KEG_BALANCE}},
    {"life_anvil_squat", {R::LIFE_ANVIL_SQUAT}},
    {"skill_scarecrow_spar", {R::SKILL_SCARECROW, false}},
    {"skill_scarecrow_whirlwind", {R::SKILL_SCARECROW, true}},
    {"skill_bullseye_snipe", {R::SKILL_BULLSEYE_SNIPE}},
    {"skill_twin_targets", {R::SKILL_TWIN_TARGETS}},
    {"speed_pennant_slalom", {R::SLALOM}},
    {"speed_double_slalom", {R::SLALOM}},
    {"speed_hurdle_hop", {R::SPEED_HURDLE_HOP, false, false}},
    {"speed_windmill_gauntlet", {R::SPEED_HURDLE_HOP, false, true}},
    {"defense_ram_brace", {R::DEFENSE_RAM_BRACE}},
    {"defense_heavy_ram", {R::DEFENSE_RAM_BRACE}},
    {"defense_barrel_guard", {R::DEFENSE_BARREL_GUARD}},
    {"defense_iron_shell", {R::DEFENSE_IRON_SHELL}},
    {"smart_pergola_stargaze", {R::SMART_STARGAZE, false, false, false}},
    {"smart_observatory_breakthrough", {R::SMART_STARGAZE, false, false, true}},
}};

}  // namespace

// An exact id match wins and takes its flags from the table, so hard has no say there. Otherwise
// the stat picks a stock routine, and hard turns on the extra flag for skill and smart alone. For
// example, an unlisted variation with stat "skill" and hard set gives the scarecrow drill with
// whirlwind. An unknown stat returns the plan as it was default-constructed.
DrillPlan drill_plan(const std::string& variation, const std::string& stat, bool hard) {
    for (const DispatchRow& row : DISPATCH)
        if (variation == row.id) return row.plan;
    // Without this the ranch's default variation, which no row names, would play no drill at all.
    DrillPlan plan;
    if (stat == "speed") {
        plan.routine = R::SLALOM;
    } else if (stat == "life") {
        plan.routine = R::LIFE_BARBELL;
    } else if (stat == "power") {
        plan.routine = R::POWER_BOULDER_NUDGE;
    } else if (stat == "skill") {
        plan.routine = R::SKILL_SCARECROW;
        plan.whirlwind = hard;
    } else if (stat == "defense") {
        plan.routine = R::DEFENSE_RAM_BRACE;
    } else if (stat == "smart") {
        plan.routine = R::SMART_STARGAZE;
        plan.breakthrough = hard;
    }
    return plan;
}

namespace drill_staging {

// Playback rate that makes a clip's steps fit the ground speed: 2.8 over a natural 1.4 plays at
// 2.0, while 4.2 would give 3.0 and is held to 2.2.
double rate_for(double speed, double natural) {
    // Written as a negated test so that NaN is replaced too, along with zero and negative values.
    if (!(natural > 0.0)) natural = 1.4;
    return std::clamp(speed / natural, 0.5, 2.2);
}

// A missing height counts as 2.6, and a known one is held between 1.8 and 4.2, so that effects
// placed by it stay near the creature's head for extreme sizes.
float monster_h(std::optional<float> height) { return height ? std::clamp(*height, 1.8f, 4.2f) : 2.6f; }

double pant_seconds(double secs) {
    const int breaths = std::max(2, static_cast<int>(std::floor(secs / 0.42)));
    return 0.28 + breaths * (0.2 + 0.21) + 0.32;
}

// At least one hop, so that walk_to can divide by the result.
int hop_count(double time) { return std::max(1, static_cast<int>(std::floor(time / 0.3))); }

}  // namespace drill_staging

}  // namespace vostrel

namespace vostrel {

using engine::Color;
using engine::Ease;
using engine::Trans;
using engine::Vector3;

namespace {

// Draws from the engine's shared generator, so adding, removing or reordering calls changes every
// later draw for the same seed.
float u(double a, double b) { return static_cast<float>(engine::rng().randf_range(a, b)); }

// Draws x, then y, then z. A constructor's arguments are evaluated in an order each compiler picks, so
// draws written inside one would give the desktop and the web build different looks for one seed.
Vector3 u3(Vector3 lo, Vector3 hi) {
    const float x = u(lo.x, hi.x);
    const float y = u(lo.y, hi.y);
    const float z = u(lo.z, hi.z);
    return Vector3(x, y, z);
}
// A draw on the level y: x, then z.
Vector3 u_level(double x0, double x1, float y, double z0, double z1) {
    const float x = u(x0, x1);
    const float z = u(z0, z1);
    return Vector3(x, y, z);
}

float axis_value(const engine::Node3D& n, TrainingDirector::Axis axis) {
    using A = TrainingDirector::Axis;
    switch (axis) {
        case A::PX: return n.position().x;
        case A::PY: return n.position().y;
        case A::PZ: return n.position().z;
        case A::RX: return n.rotation().x;
        case A::RY: return n.rotation().y;
        case A::RZ: return n.rotation().z;
    }
    return 0.0f;
}

// Reads the whole vector and writes it back with one component changed. Because the read happens
// at the moment of writing, tweens on different axes of one node can run side by side without
// undoing each other.
void set_axis_value(engine::Node3D& n, TrainingDirector::Axis axis, float v) {
    using A = TrainingDirector::Axis;
    Vector3 p = n.position();
    Vector3 r = n.rotation();
    switch (axis) {
        case A::PX: p.x = v; break;
        case A::PY: p.y = v; break;
        case A::PZ: p.z = v; break;
        case A::RX: r.x = v; break;
        case A::RY: r.y = v; break;
        case A::RZ: r.z = v; break;
    }
    if (axis == A::PX || axis == A::PY || axis == A::PZ) {
        n.set_position(p);
    } else {
        n.set_rotation(r);
    }
}

// An unlit, alpha-blended material of its own, so that a fade touches only its effect.
std::shared_ptr<engine::StandardMaterial> see_through(Color c) {
    auto m = std::make_shared<engine::StandardMaterial>();
    m->shading_mode = engine::ShadingMode::UNSHADED;
    m->transparency = engine::Transparency::ALPHA;
    m->albedo_color = c;
    return m;
}

// Drops the height, since facing and walking distance are measured on the ground plane.
Vector3 flat(Vector3 v) { return Vector3(v.x, 0.0f, v.z); }
float flat_len(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The marks' face: DejaVu Sans, which has the star and the note the default face lacks; the default face
// when it is not installed. Loaded once for each file it is found at.
std::shared_ptr<const engine::LabelRasterizer> mark_rasterizer() {
    constexpr const char* SYMBOLS = "assets/fonts/DejaVuSans.ttf";
    static std::string loaded;
    static std::shared_ptr<const engine::LabelRasterizer> raster;
    const std::string path = engine::asset_exists(SYMBOLS) ? engine::resolve_asset(SYMBOLS) : std::string();
    // The null test matters when the font is missing on the first call: path already equals loaded
    // then, so comparing the paths alone would leave raster unset.
    if (raster == nullptr || path != loaded) {
        std::shared_ptr<const engine::Font> font = path.empty() ? nullptr : engine::Font::load(path);
        raster = std::make_shared<const engine::FontLabelRasterizer>(std::move(font));
        loaded = path;
    }
    return raster;
}

}  // namespace

TrainingDirector::TrainingDirector() : engine::Node3D("TrainingDirector") {}

// actor_ is a raw pointer, so it is handed out only while the weak handle to its node still
// resolves. Go through this accessor after a wait, since the creature may be gone by then.
RanchActor* TrainingDirector::actor() const { return monster.get() != nullptr ? actor_ : nullptr; }

engine::AnimationPlayer* TrainingDirector::player() const {
    RanchActor* a = actor();
    return a != nullptr ? a->anim() : nullptr;
}

bool TrainingDirector::has_clip(const std::string& clip) const {
    engine::AnimationPlayer* ap = player();
    return ap != nullptr && ap->has_animation(clip);
}

// Falls back to the origin when the actor is gone, so callers need no null check of their own.
Vector3 TrainingDirector::actor_pos() const {
    engine::Node3D* n = actor_node();
    return n != nullptr ? n->position() : Vector3(0, 0, 0);
}

float TrainingDirector::monster_h() const {
    RanchActor* a = actor();
    return drill_staging::monster_h(a != nullptr ? a->height() : std::nullopt);
}

double TrainingDirector::rate_for(double speed) const { return drill_staging::rate_for(speed, RanchActor::NATURAL_SPEED); }

// ---- run ----

engine::Task TrainingDirector::run(RanchActor& m, const TrainingRig& r, std::string stat, bool is_hard,
                                   bool succeeded) {
    actor_ = &m;
    monster = m.node();
    rig = r;
    hard = is_hard;
    ok = succeeded;
    model = m.model();
    // The rest pose has to be taken before a routine moves the body: body_scale multiplies
    // base_scale, walk_to hops from base_y, and restore() returns to both.
    if (engine::Node3D* b = body()) {
        base_y = b->position().y;
        base_scale = b->scale();
    }
    m.drill("", 1.0);
    // A rig without a prop stages its drill around the origin.
    const Vector3 p = rig.prop.value_or(Vector3(0, 0, 0));
    const DrillPlan plan = drill_plan(rig.variation, stat, hard);
    using R = DrillRoutine;
    switch (plan.routine) {
        case R::NONE: break;
        case R::POWER_BOULDER_NUDGE: co_await engine::until(power_boulder_nudge(p)); break;
        case R::POWER_KEG_ROLL: co_await engine::until(power_keg_roll(p)); break;
        case R::POWER_HAY_SLED: co_await engine::until(power_hay_sled(p)); break;
        case R::POWER_ANVIL_HEAVE: co_await engine::until(power_anvil_heave(p)); break;
        case R::LIFE_BARBELL: co_await engine::until(life_barbell(p)); break;
        case R::LIFE_KEG_BALANCE: co_await engine::until(life_keg_balance(p)); break;
        case R::LIFE_ANVIL_SQUAT: co_await engine::until(life_anvil_squat(p)); break;
        case R::SKILL_SCARECROW: co_await engine::until(skill_scarecrow(p, plan.whirlwind)); break;
        case R::SKILL_BULLSEYE_SNIPE: co_await engine::until(skill_bullseye_snipe(p)); break;
        case R::SKILL_TWIN_TARGETS: co_await engine::until(skill_twin_targets(p)); break;
        case R::SLALOM: co_await engine::until(slalom(p)); break;
        case R::SPEED_HURDLE_HOP: co_await engine::until(speed_hurdle_hop(p, plan.shuttle)); break;
        case R::DEFENSE_RAM_BRACE: co_await engine::until(defense_ram_brace(p)); break;
        case R::DEFENSE_BARREL_GUARD: co_await engine::until(defense_barrel_guard(p)); break;
        case R::DEFENSE_IRON_SHELL: co_await engine::until(defense_iron_shell(p)); break;
        case R::SMART_STARGAZE: co_await engine::until(smart_stargaze(p, plan.breakthrough)); break;
    }
    // A tower rig skips the win or lose beat, but still gets the clean-up and the done signal.
    if (!rig.tower) co_await engine::until(reaction());
    // Restoring comes before the signal, so that listeners find the creature upright and leftover
    // effects already queued for removal.
    restore();
    done.emit();
}

// Success plays the "win" clip or, lacking it, two hops; failure shows a slump. It runs after the
// drill and leaves the slump in place, because restore() straightens the creature afterwards.
engine::Task TrainingDirector::reaction() {
    engine::Node3D* n = actor_node();
    if (ok) {
        if (play("win", 0.25)) {
            // A fixed wait, whatever the length of the clip.
            co_await engine::wait(1.5);
            co_return;
        }
        if (n == nullptr) co_return;
        // The hops are absolute heights measured from here and end on y0. That matters because
        // restore() resets the body's height but not the actor node's. The four keys add up to
        // 0.84 seconds.
        const float y0 = n->position().y;
        {
            const double beat = keys(n, Axis::PY,
                                   {{y0 + 0.45f, 0.22, Trans::QUAD, Ease::OUT},
                                    {y0, 0.2, Trans::QUAD, Ease::IN},
                                    {y0 + 0.45f, 0.22, Trans::QUAD, Ease::OUT},
                                    {y0, 0.2, Trans::QUAD, Ease::IN}});
            co_await engine::wait(beat);
        }
        co_return;
    }
    // The tilt and the squash run together during the first wait; the second holds the slumped
    // pose for as long again. With no actor or body the tweens are skipped, yet the beat still
    // lasts 1.1 seconds.
    move(n, Axis::RZ, -0.16f, 0.55, Trans::SINE);
    body_scale(Vector3(1.0f, 0.94f, 1.0f), 0.55, Trans::SINE);
    co_await engine::wait(0.55);
    co_await engine::wait(0.55);
}

// Undoes what the moves may leave behind: tilt on the actor node, scale and height on the body.
// Yaw is kept, so the creature goes on facing where the drill left it.
void TrainingDirector::restore() {
    if (engine::Node3D* n = actor_node()) {
        const Vector3 r = n->rotation();
        n->set_rotation(Vector3(0.0f, r.y, 0.0f));
    }
    if (engine::Node3D* b = body()) {
        b->set_scale(base_scale);
        Vector3 p = b->position();
        p.y = base_y;
        b->set_position(p);
    }
    // Effects that have already freed themselves resolve to null here and are passed over.
    for (const engine::Weak<engine::Node3D>& w : fx)
        if (engine::Node3D* node = w.get()) node->queue_free();
    fx.clear();
}

// ---- staging moves ----

void TrainingDirector::face(Vector3 dir) {
    engine::Node3D* n = actor_node();
    if (n == nullptr || flat_len(dir) <= 0.001f) return;
    const Vector3 r = n->rotation();
    n->set_rotation(Vector3(r.x, -std::atan2(dir.z, dir.x), r.z));
}

// Returns false when there is no player or no such clip, which lets a caller such as reaction()
// switch to tweened motion.
bool TrainingDirector::play(const std::string& clip, double blend, double rate) {
    engine::AnimationPlayer* ap = player();
    if (ap == nullptr || !ap->has_animation(clip)) return false;
    ap->play(clip, blend, rate);
    return true;
}

void TrainingDirector::idle_clip() { play("idle", 0.3); }

// Chains the keys one after another on a single axis and returns their summed time, or 0 for a
// null node or an empty list. It returns at once, so wait for the result if the next step depends
// on the motion being over.
double TrainingDirector::keys(engine::Node3D* node, Axis axis, std::vector<Key> steps, bool relative) {
    if (node == nullptr || steps.empty()) return 0.0;
    // The lambdas below hold the raw node pointer, so the tween is bound to that node.
    engine::TweenHandle tw = create_tween().bind(node);
    double total = 0.0;
    for (const Key& k : steps) {
        auto get = [node, axis] { return axis_value(*node, axis); };
        auto set = [node, axis](float v) { set_axis_value(*node, axis, v); };
        // A relative key is an offset from where the key before it left the node.
        auto& step = tw->to(get, set, k.value, k.secs).ease(k.trans, k.ease);
        if (relative) step.as_relative();
        total += k.secs;
    }
    return total;
}

double TrainingDirector::move(engine::Node3D* node, Axis axis, float to, double secs, Trans trans, Ease ease,
                              bool relative) {
    return keys(node, axis, {{to, secs, trans, ease}}, relative);
}

// Tweens the whole position at once. Don't overlap it with keys() on a position axis of the same
// node: this setter writes x, y and z together and would overwrite the other motion.
double TrainingDirector::place(engine::Node3D* node, Vector3 to, double secs, Trans trans, Ease ease) {
    if (node == nullptr) return 0.0;
    create_tween().bind(node)->to([node] { return node->position(); }, [node](Vector3 v) { node->set_position(v); },
                                  to, secs)
        .ease(trans, ease);
    return secs;
}

double TrainingDirector::body_scale(Vector3 factor, double secs, Trans trans, Ease ease) {
    engine::Node3D* b = body();
    if (b == nullptr) return 0.0;
    // Scales from the rest size, not the current one, so repeated calls don't compound: two
    // crouches in a row end at the same squash as one.
    const Vector3 to = base_scale * factor;
    create_tween().bind(b)->to([b] { return b->scale(); }, [b](Vector3 s) { b->set_scale(s); }, to, secs).ease(trans, ease);
    return secs;
}

// Slides the actor over the ground to target, keeping its present height, and returns the travel
// time. The clip isn't stopped on arrival, so the caller has to change it, for instance with
// idle_clip().
double TrainingDirector::walk_to(Vector3 target, double speed, bool run) {
    engine::Node3D* n = actor_node();
    if (n == nullptr) return 0.0;
    const Vector3 from = n->position();
    const Vector3 d = flat(target - from);
    // The floor on speed avoids division by zero, and the one on time keeps a walk to the current
    // spot from being a zero-length tween.
    const double time = std::max(static_cast<double>(flat_len(d)) / std::max(speed, 1e-6), 0.05);
    face(d);
    const double rate = rate_for(speed);
    if (run && has_clip("run")) {
        // Slowed to 60 percent of the walking rate. As rate_for clamps to 0.5 to 2.2, a run plays
        // between 0.3 and 1.32.
        play("run", 0.2, rate * 0.6);
    } else {
        play("walk", 0.2, rate);
    }
    const Vector3 to(target.x, from.y, target.z);
    create_tween().bind(n)->to([n] { return n->position(); }, [n](Vector3 p) { n->set_position(p); }, to, time)
        .ease(Trans::SINE, Ease::IN_OUT);
    // Without a walk clip the body bobs instead of sliding stiffly. The hops split the travel time
    // evenly, so both motions cover the same span: 1.6 seconds gives 5 hops, each 0.16 up and 0.16
    // down. They are keyed on the body because the tween above sets the actor node's full
    // position.
    if (body() != nullptr && !has_clip("walk")) {
        const int hops = drill_staging::hop_count(time);
        const double half = time / hops / 2.0;
        std::vector<Key> ks;
        for (int i = 0; i < hops; ++i) {
            ks.push_back({base_y + 0.08f, half});
            ks.push_back({base_y, half});
        }
        keys(body(), Axis::PY, ks);
    }
    return time;
}

// Squashes by k and widens by half of it: k = 0.2 scales the rest size by 1.1, 0.8, 1.1. Undo it
// with stand().
double TrainingDirector::crouch(float k, double secs) {
    return body_scale(Vector3(1.0f + k / 2.0f, 1.0f - k, 1.0f + k / 2.0f), secs, Trans::QUAD, Ease::OUT);
}

// A factor of one means the rest size; the BACK ease overshoots slightly before settling, which
// gives a springy rise.
double TrainingDirector::stand(double secs) { return body_scale(Vector3(1, 1, 1), secs, Trans::BACK, Ease::OUT); }

double TrainingDirector::lean(float z, double secs) {
    if (move(actor_node(), Axis::RZ, z, secs, Trans::QUAD, Ease::OUT) <= 0.0) return 0.0;
    return secs;
}

// Shakes the body around its starting spot for secs. It returns secs even without a body, unlike
// body_scale, so the caller's timing holds.
double TrainingDirector::strain(double secs, float amp) {
    engine::Node3D* b = body();
    if (b == nullptr) return secs;
    const Vector3 start = b->position();
    engine::TweenHandle tw = create_tween().bind(b);
    // The tween's value is unused; it serves as a clock that redraws the offset at each step.
    // Offsets are added to the saved start, so the shake can't wander off.
    tw->method([b, start, amp](float) { b->set_position(start + u_level(-amp, amp, 0.0f, -amp, amp)); }, 0.0f,
               1.0f, secs);
    // Puts the body back exactly, since the last random offset is rarely zero.
    tw->callback([b, start] { b->set_position(start); });
    return secs;
}

// Tips over, breathes by swelling and settling, then straightens up. With a body it returns the
// true length, which matches drill_staging::pant_seconds; without one it returns secs unchanged.
double TrainingDirector::pant(double secs) {
    if (body() == nullptr) return secs;
    const int breaths = std::max(2, static_cast<int>(std::floor(secs / 0.42)));
    keys(actor_node(), Axis::RZ, {{-0.12f, 0.28, Trans::SINE}});
    engine::Node3D* n = actor_node();
    engine::Node3D* b = body();
    engine::TweenHandle tw = create_tween().bind(b);
    // Holds the first breath until the 0.28 second tilt is done.
    tw->interval(0.28);
    const Vector3 big = base_scale * Vector3(1.03f, 0.96f, 1.03f);
    for (int i = 0; i < breaths; ++i) {
        tw->to([b] { return b->scale(); }, [b](Vector3 s) { b->set_scale(s); }, big, 0.2).ease(Trans::SINE, Ease::IN_OUT);
        tw->to([b] { return b->scale(); }, [b](Vector3 s) { b->set_scale(s); }, base_scale, 0.21)
            .ease(Trans::SINE, Ease::IN_OUT);
    }
    // Start of the straightening, just after the last breath: 0.28 + 3 * 0.41 = 1.51 seconds for
    // three breaths. 0.41 is the 0.2 in plus the 0.21 out used in the loop.
    const double lean_back_at = 0.28 + breaths * 0.41;
    if (n != nullptr) {
        create_tween().bind(n)->to([n] { return axis_value(*n, Axis::RZ); }, [n](float v) { set_axis_value(*n, Axis::RZ, v); },
                                   0.0f, 0.32)
            .ease(Trans::SINE, Ease::IN_OUT)
            .delay(lean_back_at);
    }
    return lean_back_at + 0.32;
}

// Kicks the camera's offsets to a random point, then to one at up to half the strength, then eases
// them to zero. The three shares 0.22, 0.26 and 0.52 add up to 1, so the shake lasts secs.
// Horizontal and vertical steps run in pairs.
void TrainingDirector::cam_punch(float strength, double secs) {
    engine::Camera3D* cam = rig.camera.get();
    if (cam == nullptr) return;
    // Owned by the camera, so the shake ends with it and outlives nothing.
    engine::TweenHandle tw = cam->create_tween();
    auto h = [cam](float v) { cam->h_offset = v; };
    auto v = [cam](float x) { cam->v_offset = x; };
    auto gh = [cam] { return cam->h_offset; };
    auto gv = [cam] { return cam->v_offset; };
    const float half = strength / 2.0f;
    tw->to(gh, h, u(-strength, strength), 0.22 * secs);
    tw->parallel().to(gv, v, u(-strength, strength), 0.22 * secs);
    tw->to(gh, h, u(-half, half), 0.26 * secs);
    tw->parallel().to(gv, v, u(-half, half), 0.26 * secs);
    tw->to(gh, h, 0.0f, 0.52 * secs).ease(Trans::SINE, Ease::IN_OUT);
    tw->parallel().to(gv, v, 0.0f, 0.52 * secs).ease(Trans::SINE, Ease::IN_OUT);
}

// ---- effects ----

// The nearest 3D node above the director: its parent, or the ranch root when the ranch's own director node
// holds it.
engine::Node3D* TrainingDirector::fx_parent() {
    for (engine::Node* n = parent(); n != nullptr; n = n->parent())
        if (auto* n3 = dynamic_cast<engine::Node3D*>(n)) return n3;
    return nullptr;
}

// Takes ownership and passes it to the 3D ancestor, returning a borrowed pointer. If there is no
// such ancestor the node is destroyed on return and the result is null, so callers must check it.
// fx keeps weak handles because effects usually free themselves first.
engine::Node3D* TrainingDirector::add_fx(std::unique_ptr<engine::Node3D> node) {
    engine::Node3D* parent = fx_parent();
    if (parent == nullptr) return nullptr;
    engine::Node3D* added = parent->add_child(std::move(node));
    fx.emplace_back(added);
    return added;
}

namespace {

// Frees the node when its tween is over: effect tweens belong to the effect itself.
void free_after(engine::TweenHandle tw, engine::Node3D* node) {
    tw->callback([w = engine::weak(node)] {
        if (engine::Node3D* n = w.get()) n->queue_free();
    });
}

}  // namespace

void TrainingDirector::dust(Vector3 at, int count, Color tint) {
    for (int i = 0; i < count; ++i) {
        // A separate material for each puff, captured by the fade below, which also keeps it alive
        // while the tween runs.
        auto mat = see_through(tint);
        auto puff = std::make_unique<engine::MeshInstance3D>("Dust");
        puff->set_mesh(MB::sphere(u(0.11, 0.22), 6, 8));
        puff->material_override = mat;
        puff->cast_shadow = false;
        puff->set_position(at + u_level(-0.45, 0.45, 0.12f, -0.35, 0.35));
        engine::Node3D* n = add_fx(std::move(puff));
        if (n == nullptr) return;
        const Vector3 to = n->position() + u_level(-0.6, 0.6, 0.52f, -0.4, 0.4);
        engine::TweenHandle tw = n->create_tween();
        tw->to([n] { return n->position(); }, [n](Vector3 p) { n->set_position(p); }, to, 0.5);
        tw->parallel().to([mat](float a) { mat->albedo_color.a = a; }, tint.a, 0.0f, 0.5);
        free_after(tw, n);
    }
}

void TrainingDirector::straw_burst(Vector3 at, int count) {
    const Color a{0.92f, 0.76f, 0.32f, 1.0f};
    const Color b{0.76f, 0.56f, 0.18f, 1.0f};
    for (int i = 0; i < count; ++i) {
        // One draw blends all three channels, so a wisp's colour stays on the line between the two
        // straw tones.
        const float t = u(0, 1);
        const Color c{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
        auto wisp = std::make_unique<engine::MeshInstance3D>("Straw");
        wisp->set_mesh(MB::box(Vector3(u(0.18, 0.34), 0.035f, 0.035f)));
        wisp->material_override = MB::mat(c, 0.85);
        wisp->cast_shadow = false;
        const Vector3 start = at + u3(Vector3(-0.25f, -0.2f, -0.25f), Vector3(0.25f, 0.3f, 0.25f));
        wisp->set_position(start);
        const float tau = 2.0f * engine::PI;
        const Vector3 rot0 = u3(Vector3(0.0f), Vector3(tau));
        wisp->set_rotation(rot0);
        engine::Node3D* n = add_fx(std::move(wisp));
        if (n == nullptr) return;
        const Vector3 thrown = start + u3(Vector3(-1.3f, 0.55f, -1.1f), Vector3(1.3f, 1.45f, 1.1f));
        const Vector3 spin = rot0 + u3(Vector3(-5.0f), Vector3(5.0f));
        engine::TweenHandle tw = n->create_tween();
        tw->to([n] { return n->position(); }, [n](Vector3 p) { n->set_position(p); }, thrown, 0.36)
            .ease(Trans::QUAD, Ease::OUT);
        tw->parallel().to([n](Vector3 r) { n->set_rotation(r); }, rot0, spin, 0.82);
        // Falls to a fixed height of 0.05 in the parent's space, not relative to at. Only y is
        // driven, so the wisp comes down where the throw carried it.
        tw->to([n] { return axis_value(*n, Axis::PY); }, [n](float y) { set_axis_value(*n, Axis::PY, y); }, 0.05f, 0.46)
            .ease(Trans::QUAD, Ease::IN);
        free_after(tw, n);
    }
}

void TrainingDirector::spark(Vector3 at, Color colour, int amount) {
    auto burst = std::make_unique<engine::CPUParticles3D>("Spark");
    burst->amount = amount;
    burst->lifetime = 0.32f;
    burst->one_shot = true;
    burst->explosiveness = 1.0f;
    burst->direction = Vector3(0, 1, 0);
    burst->spread = 85.0f;
    burst->gravity = Vector3(0, -4.5f, 0);
    burst->initial_velocity_min = 1.8f;
    burst->initial_velocity_max = 3.8f;
    burst->mesh = MB::sphere(0.06f, 6, 8);
    burst->material_override = MB::glow(colour, 2.5);
    burst->cast_shadow = false;
    // Seeded from the shared generator, so the burst's particles follow the game's seed like the
    // other effects.
    burst->set_seed(static_cast<uint64_t>(engine::rng().randf() * 4294967295.0));
    burst->set_position(at);
    engine::CPUParticles3D* added = dynamic_cast<engine::CPUParticles3D*>(add_fx(std::move(burst)));
    if (added == nullptr) return;
    // Connected before emission starts, so that the end of the one-shot burst can't be missed.
    added->finished.connect(added, [added] { added->queue_free(); });
    added->set_emitting(true);
}

void TrainingDirector::speed_streaks(Vector3 at, Vector3 dir) {
    Vector3 d = flat(dir);
    const float len = flat_len(d);
    // Normalises the direction; one too short to divide by falls back to -X.
    d = len < 0.01f ? Vector3(-1, 0, 0) : d / len;
    const float yaw = std::atan2(d.x, d.z);  // the box's long side is its z
    for (int i = 0; i < 3; ++i) {
        const Color c{0.98f, 0.96f, 0.88f, 0.65f};
        auto mat = see_through(c);
        auto streak = std::make_unique<engine::MeshInstance3D>("Streak");
        streak->set_mesh(MB::box(Vector3(0.035f, 0.035f, u(0.85, 1.45))));
        streak->material_override = mat;
        streak->cast_shadow = false;
        // Stacks the three streaks at heights 0.5, 0.88 and 1.26 above at, with a little sideways
        // scatter.
        const Vector3 start = at + u_level(-0.3, 0.3, 0.5f + 0.38f * static_cast<float>(i), -0.35, 0.35);
        streak->set_position(start);
        streak->set_rotation(Vector3(0, yaw, 0));
        engine::Node3D* n = add_fx(std::move(streak));
        if (n == nullptr) return;
        engine::TweenHandle tw = n->create_tween();
        // The streaks drift against the direction of travel, so they seem to be left behind.
        tw->to([n](Vector3 p) { n->set_position(p); }, start, start - d * 1.6f, 0.28);
        tw->parallel().to([mat](float a) { mat->albedo_color.a = a; }, c.a, 0.0f, 0.28);
        free_after(tw, n);
    }
}

double TrainingDirector::energy_dart(Vector3 from, Vector3 to, Color colour, double secs) {
    auto bar = std::make_unique<engine::MeshInstance3D>("EnergyDart");
    bar->set_mesh(MB::box(Vector3(0.08f, 0.08f, 0.62f)));
    bar->material_override = MB::glow(colour, 3.0);
    bar->cast_shadow = false;
    bar->set_position(from);
    engine::Node3D* n = add_fx(std::move(bar));
    if (n == nullptr) return 0.0;
    // With both ends in the same place there is no direction to aim at, so the bar keeps its
    // default rotation.
    if (flat_len(to - from) > 1e-4f || std::fabs(to.y - from.y) > 1e-4f) {
        const Vector3 d = to - from;
        // look_at needs an up that is not along the line.
        const Vector3 up = (std::fabs(d.x) < 1e-4f && std::fabs(d.z) < 1e-4f) ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        n->look_at_from_position(from, to, up);
    }
    engine::TweenHandle tw = n->create_tween();
    tw->to([n](Vector3 p) { n->set_position(p); }, from, to, secs).ease(Trans::QUAD, Ease::IN);
    free_after(tw, n);
    return secs;
}

// Sends count orbs up in a narrowing helix around center. Their starting angles share the circle
// evenly: with count 4, the second orb starts a quarter turn on. A count of zero skips the loop,
// and with it the division.
void TrainingDirector::rune_spiral(Vector3 center, Color colour, int count) {
    for (int i = 0; i < count; ++i) {
        auto orb = std::make_unique<engine::MeshInstance3D>("Rune");
        orb->set_mesh(MB::sphere(0.065f, 6, 8));
        orb->material_override = MB::glow(colour, 2.8);
        orb->cast_shadow = false;
        orb->set_scale(Vector3(0.001f, 0.001f, 0.001f));
        engine::Node3D* n = add_fx(std::move(orb));
        if (n == nullptr) return;
        const float start = static_cast<float>(i) * 2.0f * engine::PI / static_cast<float>(count);
        // k runs from 0 to 1 over 1.4 turns, while the radius shrinks from 0.95 to 0.15 and the
        // height climbs from 0.35 to 2.45. The sine swells the orb to full size halfway and
        // shrinks it again; the floor keeps the scale from reaching zero.
        auto place = [n, center, start](float k) {
            const float a = start + 2.8f * engine::PI * k;
            const float r = 0.95f + (0.15f - 0.95f) * k;
            n->set_position(center + Vector3(std::cos(a) * r, 0.35f + 2.1f * k, std::sin(a) * r));
            const float s = std::max(std::sin(engine::PI * k), 0.001f);
            n->set_scale(Vector3(s, s, s));
        };
        // Puts the orb on its path before the tween's first step, so it doesn't show at the
        // parent's origin.
        place(0.0f);
        engine::TweenHandle tw = n->create_tween();
        tw->method(place, 0.0f, 1.0f, 1.25);
        free_after(tw, n);
    }
}

// Floats a text mark above the creature's head. The spot is taken once, so the mark doesn't follow
// if the creature moves on.
void TrainingDirector::bubble(const std::string& text, Color colour, double secs) {
    auto label = std::make_unique<engine::Label3D>("Bubble");
    label->text = text;
    label->font_size = 72;
    label->pixel_size = 0.006f;
    label->modulate = colour;
    label->outline_size = 16;
    label->outline_modulate = Color{0.05f, 0.04f, 0.03f, 0.9f};
    label->billboard = engine::BillboardMode::ENABLED;
    label->no_depth_test = true;
    label->cast_shadow = false;
    label->rasterizer = mark_rasterizer();
    // With no known height the mark starts 2.6 + 0.35 = 2.95 above the actor's position.
    const Vector3 at = actor_pos() + Vector3(0, monster_h() + 0.35f, 0);
    label->set_position(at);
    auto* n = dynamic_cast<engine::Label3D*>(add_fx(std::move(label)));
    if (n == nullptr) return;
    engine::TweenHandle tw = n->create_tween();
    tw->to([n](Vector3 p) { n->set_position(p); }, at, at + Vector3(0, 0.45f, 0), secs);
    // The fade fills the last 0.3 seconds of the rise: with secs 1.2 it starts at 0.9. For a
    // shorter bubble it spans the whole life, which keeps the delay from going negative.
    const double fade = std::min(0.3, secs);
    const float a0 = colour.a;
    tw->parallel().to([n](float a) { n->modulate.a = a; }, a0, 0.0f, fade).delay(secs - fade);
    free_after(tw, n);
}

}  // namespace vostrel
