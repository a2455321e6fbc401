// The fighter of the Ghost Armor: a suit of armor fitted by its sidecar that stands, walks and strides in a
// baked boxing guard in battle (baked at the first need, and asked again until it installs), bakes each
// jab and hook afresh so that its lead fist meets the foe where it stands, and throws a Soul Spark from its
// left hand and a Hollow Howl from its head. An attack ticket drops a projectile not yet thrown when a hit,
// a newer attack, the win or the knock-out comes first.
#pragma once

#include <cstdint>
#include <string>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterGhostArmor : public SpeciesFighter {
public:
    static constexpr double ENTRY_SCALE = 1.55;
    static constexpr double PACE_CAP = 2.8;

    MonsterGhostArmor();

    void animate_idle(double delta) override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;
    bool play_travel(double speed, bool forward) override;
    void stop_travel() override;
    void coil() override;

    void start_idle(double blend) override;
    bool has_start_idle() const override { return true; }
    void set_attack_approach(bool on) override;
    bool has_attack_approach() const override { return true; }
    double attack_approach_pace() override;

    bool is_entry() const { return entry_; }
    bool guard_installed() const { return guard_installed_; }
    int64_t serial() const { return serial_; }
    // Bakes the guard clips when footwork is on and they are not yet in place; whether they are.
    bool ensure_guard();

protected:
    double attack_blend() const override { return 0.055; }
    void on_clip_finished(const std::string& clip) override;
    int64_t ticket() const override { return serial_; }
    bool ticket_current(int64_t ticket) const override { return ticket == serial_; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;

private:
    bool guard_installed_ = false;
    bool entry_ = false;
    int64_t serial_ = 0;
};

}  // namespace vostrel
