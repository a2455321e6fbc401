// The windmill's interior dressing when the stone windmill model is in use, and the static-mesh batching
// the study loft uses on the rooms it builds.
#pragma once

#include <memory>

#include "engine/render/material.hpp"

namespace engine {
class MeshInstance3D;
class Node3D;
}  // namespace engine

namespace vostrel {

class WindmillHome {
public:
    // Floor boards and a ladder inside the tower, with the ranch's wood, dark wood and stone; they carry
    // override materials of their own, so the weathering pass leaves them alone.
    static void install(engine::Node3D* model, std::shared_ptr<engine::Material> wood,
                        std::shared_ptr<engine::Material> dark, std::shared_ptr<engine::Material> stone);
    // The node's static meshes (its own and every descendant's, not skinned) merged into one mesh per
    // material under a new child "StaticBatch"; the sources are removed. nullptr when there was nothing.
    static engine::MeshInstance3D* batch_static_meshes(engine::Node3D* node);
};

}  // namespace vostrel
