// Stand-ins for the tests of the battle's presentation: a battle to script (every value the HUD and the
// camera poll is a public field; every call is counted) and a fighter with a plain capsule body and a
// given move list.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/node.hpp"
#include "game/battle/battle_link.hpp"
#include "game/fighters/monster.hpp"

namespace battle_test {

// A move record with the keys the presentation reads.
engine::Dictionary stand_in_move(const std::string& id, const std::string& name, int range, int cost);

// Answers the BattleLink queries straight from public fields and runs no rules of its own. The
// fields are independent: changing band leaves spacing and progress alone, and attacks touch
// neither HP nor phase. A test must set each value that should agree with another.
class StandInBattle : public engine::Node, public vostrel::BattleLink {
public:
    StandInBattle() : engine::Node("Battle") {}

    // ---- scripted state ----
    engine::Weak<vostrel::Fighter> seat0, seat1;
    engine::Weak<engine::Node> hud;
    int band = 3;
    double spacing = 4.0;
    int chosen = 0;
    double clock = 60.0;
    bool started = true;
    bool over = false;
    bool time_up = false;
    bool impact = false;
    std::string phase = "neutral";
    engine::Weak<vostrel::Fighter> attacker;
    int attack_index = -1;
    int attack_hit_chance = 0;
    int intent = -1;
    bool busy = false;
    double progress = 0.5;
    int hit_chance = 75;
    bool walk_back_ok = true;
    bool walk_in_ok = true;
    bool push_ok = true;
    int cup_round = 0;

    // ---- calls seen ----
    std::vector<int> selects;
    int attacks = 0;
    std::vector<int> clicks;
    std::vector<std::string> walks;  // "source|direction|pressed"
    int pushes = 0;
    int homes = 0;

    vostrel::Fighter* player() const override { return seat0.get(); }
    vostrel::Fighter* enemy() const override { return seat1.get(); }
    engine::Node* ui() const override { return hud.get(); }
    int distance() const override { return band; }
    double gap() const override { return spacing; }
    // Linear in the band and unrelated to spacing: band 3 gives 4.5, though gap() answers 4.0 by
    // default.
    double range_gap(int b) const override { return 1.5 * b; }
    int selected() const override { return chosen; }
    // A clock scripted below zero reads as zero: -0.5 gives 0.0, and 12.5 comes back unchanged.
    double time_left() const override { return clock < 0.0 ? 0.0 : clock; }
    bool battle_started() const override { return started; }
    bool is_over() const override { return over; }
    bool time_up_pending() const override { return time_up; }
    bool pending_impact() const override { return impact; }
    // The view points into phase, so it must not be kept across a change to that string.
    std::string_view exchange_phase() const override { return phase; }
    vostrel::Fighter* active_attacker() const override { return attacker.get(); }
    int active_move_index() const override { return attack_index; }
    int active_hit_chance() const override { return attack_hit_chance; }
    int enemy_intent() const override { return intent; }
    bool exchange_busy() const override { return busy; }
    double range_progress() const override { return progress; }
    int move_hit_chance(const vostrel::Fighter& who, const engine::Dictionary& move) const override;
    // A positive direction asks about walking back; zero and negative ones both ask about walking
    // in.
    bool can_walk(int direction) const override { return direction > 0 ? walk_back_ok : walk_in_ok; }
    bool can_push() const override { return push_ok; }
    engine::Dictionary motion_profile(const vostrel::Fighter& who, const engine::Dictionary& move) const override;
    int cup_round_number() const override { return cup_round; }
    void select(int index) override;
    // Only counts. The attack starts no exchange, so busy, phase and attacker stay as scripted
    // until the test changes them.
    void local_attack() override { ++attacks; }
    void click_move(int index) override { clicks.push_back(index); }
    void hold_walk(const std::string& source, int direction, bool pressed) override;
    void local_push() override { ++pushes; }
    void go_home() override { ++homes; }
};

// A Fighter whose look and moves come from the constructor, so tests need no model files. The
// height sets both the visual height and the size of the capsule.
class StandInFighter : public vostrel::Fighter {
public:
    StandInFighter(const std::string& name, double height, engine::Color color, std::vector<engine::Dictionary> moves);

    // Sets HP and tells the listeners, as a landed hit does.
    void take_to(double hp);
    // Changes guts and emits guts_changed with the given value and the maximum, so a listening HUD
    // hears of it at once.
    void set_guts_now(double guts);

protected:
    void build_model() override;

private:
    // Kept for build_model, which needs the height and colour to size and tint the capsule.
    double height_;
    engine::Color color_;
};

}  // namespace battle_test
