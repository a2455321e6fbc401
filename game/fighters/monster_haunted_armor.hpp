// The fighter of the Haunted Armor: a sidecar fit, an attack ticket that drops a release still waiting when
// a hit, the death or the win comes first, and an ember and a tolling ring thrown from its hammer.
#pragma once

#include <cstdint>
#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterHauntedArmor : public SpeciesFighter {
public:
    MonsterHauntedArmor();

    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    // Raised by every attack, hit, death and win.
    int64_t serial() const { return serial_; }

protected:
    double attack_blend() const override { return 0.055; }
    bool ticket_current(int64_t ticket) const override { return ticket == serial_; }
    int64_t ticket() const override { return serial_; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    int64_t serial_ = 0;
};

}  // namespace vostrel
