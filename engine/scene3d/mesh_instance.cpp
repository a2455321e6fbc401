/*
 * Collects mesh nodes into draw items for a frame. MeshInstance3D::collect() decides the placement
 * (the node's own, or the skeleton's when skinned), the world box, the mesh to draw (the source or
 * its blended copy) and a material per surface. pose_joints() must run before
 * skinned_world_aabb(), which reads the joints_ it fills. Joint transforms, joint boxes and the
 * blended copy are caches in mutable members, so these const methods do write to the node.
 */
#include "engine/scene3d/mesh_instance.hpp"

#include <algorithm>

#include "engine/scene3d/skeleton3d.hpp"

namespace engine {

std::shared_ptr<Material> MeshInstance3D::surface_override_material(int surface) const {
    if (surface < 0 || surface >= static_cast<int>(surface_overrides_.size())) return nullptr;
    return surface_overrides_[surface];
}

// Growing the list fills the gap with null, which means no override: setting surface 3 on an empty
// list leaves 0 to 2 null. Passing null clears an override.
void MeshInstance3D::set_surface_override_material(int surface, std::shared_ptr<Material> material) {
    if (surface < 0) return;
    if (surface >= static_cast<int>(surface_overrides_.size())) surface_overrides_.resize(surface + 1);
    surface_overrides_[surface] = std::move(material);
}

// collect() makes the same choice with raw pointers, so a change to this order has to be made
// there too.
std::shared_ptr<Material> MeshInstance3D::active_material(int surface) const {
    if (material_override) return material_override;
    if (auto m = surface_override_material(surface)) return m;
    return mesh_ ? mesh_->surface_material(surface) : nullptr;
}

// The path is resolved on each call and no pointer is kept, so a skeleton that is moved or freed
// leaves nothing dangling here. Without a skin the path is not even tried.
Skeleton3D* MeshInstance3D::skeleton() const {
    return skin_ ? get_node<Skeleton3D>(skeleton_path_) : nullptr;
}

int MeshInstance3D::find_blend_shape_by_name(const std::string& name) const {
    return mesh_ ? mesh_->find_blend_shape(name) : -1;
}

float MeshInstance3D::blend_shape_value(int shape) const {
    return shape >= 0 && shape < static_cast<int>(blend_weights_.size()) ? blend_weights_[shape] : 0.0f;
}

// The shape count is 0 without a mesh, so weights set before the mesh are dropped.
void MeshInstance3D::set_blend_shape_value(int shape, float weight) {
    if (shape < 0 || shape >= blend_shape_count()) return;
    if (shape >= static_cast<int>(blend_weights_.size())) blend_weights_.resize(shape + 1, 0.0f);
    // An equal weight returns before the stale mark, which spares a rebuild of the blended copy.
    if (blend_weights_[shape] == weight) return;
    blend_weights_[shape] = weight;
    blended_stale_ = true;
}

// Needs a mesh, which collect() checks first. The node keeps ownership of the returned copy.
const Mesh* MeshInstance3D::blended_mesh() const {
    if (!blended_stale_ && blended_ && blended_from_ == mesh_->revision()) return blended_.get();
    // The full copy is made only at first or when the mesh's revision moved; a change of weights
    // reuses it and replaces its surfaces below.
    if (!blended_ || blended_from_ != mesh_->revision()) blended_ = std::make_shared<Mesh>(*mesh_);
    for (int i = 0; i < mesh_->surface_count(); ++i) {
        // Starts from the source surface, not the blended one, so weights never pile up from one
        // rebuild to the next.
        Surface surface = mesh_->surface(i);
        apply_blend_shapes(mesh_->surface(i), blend_weights_.data(), static_cast<int>(blend_weights_.size()),
                           surface.positions, surface.normals.empty() ? nullptr : &surface.normals);
        // The shapes are already in the positions and normals, so the copy carries none.
        surface.blend_shapes.clear();
        blended_->set_surface(i, std::move(surface));
    }
    blended_stale_ = false;
    blended_from_ = mesh_->revision();
    return blended_.get();
}

// On false, skeleton_global is left as it was; collect() relies on that to keep the node's own
// transform.
bool MeshInstance3D::pose_joints(Transform3D& skeleton_global) const {
    const Skeleton3D* sk = skeleton();
    if (sk == nullptr) return false;
    const std::vector<Skin::Bind>& binds = skin_->binds;
    if (joint_bones_skeleton_ != sk->object_id() || joint_bones_.size() != binds.size()) {
        joint_bones_.resize(binds.size());
        joint_bones_skeleton_ = sk->object_id();
        for (size_t j = 0; j < binds.size(); ++j) joint_bones_[j] = sk->find_bone(binds[j].bone);
    }
    joints_.resize(binds.size());
    for (size_t j = 0; j < binds.size(); ++j) {
        int bone = joint_bones_[j];
        // Checks the cached bone by name, which catches renamed bones and a new skin with the same
        // number of binds.
        if (sk->bone_name(bone) != binds[j].bone) bone = joint_bones_[j] = sk->find_bone(binds[j].bone);
        // The inverse bind takes a vertex into the bone's bind space and the pose takes it back
        // out to skeleton space. A joint without a bone gets the identity, so its vertices stay in
        // the bind pose.
        joints_[j] = bone >= 0 ? sk->bone_global_pose(bone) * binds[j].inverse_bind : Transform3D();
    }
    skeleton_global = sk->global_transform();
    return true;
}

// A skinned vertex is a weighted mean of where its joints carry it, so with weights that sum to 1
// it lies inside the union of the joints' moved boxes.
AABB MeshInstance3D::skinned_world_aabb(const Transform3D& skeleton_global) const {
    // Each joint's share of the mesh, boxed once in the bind pose and carried by that joint's transform.
    if (joint_boxes_revision_ != mesh_->revision() || joint_boxes_.size() != joints_.size()) {
        joint_boxes_revision_ = mesh_->revision();
        joint_boxes_.assign(joints_.size(), AABB());
        joint_has_box_.assign(joints_.size(), false);
        for (int s = 0; s < mesh_->surface_count(); ++s) {
            const Surface& surface = mesh_->surface(s);
            if (surface.joints.size() != surface.positions.size() ||
                surface.weights.size() != surface.joints.size())
                continue;
            for (size_t v = 0; v < surface.positions.size(); ++v) {
                for (int k = 0; k < 4; ++k) {
                    const size_t joint = surface.joints[v][k];
                    // Slots with zero weight are skipped, or unused ones would stretch the box of
                    // whichever joint they name.
                    if (surface.weights[v][k] <= 0.0f || joint >= joint_boxes_.size()) continue;
                    // The first vertex starts a box of zero size at its own position.
                    joint_boxes_[joint] = joint_has_box_[joint]
                                              ? joint_boxes_[joint].expanded_to(surface.positions[v])
                                              : AABB(surface.positions[v], Vector3(0.0f));
                    joint_has_box_[joint] = true;
                }
            }
        }
    }
    AABBAccumulator all;
    for (size_t j = 0; j < joints_.size(); ++j) {
        if (joint_has_box_[j]) all.add(joint_boxes_[j].transformed(skeleton_global * joints_[j]));
    }
    return all.has_any() ? all.box().grown(extra_cull_margin)
                         : mesh_->aabb().grown(extra_cull_margin).transformed(skeleton_global);
}

void MeshInstance3D::collect(RenderFrame& frame, const Transform3D& global) const {
    if (!mesh_) return;
    Transform3D placed = global;
    const bool skinned = skin_ && pose_joints(placed);
    const AABB world =
        skinned ? skinned_world_aabb(placed) : mesh_->aabb().grown(extra_cull_margin).transformed(global);
    // With all weights at zero the shared mesh is drawn directly and no copy is made.
    const bool blended =
        std::any_of(blend_weights_.begin(), blend_weights_.end(), [](float w) { return w != 0.0f; });
    const Mesh* drawn = blended ? blended_mesh() : mesh_.get();
    for (int i = 0; i < mesh_->surface_count(); ++i) {
        const Material* material = material_override ? material_override.get()
                                   : (i < static_cast<int>(surface_overrides_.size()) && surface_overrides_[i])
                                       ? surface_overrides_[i].get()
                                       : mesh_->surface(i).material.get();
        // One surface may add any number of items, so the joints go to everything from this index
        // on.
        const size_t first = frame.items.size();
        add_surface_items(frame, drawn, i, material, placed, nullptr, world);
        for (size_t k = first; skinned && k < frame.items.size(); ++k) {
            // The items borrow joints_, so the frame must be used before this node is posed again
            // or freed.
            frame.items[k].joints = joints_.data();
            frame.items[k].joint_count = static_cast<int>(joints_.size());
        }
    }
}

// The box is that of the whole multimesh, and each surface's items get the same one.
void MultiMeshInstance3D::collect(RenderFrame& frame, const Transform3D& global) const {
    if (!multimesh || !multimesh->mesh || multimesh->visible_instance_count() == 0) return;
    const Mesh* mesh = multimesh->mesh.get();
    const AABB world = multimesh->aabb().grown(extra_cull_margin).transformed(global);
    for (int i = 0; i < mesh->surface_count(); ++i) {
        const Material* material = material_override ? material_override.get() : mesh->surface(i).material.get();
        add_surface_items(frame, mesh, i, material, global, multimesh.get(), world);
    }
}

}  // namespace engine
