// The fighter of the Filament: the bellwraith's fitting at 3.5 tall, a glow dressing that lights its bulb,
// and electric effects that follow its clip: a crackling bolt strip to the foe (from its head point for
// the Overload) and a pulse ring that opens on the foe. It builds none of the bell's effects.
#pragma once

#include <string>

#include "game/fighters/monster_bellwraith.hpp"

namespace vostrel {

class GlowDressing;

class MonsterFilament : public MonsterBellwraith {
public:
    static constexpr int BOLT_POINTS = 21;

    MonsterFilament();

    void build_model() override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

    static double release_of(const std::string& id) { return id == "beam" ? 3.15 : 0.96; }
    engine::MeshInstance3D* bolt() const { return bolt_.get(); }
    engine::MeshInstance3D* pulse() const { return pulse_.get(); }
    GlowDressing* dressing() const { return dressing_.get(); }
    // Times the bolt strip was rebuilt.
    int bolt_builds() const { return bolt_builds_; }

protected:
    void process(double delta) override;
    void on_clip_finished(const std::string& clip) override;

private:
    void clear_electric();
    void electric_effects(double p);

    engine::Weak<GlowDressing> dressing_;
    engine::Weak<engine::MeshInstance3D> bolt_;
    engine::Weak<engine::MeshInstance3D> pulse_;
    engine::Weak<engine::Node3D> electric_target_;
    std::string electric_move_;
    int bolt_builds_ = 0;
};

}  // namespace vostrel
