// What the five species checks share: the roster and the adoption round trip, the stage with its fighters,
// the studio for captures, finite poses, projectiles on the stage and the scratch save left ready to play.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/render/transform3d.hpp"
#include "tools/tool_frame.hpp"

namespace engine {
class Node;
class Node3D;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

class Fighter;
class GameState;

// Whether the id is in Species::ORDER.
bool in_roster(const std::string& id);

// Adopts the species (which saves), saves, clears the species and loads the save again; answers whether
// the species came back.
bool adopt_save_reload(GameState& state, const std::string& id);

// Leaves the scratch save a playable career 24 days old with no feeding, stage or farewell pending.
void leave_save_ready(GameState& state);

// A fighter of the species made by the species factory, added to the stage.
Fighter* add_fighter(engine::Node3D& stage, const std::string& id, engine::Vector3 position = engine::Vector3(0));

// Whether every component of the transform is finite.
bool is_finite(const engine::Transform3D& transform);
// The bones whose pose in skeleton space is not finite.
std::vector<int> unfinite_bones(engine::Skeleton3D& skeleton);

// The stage's direct child of that name (projectiles appear so), nullptr when absent.
engine::Node* stage_child(engine::Node3D& stage, const std::string& name);

// The plain studio a species check builds for its captures.
struct StudioSpec {
    engine::Color background;
    engine::Color ambient;
    float ambient_energy = 1;
    engine::Vector3 light_degrees;
    float light_energy = 1;
    bool light_shadows = false;
    engine::Vector3 camera_position;
    engine::Vector3 camera_target;
    float camera_size = 6;
    bool ground = false;  // a 200 by 200 ground plane of `ground_color`, roughness 1
    engine::Color light_color{1, 1, 1, 1};
    engine::Color ground_color{0.22f, 0.25f, 0.26f, 1};
};
// Builds the studio on the stage and makes its camera current; answers the camera.
engine::Node3D* build_studio(engine::Node3D& stage, const StudioSpec& spec);

}  // namespace vostrel
