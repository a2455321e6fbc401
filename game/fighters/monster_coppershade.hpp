// The fighter of the Coppershade: its attacks are whole-body clips that already carry the lunge, the swing
// and the hat throw. Before every attack it copies the clip and re-keys the copy so that the authored
// strike lands on the target at its actual distance, then plays the copy as "performance/attack"; the
// battle does not walk it in. Its walk always plays forwards, even while it backs away.
#pragma once

#include <memory>
#include <string>

#include "game/fighters/species_fighter.hpp"

namespace engine {
class Animation;
}

namespace vostrel {

class MonsterCoppershade : public SpeciesFighter {
public:
    static constexpr const char* PERFORMANCE = "performance";
    static constexpr const char* ATTACK = "performance/attack";

    MonsterCoppershade();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;
    bool play_travel(double speed, bool forward) override;
    void start_idle(double blend) override;
    bool has_start_idle() const override { return true; }

    // The fixed impact time of an attack clip.
    static double impact_time(const std::string& clip);
    // A copy of the clip re-keyed for the target: the root's forward keys scaled to the gap, and the
    // courtesy call's hat keys scaled to the distance and raised to the target's height.
    std::shared_ptr<engine::Animation> fit_attack(const engine::Animation& clip, const std::string& name,
                                                  engine::Node3D* target) const;

protected:
    void on_clip_finished(const std::string& clip) override;
};

}  // namespace vostrel
