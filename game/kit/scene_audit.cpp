/*
 * Walks a node tree and totals what its visible geometry uses, giving the result as one line of
 * text. The walk sorts nodes into meshes and multimeshes and passes each to its counting function,
 * which feeds an Inventory local to the call. The Inventory keeps plain counters for nodes and
 * surfaces, and sets for materials and their groups, so shared materials count once. Materials are
 * held as bare pointers, so the tree must stay unchanged until the summary is made.
 */
#include "game/kit/scene_audit.hpp"

#include <memory>
#include <set>
#include <vector>

#include "engine/core/format.hpp"
#include "engine/core/node.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/mesh_instance.hpp"

namespace vostrel {

namespace {

class Inventory {
public:
    // Follows the next-pass links from one material and records each pass as a material of its
    // own. With A leading to B and B back to A, the third step fails to insert A and the walk
    // ends.
    void note(const engine::Material* material) {
        // A next-pass chain that loops back is noted once round.
        std::set<const engine::Material*> chain;
        while (true) {
            if (material == nullptr) {
                // A surface without a material adds a group but no material: two such surfaces
                // alone give 0 materials and 1 group.
                groups_.insert("default");
                return;
            }
            if (!chain.insert(material).second) return;
            materials_.insert(material);
            groups_.insert(group_key(*material));
            if (material->next_pass == nullptr) return;
            material = material->next_pass.get();
        }
    }

    int meshes = 0, multimeshes = 0, surfaces = 0;
    size_t material_count() const { return materials_.size(); }
    size_t group_count() const { return groups_.size(); }

private:
    // The prefixes keep the kinds apart. Shader materials are grouped by their shader's resource
    // name, so different shaders of one name share a group.
    static std::string group_key(const engine::Material& material) {
        if (const auto* shader = dynamic_cast<const engine::ShaderMaterial*>(&material))
            return "shader:" + (shader->shader != nullptr ? shader->shader->resource_name : std::string("none"));
        if (const auto* standard = dynamic_cast<const engine::StandardMaterial*>(&material)) {
            std::string key = "std:";
            bool first = true;
            for (int setting : standard->feature_settings()) {
                // Settings 1, 0, 2 give "std:1,0,2"; without the comma, 1, 12 and 11, 2 would read
                // the same.
                if (!first) key += ",";
                key += engine::strf("%d", setting);
                first = false;
            }
            return key;
        }
        if (dynamic_cast<const engine::ProceduralSkyMaterial*>(&material) != nullptr)
            return "other:ProceduralSkyMaterial";
        return "other:Material";
    }

    std::set<const engine::Material*> materials_;
    std::set<std::string> groups_;
};

void count_mesh(const engine::MeshInstance3D& part, Inventory& inventory) {
    const std::shared_ptr<engine::Mesh>& mesh = part.mesh();
    if (mesh == nullptr) return;
    ++inventory.meshes;
    for (int i = 0; i < mesh->surface_count(); ++i) inventory.note(part.active_material(i).get());
    // Without the null check, each part lacking an overlay would add the "default" group. An
    // overlay adds to the materials but not to the surface count.
    if (part.material_overlay != nullptr) inventory.note(part.material_overlay.get());
    inventory.surfaces += mesh->surface_count();
}

void count_multimesh(const engine::MultiMeshInstance3D& part, Inventory& inventory) {
    const engine::MultiMesh* multimesh = part.multimesh.get();
    if (multimesh == nullptr || multimesh->mesh == nullptr || multimesh->instance_count() == 0) return;
    const engine::Mesh& mesh = *multimesh->mesh;
    ++inventory.multimeshes;
    for (int i = 0; i < mesh.surface_count(); ++i) {
        // An override stands in for the material of every surface, so the mesh's own materials are
        // not noted then.
        const engine::Material* material = part.material_override != nullptr ? part.material_override.get()
                                                                             : mesh.surface_material(i).get();
        inventory.note(material);
    }
    if (part.material_overlay != nullptr) inventory.note(part.material_overlay.get());
    inventory.surfaces += mesh.surface_count();
}

}  // namespace

std::string SceneAudit::summary(const engine::Node& root) {
    Inventory inventory;
    std::vector<const engine::Node*> stack{&root};
    while (!stack.empty()) {
        const engine::Node* node = stack.back();
        stack.pop_back();
        // Children are pushed before the tests below, so a plain or hidden node does not end the
        // walk of its branch. The visiting order has no effect on the totals.
        for (const engine::Node* child : node->children()) stack.push_back(child);
        const auto* geometry = dynamic_cast<const engine::GeometryInstance3D*>(node);
        if (geometry == nullptr || !geometry->is_visible_in_tree()) continue;
        if (const auto* mesh = dynamic_cast<const engine::MeshInstance3D*>(geometry)) {
            count_mesh(*mesh, inventory);
        } else if (const auto* multimesh = dynamic_cast<const engine::MultiMeshInstance3D*>(geometry)) {
            count_multimesh(*multimesh, inventory);
        }
    }
    return engine::strf("scene inventory (visibility-enabled nodes, not camera-culled): meshes %d, multimesh %d "
                        "(empty skipped), surfaces %d, materials %d, estimated material feature groups %d",
                        inventory.meshes, inventory.multimeshes, inventory.surfaces,
                        static_cast<int64_t>(inventory.material_count()),
                        static_cast<int64_t>(inventory.group_count()));
}

}  // namespace vostrel
