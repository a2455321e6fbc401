// The fighter of Prince Hare: its model as imported with gold, glove and glinting materials, clips played
// without blends, and glowing bolts from its crown. The Hatter is the same fighter in another hat.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "game/fighters/species_fighter.hpp"

namespace vostrel {

class MonsterHare : public SpeciesFighter {
public:
    MonsterHare();

    void build_model() override;
    void play_hit() override;
    void play_win() override;
    void play_death() override;

protected:
    explicit MonsterHare(std::string_view species_id);

    // How one projectile looks and where it leaves from, in the fighter's frame.
    struct Shot {
        float radius;
        float height;
        engine::Color glow;
        double energy;
        engine::Vector3 from;
    };
    virtual Shot shot(const std::string& id) const;
    virtual void dress_materials();

    double attack_blend() const override { return 0.0; }
    void launch(const std::string& id, engine::Node3D& target, double flight) override;
};

}  // namespace vostrel
