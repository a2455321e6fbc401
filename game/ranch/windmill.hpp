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
    // The rotor turned about its own z axis for this much frame time.
    static void turn(engine::Node3D* rotor, double delta);
};

}  // namespace vostrel
