// The barn's dressing after every build: the model's named wood weathered and its plain colours replaced by
// textured wood or shingles chosen by brightness, the monster's loose straw bed, the hanging barn lamp
// (built dark; the rest staging lights it), the barn's evening piece and, unless the model brings swing
// doors of its own, a pair of sliding doors on a rail across the door gap.
#pragma once

#include <memory>
#include <string>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class MeshInstance3D;
class Node3D;
class OmniLight3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

class BarnEvening;
struct RanchMaterials;

class BarnDressing {
public:
    static constexpr const char* WOOD_SHADER = "shaders/barn_wood.glsl";
    static constexpr const char* WOOD_DETAIL = "assets/ranch/barn_wood_detail.png";
    static constexpr const char* WOOD_STAIN = "assets/ranch/barn_wood_stain.png";
    static constexpr int STRAW_STEMS = 10500;
    static constexpr int STRAW_STEMS_WEB = 2800;
    static constexpr float STRAW_WIDTH_WEB = 1.65f;

    struct Context {
        engine::ResourceLoader* loader = nullptr;
        std::string shader_dir;
        bool web = false;
    };

    struct Dressed {
        engine::MeshInstance3D* straw = nullptr;
        engine::MeshInstance3D* bulb = nullptr;  // the lamp's glass
        engine::OmniLight3D* lamp = nullptr;
        BarnEvening* evening = nullptr;
        engine::Node3D* sliding_doors = nullptr;  // nullptr when the model has swing doors
    };

    // Steps 1 to 5 of the dressing; the caller then sets the lamps for the period.
    static Dressed dress(engine::Node3D* barn_root, const RanchMaterials& m, const engine::Transform3D& front,
                         const Context& context);

    // The replacement for a plain colour by the mean of its red, green and blue: "dark" below 0.19, "roof"
    // below 0.26, "trim" below 0.36, else "wall".
    static const char* plain_role(engine::Color albedo);
    static std::shared_ptr<engine::StandardMaterial> plain_material(const char* role);

    // The weathering values for a material's resource name: siding or splits first, then structure.
    struct Weather {
        engine::Color tint;
        float stain_strength;
    };
    static bool weather_for(const std::string& resource_name, Weather& out);

    static std::shared_ptr<engine::Mesh> straw_mesh(bool web);
    static bool has_swing_doors(engine::Node3D* barn_root);
};

}  // namespace vostrel
