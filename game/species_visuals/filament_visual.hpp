// The filament's glow companion: the light-bulb head's filament and glass driven by the playing clip (the
// "beam" climbs to a blaze and burns out), and the warm light at the head. Made without arguments and added
// under the model's root, by the filament fighter and the ranch actor.
#pragma once

#include <memory>

#include "game/species_visuals/glow_companion.hpp"

namespace engine {
class StandardMaterial;
}

namespace vostrel {

class FilamentVisual : public GlowCompanion {
public:
    FilamentVisual() : GlowCompanion("FilamentVisual", "head") {}

    // The point 0.48 along the head bone's own +Y, else 3 above the model's origin.
    engine::Vector3 head_world() const;

    const std::shared_ptr<engine::StandardMaterial>& filament_mat() const { return filament_mat_; }
    const std::shared_ptr<engine::StandardMaterial>& glass_mat() const { return glass_mat_; }

protected:
    void style_mesh(engine::MeshInstance3D& mesh) override;
    void dress() override;
    void update() override;

private:
    std::shared_ptr<engine::StandardMaterial> filament_mat_;
    std::shared_ptr<engine::StandardMaterial> glass_mat_;
};

}  // namespace vostrel
