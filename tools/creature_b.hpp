// The prototype arena's opponent: one squashed mesh that lunges at its sibling "PrinceHare" every 2.4 s,
// flashes and squashes when hit and keels over when its health runs out.
#pragma once

#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/object.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "tools/health.hpp"

namespace engine {
class StandardMaterial;
}

namespace vostrel {

class CreatureB : public engine::MeshInstance3D, public TakesHits {
public:
    static constexpr double ATTACK_INTERVAL = 2.4;
    static constexpr double ATTACK_TELEGRAPH = 0.35;
    static constexpr double LUNGE_DAMAGE = 10.0;
    static constexpr float LUNGE_DISTANCE = 1.6f;

    explicit CreatureB(std::string name = "CreatureB") : engine::MeshInstance3D(std::move(name)) {}

    bool is_defeated() const { return defeated_; }
    // The match is over: no further lunge starts (one under way finishes its movement).
    void stop() { stopped_ = true; }

    void take_hit(double amount) override;

    void ready() override;
    void process(double delta) override;

private:
    void lunge();
    void die();

    engine::Weak<Health> health_;
    std::shared_ptr<engine::StandardMaterial> material_;  // the first surface's override, recoloured
    bool defeated_ = false;
    bool stopped_ = false;
    double next_lunge_ = ATTACK_INTERVAL;
    engine::Vector3 rest_position_{0.0f};
    engine::Vector3 rest_scale_{1.0f};
    engine::Color rest_color_{1, 1, 1, 1};
};

}  // namespace vostrel
