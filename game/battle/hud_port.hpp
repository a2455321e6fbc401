// BattleHudPort: what the battle calls on its HUD (the node "UI", group "battle_hud"). The awaitable
// operations are coroutines of the HUD; the battle waits on them with engine::until and reads "gone" when
// the HUD is freed first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"
#include "game/battle/battle_link.hpp"

namespace vostrel {

class Fighter;
class GameState;

inline constexpr const char* BATTLE_HUD_GROUP = "battle_hud";

class BattleHudPort : public ProvidesFrameMargins {
public:
    // `career` is the run's GameState (null: no cup is running, no belts).
    virtual void setup(BattleLink& battle, Fighter* local, Fighter* remote, const GameState* career) = 0;
    virtual void set_hud_visible(bool show) = 0;
    virtual void celebrate() = 0;
    virtual void countdown_tick(int seconds) = 0;
    virtual void announce(const std::string& text, engine::Color color, double hold_seconds) = 0;
    virtual void announce_ko() = 0;
    virtual void show_event_banner(const std::string& venue, const std::string& title,
                                   const std::string& subtitle, double hold_seconds) = 0;
    virtual void hide_event_banner() = 0;
    virtual void deny_flash() = 0;              // also through the group "battle_hud"
    virtual void show_vs(Fighter* first, Fighter* second, const std::string& title = "",
                         const std::string& subtitle = "") = 0;
    virtual void hide_vs() = 0;
    virtual engine::Task show_life_compare(std::string local_name, double local_fraction,
                                           std::string remote_name, double remote_fraction) = 0;  // 2.4 s
    virtual engine::Task show_result_plate(std::string title, std::vector<std::string> lines,
                                           double hold_seconds) = 0;
    virtual void announcer_call(const std::string& text, double hold_seconds = 3.2, bool force = false) = 0;
    virtual void show_standings(const engine::Array& entrants, const engine::Dictionary& marks,
                                int rounds_done) = 0;     // the rounds are the career's CUP_ROUNDS
    virtual void show_cup_result(int wins, int losses, int place, const std::string& cup_name) = 0;
    // Whether a cup overlay is up: the battle's accept action waits for it to close.
    virtual bool has_cup_overlay() const = 0;
    // A readout 0.4 s after each landed hit, added under the HUD.
    virtual void add_damage_readout(Fighter& target, int amount, int guts_lost, bool critical) = 0;
    engine::Signal<> standings_closed;
};

}  // namespace vostrel
