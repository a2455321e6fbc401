// ArenaBlackbox: the black-box theatre, the second venue of the battle's "Arena" node. A dark square room
// 55 x 55 and 15 high, built in code when the node becomes ready: a board floor between two banks of
// seating on the +z and -z sides, a lighting grid with warm and cool spots, drapes in front of the two z
// walls and wing masks at the two x sides (each hidden while the camera stands behind it), doors, a lighting
// desk, a ghost light and the venue's signs. It relights the battle scene for the room.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/battle/venue.hpp"
#include "game/battle_view/arena.hpp"

namespace vostrel {

class ArenaBlackbox : public engine::Node3D, public Venue {
public:
    static constexpr double ROOM_HALF = 27.5;
    static constexpr double ROOM_HEIGHT = 15.0;
    static constexpr const char* FLOOR_SHADER = "shaders/blackbox_floor.glsl";
    static constexpr double PODIUM_TOP = 0.52;

    ArenaBlackbox();
    explicit ArenaBlackbox(VenueOptions options);

    void ready() override;
    void process(double delta) override;

    // ---- the venue contract ----
    bool configure_battle(engine::Node& battle_scene) override;
    std::optional<CeremonyFraming> ceremony_framing() const override;
    std::optional<double> spawn_victory_podium(engine::Vector3 at, engine::Color belt_color) override;

    // A hanging curtain W wide and H high, facing its local +z: floor(14 W) columns by 12 rows with
    // smooth normals; v = 0 at the hem.
    static std::shared_ptr<engine::Mesh> curtain_mesh(double width, double height, double phase);
    // The vertex of the curtain at (u, v) as the formula places it.
    static engine::Vector3 curtain_point(double width, double height, double phase, double u, double v);
    // A slab of size with rounded corners of radius rho and bevelled edges; smooth normals.
    static std::shared_ptr<engine::Mesh> cushion(engine::Vector3 size, double rho);
    // The board floor's albedo at a point (x, z) of the floor's frame, as the floor shader computes it.
    static engine::Vector3 floor_albedo(double x, double z);

    // Side -1 at index 0, +1 at index 1.
    std::array<std::vector<engine::Weak<engine::Node3D>>, 2> cutaway_z, cutaway_x;
    const VenueOptions options;
    engine::Weak<engine::Node3D> podium;

private:
    void build_room();
    void build_drapes();
    void build_seating();
    void build_grid();
    void build_wings();
    void build_booth();
    void build_practicals();
    engine::Node3D* fixture(const std::string& name, engine::Vector3 origin, engine::Vector3 target,
                            engine::Color tint, bool lit);
    void spot(const std::string& name, engine::Vector3 origin, engine::Vector3 target, engine::Color tint,
              double energy, bool shadows);

    std::shared_ptr<engine::StandardMaterial> iron_, rubber_, cloth_, chair_;
    std::shared_ptr<engine::Mesh> seat_mesh_, back_mesh_, fixture_mesh_;
    bool built_ = false;
};

}  // namespace vostrel
