// Skeleton3D: bones with names, parents, rest transforms and a pose (position, rotation, scale) each, and
// their global poses in the skeleton's space. Skinned meshes and bone attachments read it.
//
// The bone-modifier stage: every frame, after the animation players and before drawing, the skeleton runs
// its SkeletonModifier3D children (and any other hook of that stage may set poses too). What is set in that
// stage holds for that frame only: after drawing, each bone it touched goes back to the pose it had before,
// unless something set that bone again after the stage. In a tree nobody watches
// (SceneTree::is_unwatched) the modifiers do not run: bone attachments still follow the pose there is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {

class Skeleton3D : public Node3D {
public:
    const char* type_name() const override { return "Skeleton3D"; }
    explicit Skeleton3D(std::string name = "Skeleton3D");

    // ---- bones ----
    // Appends a bone at rest under no parent; -1 when the name is empty or taken.
    int add_bone(const std::string& name);
    int bone_count() const { return static_cast<int>(bones_.size()); }
    // -1 when there is no bone of that name.
    int find_bone(std::string_view name) const;
    // Out-of-range bones read as "", -1 and identities; writes to them are ignored.
    const std::string& bone_name(int bone) const;
    int bone_parent(int bone) const;
    // False when the parent is out of range or the bone would become its own ancestor.
    bool set_bone_parent(int bone, int parent);
    Transform3D bone_rest(int bone) const;
    void set_bone_rest(int bone, const Transform3D& rest);
    // The rest in the skeleton's space.
    Transform3D bone_global_rest(int bone) const;

    // ---- pose ----
    Vector3 bone_pose_position(int bone) const;
    Quat bone_pose_rotation(int bone) const;
    Vector3 bone_pose_scale(int bone) const;
    void set_bone_pose_position(int bone, Vector3 position);
    void set_bone_pose_rotation(int bone, const Quat& rotation);
    void set_bone_pose_scale(int bone, Vector3 scale);
    // The local pose as one transform, relative to the parent bone.
    Transform3D bone_pose(int bone) const;
    // The pose in the skeleton's space; world space is global_transform() * bone_global_pose(bone).
    Transform3D bone_global_pose(int bone) const;
    // Poses the bone so that its global pose becomes `pose` (its parents stay as they are).
    void set_bone_global_pose(int bone, const Transform3D& pose);
    // Every bone back to its rest.
    void reset_bone_poses();
    // Global poses are worked out when read; this works them out now (e.g. before handing them on).
    void force_update_all_bone_transforms();

    // Rises with every pose change, so that readers can tell a pose is new.
    uint64_t pose_revision() const { return pose_revision_; }
    bool is_in_modifier_stage() const { return in_modifier_stage_; }

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    struct Bone {
        std::string name;
        int parent = -1;
        Transform3D rest;
        Vector3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
    };
    struct Saved {
        int bone;
        Vector3 position;
        Quat rotation;
        Vector3 scale;
    };

    const Bone* bone_at(int bone) const;
    void pose_changed(int bone);
    void update_globals() const;
    void begin_modifiers(double delta);
    void end_modifiers();
    void restore_after_draw();

    std::vector<Bone> bones_;
    mutable std::vector<Transform3D> globals_;
    mutable std::vector<int> order_;  // parents before children
    mutable bool globals_dirty_ = true;
    mutable bool order_dirty_ = true;
    uint64_t pose_revision_ = 1;
    bool in_modifier_stage_ = false;
    std::vector<Saved> saved_;  // bones set during the modifier stage, as they were before it
    HookId begin_hook_ = 0, end_hook_ = 0, restore_hook_ = 0;
};

// A node under a skeleton that adjusts its bones in the bone-modifier stage, every frame, in child order.
class SkeletonModifier3D : public Node {
public:
    const char* type_name() const override { return "SkeletonModifier3D"; }
    explicit SkeletonModifier3D(std::string name = "SkeletonModifier3D") : Node(std::move(name)) {}

    bool active = true;

    // Called in the bone-modifier stage with the parent skeleton and the scaled game delta.
    virtual void process_modification(Skeleton3D& skeleton, double delta) = 0;
};

// The first skeleton at or under root, depth first; nullptr when there is none.
Skeleton3D* find_skeleton(Node& root);

}  // namespace engine
