/*
 * Small helpers shared by the ranch's world parts: one finds and loads a shader, one wraps a
 * texture in a standard material, and two walk a node tree for its meshes and their joint bounds.
 * node_aabb builds on mesh_nodes, and none of them keeps state between calls.
 */
#include "game/ranch/ranch_frame.hpp"

#include "engine/core/files.hpp"
#include "engine/core/node.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"

#ifndef VOSTREL_PROJECT_DIR
#define VOSTREL_PROJECT_DIR ""
#endif

namespace vostrel {

std::shared_ptr<engine::Shader> load_ranch_shader(const std::string& shader_dir, const std::string& path) {
    std::string file;
    if (!shader_dir.empty()) {
        // Only the file name survives when a folder is given: folder "out" with
        // "shaders/ranch_ground.glsl" becomes "out/ranch_ground.glsl".
        const size_t slash = path.find_last_of('/');
        file = shader_dir + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    } else if (engine::file_exists(path)) {
        file = path;
    } else {
        file = std::string(VOSTREL_PROJECT_DIR) + "/" + path;
    }
    // Tested first: a missing file is the caller's to report, in its own words.
    if (!engine::file_exists(file)) return nullptr;
    return engine::Shader::load(file);
}

std::shared_ptr<engine::StandardMaterial> ranch_material(std::shared_ptr<engine::Texture> texture, float uv,
                                                         float rough) {
    auto m = std::make_shared<engine::StandardMaterial>();
    m->albedo_texture = std::move(texture);
    m->roughness = rough;
    m->metallic_specular = 0.1f;
    m->uv1_scale = engine::Vector3(uv, uv, uv);
    return m;
}

namespace {

void collect_meshes(engine::Node* node, std::vector<engine::MeshInstance3D*>& out) {
    if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(node)) out.push_back(mesh);
    for (engine::Node* child : node->children()) collect_meshes(child, out);
}

}  // namespace

std::vector<engine::MeshInstance3D*> mesh_nodes(engine::Node* node) {
    std::vector<engine::MeshInstance3D*> out;
    if (node != nullptr) collect_meshes(node, out);
    return out;
}

engine::AABB node_aabb(engine::Node3D* root) {
    if (root == nullptr) return engine::AABB();
    // Each mesh's transform relative to the root, built by walking up to it, so the root's own placement
    // never enters.
    bool any = false;
    engine::AABB box;
    for (engine::MeshInstance3D* mesh : mesh_nodes(root)) {
        if (!mesh->mesh()) continue;
        engine::Transform3D rel;
        // The walk climbs from the mesh towards the root, so each parent's transform goes on the
        // left: a mesh M inside a group G ends as G * M.
        for (engine::Node* n = mesh; n != nullptr && n != root; n = n->parent()) {
            if (auto* n3 = dynamic_cast<engine::Node3D*>(n)) rel = n3->transform() * rel;
        }
        const engine::AABB b = mesh->aabb().transformed(rel);
        // The first box replaces the default one; merging with it would stretch the bounds to the
        // origin.
        box = any ? box.merged(b) : b;
        any = true;
    }
    return any ? box : engine::AABB();
}

}  // namespace vostrel
