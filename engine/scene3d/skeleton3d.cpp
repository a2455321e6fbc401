/*
 * Holds bones as local poses, composes them into skeleton space on demand, and runs the per-frame
 * modifier pass. Pose setters call pose_changed(), which marks the globals dirty and raises the
 * revision; update_globals() rebuilds them at the next read. In the tree, three stage hooks drive
 * the frame: modifiers pose bones, attachments follow the result, and the draw hook puts the saved
 * poses back. Poses set by modifiers therefore do not build up from frame to frame.
 */
#include "engine/scene3d/skeleton3d.hpp"

#include <algorithm>

#include "engine/scene3d/bone_attachment3d.hpp"

namespace engine {

namespace {

// bone_name() returns a reference, so the name for a bad index needs storage that outlives the
// call.
const std::string NO_NAME;

Transform3D pose_transform(Vector3 position, const Quat& rotation, Vector3 scale) {
    Basis basis = basis_from_quat(rotation);
    basis[0] *= scale.x;
    basis[1] *= scale.y;
    basis[2] *= scale.z;
    return Transform3D(basis, position);
}

}  // namespace

Skeleton3D::Skeleton3D(std::string name) : Node3D(std::move(name)) {}

// The pointer holds only until add_bone() grows bones_.
const Skeleton3D::Bone* Skeleton3D::bone_at(int bone) const {
    return bone >= 0 && bone < bone_count() ? &bones_[static_cast<size_t>(bone)] : nullptr;
}

// Returns the new index, or -1 for an empty or taken name; unique names keep find_bone()
// unambiguous. The bone starts as a root with an identity rest and pose.
int Skeleton3D::add_bone(const std::string& name) {
    if (name.empty() || find_bone(name) != -1) return -1;
    bones_.push_back(Bone{name, -1, Transform3D(), Vector3(0.0f), Quat(1, 0, 0, 0), Vector3(1.0f)});
    order_dirty_ = true;
    pose_changed(-1);
    return bone_count() - 1;
}

int Skeleton3D::find_bone(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Skeleton3D::bone_name(int bone) const {
    const Bone* b = bone_at(bone);
    return b != nullptr ? b->name : NO_NAME;
}

int Skeleton3D::bone_parent(int bone) const {
    const Bone* b = bone_at(bone);
    return b != nullptr ? b->parent : -1;
}

bool Skeleton3D::set_bone_parent(int bone, int parent) {
    if (bone_at(bone) == nullptr || (parent != -1 && bone_at(parent) == nullptr)) return false;
    // Climbs from the new parent and refuses if it meets the bone. With 0 above 1 above 2, putting
    // 0 under 2 visits 2, 1, 0 and fails. A loop let through would keep the depth count in
    // update_globals() from ever ending.
    for (int at = parent; at != -1; at = bones_[static_cast<size_t>(at)].parent) {
        if (at == bone) return false;
    }
    bones_[static_cast<size_t>(bone)].parent = parent;
    order_dirty_ = true;
    pose_changed(-1);
    return true;
}

Transform3D Skeleton3D::bone_rest(int bone) const {
    const Bone* b = bone_at(bone);
    return b != nullptr ? b->rest : Transform3D();
}

// The current pose stays as it is; reset_bone_poses() is what copies rests into poses.
void Skeleton3D::set_bone_rest(int bone, const Transform3D& rest) {
    if (bone_at(bone) == nullptr) return;
    bones_[static_cast<size_t>(bone)].rest = rest;
    pose_changed(-1);
}

// Climbs to the root, multiplying each parent on the left. A bad index gives the identity.
Transform3D Skeleton3D::bone_global_rest(int bone) const {
    Transform3D global;
    for (int at = bone; bone_at(at) != nullptr; at = bones_[static_cast<size_t>(at)].parent) {
        global = bones_[static_cast<size_t>(at)].rest * global;
    }
    return global;
}

Vector3 Skeleton3D::bone_pose_position(int bone) const {
    const Bone* b = bone_at(bone);
    return b != nullptr ? b->position : Vector3(0.0f);
}

Quat Skeleton3D::bone_pose_rotation(int bone) const {
    const Bone* b = bone_at(bone);
    return b != nullptr ? b->rotation : Quat(1, 0, 0, 0);
}

Vector3 Skeleton3D::bone_pose_scale(int bone) const {
    const Bone* b = bone_at(bone);
    return b != nullptr ? b->scale : Vector3(1.0f);
}

// Setters must call this before they write, because it saves the pose the bone still has. Pass -1
// for a change that is not one bone's pose; nothing is saved then.
void Skeleton3D::pose_changed(int bone) {
    globals_dirty_ = true;
    ++pose_revision_;
    if (bone < 0) return;
    const auto saved =
        std::find_if(saved_.begin(), saved_.end(), [bone](const Saved& s) { return s.bone == bone; });
    if (in_modifier_stage_) {
        // Only the first change to a bone in a stage is saved. If two modifiers turn it from 10 to
        // 25 and then to 30 degrees, the saved pose is still the one at 10.
        if (saved == saved_.end()) {
            const Bone& b = bones_[static_cast<size_t>(bone)];
            saved_.push_back(Saved{bone, b.position, b.rotation, b.scale});
        }
    } else if (saved != saved_.end()) {
        saved_.erase(saved);  // set again after the stage: this later pose is the one that stays
    }
}

void Skeleton3D::set_bone_pose_position(int bone, Vector3 position) {
    if (bone_at(bone) == nullptr) return;
    pose_changed(bone);
    bones_[static_cast<size_t>(bone)].position = position;
}

void Skeleton3D::set_bone_pose_rotation(int bone, const Quat& rotation) {
    if (bone_at(bone) == nullptr) return;
    pose_changed(bone);
    bones_[static_cast<size_t>(bone)].rotation = rotation;
}

void Skeleton3D::set_bone_pose_scale(int bone, Vector3 scale) {
    if (bone_at(bone) == nullptr) return;
    pose_changed(bone);
    bones_[static_cast<size_t>(bone)].scale = scale;
}

Transform3D Skeleton3D::bone_pose(int bone) const {
    const Bone* b = bone_at(bone);
    return b != nullptr ? pose_transform(b->position, b->rotation, b->scale) : Transform3D();
}

// The order depends only on the hierarchy, so pose changes reuse it and only the transforms are
// recomputed.
void Skeleton3D::update_globals() const {
    if (order_dirty_) {
        // Parents before children: a bone's depth orders it.
        std::vector<int> depth(bones_.size(), 0);
        for (size_t i = 0; i < bones_.size(); ++i) {
            // Counts the ancestors. For parents {1, -1, 0} the depths are 1, 0, 2, so the order
            // becomes 1, 0, 2 and bone 1 is ready before bone 0 needs it.
            for (int at = bones_[i].parent; at != -1; at = bones_[static_cast<size_t>(at)].parent) ++depth[i];
        }
        order_.resize(bones_.size());
        for (size_t i = 0; i < bones_.size(); ++i) order_[i] = static_cast<int>(i);
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return depth[static_cast<size_t>(a)] < depth[static_cast<size_t>(b)];
        });
        order_dirty_ = false;
    }
    if (!globals_dirty_) return;
    globals_.resize(bones_.size());
    for (int i : order_) {
        const Bone& b = bones_[static_cast<size_t>(i)];
        const Transform3D local = pose_transform(b.position, b.rotation, b.scale);
        // The parent's entry is already fresh, thanks to the order.
        globals_[static_cast<size_t>(i)] =
            b.parent == -1 ? local : globals_[static_cast<size_t>(b.parent)] * local;
    }
    globals_dirty_ = false;
}

