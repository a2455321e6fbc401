// RanchMonster: the career's active monster as a living creature outside battle, the ranch scene's child
// "Monster". It loads and fits the species model, dresses it (vertex colours, traits, sway, glows, the
// peak sparkles) and wanders the ranch on its own; menus and directors walk it to marks, hold it still,
// loop a drill clip or rest it. The town makes its own instances. It reads the career and never writes it.
//
// A small brain decides each frame, in order of precedence: a drill freezes it; the door's guitar plants
// it; a scripted mark steers it; otherwise it wanders.
//
//   ---- services and constants ----
//   ---- start-up ----           enter the tree: model, dressing, fit, clips, guitar
//   ---- operations ----         what menus, directors, the town and the tools call
//   ---- the brain ----          process(): wander, walk, antics
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/barn_routes.hpp"
#include "game/species_visuals/vesper_visual.hpp"

namespace engine {
class AnimationPlayer;
class CPUParticles3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

class DoorGuitar;
class GameState;
class Transition;

// ---- services and constants ----

// What an actor needs of the process; the ranch, the town and the tools each hand in their own.
struct RanchMonsterServices {
    const GameState* state = nullptr;
    engine::ResourceLoader* loader = nullptr;
    Transition* transition = nullptr;
};

// The brain fields the study loft saves before it borrows the actor and puts back afterwards.
struct RanchMonsterBrain {
    engine::Vector3 target{0.0f};
    std::vector<engine::Vector3> route;
    std::optional<engine::Vector3> route_target;
    std::optional<engine::Vector3> face_mark;
    double mark_pace = 1.0;
    bool drilling = false;
    std::string drill_clip;
    double drill_speed = 1.0;
    bool scripted = false;
    double travel_speed = 0.0;
    bool moving = false;
    double walk_phase = 0.0;

    bool operator==(const RanchMonsterBrain&) const = default;
};

class RanchMonster : public engine::Node3D, public RanchAnticHost {
public:
    static constexpr double MODEL_YAW = 90.0;
    static constexpr double MODEL_HEIGHT = 4.0;
    static const std::array<engine::Vector2, 16> HAUNTS;
    static const std::array<const char*, 9> RANCH_FLOURISH;
    static constexpr const char* MISSING_LINE = "ranch monster model missing";

    explicit RanchMonster(RanchMonsterServices services);
    ~RanchMonster() override;

    // ---- public fields ----
    engine::Node3D* model = nullptr;
    engine::AnimationPlayer* anim = nullptr;
    double visual_h = MODEL_HEIGHT;
    // The brain's saved part; `brain.face_mark` is the point a scripted actor turns to face at its mark.
    RanchMonsterBrain brain;
    double pause = 4.0;
    double flourish_t = 18.0;
    double frolic_t = 0.0;
    double guitar_cooldown = 0.0;
    // The owner may switch the per-frame brain off (the tools pose a bare actor).
    bool brain_on = true;

    DoorGuitar* guitar() const;
    bool is_vesper() const { return is_vesper_; }
    double natural_walk_speed() const { return natural_walk_speed_; }
    const std::string& stop_clip() const { return stop_clip_; }
    const std::string& last_flourish() const { return last_flourish_; }
    double speed_mult() const { return speed_mult_; }
    const std::vector<Wall>& walls() const { return walls_; }

    // ---- operations ----
    void frolic(double secs);
    void linger(double secs);
    void drill(const std::string& clip, double speed = 1.0);
    void drill_end();
    void goto_mark(engine::Vector3 p, std::optional<engine::Vector3> look_from = std::nullopt, double pace = 1.0);
    void hold_still();
    double height() const { return visual_h; }
    void release_mark();
    void play_ranch_antic(const std::string& clip) override;
    bool start_guitar();
    engine::Task celebrate();
    void rest_idle();
    void refresh_peak_aura();
    void locomotion(double speed, double delta);
    void stop_locomotion();

    // v = clamp(1.15 - fatigue / 180 - strain / 340, 0.48, 1.2), then the peak, stress, age and frolic factors.
    static double vigor_of(double fatigue, double strain, double stress, bool peak, const std::string& stage,
                           bool frolicking);
    double vigor() const;
    // Whether a ground point is free for a wander target (walls, buildings, yard fixtures, the bounds).
    bool clear_spot(engine::Vector3 p) const;
    // Chooses a new wander target (up to 22 candidates); the target stays when none passes.
    void pick_target();

    void process(double delta) override;

protected:
    void ready() override;

private:
    void start_up();
    void fit_model(double h, double yaw_deg);
    engine::AABB model_bounds() const;
    void refresh_walls();
    void walk_step(engine::Vector3 waypoint, double radius, bool last_leg, double delta);
    void on_animation_finished(const std::string& clip);
    std::string pick_antic();
    void turn_glance_to_camera();
    void cancel_guitar();
    double clip_length(const std::string& clip, double fallback) const;

    RanchMonsterServices services_;
    bool started_ = false;
    std::string model_path_;
    double rethink_ = 6.0;
    double speed_mult_ = 1.0;
    double wander_phase_ = 0.0;
    double look_yaw_ = 0.0;
    double look_t_ = 0.0;
    std::string last_flourish_;
    std::vector<Wall> walls_;
    int wall_level_ = -1;
    int wall_serial_ = -1;
    double natural_walk_speed_ = 1.45;
    std::string stop_clip_ = "idle";
    std::string walk_clip_ = "walk";
    double model_base_y_ = 0.0;
    bool is_vesper_ = false;
    bool vesper_first_ = true;
    engine::Transform3D rest_pose_;
    engine::Weak<DoorGuitar> guitar_;
    engine::Weak<engine::CPUParticles3D> aura_;
};

}  // namespace vostrel
