// The training director stages the short 3D vignette of one drill on the ranch: the variation's routine,
// a short reaction, the body put back to rest, its effects freed, then `done`. The career has decided the
// drill before it starts; the director only shows success or failure, light or hard work.
//
// Every routine is one coroutine of the director. A beat starts tweens bound to the director and to the
// node they move, then waits the beat's time on the game clock (waits keep their timeline, so the lengths
// hold to a frame however many beats a routine has). A prop, the body or the camera going mid-beat kills
// only its own tweens; the director going ends the routine where it waits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/easing.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/training_rig.hpp"

namespace engine {
class AnimationPlayer;
}

namespace vostrel {

class RanchActor;

// The sixteen drill routines; NONE plays only the reaction.
enum class DrillRoutine {
    NONE,
    POWER_BOULDER_NUDGE,
    POWER_KEG_ROLL,
    POWER_HAY_SLED,
    POWER_ANVIL_HEAVE,
    LIFE_BARBELL,
    LIFE_KEG_BALANCE,
    LIFE_ANVIL_SQUAT,
    SKILL_SCARECROW,
    SKILL_BULLSEYE_SNIPE,
    SKILL_TWIN_TARGETS,
    SLALOM,
    SPEED_HURDLE_HOP,
    DEFENSE_RAM_BRACE,
    DEFENSE_BARREL_GUARD,
    DEFENSE_IRON_SHELL,
    SMART_STARGAZE,
};

struct DrillPlan {
    DrillRoutine routine = DrillRoutine::NONE;
    bool whirlwind = false;
    bool shuttle = false;
    bool breakthrough = false;

    bool operator==(const DrillPlan& other) const = default;
};

// The routine of `variation`. A variation the table does not know (the ranch's default "" among them)
// falls back on the stat's first routine, with the hard work's flag; an unknown stat plays nothing.
DrillPlan drill_plan(const std::string& variation, const std::string& stat, bool hard);

// The staging figures every routine is timed by.
namespace drill_staging {

// The walk or run clip's playback rate for a ground speed, against the actor's natural walking speed.
double rate_for(double speed, double natural = 1.4);
// The height the effects are placed by: the actor's own, clamped; 2.6 when it cannot tell.
float monster_h(std::optional<float> height);
// How long a pant of `secs` lasts: the lean in, at least two breaths, the lean back.
double pant_seconds(double secs = 1.3);
// The hops of a walk without a walk clip, over a move of `time` seconds.
int hop_count(double time);

}  // namespace drill_staging

class TrainingDirector : public engine::Node3D {
public:
    TrainingDirector();

    // Stages the drill of `r` for actor `m`; `done` is emitted as its last step. Called once.
    engine::Task run(RanchActor& m, const TrainingRig& r, std::string stat, bool is_hard, bool succeeded);

    engine::Weak<engine::Node3D> monster;
    engine::Weak<engine::Node3D> model;
    TrainingRig rig;
    bool hard = false;
    bool ok = true;
    float base_y = 0.0f;
    engine::Vector3 base_scale{1.0f, 1.0f, 1.0f};
    // Every effect node made, in order of making.
    std::vector<engine::Weak<engine::Node3D>> fx;

    engine::Signal<> done;

    // ---- staging moves: each starts its tweens and answers how long the routine waits for it ----
    enum class Axis { PX, PY, PZ, RX, RY, RZ };
    struct Key {
        float value;
        double secs;
        engine::Trans trans = engine::Trans::LINEAR;
        engine::Ease ease = engine::Ease::IN_OUT;
    };

