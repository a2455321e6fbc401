/*
 * Copies one bone's global pose into the node's own transform, which works because the node is a
 * direct child of the skeleton. The bone is identified by its name; bone_index_ is a cache that is
 * compared with that name before use and looked up again on a mismatch.
 */
#include "engine/scene3d/bone_attachment3d.hpp"

#include "engine/scene3d/skeleton3d.hpp"

namespace engine {

BoneAttachment3D::BoneAttachment3D(std::string name, std::string bone)
    : Node3D(std::move(name)), bone_name_(std::move(bone)) {}

void BoneAttachment3D::set_bone_name(std::string bone) {
    bone_name_ = std::move(bone);
    bone_index_ = -1;
    if (auto* skeleton = dynamic_cast<Skeleton3D*>(parent())) follow(*skeleton);
}

int BoneAttachment3D::bone_index() const {
    const auto* skeleton = dynamic_cast<const Skeleton3D*>(parent());
    if (skeleton == nullptr) return -1;
    if (skeleton->bone_name(bone_index_) != bone_name_) bone_index_ = skeleton->find_bone(bone_name_);
    return bone_index_;
}

void BoneAttachment3D::follow(const Skeleton3D& skeleton) {
    if (skeleton.bone_name(bone_index_) != bone_name_) bone_index_ = skeleton.find_bone(bone_name_);
    // With no such bone the node keeps the transform it last had.
    if (bone_index_ < 0) return;
    set_transform(skeleton.bone_global_pose(bone_index_));
}

void BoneAttachment3D::enter_tree() {
    if (auto* skeleton = dynamic_cast<Skeleton3D*>(parent())) follow(*skeleton);
}

}  // namespace engine
