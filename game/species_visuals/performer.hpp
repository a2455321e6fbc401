// What the species visuals act through: a performer (a fighter) that a baked performance walks, poses and
// hands back, the stage it performs on (the battle), and what a one-shot bake reads of its target. The
// fighters and the battle implement these; this folder never includes them.
#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"

namespace engine {
class AnimationPlayer;
class Node3D;
class Tween;
}  // namespace engine

namespace vostrel {

class ContactPerformance;
class Performer;

// The battle a performer stands in.
class PerformanceStage {
public:
    virtual ~PerformanceStage() = default;
    virtual bool is_over() const = 0;
    virtual double min_gap() const = 0;
    virtual bool locked_distance() const = 0;
    virtual void adopt_performance_position(Performer& mover) = 0;
};

// A fighter, as a baked performance walks, poses and hands it back.
class Performer {
public:
    virtual ~Performer() = default;
    virtual engine::Node3D& node() = 0;                 // position, rotation, world transform
    virtual PerformanceStage* stage() = 0;              // the battle it stands in (its parent), else null
    virtual engine::AnimationPlayer* anim() const = 0;  // may be null
    virtual engine::Node3D* model() const = 0;          // may be null
    virtual double visual_height() = 0;
    virtual double footprint() const = 0;
    virtual engine::Vector3 home_position() const = 0;
    virtual bool battle_footwork() const = 0;
    virtual bool is_busy() const = 0;
    virtual void set_busy(bool busy) = 0;
    virtual bool is_acting() const = 0;
    virtual void set_acting(bool acting) = 0;  // a performance or scripted pose owns the body
    virtual bool is_defeated() const = 0;
    virtual ContactPerformance* contact_performance() const = 0;  // the slot, null when empty
    virtual void set_contact_performance(ContactPerformance* performance) = 0;
    virtual double ground_pace() = 0;
    virtual int64_t begin_approach() = 0;
    virtual bool approach_current(int64_t ticket) const = 0;
    virtual void track_approach(engine::Tween& tween, int64_t ticket) = 0;
    virtual bool play_travel(double speed, bool forward) = 0;
    virtual void stop_travel() = 0;
    virtual void cancel_lunge() = 0;  // also calls cancel() of the performance in the slot
    // Back to the species' own idle; species without one do nothing.
    virtual void start_idle(double blend) { (void)blend; }
};

struct StrikeTarget {                // what a one-shot bake reads of its target
    engine::Node3D* node = nullptr;  // null: the target is gone
    double visual_height = 3.5;      // a target that is no fighter: 3.5 and 1.0
    double footprint = 1.0;
};

}  // namespace vostrel
