// The barn by the career's barn level: the model of the highest level available up to it, scaled and
// placed so that its front lies on the barn's front plane (the level-3 model with a lined interior), else
// a barn from primitives with a silo from level 2 and a gold ridge trim and a banner at level 3.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/render/aabb.hpp"
#include "engine/render/material.hpp"
#include "engine/render/transform3d.hpp"
#include "game/ranch/barn_routes.hpp"

namespace engine {
class Node3D;
class ResourceLoader;
}  // namespace engine

namespace vostrel {

struct RanchMaterials;

struct BarnBuild {
    BarnPlaced placed = BarnPlaced::PRIMITIVES;
    int level = 1;                 // the level drawn (the model's own level for a model)
};

class RanchBarn {
public:
    static const std::array<const char*, 3>& models();  // by level 1..3

    // The career's level, or VOSTREL_BARN_LEVEL as a whole number clamped to 1..3 (a word reads as 0, so 1).
    static int drawn_level(int64_t career_level);

    // The primitive barn's numbers for a level.
    struct Size {
        float w, h, d;
    };
    static Size size(int level) {
        return Size{28.0f + 2.5f * level, 7.0f + 0.5f * level, 18.0f + 1.2f * level};
    }
    static constexpr float CENTRE_Z = -16.0f;

    // Builds the barn for `level` under the (empty) barn root. The front frame is updated when a level-1
    // or level-2 model is placed and kept otherwise.
    static BarnBuild build(engine::Node3D* barn_root, engine::ResourceLoader* loader, int level,
                           const RanchMaterials& m, engine::Transform3D& front_frame);
    // The barn from primitives, every part directly under the root.
    static void build_primitive(engine::Node3D* barn_root, int level, const RanchMaterials& m);

    // The lining materials (inner and floor wood), one pair for the run.
    static std::shared_ptr<engine::StandardMaterial> inner_wood();
    static std::shared_ptr<engine::StandardMaterial> floor_wood();
};

}  // namespace vostrel