    void face(engine::Vector3 dir);
    bool play(const std::string& clip, double blend = 0.2, double rate = 1.0);
    void idle_clip();
    double walk_to(engine::Vector3 target, double speed, bool run = false);
    double crouch(float k, double secs);
    double stand(double secs);
    double lean(float z, double secs);
    double strain(double secs, float amp = 0.03f);
    double pant(double secs = 1.3);
    void cam_punch(float strength = 0.14f, double secs = 0.24);
    float monster_h() const;
    double rate_for(double speed) const;
    // Tweens one coordinate of a node through keys in turn; 0 without the node.
    double keys(engine::Node3D* node, Axis axis, std::vector<Key> steps, bool relative = false);
    double move(engine::Node3D* node, Axis axis, float to, double secs, engine::Trans trans = engine::Trans::LINEAR,
                engine::Ease ease = engine::Ease::IN_OUT, bool relative = false);
    // Tweens a node's place; 0 without the node.
    double place(engine::Node3D* node, engine::Vector3 to, double secs, engine::Trans trans = engine::Trans::LINEAR,
                 engine::Ease ease = engine::Ease::IN_OUT);
    double body_scale(engine::Vector3 factor, double secs, engine::Trans trans = engine::Trans::LINEAR,
                      engine::Ease ease = engine::Ease::IN_OUT);

    // ---- effects: made under the director's parent, listed in fx, each freeing itself ----
    void dust(engine::Vector3 at, int count = 5, engine::Color tint = engine::Color{0.82f, 0.76f, 0.62f, 0.58f});
    void straw_burst(engine::Vector3 at, int count = 10);
    void spark(engine::Vector3 at, engine::Color colour = engine::Color{1.0f, 0.88f, 0.45f, 1.0f}, int amount = 12);
    void speed_streaks(engine::Vector3 at, engine::Vector3 dir);
    // How long the dart flies; 0 when none could be made.
    double energy_dart(engine::Vector3 from, engine::Vector3 to,
                       engine::Color colour = engine::Color{1.0f, 0.86f, 0.35f, 1.0f}, double secs = 0.22);
    void rune_spiral(engine::Vector3 center, engine::Color colour = engine::Color{0.55f, 0.98f, 0.72f, 1.0f},
                     int count = 8);
    void bubble(const std::string& text, engine::Color colour = engine::Color{0.98f, 0.92f, 0.7f, 1.0f},
                double secs = 1.1);

    // The actor's place in the ranch frame (the origin without one).
    engine::Vector3 actor_pos() const;

private:
    RanchActor* actor() const;
    engine::Node3D* actor_node() const { return monster.get(); }
    engine::Node3D* body() const { return model.get(); }
    engine::AnimationPlayer* player() const;
    bool has_clip(const std::string& clip) const;
    engine::Node3D* fx_parent();
    engine::Node3D* add_fx(std::unique_ptr<engine::Node3D> node);
    void set_lean(float z);

    engine::Task reaction();
    void restore();

    engine::Task power_boulder_nudge(engine::Vector3 p);
    engine::Task power_keg_roll(engine::Vector3 p);
    engine::Task power_hay_sled(engine::Vector3 p);
    engine::Task power_anvil_heave(engine::Vector3 p);
    engine::Task life_barbell(engine::Vector3 p);
    engine::Task life_keg_balance(engine::Vector3 p);
    engine::Task life_anvil_squat(engine::Vector3 p);
    engine::Task skill_scarecrow(engine::Vector3 p, bool whirlwind);
    engine::Task skill_bullseye_snipe(engine::Vector3 p);
    engine::Task skill_twin_targets(engine::Vector3 p);
    engine::Task slalom(engine::Vector3 p);
    engine::Task speed_hurdle_hop(engine::Vector3 p, bool shuttle);
    engine::Task defense_ram_brace(engine::Vector3 p);
    engine::Task defense_barrel_guard(engine::Vector3 p);
    engine::Task defense_iron_shell(engine::Vector3 p);
    engine::Task smart_stargaze(engine::Vector3 p, bool breakthrough);

    double dip(engine::Node3D* pole);
    double leap_hurdle(engine::Vector3 dest, float jump_h, double secs);
    // Puts the actor `ahead` units along +X from the course's centre `p`, facing down it, and crouches by `k`.
    double take_start_line(engine::Vector3 p, float ahead, float k);

    RanchActor* actor_ = nullptr;
};

}  // namespace vostrel
