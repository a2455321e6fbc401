// East of the yard: the food truck when its model is there, else a small cabin that grows with the
// career's house level. Either has a plume of smoke; the truck also fixes where the lamppost stands.
#pragma once

#include "engine/core/variant.hpp"

namespace engine {
class CPUParticles3D;
class Node3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

struct RanchMaterials;

class RanchHouse {
public:
    static constexpr const char* TRUCK_MODEL = "assets/ranch/food_truck_tobinlisbets.glb";
    static constexpr float TRUCK_YAW = -118.0f;
    static constexpr float TRUCK_HEIGHT = 6.4f;

    struct Size {
        float w, h, d;
    };
    static Size cabin_size(int level) { return Size{3.6f + 0.6f * level, 2.5f + 0.35f * level, 4.0f + 0.6f * level}; }

    struct Built {
        engine::Node3D* truck = nullptr;  // the house root's first child when there is one
        engine::CPUParticles3D* smoke = nullptr;
    };
    // Builds under the (empty) house root. The lamppost base moves only when a truck is placed.
    static Built build(engine::Node3D* house_root, engine::ResourceLoader* loader, int level, const RanchMaterials& m,
                       bool web, engine::Vector3& lamppost_base);
    static engine::CPUParticles3D* add_smoke(engine::Node3D* house_root, engine::Vector3 at);
};

}  // namespace vostrel
