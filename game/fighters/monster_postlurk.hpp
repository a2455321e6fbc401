// The fighter of the Postlurk: a mailbox fitted by its sidecar, with lit slots and matte paint; Return to
// Sender throws one letter and Junk Mail a volley of four, 0.07 s apart, each to its own spread point. An
// attack ticket drops letters not yet sent when a newer attack, a hit or the knock-out comes first.
#pragma once

#include <cstdint>
#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterPostlurk : public SpeciesFighter {
public:
    static constexpr double VOLLEY_GAP = 0.07;

    MonsterPostlurk();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    // Where letter i of a volley aims beside the first.
    static engine::Vector3 spread(int index);
    int64_t serial() const { return serial_; }

protected:
    double attack_blend() const override { return 0.07; }
    int64_t ticket() const override { return serial_; }
    bool ticket_current(int64_t ticket) const override { return ticket == serial_; }

private:
    engine::Task post_after(double delay, engine::Weak<engine::Node3D> target, double seconds, int index,
                            int64_t ticket);

    int64_t serial_ = 0;
};

}  // namespace vostrel
