// The venue view: a still bout in a venue for a person (or the page's browser check) to look at. Two
// capsule fighters stand at the band-2 gap under the live battle camera's two-shot, lit by the battle look,
// in the venue the page's query names ("scenes/venue_view?venue=blackbox"; VOSTREL_ARENA on the desktop;
// the coliseum otherwise). It logs once how long the first frame took to come and where the fighters, the
// sand, a flame and the wall beside it are on the screen; the shot then holds still.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "game/battle/battle_link.hpp"
#include "game/fighters/monster.hpp"

namespace vostrel {

class SceneRegistry;

constexpr const char* SCENE_VENUE_VIEW = "scenes/venue_view";

// A fighter with a capsule body of a height and a colour, and nothing else.
class CapsuleStandIn : public Fighter {
public:
    CapsuleStandIn(const std::string& name, double height, engine::Color color);

protected:
    void build_model() override;

private:
    double height_;
    engine::Color color_;
};

// The bout the camera films: both fighters in neutral, nothing happening.
class StillBout : public engine::Node, public BattleLink {
public:
    StillBout() : engine::Node("VenueView") {}

    static constexpr double GAP = 4.4;   // band 2 between the band-1 and band-4 gaps below
    engine::Weak<Fighter> seat0, seat1;

    Fighter* player() const override { return seat0.get(); }
    Fighter* enemy() const override { return seat1.get(); }
    engine::Node* ui() const override { return nullptr; }
    int distance() const override { return 2; }
    double gap() const override { return GAP; }
    double range_gap(int band) const override { return band <= 1 ? 2.6 : 8.0; }
    int selected() const override { return 0; }
    double time_left() const override { return 60.0; }
    bool battle_started() const override { return true; }
    bool is_over() const override { return false; }
    bool time_up_pending() const override { return false; }
    bool pending_impact() const override { return false; }
    std::string_view exchange_phase() const override { return "neutral"; }
    Fighter* active_attacker() const override { return nullptr; }
    int active_move_index() const override { return -1; }
    int active_hit_chance() const override { return 0; }
    bool exchange_busy() const override { return false; }
    double range_progress() const override { return 0.5; }
    int move_hit_chance(const Fighter&, const engine::Dictionary&) const override { return 0; }
    bool can_walk(int) const override { return false; }
    engine::Dictionary motion_profile(const Fighter&, const engine::Dictionary&) const override { return {}; }
    void select(int) override {}
    void local_attack() override {}
    void hold_walk(const std::string&, int, bool) override {}
    void go_home() override {}

    void ready() override;
    void process(double delta) override;

private:
    int64_t started_ms_ = 0;
    int frames_ = 0;
};

// The scene: the still bout in the venue of that id ("blackbox" or any other for the coliseum).
std::unique_ptr<engine::Node> make_venue_view(const std::string& arena_id);
// The arena id of the page's query or of VOSTREL_ARENA.
std::string venue_view_id();
void register_venue_view(SceneRegistry& registry);

}  // namespace vostrel
