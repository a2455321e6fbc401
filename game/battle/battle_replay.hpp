// BattleReplay: a client's queue of the authority's attack and finish events. Attacks are replayed strictly
// in order, one exchange at a time, each from the pose the authority sent right before it; the finish is
// applied after every attack queued before it. The only place a client waits for its own staging. A child
// node of its battle, so that its drain loop ends with the battle.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/task.hpp"

namespace vostrel {

class Battle;

class BattleReplay : public engine::Node {
public:
    struct Pose {
        double gap = 0.0;
        double center = 0.0;
        int64_t epoch = 0;
    };

    explicit BattleReplay(Battle& battle) : engine::Node("Replay"), battle_(battle) {}

    // The pose of the next event; a newer one replaces it.
    void pose(double gap, double center, int64_t epoch);
    void attack(bool from_player, int64_t index, bool landed, bool crit, double damage);
    void finish(std::string text, bool winner_is_player, bool draw);

    // The pending pose, taken (a push applies it at once).
    std::optional<Pose> take_pose();
    // While the battle is in the scene, not being freed and not over.
    bool valid() const;
    // Forgets everything waiting.
    void discard();

    const std::optional<Pose>& next_pose() const { return next_pose_; }
    size_t queued() const { return queue_.size(); }
    bool draining() const { return draining_; }
    bool finish_enqueued() const { return finish_enqueued_; }

private:
    struct Event {
        bool is_finish = false;
        std::optional<Pose> pose;
        bool from_player = false;
        int64_t index = 0;
        bool landed = false;
        bool crit = false;
        double damage = 0.0;
        std::string text;
        bool winner_is_player = false;
        bool draw = false;
    };

    void drain();
    engine::Task take_next();
    engine::Task drain_loop();

    Battle& battle_;
    std::optional<Pose> next_pose_;
    std::deque<Event> queue_;
    bool draining_ = false;
    bool finish_enqueued_ = false;
};

}  // namespace vostrel
