// RanchCamera: where the ranch's one camera stands. Every frame it is in one regime: the home follow
// ("idle": the monster framed beside the menus' command list, a dead zone, the player's zoom and orbit,
// swings around occluding buildings and trees), a held framing ("menu", "battle_menu", "dialogue", "data"),
// the items crane ("items"), or hands off while the scene is busy (the staging and the directors drive it).
//
//   ---- constants and state ----
//   ---- driving ----            start-up, per frame, user input
//   ---- modes ----              set_mode, release, the two views
//   ---- the home follow ----    drive_home, occluders, blocked line, vantage search and steering
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/aabb.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class Camera3D;
class Node3D;
struct InputEvent;
}  // namespace engine

namespace vostrel {

class Ranch;
class RanchMonster;

class RanchCamera {
public:
    // ---- constants and state ----
    static constexpr double HOME_FOV = 48.0;
    static constexpr double HOME_ZOOM_MIN = 0.42;
    static constexpr double HOME_ZOOM_MAX = 4.1;
    static constexpr double HOME_ZOOM_DEFAULT = 1.12;
    static constexpr double YAW_LIMIT = 145.0;
    static constexpr double START_YAW_LIMIT = 155.0;
    static constexpr std::array<double, 11> VANTAGE_YAWS = {0, 22, -22, 44, -44, 66, -66, 88, -88, 110, -110};
    static inline const engine::Vector3 ITEMS_POS{-64.0f, 52.0f, -24.0f};
    static inline const engine::Vector3 ITEMS_AIM{-8.0f, 0.0f, 1.0f};
    static constexpr double MONSTER_HEIGHT = 3.5;

    // (yaw offset in degrees, distance factor); (0, 1) is the plain view.
    struct Vantage {
        double yaw = 0.0;
        double f = 1.0;
        bool operator==(const Vantage&) const = default;
    };
    struct Occluder {
        engine::Transform3D inverse;
        engine::AABB box;
        engine::Weak<engine::Node3D> root;
    };
    // A camera pose: the point and the aim it looks at.
    struct Pose {
        engine::Vector3 pos{0.0f};
        engine::Vector3 aim{0.0f};
    };

    std::string mode = "idle";
    double user_zoom = HOME_ZOOM_DEFAULT, user_zoom_cur = HOME_ZOOM_DEFAULT;
    double user_yaw = 0.0, user_yaw_cur = 0.0;
    bool orbit_dragging = false;
    engine::Vector3 home_anchor{0.0f};
    bool anchor_placed = false;
    bool home_view_indoors = false;
    Vantage vantage, vantage_goal;
    double vantage_clear_for = 0.0;
    std::vector<Occluder> occluders;
    int64_t occluders_scanned = -100000;
    engine::Vector3 held_pos{0.0f}, held_aim{0.0f}, held_offset{0.0f};
    double held_since = 0.0;
    engine::TweenHandle hold_tw;
    engine::Transform3D items_origin;
    bool items_returning = false;
    // What the last home follow computed, for the developer and the tests.
    double screen_x = 0.5;
    double distance = 0.0;
    double target_fov = HOME_FOV;
    double aim_shift_s = 1.0;

    explicit RanchCamera(Ranch& ranch) : ranch_(ranch) {}

    // ---- driving ----
    // VOSTREL_ZOOM and VOSTREL_YAW, clamped.
    void read_start_overrides();
    void drive(double dt);
    // True when the event was taken (the wheel, a drag's start and motion, a pinch).
    bool input(engine::InputEvent& event);

    // ---- modes ----
    void set_mode(const std::string& next);
    void release();
    void training_view(bool active);
    void feeding_view(bool active);
    // Stops the running hold, spotlight or pan and starts a timed move of the camera (sine in and out).
    void move_to(const Pose& pose, double secs, double fov = -1.0);

    // ---- the home follow ----
    void drive_home(double dt, bool snap = false);
    // The visible command list's left edge minus 24 when it lies right of a quarter of the width, else the
    // whole width.
    double available_width() const;
    // Max(h / (2 t 0.34), 1.15 h / (2 t aspect 0.68)) clamped to 5.8..30, t = tan 24°.
    static double home_distance(double h, double avail_aspect);
    // The x span over which camera points are kept in front of the barn: -13.5..20.5, widened to the drawn
    // barn's walls, since a point beside a wider barn would otherwise land between its walls.
    std::pair<float, float> barn_front_span() const;
    // The nearest z in front of the barn's walls (grown as the walkers keep off them) that stand wholly
    // behind `subject` across the ground between it and a camera at `cam_x`; minus infinity when none does.
    float indoor_back_limit(float cam_x, engine::Vector3 subject) const;
    void refresh_occluders();
    void clear_occluders() { occluders.clear(); }
    bool view_blocked(engine::Vector3 subject, engine::Vector3 lens) const;
    Vantage clear_vantage(engine::Vector3 subject, const std::function<Pose(Vantage)>& pose_of, Vantage prefer);
    void steer_vantage(engine::Vector3 subject, const std::function<Pose(Vantage)>& pose_of, double dt, bool snap);

    void compose_hold(const std::string& for_mode, bool from_items = false);
    void held_upkeep(double dt);
    void pan_items(const engine::Transform3D& target, bool returning = false);

    engine::Node3D* monster_node() const;
    RanchMonster* monster() const;
    double monster_height() const;
    engine::Camera3D* camera() const;

private:
    double viewport_width() const;
    double viewport_height() const;

    Ranch& ranch_;
};

}  // namespace vostrel
