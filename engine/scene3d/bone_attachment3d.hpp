// BoneAttachment3D: a child of a skeleton that follows one bone, so that what hangs from it (a hat, a disc
// in the hand) moves with the bone. It takes the bone's pose at the end of every bone-modifier stage, so it
// shows the pose as drawn, and when it enters the tree.
#pragma once

#include <string>

#include "engine/scene3d/node3d.hpp"

namespace engine {

class Skeleton3D;

class BoneAttachment3D : public Node3D {
public:
    const char* type_name() const override { return "BoneAttachment3D"; }
    explicit BoneAttachment3D(std::string name = "BoneAttachment3D", std::string bone = "");

    const std::string& bone_name() const { return bone_name_; }
    void set_bone_name(std::string bone);
    // The bone in the parent skeleton; -1 when the parent is no skeleton or has no such bone.
    int bone_index() const;

    // Moves to the bone's current global pose in that skeleton (the parent). Called by the skeleton.
    void follow(const Skeleton3D& skeleton);

protected:
    void enter_tree() override;

private:
    std::string bone_name_;
    mutable int bone_index_ = -1;  // a guess checked against the name on each use
};

}  // namespace engine
