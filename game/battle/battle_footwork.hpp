// Footwork: moves the two fighters along the battle axis between exchanges. Each seat carries a walk
// command (a held direction), a gap response (a velocity holding a chosen gap) or an aim target (walk to a
// gap and stop); once a frame on the authority tick() turns them into positions with acceleration and
// braking, holds back whoever pushed the gap past its limits, keeps each fighter inside the arena and
// writes the new gap and centre into the battle.
#pragma once

#include <array>
#include <limits>

namespace vostrel {

class Battle;
class Fighter;

class Footwork {
public:
    static constexpr double TARGET_RAMP_TIME = 0.18;
    static constexpr double ARRIVAL_DISTANCE = 0.012;
    static constexpr double ARRIVAL_SPEED = 0.05;
    static constexpr double WALK_ACCELERATION = 18.0;
    static constexpr double NONE = std::numeric_limits<double>::infinity();

    explicit Footwork(Battle& battle) : battle_(battle) {}

    // 0 for the "Player" node, 1 for anything else.
    int seat(const Fighter* mover) const;

    // Walk command sign(direction); clears aim and response. A lease > 0 stops the walk when it runs out;
    // a 0 command stops the seat at once.
    void command(const Fighter* mover, int direction, double lease = 0.0);
    // Ignored while the seat walks; target clamped to the gap limits, pace to 0.05..1.
    void aim(const Fighter* mover, double target, double pace_scale = 1.0, double duration = 0.0);
    // Ignored while the seat walks: a velocity that holds the gap at target, standing still in the deadband.
    void respond_to_gap(const Fighter* mover, double target, double maximum_pace, double deadband = 0.12);
    void clear_response(const Fighter* mover);
    bool has_target(const Fighter* mover) const;
    // Every seat stops dead and forgets its motion; both fighters' travel clips stop.
    void stop();
    double arena_edge(const Fighter* mover) const;
    // The fighter's home x moved 0.03 in gap direction dir stays strictly inside its arena edge.
    bool room_for(const Fighter* mover, int dir) const;
    void tick(double delta);

    // Per-seat state, read by the battle and tests.
    std::array<int, 2> directions{0, 0};
    std::array<double, 2> targets{NONE, NONE};
    std::array<double, 2> target_paces{1.0, 1.0};
    std::array<double, 2> leases{0.0, 0.0};
    std::array<double, 2> velocity{0.0, 0.0};
    std::array<double, 2> response_velocity{NONE, NONE};
    std::array<double, 2> response_acceleration{0.0, 0.0};

private:
    Fighter* fighter(int seat) const;
    double pace_of(int seat) const;
    void clear_target(int seat);

    Battle& battle_;
};

}  // namespace vostrel
