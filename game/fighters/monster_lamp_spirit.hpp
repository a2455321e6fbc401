// The fighter of the Lamp Spirit: a lamp figure posed every frame by its rig from baked rows, whose own
// animation player only drives the rig's pose clock (so clips play without blends: the rig crossfades its
// poses itself). Its bolt and beam send a flare from the right lamp or the heart lamp. An attack ticket
// drops a pending flare when a newer attack, a hit, the win or the knock-out comes first.
#pragma once

#include <cstdint>
#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterLampSpirit : public SpeciesFighter {
public:
    MonsterLampSpirit();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    int64_t serial() const { return serial_; }
    // The fixed impact time of a move id.
    static double impact_of(const std::string& id);

protected:
    void on_clip_finished(const std::string& clip) override;

private:
    engine::Task flare(double delay, double travel, engine::Weak<engine::Node3D> target, int64_t ticket,
                       bool strong);
    void play_reaction(std::string_view clip);

    int64_t serial_ = 0;
};

}  // namespace vostrel