Transform3D Skeleton3D::bone_global_pose(int bone) const {
    if (bone_at(bone) == nullptr) return Transform3D();
    update_globals();
    return globals_[static_cast<size_t>(bone)];
}

// Converts the pose into the parent's space and stores it as position, rotation and scale: with an
// unrotated, unscaled parent at x = 2, a pose at x = 5 is stored as x = 3. Child bones keep their
// local poses and so move along. Going through the setters means a modifier's change is saved and
// undone like any other.
void Skeleton3D::set_bone_global_pose(int bone, const Transform3D& pose) {
    if (bone_at(bone) == nullptr) return;
    const int parent = bone_parent(bone);
    const Transform3D local = parent == -1 ? pose : bone_global_pose(parent).affine_inverse() * pose;
    const Vector3 scale = basis_scale(local.basis);
    set_bone_pose_position(bone, local.origin);
    set_bone_pose_rotation(bone, glm::normalize(quat_from_basis(local.basis)));
    set_bone_pose_scale(bone, scale);
}

void Skeleton3D::reset_bone_poses() {
    for (int i = 0; i < bone_count(); ++i) {
        const Transform3D& rest = bones_[static_cast<size_t>(i)].rest;
        set_bone_pose_position(i, rest.origin);
        set_bone_pose_rotation(i, glm::normalize(quat_from_basis(rest.basis)));
        set_bone_pose_scale(i, basis_scale(rest.basis));
    }
}

