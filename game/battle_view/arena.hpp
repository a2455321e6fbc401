// Arena: the stone coliseum, the default venue of the battle's "Arena" node. Built in code when the node
// becomes ready: a sand floor in a paved track, a ring wall with columns and banners, a gate on the -z side,
// six braziers with flickering fire, six tiers of stands with a painted crowd, an upper colonnade with
// pennants and drifting dust. Repeated ring pieces are one multi-instance batch per kind and the banners,
// the gate and the braziers are merged into one mesh per material, so the draw count stays low.
//
// Frame: the venue stands at the battle's origin, y up, the fighters along x; ring angles are measured in
// the ground plane from +x toward +z, the gate's direction is -90 degrees.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/battle/venue.hpp"

namespace engine {
class OmniLight3D;
}

namespace vostrel {

// The venue's own builds: the web build has no normal maps, no batch shadows, no brazier fire but one
// glowing flame each, no dust and no podium light or motes. The public constructors read the platform.
struct VenueOptions {
    bool web = false;
    static VenueOptions current();
};

class Arena : public engine::Node3D, public Venue {
public:
    static constexpr double RING_RADIUS = 25.5;
    static constexpr double SAND_RADIUS = 21.6;
    static constexpr double WALL_HEIGHT = 5.2;
    static constexpr int WALL_SEGMENTS = 56;
    static constexpr double GATE_ANGLE = -1.5707963267948966;
    static constexpr const char* FLAME_SHADER = "shaders/campfire.glsl";
    static constexpr double PODIUM_TOP = 0.76;

    Arena();
    explicit Arena(VenueOptions options);

    void ready() override;
    void process(double delta) override;

    // ---- the venue contract ----
    std::optional<CeremonyFraming> ceremony_framing() const override;
    std::optional<double> spawn_victory_podium(engine::Vector3 at, engine::Color belt_color) override;

    // A ring piece: at the angle (radians) on the radius less the inset, its local x along the tangent and
    // its local +z toward the centre.
    static engine::Transform3D ring_xform(double angle, double radius, double y, double inset = 0.0);
    static double tangent_yaw(double angle);   // radians
    // Whether segment i of the wall stands (not within 0.14 rad of the gate).
    static bool wall_segment_stands(int i);

    const VenueOptions options;
    std::vector<engine::Weak<engine::OmniLight3D>> brazier_lights;
    double clock = 0.0;
    engine::Weak<engine::Node3D> podium;

private:
    std::shared_ptr<engine::StandardMaterial> painted(const std::shared_ptr<engine::Texture>& texture, double uv_scale,
                                                      double roughness = 0.95, const std::string& normal_key = "",
                                                      double bump = 2.0, double normal_scale = 0.72) const;
    void build_floor();
    void build_wall();
    void build_gate();
    void build_braziers();
    void build_crowd();
    void build_colonnade();
    void build_dust_motes();

    std::shared_ptr<engine::StandardMaterial> wall_dark_;
    bool built_ = false;
};

}  // namespace vostrel
