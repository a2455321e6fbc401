// MeshInstance3D shows a mesh; MultiMeshInstance3D shows many copies of one mesh in one draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/skin.hpp"
#include "engine/scene3d/visual_instance.hpp"

namespace engine {

class Skeleton3D;

class MeshInstance3D : public GeometryInstance3D {
public:
    const char* type_name() const override { return "MeshInstance3D"; }
    explicit MeshInstance3D(std::string name = "MeshInstance3D") : GeometryInstance3D(std::move(name)) {}

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    // Per-surface materials that replace the mesh's own; indices beyond the mesh's surfaces are kept too.
    std::shared_ptr<Material> surface_override_material(int surface) const;
    void set_surface_override_material(int surface, std::shared_ptr<Material> material);
    // What a surface is drawn with: the whole-node override, else the surface override, else the mesh's.
    std::shared_ptr<Material> active_material(int surface) const;

    // ---- skinning ----
    // A skinned mesh is drawn where its skeleton's bones put it: its own transform does not move it.
    const std::shared_ptr<const Skin>& skin() const { return skin_; }
    void set_skin(std::shared_ptr<const Skin> skin) { skin_ = std::move(skin); }
    // The skeleton, as a path from this node ("..", "../Skeleton3D").
    const std::string& skeleton_path() const { return skeleton_path_; }
    void set_skeleton_path(std::string path) { skeleton_path_ = std::move(path); }
    Skeleton3D* skeleton() const;

    // ---- blend shapes ----
    // While any weight is set, the node draws a copy of its mesh with the shapes applied (on every back
    // end alike), made again whenever a weight or the mesh changes.
    // -1 when the mesh has no blend shape of that name.
    int find_blend_shape_by_name(const std::string& name) const;
    int blend_shape_count() const { return mesh_ ? mesh_->blend_shape_count() : 0; }
    float blend_shape_value(int shape) const;
    void set_blend_shape_value(int shape, float weight);

    AABB aabb() const override { return mesh_ ? mesh_->aabb() : AABB(); }
    void collect(RenderFrame& frame, const Transform3D& global) const override;

private:
    // The skeleton's transform and the joint transforms of this frame; false when the mesh is not skinned
    // or its skeleton is missing.
    bool pose_joints(Transform3D& skeleton_global) const;
    AABB skinned_world_aabb(const Transform3D& skeleton_global) const;
    const Mesh* blended_mesh() const;

    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> surface_overrides_;
    std::shared_ptr<const Skin> skin_;
    std::string skeleton_path_ = "..";
    std::vector<float> blend_weights_;
    mutable std::shared_ptr<Mesh> blended_;        // the mesh with the weights applied
    mutable bool blended_stale_ = true;
    mutable uint64_t blended_from_ = 0;            // the mesh revision it was made from
    mutable std::vector<Transform3D> joints_;
    mutable std::vector<int> joint_bones_;  // the skeleton's bone for each joint, -1 for none
    mutable ObjectId joint_bones_skeleton_ = NO_OBJECT;
    mutable std::vector<AABB> joint_boxes_;  // bind-pose bounds of the vertices each joint moves
    mutable std::vector<bool> joint_has_box_;
    mutable uint64_t joint_boxes_revision_ = 0;
};

class MultiMeshInstance3D : public GeometryInstance3D {
public:
    const char* type_name() const override { return "MultiMeshInstance3D"; }
    explicit MultiMeshInstance3D(std::string name = "MultiMeshInstance3D") : GeometryInstance3D(std::move(name)) {}

    std::shared_ptr<MultiMesh> multimesh;

    AABB aabb() const override { return multimesh ? multimesh->aabb() : AABB(); }
    void collect(RenderFrame& frame, const Transform3D& global) const override;
};

}  // namespace engine
