// A model as plain data: the node hierarchy the model's copies are built from, with its meshes, skins,
// skeletons, materials and clips. The importer fills it on any thread (it holds no engine Object); the
// main thread turns it into nodes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/skin.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/animation_library.hpp"

namespace engine {

enum class ModelNodeKind {
    NODE3D,            // a plain transform
    MESH,              // a mesh instance; skinned when skin >= 0
    SKELETON,          // the bones of skeletons[skeleton]
    BONE_ATTACHMENT,   // follows `bone` of the skeleton node `skeleton_node`
    ANIMATION_PLAYER,  // holds the model's clips as its library ""
};

struct ModelNode {
    std::string name;  // unique among its siblings
    int parent = -1;   // index in ModelData::nodes; -1 only for the root (node 0)
    ModelNodeKind kind = ModelNodeKind::NODE3D;
    Transform3D transform;
    int mesh = -1;           // MESH: index in meshes
    int skin = -1;           // MESH: index in skins, or -1
    int skeleton = -1;       // SKELETON: index in skeletons
    int skeleton_node = -1;  // skinned MESH and BONE_ATTACHMENT: the node index of the skeleton
    std::string bone;        // BONE_ATTACHMENT
};

struct ModelBone {
    std::string name;  // unique in its skeleton
    int parent = -1;   // an earlier bone, or -1
    Transform3D rest;  // relative to the parent bone (or to the skeleton)
};

struct ModelSkeleton {
    std::vector<ModelBone> bones;  // parents before children
};

struct ModelData {
    std::string path;              // the file it came from
    std::vector<ModelNode> nodes;  // parents before children; node 0 is the root
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Skin>> skins;
    std::vector<ModelSkeleton> skeletons;
    std::vector<std::shared_ptr<Material>> materials;
    std::shared_ptr<AnimationLibrary> animations = std::make_shared<AnimationLibrary>();

    // The path of a node relative to the root, as track paths and get_node use it ("Armature/Skeleton3D");
    // "." for the root.
    std::string node_path(int node) const;
    // The first node with that name; -1 when there is none.
    int find_node(const std::string& name) const;
};

}  // namespace engine
