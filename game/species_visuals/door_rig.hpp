// The door's rig: when the leaf swings open a black opening shows in the frame and two gloved hands reach out
// of it, joined to the door by two tubes swept every frame from each shoulder to each wrist. Whatever lies
// behind the door's plane is cut away by the portal clip materials the rig keeps in `clipped`. During its
// throwing clip the right hand holds a boot, which the fighter throws from the same place. The rig hangs
// under the model's root (the rig root) and refreshes every frame after the players have advanced.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/transform3d.hpp"

namespace engine {
class AnimationPlayer;
class MeshInstance3D;
class Node3D;
class ResourceLoader;
class ShaderMaterial;
class Skeleton3D;
}  // namespace engine

namespace vostrel {

class DoorRig : public engine::Node {
public:
    static constexpr int RINGS = 28;
    static constexpr int SIDES = 12;
    static constexpr const char* BOOT_MODEL = "assets/monsters/door_boot.glb";
    // The held boot shows from frame 43 to frame 102 (at 30 per second) of "bolt" or "beam".
    static constexpr double BOOT_FROM = 43.0 / 30.0;
    static constexpr double BOOT_UNTIL = 102.0 / 30.0;

    // The boot model comes through the loader; without one there is no held boot.
    explicit DoorRig(engine::ResourceLoader* loader = nullptr);
    ~DoorRig() override;

    // The rig under a model root (a direct child); null when it has none.
    static DoorRig* of(engine::Node* model);

    // Recomputes the portal, shows or hides the opening, gloves and tubes, rebuilds the tubes and places or
    // hides the held boot. Nothing on an inert rig.
    void refresh_pose();
    // Where a thrown boot starts: the skeleton's world transform times the right wrist's skeleton-space
    // position + (-0.143, 0, 0.05), unturned; the rig root's world transform without a skeleton.
    engine::Transform3D boot_release_transform() const;

    // ---- what the rig found and made ----
    engine::Node3D* root() const;
    engine::Skeleton3D* skeleton() const;
    engine::AnimationPlayer* player() const;
    engine::MeshInstance3D* gloves() const;
    engine::MeshInstance3D* opening() const;
    engine::Node3D* boot() const;
    std::array<engine::MeshInstance3D*, 2> tubes() const;
    int root_bone() const { return root_bone_; }
    int door_bone() const { return door_bone_; }
    // "hand.L", "hand.R" and "upper_arm.L", "upper_arm.R", left first.
    const std::array<int, 2>& hands() const { return hands_; }
    const std::array<int, 2>& shoulders() const { return shoulders_; }
    const engine::Transform3D& portal_transform() const { return portal_transform_; }
    // Every portal clip material in use; others (the guitar) append theirs.
    std::vector<std::shared_ptr<engine::ShaderMaterial>>& clipped() { return clipped_; }
    const std::vector<std::shared_ptr<engine::ShaderMaterial>>& clipped() const { return clipped_; }
    // The hinge is turned away from its rest.
    bool is_open() const;
    // No skeleton, player or required bone or mesh: the rig does nothing.
    bool is_inert() const { return inert_; }

protected:
    void enter_tree() override;
    void ready() override;
    void exit_tree() override;

private:
    void start();
    void make_boot();
    void clip_materials(engine::MeshInstance3D* mesh);
    void rebuild_tube(int arm, const engine::Transform3D& delta);
    void add_refresh_hook();

    engine::ResourceLoader* loader_;
    engine::Weak<engine::Skeleton3D> skeleton_;
    engine::Weak<engine::AnimationPlayer> player_;
    engine::Weak<engine::MeshInstance3D> gloves_;
    engine::Weak<engine::MeshInstance3D> opening_;
    engine::Weak<engine::Node3D> boot_;
    std::array<engine::Weak<engine::MeshInstance3D>, 2> tubes_;
    std::vector<std::shared_ptr<engine::ShaderMaterial>> clipped_;
    int root_bone_ = -1;
    int door_bone_ = -1;
    std::array<int, 2> hands_ = {-1, -1};
    std::array<int, 2> shoulders_ = {-1, -1};
    engine::Transform3D portal_transform_;
    bool started_ = false;
    bool inert_ = true;
    engine::HookId hook_ = 0;
    engine::SceneTree* hook_tree_ = nullptr;
};

}  // namespace vostrel
