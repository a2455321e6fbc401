// The vesper's stage shows: props built from primitive shapes beside the two fighters, coloured spot
// lights, the battle camera taken over and steered through a few set-ups, and one big hit that lands exactly
// at the impact time the fighter gave the battle. Each show runs as a task owned by its root, a fresh plain
// node "VesperStageShow" the fighter makes for each attack: freeing the root ends the show and takes every
// prop, light and piece with it. Everything waits on scaled game time, so hit-stop stretches a show.
#pragma once

#include <array>
#include <memory>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"

namespace engine {
class Camera3D;
class MeshInstance3D;
class Node3D;
class SpotLight3D;
class StandardMaterial;
}  // namespace engine

namespace vostrel {

class BorrowableCamera;

namespace VesperStageShows {

// Seconds from the call to each show's main hit; the fighter returns these to the battle.
constexpr double BOOTH_IMPACT = 1.88;
constexpr double CLOCK_IMPACT = 1.95;
constexpr double HAT_IMPACT = 2.10;
constexpr double UFO_IMPACT = 2.35;

// Each builds its first beat and returns; the rest runs on the root. An actor, target or root outside the
// tree or queued for freeing frees the root (when it can) and plays nothing.
void play_punch_and_judy(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root);  // "paddycake"
void play_cuckoo_catastrophe(engine::Node3D& actor, engine::Node3D& target,
                             engine::Node3D& root);  // "slinkyboop"
// Kind 0 the grand piano, 1 the wizard ducks, 2 the runaway bed, anything else the wind-up dentures.
void play_hat_portal_disaster(engine::Node3D& actor, engine::Node3D& target, engine::Node3D& root, int kind);
void play_ufo_cosmic_bowling(engine::Node3D& actor, engine::Node3D& target,
                             engine::Node3D& root);  // "cosmicbowl"

// The camera of one show: borrows the battle camera that films the actor, eases it toward the show's
// set-ups, shakes it, and hands it back where it stands, so the battle framing eases on instead of cutting.
class StageCam : public engine::Node {
public:
    static constexpr double TRACK_SPEED = 7.5;
    // Pan aims sit this far below the point asked for.
    static constexpr double AIM_DROP = 0.45;

    StageCam() : engine::Node("StageCam") {}

    // Takes over the current camera of the actor's view; refuses (and stays inactive) without an actor in
    // the tree, a view, a current camera, or a camera that can be borrowed, and for the developer's fixed
    // camera or one not framing the fight.
    bool bind(engine::Node3D* actor);
    void pan_to(engine::Vector3 pos, engine::Vector3 aim, double speed = TRACK_SPEED);
    // Raises the shake to at least this and passes it on to the camera while one is bound, even after
    // the hand-back.
    void kick(double strength);
    // Hands the camera back with the smoothed placement, once; writes nothing when the camera is no longer
    // borrowed.
    void release();

    engine::Camera3D* cam() const { return cam_.get(); }
    double side() const { return side_; }
    engine::Vector3 cur_pos() const { return cur_pos_; }
    engine::Vector3 cur_aim() const { return cur_aim_; }
    engine::Vector3 goal_pos() const { return goal_pos_; }
    engine::Vector3 goal_aim() const { return goal_aim_; }
    double track_speed() const { return track_speed_; }
    double shake() const { return shake_; }
    bool active() const { return active_; }

protected:
    void process(double delta) override;
    void exit_tree() override;

private:
    BorrowableCamera* borrowable() const;

