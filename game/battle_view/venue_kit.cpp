/*
 * Helpers for assembling static scenery: placements and tints become one multimesh node, scattered
 * child meshes are merged into one mesh per material, and thin rods are laid between two points.
 * Nodes made here are handed to a parent that owns them, so the returned pointers are only for
 * further adjustment. Null is a normal answer for empty or degenerate input and for a shader that
 * cannot be loaded, and callers have to allow for it.
 */
#include "game/battle_view/venue_kit.hpp"

#include <cmath>
#include <unordered_map>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel::venue {

// Scaling the columns of the rotation stretches the object along its own axes before it is turned.
// With a scale of (2, 1, 1) its local x side doubles whichever way the rotation points it.
engine::Transform3D placement(engine::Vector3 position, engine::Vector3 rot_deg, engine::Vector3 scale) {
    engine::Basis b = engine::basis_from_euler(rot_deg * engine::DEG_TO_RAD);
    b[0] *= scale.x;
    b[1] *= scale.y;
    b[2] *= scale.z;
    return engine::Transform3D(b, position);
}

engine::MultiMeshInstance3D* batch(engine::Node* parent, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                   std::shared_ptr<engine::Material> material,
                                   const std::vector<engine::Transform3D>& placements,
                                   const std::vector<engine::Color>& tints, bool cast_shadow) {
    if (parent == nullptr || placements.empty()) return nullptr;
    auto multimesh = std::make_shared<engine::MultiMesh>();
    multimesh->mesh = std::move(mesh);
    multimesh->use_colors = !tints.empty();
    // The count comes before the loop, which writes to the instances by index.
    multimesh->set_instance_count(static_cast<int>(placements.size()));
    for (size_t i = 0; i < placements.size(); ++i) {
        multimesh->set_instance_transform(static_cast<int>(i), placements[i]);
        // Tints repeat in turn, so five placements with two tints get 0, 1, 0, 1, 0; an empty list
        // never reaches the modulo.
        if (!tints.empty()) multimesh->set_instance_color(static_cast<int>(i), tints[i % tints.size()]);
    }
    auto node = std::make_unique<engine::MultiMeshInstance3D>(name);
    node->multimesh = std::move(multimesh);
    node->material_override = std::move(material);
    node->cast_shadow = cast_shadow;
    return parent->add_child(std::move(node));
}

namespace {

// Walks depth first and leaves out the starting node itself. A mesh without a surface or a first
// material is skipped, but its children are still searched.
void collect_meshes(engine::Node& node, std::vector<engine::MeshInstance3D*>& out) {
    for (engine::Node* child : node.children()) {
        if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(child))
            if (mesh->mesh() != nullptr && mesh->mesh()->surface_count() > 0 && mesh->active_material(0) != nullptr)
                out.push_back(mesh);
        collect_meshes(*child, out);
    }
}

// The node's transform in the frame of an ancestor.
engine::Transform3D relative_to(const engine::Node3D& ancestor, const engine::Node3D& node) {
    // Each parent's transform is multiplied on the left on the way up, so an offset of 1 inside a
    // parent offset by 5 gives 6. The ancestor's own transform stays out because the merged mesh
    // becomes its child and receives it there. Nodes that are not 3D add nothing.
    engine::Transform3D t = node.transform();
    for (const engine::Node* n = node.parent(); n != nullptr && n != &ancestor; n = n->parent())
        if (const auto* n3 = dynamic_cast<const engine::Node3D*>(n)) t = n3->transform() * t;
    return t;
}

}  // namespace

// Groups are keyed by the material object, so two materials that look alike but are separate
// objects give two meshes. All sources are collected before any merged node is added, which keeps
// the results out of their own input.
std::vector<engine::MeshInstance3D*> merge_static_children(engine::Node3D& node, const std::string& prefix,
                                                           bool cast_shadow) {
    std::vector<engine::MeshInstance3D*> sources;
    collect_meshes(node, sources);
    std::vector<std::shared_ptr<engine::Material>> order;
    std::unordered_map<const engine::Material*, std::vector<engine::MergePart>> groups;
    for (engine::MeshInstance3D* source : sources) {
        std::shared_ptr<engine::Material> material = source->active_material(0);
        auto& parts = groups[material.get()];
        // An empty list means the material is new, so this must run before the part is pushed. The
        // order vector gives repeatable numbering, which iterating the unordered map would not,
        // and keeps the materials behind the raw keys alive.
        if (parts.empty()) order.push_back(material);
        engine::MergePart part;
        part.mesh = source->mesh();
        part.transform = relative_to(node, *source);
        part.materials = {material};
        part.first_surface_only = true;
        parts.push_back(std::move(part));
    }
    std::vector<engine::MeshInstance3D*> merged;
    for (size_t n = 0; n < order.size(); ++n) {
        std::shared_ptr<engine::Mesh> mesh = engine::merge_meshes(groups[order[n].get()]);
        // A skipped group still uses up its number, so the names may run prefix_0, prefix_2.
        if (mesh == nullptr) continue;
        auto out = std::make_unique<engine::MeshInstance3D>(prefix + "_" + std::to_string(n));
        out->set_mesh(std::move(mesh));
        out->cast_shadow = cast_shadow;
        merged.push_back(node.add_child(std::move(out)));
    }
    for (engine::MeshInstance3D* source : sources) {
        // Hidden at once so that a source is not drawn over its merged copy while the queued free
        // is pending.
        source->hide();
        source->queue_free();
    }
    return merged;
}

engine::MeshInstance3D* tube(engine::Node* parent, const std::string& name, engine::Vector3 from, engine::Vector3 to,
                             float radius, std::shared_ptr<engine::Material> material) {
    const engine::Vector3 axis = to - from;
    const float length = glm::length(axis);
    // The length test also protects the division below from two points that coincide.
    if (parent == nullptr || length < 0.001f) return nullptr;
    const engine::Vector3 y = axis / length;
    // A helper parallel to the axis would make the cross product zero and normalizing it
    // meaningless, so a nearly vertical rod uses the x axis instead.
    const engine::Vector3 helper = std::abs(y.y) < 0.99f ? engine::Vector3(0, 1, 0) : engine::Vector3(1, 0, 0);
    const engine::Vector3 x = glm::normalize(glm::cross(helper, y));
    // Already of unit length, since x and y are perpendicular unit vectors. A rod from the origin
    // to (4, 0, 0) gets y (1, 0, 0), x (0, 0, -1) and z (0, -1, 0), with its centre at (2, 0, 0).
    const engine::Vector3 z = glm::cross(x, y);
    engine::MeshInstance3D* rod = MB::add(parent, name, MB::cylinder(radius, radius, length, 8), std::move(material),
                                          0.5f * (from + to));
    if (rod != nullptr) rod->set_basis(engine::Basis(x, y, z));
    return rod;
}

// A missing file and one that fails to load are logged with different words, but both end in null;
// the note tells the log's reader what is used instead.
std::shared_ptr<engine::Shader> load_shader(const std::string& path, const std::string& fallback_note) {
    if (!engine::file_exists(path)) {
        engine::log_warn("[arena] {} is missing: {}", path, fallback_note);
        return nullptr;
    }
    std::shared_ptr<engine::Shader> shader = engine::Shader::load(path);
    if (shader == nullptr) engine::log_warn("[arena] {} could not be read: {}", path, fallback_note);
    return shader;
}

}  // namespace vostrel::venue
