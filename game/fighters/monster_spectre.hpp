// The fighter of Topper, the spectre: its model as authored in waving cloth, a swaying rig and a hover;
// the Wisp Fist grows a giant fist out of the tip of its wisp, on a tendril of beads, that slams down on
// the foe and fades; its bolt and beam glow. No attack ticket: a hit never stops a pending slam.
#pragma once

#include <optional>
#include <string>

#include "game/fighters/species_fighter.hpp"

namespace engine {
class Skeleton3D;
}

namespace vostrel {

class MonsterSpectre : public SpeciesFighter {
public:
    static inline const engine::Vector3 WISP_TIP{0.03f, 2.6f, 0.67f};
    static inline const engine::Vector3 WISP_TIP_BIND{-0.0961f, 2.0568f, 0.185f};
    static inline const engine::Vector3 FIST_HOVER{0.75f, 3.55f, -0.25f};
    static constexpr double FIST_RELEASE = 1.0;
    static constexpr double FIST_RISE = 0.08;
    static constexpr double FIST_SLAM = 0.14;
    static constexpr int BEADS = 22;

    MonsterSpectre();

    void build_model() override;
    void animate_idle(double delta) override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    // The world point of the wisp's tip: on the posed bone "wisp_3" when the model has it.
    engine::Vector3 wisp_tip();

protected:
    double attack_blend() const override { return 0.12; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    engine::Task wisp_fist(engine::Weak<engine::Node3D> target);
    static std::unique_ptr<engine::Node3D> build_fist();
    static void fist_fade(engine::Node3D& fist);

    engine::Weak<engine::Skeleton3D> skel_;
    int wisp_bone_ = -1;
    std::optional<engine::Vector3> wisp_local_;
};

}  // namespace vostrel
