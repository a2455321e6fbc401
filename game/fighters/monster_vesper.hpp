// The fighter of the Vesper: fitted by its sidecar, with materials and clip libraries of its own and a glow
// dressing; each of its four moves plays its clip and starts a stage show under the battle (a puppet booth,
// a cuckoo clock, a magic hat with one of four disasters, a bowling UFO), whose final blow lands at the
// move's impact time. At most one show runs: a new attack, a hit, the knock-out, the win and leaving the
// scene end it.
#pragma once

#include <string>
#include <vector>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class GlowDressing;

class MonsterVesper : public SpeciesFighter {
public:
    MonsterVesper();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    // The attack clip of a move id (another id plays the clip of its own name) and its impact time.
    static std::string clip_for_move(const std::string& id);
    static double impact_time(const std::string& id);
    // A disaster 0 to 3 off the end of the bag, refilled in a new random order when empty.
    int next_disaster();
    // Frees the running show's root, if any.
    void clear_show();
    engine::Node3D* active_show() const { return active_show_.get(); }
    GlowDressing* dressing() const { return dressing_.get(); }

protected:
    void on_clip_finished(const std::string& clip) override;
    void exit_tree() override;

private:
    engine::Weak<engine::Node3D> active_show_;
    engine::Weak<GlowDressing> dressing_;
    std::vector<int> disaster_bag_;
};

}  // namespace vostrel
