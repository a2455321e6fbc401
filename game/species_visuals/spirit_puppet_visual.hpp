// The spirit puppet's glow companion: its flame material driven by the playing clip, the light at the flame
// and six embers rising around it. Made without arguments and added under the model's root, by the spirit
// puppet fighter and the ranch actor.
#pragma once

#include <array>
#include <memory>

#include "game/species_visuals/glow_companion.hpp"

namespace engine {
class StandardMaterial;
}

namespace vostrel {

class SpiritPuppetVisual : public GlowCompanion {
public:
    static constexpr int EMBER_COUNT = 6;

    SpiritPuppetVisual() : GlowCompanion("SpiritPuppetVisual", "flame_core") {}

    // The flame bone's world origin, else 1.1 above the model's origin.
    engine::Vector3 flame_world() const;

    const std::shared_ptr<engine::StandardMaterial>& flame_mat() const { return flame_mat_; }
    engine::MeshInstance3D* ember(int i) const { return embers_[static_cast<size_t>(i)].get(); }
    const std::array<double, EMBER_COUNT>& ember_phases() const { return ember_phases_; }

protected:
    void style_mesh(engine::MeshInstance3D& mesh) override;
    void dress() override;
    void update() override;

private:
    std::shared_ptr<engine::StandardMaterial> flame_mat_;
    std::array<engine::Weak<engine::MeshInstance3D>, EMBER_COUNT> embers_;
    std::array<double, EMBER_COUNT> ember_phases_{};
};

}  // namespace vostrel