    engine::Weak<engine::Camera3D> cam_;
    double side_ = 1.0;
    engine::Vector3 cur_pos_{0.0f};
    engine::Vector3 cur_aim_{0.0f};
    engine::Vector3 goal_pos_{0.0f};
    engine::Vector3 goal_aim_{0.0f};
    double track_speed_ = TRACK_SPEED;
    double shake_ = 0.0;
    bool active_ = false;
    bool bound_once_ = false;
};

// What a show knows of the two fighters, taken once at its start.
struct ShowGeometry {
    engine::Vector3 a_pos{0.0f};   // the actor's world position
    engine::Vector3 t_pos{0.0f};   // the target's
    engine::Vector3 fwd{1, 0, 0};  // horizontal, from actor to target
    double dist = 0.0;             // horizontal distance, raised to the show's floor
    double dir_x = 1.0;            // the sign of fwd.x; +1 when it is nearly 0
    double yaw = 0.0;              // degrees: turns a prop's +Z toward the target
    engine::Vector3 mid{0.0f};     // between the two
    double side = 1.0;             // the side the camera films from
};

// Stage floors of dist: the booth's, the clock's, the hat's and the UFO's.
constexpr double BOOTH_FLOOR = 2.2;
constexpr double CLOCK_FLOOR = 3.2;
constexpr double HAT_FLOOR = 4.0;
constexpr double UFO_FLOOR = 4.5;

ShowGeometry geometry(engine::Vector3 a_pos, engine::Vector3 t_pos, double floor, double side);

// A new StageCam under the root, bound to the actor whatever the answer.
StageCam* make_cam(engine::Node3D* actor, engine::Node& root);

// ---- the shows' placements, for the fighters' tests and ours ----
// The booth's glove reach (the second glove reaches 1.08 times as far) and the cuckoo spring's depth scale.
double glove_reach(double dist);
double spring_depth(double dist);
// Where the clock stands once it has risen, before it turns to the foe.
engine::Vector3 clock_point(const ShowGeometry& g);
// The hat's place and its roll in degrees (none unless the fighters face each other mostly along x).
engine::Vector3 hat_point(const ShowGeometry& g);
double hat_roll(const ShowGeometry& g);
// The disaster a kind plays: 0 piano, 1 ducks, 2 bed, 3 dentures (any other kind too).
int disaster_kind(int kind);
// Duck i's hop time, and when the last of the twelve lands (its kick).
double duck_travel(int i);
double last_duck_landing();
// The UFO show: the horizontal right of fwd, the lane's length, the first camera set-up, the six pin
// places (the head pin on the foe, then the rows of two and three behind it), each pin's sideways throw
// along side_vector and the sign-carrying spin of its roll.
engine::Vector3 side_vector(const ShowGeometry& g);
double lane_length(double dist);
engine::Vector3 ufo_first_camera(const ShowGeometry& g);
std::array<engine::Vector3, 6> pin_places(const ShowGeometry& g);
double pin_sideways(int i);
double pin_spin(int i);

// ---- builders ----
// A lit, opaque material.
std::shared_ptr<engine::StandardMaterial> toon(engine::Color colour, double metal = 0.0, double rough = 0.55);
// An emissive material, alpha-blended below 0.99, drawn from both faces.
std::shared_ptr<engine::StandardMaterial> glow(engine::Color colour, double energy = 2.6, double alpha = 1.0,
                                               bool unshaded = false);
// One shape under the parent, placed in its frame (rotation as pitch, yaw, roll in degrees), casting no
// shadow, with the material on the whole node.
engine::MeshInstance3D* box(engine::Node& parent, engine::Vector3 size, engine::Vector3 pos,
                            std::shared_ptr<engine::StandardMaterial> material,
                            engine::Vector3 rot = {0, 0, 0});
engine::MeshInstance3D* cyl(engine::Node& parent, double top_radius, double bottom_radius, double height,
                            engine::Vector3 pos, std::shared_ptr<engine::StandardMaterial> material,
                            engine::Vector3 rot = {0, 0, 0});
engine::MeshInstance3D* sphere(engine::Node& parent, double radius, engine::Vector3 pos,
                               std::shared_ptr<engine::StandardMaterial> material,
                               engine::Vector3 scale = {1, 1, 1});
// A spot light at a world position aimed at a world point, range 18, casting no shadow.
engine::SpotLight3D* spot(engine::Node& parent, engine::Vector3 pos, engine::Vector3 look_target,
                          engine::Color colour, double energy = 8.0, double angle = 38.0);

}  // namespace VesperStageShows
}  // namespace vostrel
