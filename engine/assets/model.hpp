// Model: a loaded glTF model, shared and immutable, from which any number of copies are built. Every copy
// shares the model's meshes, skins, materials and clips: a clip added to or re-keyed in one copy's player
// shows in every other copy, so a copy that needs clips of its own duplicates them first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/model_data.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {

// Runs on each copy right after it is built, e.g. to attach a rig component.
using InstanceHook = std::function<void(Node3D& root)>;

class Model {
public:
    explicit Model(ModelData data, std::vector<InstanceHook> instance_hooks = {});

    const ModelData& data() const { return data_; }
    const std::string& path() const { return data_.path; }
    // The clips every copy's player holds as its library "".
    const std::shared_ptr<AnimationLibrary>& animations() const { return data_.animations; }
    // The union of the meshes' own bounds, node transforms ignored (what fitting a model to a size uses).
    AABB mesh_aabb() const;

    // A new copy: a Node3D named after the file with the model's nodes under it (see gltf_import.hpp).
    std::unique_ptr<Node3D> instantiate() const;

private:
    ModelData data_;
    std::vector<InstanceHook> instance_hooks_;
};

}  // namespace engine
