// glTF 2.0 import (.gltf with its buffers and images, or .glb) into plain model data. Safe on any thread:
// it touches no engine Object and logs nothing; its warnings come back with the result.
//
// The shape it builds: a root named after the file; the scene's nodes under it; the joints of each skin
// (with the nodes between them) as the bones of a "Skeleton3D" placed under the parent of the root bones;
// nodes hanging from a bone under a bone attachment named after the bone; an "AnimationPlayer" holding
// every clip, whose tracks are addressed from the root ("Armature/Skeleton3D:Hips"). Triangles are turned
// to the engine's clockwise front faces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/model_data.hpp"

namespace engine {

struct GltfImport {
    std::optional<ModelData> model;     // empty when the file is missing or not a usable glTF
    std::string error;                  // why, when model is empty
    std::vector<std::string> warnings;  // what was skipped in a model that did load
};

GltfImport import_gltf(const std::string& path);

}  // namespace engine
