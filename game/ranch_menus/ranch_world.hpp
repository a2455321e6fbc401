// RanchWorld and RanchActor: the ranch scene and its monster actor as the ranch menus and the directors
// see them. Every member's default is what a director does when the ranch lacks that operation: it is
// skipped (no node, no material, nothing moved), so a director runs on any ranch, a fake or a bare stage.
// The real ranch and actor reach the directors through adapters; the tests hand in fakes.
//
// Awaitable operations are tasks owned by the calling node (their first parameter), so they end with the
// caller; an answer is written through the shared value the caller hands in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/task.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class AnimationPlayer;
class Camera3D;
class Node;
}  // namespace engine

namespace vostrel {

// The actor's wandering brain as the study loft saves and puts it back: one copyable value, its route a
// deep copy.
struct ActorBrain {
    engine::Vector3 target{0.0f, 0.0f, 0.0f};
    std::vector<engine::Vector3> route;
    engine::Vector3 route_target{0.0f, 0.0f, 0.0f};
    std::optional<engine::Vector3> face_mark;
    double mark_pace = 1.0;
    bool drilling = false;
    std::string drill_clip;
    double drill_speed = 1.0;
    bool scripted = false;
    double travel_speed = 0.0;
    bool moving = false;
    double walk_phase = 0.0;

    bool operator==(const ActorBrain& other) const = default;
};

class RanchActor {
public:
    // The actor has no walk speed of its own; a director walking it uses this one.
    static constexpr double NATURAL_SPEED = 1.4;

    virtual ~RanchActor() = default;

    // The actor's node: its position and rotation are relative to the ranch root.
    virtual engine::Node3D* node() = 0;
    // The body, or none when the species model failed to load.
    virtual engine::Node3D* model() { return nullptr; }
    // The body's animation player, or none.
    virtual engine::AnimationPlayer* anim() { return nullptr; }
    // The body's visual height after fitting; none when the actor cannot tell.
    virtual std::optional<float> height() const { return std::nullopt; }

    virtual void hold_still() {}
    // Walks by itself to `p` at 5.5 × `pace` units a second, then turns toward `look_from` when given.
    virtual void goto_mark(engine::Vector3 p, std::optional<engine::Vector3> look_from = std::nullopt,
                           double pace = 1.0) {
        (void)p;
        (void)look_from;
        (void)pace;
    }
    virtual void release_mark() {}
    virtual void rest_idle() {}
    // Loops `clip` at `speed` and freezes the brain; an empty clip plays nothing.
    virtual void drill(const std::string& clip, double speed = 1.0) {
        (void)clip;
        (void)speed;
    }
    virtual void drill_end() {}
    virtual void refresh_peak_aura() {}

    virtual ActorBrain brain_snapshot() const { return {}; }
    virtual void restore_brain(const ActorBrain& brain) { (void)brain; }
};

class RanchWorld {
public:
    // Constants in the ranch's frame.
    static constexpr float BARN_FRONT_Z = -6.4f;
    static inline const engine::Vector3 BARN_DOOR{1.4f, 0.0f, -5.0f};
    static inline const engine::Vector3 BARN_BED{4.4f, 0.0f, -13.5f};
    static inline const engine::Vector3 WINDMILL_POS{-38.0f, 0.0f, -15.0f};

    virtual ~RanchWorld() = default;

    // ---- nodes and materials ----
    // The ranch root: at the world origin, untransformed, so that its frame is the directors' world frame.
    virtual engine::Node3D* root() = 0;
    virtual engine::Camera3D* camera() { return nullptr; }
    // The "Monster" actor, or none.
    virtual RanchActor* monster() { return nullptr; }
    virtual engine::Node3D* windmill() { return nullptr; }
    virtual engine::Node3D* barn_root() { return nullptr; }
    virtual engine::Node3D* house_root() { return nullptr; }
    virtual std::shared_ptr<engine::StandardMaterial> wood_mat() { return nullptr; }
    virtual std::shared_ptr<engine::StandardMaterial> wood_dark_mat() { return nullptr; }
    virtual std::shared_ptr<engine::StandardMaterial> stone_mat() { return nullptr; }

    // ---- the scene's flags ----
    // While busy the ranch neither drives its camera nor runs its time-of-day check.
    virtual bool is_scene_busy() const { return false; }
    virtual void set_scene_busy(bool busy) { (void)busy; }
    virtual std::string cam_mode() const { return ""; }
    virtual void set_cam_mode(const std::string& mode) { (void)mode; }

    // ---- camera, light and buildings ----
    virtual void set_camera_mode(const std::string& mode) { (void)mode; }
    virtual void release_camera() {}
    virtual void apply_season() {}
    virtual void set_time(const std::string& name) { (void)name; }
    virtual void follow_clock(double seconds = 3.0) { (void)seconds; }
    virtual void rebuild_buildings() {}
    virtual void barn_lamp_on(bool on, double secs = 0.6, double energy = 4.2) {
        (void)on;
        (void)secs;
        (void)energy;
    }

    // ---- feeding ----
    // The dish of `food` under `parent` ("FoodProp" holding "Pivot"), or none.
    virtual engine::Node3D* build_food_prop(const std::string& food, engine::Node3D& parent) {
        (void)food;
        (void)parent;
        return nullptr;
    }
    virtual void hide_food_prop() {}
    virtual void feeding_view(bool active) { (void)active; }
    virtual void training_view(bool active) { (void)active; }

    // ---- the nap ----
    // Plays the barn nap and writes its answer ("wake", "exchange" or "town") into `answer`.
    virtual engine::Task rest_live(engine::Node& caller, bool resumed, std::shared_ptr<std::string> answer);

    // ---- training ----
    virtual engine::Task training_select_begin(engine::Node& caller);
    virtual void training_select_browse(const std::string& stat, bool hard) {
        (void)stat;
        (void)hard;
    }
    virtual void training_select_confirm(const std::string& stat) { (void)stat; }
    virtual void training_select_end() {}
    virtual void training_select_cancel() {}
    virtual void training_scene_begin(const std::string& stat) { (void)stat; }
    virtual engine::Task training_vignette(engine::Node& caller, std::string stat, bool hard, bool ok);
    virtual void training_scene_end() {}
};

}  // namespace vostrel
