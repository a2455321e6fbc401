// The ranch cat: a tabby that naps on the bench by the fire, wakes, hops down, roams the ranch on routes
// round the barn's walls and the home pieces, stops to sniff or look about, walks back past the fire and
// hops up to nap again. It waits, looking, while the monster stands in its way. Its per-frame step can be
// driven by hand (with the node's own update switched off) and its generator reseeded, so a run repeats.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/barn_routes.hpp"

namespace engine {
class AnimationPlayer;
class Model;
}  // namespace engine

namespace vostrel {

class RanchCat : public engine::Node3D {
public:
    static constexpr const char* MODEL = "assets/ranch/ranch_cat_tabby.glb";
    // On the bench seat, and the ground spot beside it (towards the fire) it hops down to and up from.
    static inline const engine::Vector3 NAP{-9.4f, 0.49f, 15.3f};
    static inline const engine::Vector3 HOP{-8.45f, 0.0f, 15.3f};
    // A spot by the fire the cat walks past on its way home.
    static inline const engine::Vector3 STEP{-5.0f, 0.0f, 16.6f};
    // Its facing on the bench (radians about the vertical; 0 faces +z, along the seat).
    static constexpr float NAP_YAW = 0.0f;
    static constexpr double CRUISE_MIN = 0.36, CRUISE_MAX = 0.48;  // walking speeds, units per second
    static constexpr double ACCELERATION = 0.6;
    static constexpr double GIVE_WAY = 6.0;  // seconds of waiting before it walks round the monster
    using Routes = BarnRoutes;

    // With the tabby model it plays its clips; without it, a small body from primitives in the same states.
    explicit RanchCat(std::shared_ptr<const engine::Model> model = nullptr);
    ~RanchCat() override;

    // "sleep", "wake", "hop", "walk", "look", "sniff", "settle", "turn_nap" or "turn_off". A caller may set
    // it (with the fields below); the next step carries on from there.
    std::string state = "sleep";
    engine::Rng rng{1946};
    std::vector<Wall> walls;         // the walls its routes avoid
    bool homeward = false;           // on its way back to the bench
    std::vector<engine::Vector2> path;  // the ground points (x, z) still to walk to
    double walking_speed = 0;
    double obstacle_wait = 0;        // time spent waiting at an obstacle
    engine::AnimationPlayer* animation = nullptr;

    // The facing about the vertical, in radians (0 faces +z).
    float facing() const { return facing_; }
    void set_facing(float yaw);

    // Advances the cat by this much time.
    void step(double seconds);
    void ready() override;
    void process(double delta) override { step(delta); }

private:
    void enter(const std::string& next);
    void take_walls();
    bool monster_in_way(engine::Vector2 at, engine::Vector2 dir) const;
    bool plan_roam();
    void plan_home();
    void walk(double dt);
    void play(const char* clip, double speed = 1.0);
    engine::Vector2 ground() const { return engine::Vector2(position().x, position().z); }

    float facing_ = NAP_YAW;
    std::string entered_;       // the state the timers below belong to
    double timer_ = 0;          // time in the current state
    double duration_ = 0;       // how long the current timed state lasts
    double cruise_ = CRUISE_MIN;
    int stops_left_ = 0;        // roaming stops before it heads home
    bool waiting_ = false;      // "look" because the monster stands in the way
    bool hop_up_ = false;
    float turn_from_ = 0, turn_to_ = 0;
    int walls_serial_ = -1;
};

}  // namespace vostrel
