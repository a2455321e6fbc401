/*
 * Feeds attacks and the final result into the battle one at a time. A pose waits in next_pose_
 * until the next attack takes it into its event; attack and finish append to queue_ and start the
 * drain, which waits out a busy exchange, applies the oldest event and awaits its staging. Once a
 * finish is queued, further poses, attacks and finishes are ignored.
 */
#include "game/battle/battle_replay.hpp"

#include <utility>

#include "game/battle/battle.hpp"

namespace vostrel {

void BattleReplay::pose(double gap, double center, int64_t epoch) {
    if (!valid() || finish_enqueued_) return;
    next_pose_ = Pose{gap, center, epoch};
}

void BattleReplay::attack(bool from_player, int64_t index, bool landed, bool crit, double damage) {
    if (!valid() || finish_enqueued_) return;
    Event event;
    // The exchange empties next_pose_, so when two attacks follow one pose, the first carries it
    // and the second is replayed without one.
    event.pose = std::exchange(next_pose_, std::nullopt);
    event.from_player = from_player;
    event.index = index;
    event.landed = landed;
    event.crit = crit;
    event.damage = damage;
    queue_.push_back(std::move(event));
    drain();
}

void BattleReplay::finish(std::string text, bool winner_is_player, bool draw) {
    if (!valid() || finish_enqueued_) return;
    finish_enqueued_ = true;
    next_pose_.reset();
    Event event;
    event.is_finish = true;
    event.text = std::move(text);
    event.winner_is_player = winner_is_player;
    event.draw = draw;
    queue_.push_back(std::move(event));
    drain();
}

std::optional<BattleReplay::Pose> BattleReplay::take_pose() {
    return std::exchange(next_pose_, std::nullopt);
}

bool BattleReplay::valid() const {
    return battle_.is_inside_tree() && !battle_.is_queued_for_deletion() && !battle_.is_over();
}

void BattleReplay::discard() {
    queue_.clear();
    next_pose_.reset();
}

void BattleReplay::drain() {
    // A running loop finds the new event in queue_ by itself; a second loop would stage two
    // attacks at once.
    if (draining_) return;
    draining_ = true;
    drain_loop();
}

engine::Task BattleReplay::drain_loop() {
    while (valid() && !queue_.empty()) {
        while (valid() && battle_.exchange_busy()) co_await engine::next_frame();
        // The battle can end during the wait above, so take_next tests valid() again and then
        // hands back an empty task.
        const engine::Task staging = take_next();
        co_await engine::until(staging);
    }
    if (!valid() || finish_enqueued_) discard();
    draining_ = false;
}

// Takes the oldest event and applies it: the finish at once, an attack from its pose into its replay,
// whose staging the drain loop waits for.
engine::Task BattleReplay::take_next() {
    if (!valid() || queue_.empty()) return {};
    Event event = std::move(queue_.front());
    queue_.pop_front();
    if (event.is_finish) {
        // A draw passes a null winner, whatever winner_is_player says.
        Fighter* winner = event.draw ? nullptr : event.winner_is_player ? battle_.player() : battle_.enemy();
        battle_.finish(event.text, engine::Weak<Fighter>(winner));
        return {};
    }
    if (event.pose) battle_.apply_net_pose(event.pose->gap, event.pose->center, event.pose->epoch);
    if (!valid()) return {};
    return battle_.replay_attack(event.from_player, event.index, event.landed, event.crit, event.damage);
}

}  // namespace vostrel
