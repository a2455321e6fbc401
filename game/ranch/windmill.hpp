// The windmill at the west of the ranch: the stone model when it exists (dressed by the windmill interior
// piece, weathered, and given a longer axle and roof bearings so the rotor sits forward of the cap), else
// a built-in one from primitives. Either way its rotor turns slowly for as long as the scene runs.
#pragma once

#include <memory>
#include <string>

#include "engine/render/material.hpp"

namespace engine {
class Node;
class Node3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

struct RanchMaterials;

class RanchWindmill {
public:
    static constexpr const char* MODEL = "assets/ranch/windmill_stone.glb";
    static constexpr double TURN_RATE = 0.16;  // radians per second

    struct Built {
        engine::Node3D* windmill = nullptr;
        engine::Node3D* rotor = nullptr;  // nullptr for a model without one: it stands still
        bool model = false;
    };

    // The built-in windmill under `root` at WINDMILL_POS, scale WINDMILL_SCALE.
    static Built build_builtin(engine::Node* root, const RanchMaterials& m);
    // A model's rotor moved 1.8 forward, with a longer axle, roof bearings and two braces behind it.
    static void add_bearings(engine::Node3D* model, engine::Node3D* rotor, const RanchMaterials& m);
    // The weathering of the model's own baked surfaces: the row whose key begins the lower-case resource
    // name, else nothing.
    struct WeatherRow {
        const char* key;
        bool stone_detail;  // the stone detail image, else the wood one
        float detail_scale, detail_strength, streaks, moss;
        bool grain_from_uv;
        float stain_strength;
        engine::Color tint;
    };
    static const WeatherRow* weather_row(const std::string& resource_name);
    static constexpr const char* WEATHER_SHADER = "shaders/weathered_baked.glsl";
    static constexpr const char* WEATHER_SHADER_TWO_SIDED = "shaders/weathered_baked_two_sided.glsl";
    static constexpr const char* STONE_DETAIL = "assets/ranch/stone_detail.png";
    static constexpr const char* WOOD_DETAIL = "assets/ranch/barn_wood_detail.png";
    static constexpr const char* WOOD_STAIN = "assets/ranch/barn_wood_stain.png";
    // Weathers every visible mesh surface of the model that has no override of its own and a textured
    // standard material named by a row; skipped on the web and unless the shader and the three images are
    // there. Returns how many surfaces it weathered.
    static int weather(engine::Node3D* model, engine::Node3D* rotor, engine::ResourceLoader* loader,
                       const std::string& shader_dir, bool web);
    // The rotor turned about its own z axis for this much frame time.
    static void turn(engine::Node3D* rotor, double delta);
};

}  // namespace vostrel
