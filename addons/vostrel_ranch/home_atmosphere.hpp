// The home yard's dressing: a ring of fieldstones round a fire that burns brighter as the day darkens,
// and a bench beside it where the cat naps. Walkers keep out of both.
#pragma once

#include <vector>

#include "engine/scene3d/node3d.hpp"
#include "game/ranch/barn_routes.hpp"

namespace engine {
class OmniLight3D;
class StandardMaterial;
}  // namespace engine

namespace vostrel {

class HomeAtmosphere : public engine::Node3D {
public:
    // Clear of the three path lines, the oval before the barn door, the drill spots and the monster's haunts.
    static inline const engine::Vector3 FIRE{-6.5f, 0.0f, 14.5f};
    // The bench, beside the fire on its west side, facing it.
    static inline const engine::Vector3 BENCH{-9.4f, 0.0f, 15.3f};

    HomeAtmosphere();
    static std::vector<Wall> obstacles();
    // The day's sun energy factor (0.24 at night to 1.06 by day): the fire shows most in the dark.
    void set_daylight(double energy);
    double fire_energy() const;
    void ready() override;

private:
    engine::OmniLight3D* fire_light_ = nullptr;
    std::shared_ptr<engine::StandardMaterial> flame_;
};

}  // namespace vostrel