// Recomputes even when nothing is marked dirty.
void Skeleton3D::force_update_all_bone_transforms() {
    globals_dirty_ = true;
    update_globals();
}

// The hooks capture this, so exit_tree() has to remove them before the node can go away. The order
// constants place begin and end within the same stage.
void Skeleton3D::enter_tree() {
    SceneTree* t = tree();
    begin_hook_ = t->add_stage_hook(
        FrameStage::BONE_MODIFIERS, [this](double delta, double) { begin_modifiers(delta); },
        stage_order::SKELETON_BEGIN, this);
    end_hook_ = t->add_stage_hook(
        FrameStage::BONE_MODIFIERS, [this](double, double) { end_modifiers(); }, stage_order::SKELETON_END, this);
    restore_hook_ = t->add_stage_hook(
        FrameStage::DRAW, [this](double, double) { restore_after_draw(); }, stage_order::SKELETON_RESTORE, this);
}

void Skeleton3D::exit_tree() {
    SceneTree* t = tree();
    for (HookId id : {begin_hook_, end_hook_, restore_hook_}) {
        if (id != 0 && t != nullptr) t->remove_stage_hook(id);
    }
    begin_hook_ = end_hook_ = restore_hook_ = 0;
    in_modifier_stage_ = false;
    // The draw hook is gone by now, so any poses still saved are put back here.
    restore_after_draw();
}

void Skeleton3D::begin_modifiers(double delta) {
    // Set even when the modifiers are skipped, so a pose set by another hook before
    // end_modifiers() is also undone after the draw.
    in_modifier_stage_ = true;
    // Modifiers only pose bones, and nobody sees an unwatched tree's poses.
    if (tree() != nullptr && tree()->is_unwatched()) return;
    // A modifier may free this skeleton; after each call the weak handle is checked before any
    // member is touched again.
    const Weak<Skeleton3D> self(this);
    // The child count is read on each pass, as a modifier may add or remove children.
    for (size_t i = 0; i < child_count(); ++i) {
        auto* modifier = dynamic_cast<SkeletonModifier3D*>(child(i));
        if (modifier == nullptr || !modifier->active || modifier->is_queued_for_deletion()) continue;
        modifier->process_modification(*this, delta);
        if (!self.is_valid()) return;
    }
}

void Skeleton3D::end_modifiers() {
    // Cleared before the attachments run, so a pose set from follow() counts as lasting.
    in_modifier_stage_ = false;
    // Attachments follow the pose as it will be drawn.
    for (size_t i = 0; i < child_count(); ++i) {
        if (auto* follower = dynamic_cast<BoneAttachment3D*>(child(i))) follower->follow(*this);
    }
}

void Skeleton3D::restore_after_draw() {
    // With nothing saved, the revision stays put and the cached globals remain valid.
    if (saved_.empty()) return;
    for (const Saved& s : saved_) {
        if (bone_at(s.bone) == nullptr) continue;
        // Writes the fields directly, since the setters would change saved_ during this loop. That
        // is why the dirty flag and the revision are updated by hand below.
        Bone& b = bones_[static_cast<size_t>(s.bone)];
        b.position = s.position;
        b.rotation = s.rotation;
        b.scale = s.scale;
    }
    saved_.clear();
    globals_dirty_ = true;
    ++pose_revision_;
}

// Returns the first skeleton in walk order, or null when there is none. The walk still visits the
// remaining nodes after a match.
Skeleton3D* find_skeleton(Node& root) {
    Skeleton3D* found = nullptr;
    root.walk([&](Node& node) {
        if (found == nullptr) found = dynamic_cast<Skeleton3D*>(&node);
    });
    return found;
}

}  // namespace engine
