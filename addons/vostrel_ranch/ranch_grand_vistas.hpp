// The distant scenery round the ranch: a ring of low hills and tree lines beyond the meadow with a few
// farm lamps far off, and cedar groves nearer in (direct children of the scene root, "Cedars_%d", so the
// camera can treat them as occluders and the diagnostics can hide them).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class StandardMaterial;
}  // namespace engine

namespace vostrel {

// What a piece offers to hear the blended time of day (the 16 keys of the period row as a dictionary).
class AtmosphereListener {
public:
    virtual ~AtmosphereListener() = default;
    virtual void update_atmosphere(const engine::Dictionary& values, double sunset, double night) = 0;
};

class RanchGrandVistas : public engine::Node3D, public AtmosphereListener {
public:
    RanchGrandVistas();
    // Where the groves stand: outside the walkers' clear area (x -58.5..55.5, z -30..34.5).
    static const std::vector<engine::Vector3>& grove_sites();

    void ready() override;
    void set_lit(bool on);
    bool is_lit() const { return lit_; }
    void update_atmosphere(const engine::Dictionary& values, double sunset, double night) override;
    double haze() const { return haze_; }

private:
    std::shared_ptr<engine::StandardMaterial> hill_mat_, far_mat_, lamp_mat_;
    bool lit_ = false;
    double haze_ = 0;
};

}  // namespace vostrel
