/*
 * Turns loaded model data into a live node tree and computes the joint bounds of its meshes. A
 * copy is built in two passes over the flat node list: the first makes each node and hands it to
 * its parent, the second binds bone attachments to their skeletons. The instance hooks then run on
 * the finished tree. Meshes, skins and the clip library are passed on as shared pointers, while
 * skeletons are rebuilt bone by bone for each copy.
 */
#include "engine/assets/model.hpp"

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/bone_attachment3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace engine {

Model::Model(ModelData data, std::vector<InstanceHook> instance_hooks)
    : data_(std::move(data)), instance_hooks_(std::move(instance_hooks)) {
    // The data may arrive with a null library; instantiate() hands this pointer to each player it
    // makes.
    if (!data_.animations) data_.animations = std::make_shared<AnimationLibrary>();
}

AABB Model::mesh_aabb() const {
    AABBAccumulator all;
    for (const std::shared_ptr<Mesh>& mesh : data_.meshes) {
        // A mesh without surfaces has nothing to bound, so its box stays out of the union.
        if (mesh->surface_count() > 0) all.add(mesh->aabb());
    }
    return all.box();
}

namespace {

// From one node to another: up to the root, then down.
std::string relative_path(const ModelData& data, int from, int to) {
    // One ".." is added per level above `from`, without looking for a nearer common ancestor: from
    // "Armature/Body" to "Armature/Skeleton3D" gives "../../Armature/Skeleton3D".
    std::string path;
    for (int at = from; at > 0; at = data.nodes[static_cast<size_t>(at)].parent)
        path += path.empty() ? ".." : "/..";
    const std::string down = data.node_path(to);
    if (path.empty()) return down;
    return down == "." ? path : path + "/" + down;
}

}  // namespace

std::unique_ptr<Node3D> Model::instantiate() const {
    if (data_.nodes.empty()) return std::make_unique<Node3D>("Model");
    auto root = std::make_unique<Node3D>(data_.nodes[0].name);
    // Indexed like data_.nodes. The pointers do not own; the tree does. A null entry marks a node
    // that was left out.
    std::vector<Node*> made(data_.nodes.size(), nullptr);
    made[0] = root.get();
    for (size_t i = 1; i < data_.nodes.size(); ++i) {
        const ModelNode& source = data_.nodes[i];
        Node* parent = source.parent >= 0 && static_cast<size_t>(source.parent) < i
                           ? made[static_cast<size_t>(source.parent)]
                           : nullptr;
        // A node whose parent does not come earlier in the list is left out, and so are its
        // descendants, because their parent's entry stays null.
        if (parent == nullptr) continue;
        std::unique_ptr<Node> node;
        switch (source.kind) {
            case ModelNodeKind::NODE3D:
                node = std::make_unique<Node3D>(source.name);
                break;
            case ModelNodeKind::MESH: {
                auto mesh = std::make_unique<MeshInstance3D>(source.name);
                if (source.mesh >= 0) mesh->set_mesh(data_.meshes[static_cast<size_t>(source.mesh)]);
                if (source.skin >= 0 && source.skeleton_node >= 0) {
                    mesh->set_skin(data_.skins[static_cast<size_t>(source.skin)]);
                    mesh->set_skeleton_path(relative_path(data_, static_cast<int>(i), source.skeleton_node));
                }
                node = std::move(mesh);
                break;
            }
            case ModelNodeKind::SKELETON: {
                auto skeleton = std::make_unique<Skeleton3D>(source.name);
                if (source.skeleton >= 0) {
                    for (const ModelBone& bone :
                         data_.skeletons[static_cast<size_t>(source.skeleton)].bones) {
                        // bone.parent is an index into the model's bone list, so the bones are
                        // added in that same order.
                        const int index = skeleton->add_bone(bone.name);
                        skeleton->set_bone_parent(index, bone.parent);
                        skeleton->set_bone_rest(index, bone.rest);
                    }
                    skeleton->reset_bone_poses();
                }
                node = std::move(skeleton);
                break;
            }
            case ModelNodeKind::BONE_ATTACHMENT:
                node = std::make_unique<BoneAttachment3D>(source.name, source.bone);
                break;
            case ModelNodeKind::ANIMATION_PLAYER: {
                auto player = std::make_unique<AnimationPlayer>(source.name);
                player->add_animation_library("", data_.animations);
                node = std::move(player);
                break;
            }
        }
        if (auto* n3 = dynamic_cast<Node3D*>(node.get())) n3->set_transform(source.transform);
        made[i] = parent->add_child(std::move(node));
    }
    // Attachments start on their bone's rest pose.
    for (size_t i = 1; i < data_.nodes.size(); ++i) {
        // The cast gives null for left-out nodes as well as for other kinds.
        auto* follower = dynamic_cast<BoneAttachment3D*>(made[i]);
        if (follower == nullptr) continue;
        if (auto* skeleton = dynamic_cast<Skeleton3D*>(follower->parent())) follower->follow(*skeleton);
    }
    for (const InstanceHook& hook : instance_hooks_) hook(*root);
    return root;
}

}  // namespace engine
