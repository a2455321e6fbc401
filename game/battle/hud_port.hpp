// BattleHudPort: what the battle calls on its HUD (the node "UI", group "battle_hud"). Every operation has
// a do-nothing default, so a HUD offers what it has; awaited ones answer a finished task.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"

namespace vostrel {

class Battle;
class Fighter;

inline constexpr const char* BATTLE_HUD_GROUP = "battle_hud";

class BattleHudPort {
public:
    virtual ~BattleHudPort() = default;

    virtual void setup(Battle& battle, Fighter* local, Fighter* remote) { (void)battle, (void)local, (void)remote; }
    virtual void announcer_call(const std::string& text, double hold, bool force) { (void)text, (void)hold, (void)force; }
    virtual void announce(const std::string& text, engine::Color color, double hold) { (void)text, (void)color, (void)hold; }
    virtual void announce_ko() {}
    virtual void countdown_tick(int seconds) { (void)seconds; }
    virtual void set_hud_visible(bool visible) { (void)visible; }
    virtual void show_event_banner(const std::string& venue, const std::string& title, const std::string& subtitle,
                                   double hold) {
        (void)venue, (void)title, (void)subtitle, (void)hold;
    }
    virtual void hide_event_banner() {}
    virtual void show_vs(Fighter* p, Fighter* e, const std::string& title, const std::string& subtitle) {
        (void)p, (void)e, (void)title, (void)subtitle;
    }
    virtual void hide_vs() {}
    virtual void celebrate() {}
    // Awaited by the finish: ends when the compare has been shown.
    virtual engine::Task show_life_compare(std::string p_name, double p_pct, std::string e_name, double e_pct) = 0;
    // Awaited by the finish: ends when the plate has been shown for its hold.
    virtual engine::Task show_result_plate(std::string title, std::vector<std::string> lines, double hold) = 0;
    // Both end with standings_closed.
    virtual void show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done,
                                int rounds) {
        (void)entrants, (void)marks, (void)rounds_done, (void)rounds;
    }
    virtual void show_cup_result(int wins, int losses, int place, const std::string& cup_name) {
        (void)wins, (void)losses, (void)place, (void)cup_name;
    }
    virtual void deny_flash() {}
    // The floating damage readout over the struck fighter, made by the presentation.
    virtual void show_damage_readout(Fighter* defender, int amount, int guts_lost, bool crit) {
        (void)defender, (void)amount, (void)guts_lost, (void)crit;
    }

    engine::Signal<> standings_closed;
};

}  // namespace vostrel
