// The fighter of the Sproingo: a body on springs with no animation player, used as the file stands. It
// idles with a spring bob and performs every move by squashing, stretching, sliding and spinning its
// parts; a model without a body node still takes each move's full time before it is free again.
#pragma once

#include <string>
#include <vector>

#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterSproingo : public SpeciesFighter {
public:
    MonsterSproingo();

    void build_model() override;
    void animate_idle(double delta) override;
    double play_attack(const MoveRecord& move, engine::Node3D* target) override;
    // The base's squash of the body and the flash.
    void play_hit() override { Fighter::play_hit(); }

    engine::Node3D* body() const { return body_.get(); }
    std::vector<engine::Node3D*> springs() const;
    // A move's length and what it answers.
    static double length_of(const std::string& id);
    static double impact_of(const std::string& id);

private:
    engine::Weak<engine::Node3D> body_;
    std::vector<engine::Weak<engine::Node3D>> springs_;
    engine::TweenHandle move_;
};

}  // namespace vostrel
