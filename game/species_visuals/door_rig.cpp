/*
 * Keeps the movable parts of a door model in step with its skeleton. On first becoming ready it
 * looks up the bones and meshes, swaps in clip materials and creates the arm tubes; if a needed
 * part is missing it logs that and stays inert. From then on a hook in the animation stage
 * refreshes the rig: it derives the portal frame from the root bone, hands it to the clip
 * materials, shows the inner parts only while the door is open, rebuilds the arms and places the
 * held boot. Code that poses the bones itself calls the same refresh afterwards.
 */
#include "game/species_visuals/door_rig.hpp"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/frame_stage.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/species_visuals/portal_clip.hpp"
#include "game/species_visuals/tube_sweep.hpp"

namespace vostrel {

namespace {

using engine::Quat;
using engine::Transform3D;
using engine::Vector3;

// After the players have advanced this frame.
constexpr int REFRESH_ORDER = 50;
constexpr float TUBE_CULL_MARGIN = 4.0f;
constexpr float TUBE_RADIUS = 0.03f;
const Vector3 RELEASE_OFFSET(-0.143f, 0.0f, 0.05f);

// Searching backwards from position 0 can match only at the very start of the text.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

DoorRig::DoorRig(engine::ResourceLoader* loader) : engine::Node("DoorRig"), loader_(loader) {}

DoorRig::~DoorRig() = default;

// Looks at direct children only and returns the first rig, or null when there is none.
DoorRig* DoorRig::of(engine::Node* model) {
    if (model == nullptr) return nullptr;
    for (engine::Node* child : model->children())
        if (auto* rig = dynamic_cast<DoorRig*>(child)) return rig;
    return nullptr;
}

engine::Node3D* DoorRig::root() const { return dynamic_cast<engine::Node3D*>(parent()); }
engine::Skeleton3D* DoorRig::skeleton() const { return skeleton_.get(); }
engine::AnimationPlayer* DoorRig::player() const { return player_.get(); }
engine::MeshInstance3D* DoorRig::gloves() const { return gloves_.get(); }
engine::MeshInstance3D* DoorRig::opening() const { return opening_.get(); }
engine::Node3D* DoorRig::boot() const { return boot_.get(); }

std::array<engine::MeshInstance3D*, 2> DoorRig::tubes() const { return {tubes_[0].get(), tubes_[1].get()}; }

// For a rig that was taken out of the tree and put back: start() runs only once, so the hook
// dropped on leaving is added again here. On the first entry started_ is still false and start()
// adds it.
void DoorRig::enter_tree() {
    if (started_ && !inert_ && hook_ == 0) add_refresh_hook();
}

void DoorRig::ready() {
    if (!started_) start();
}

void DoorRig::exit_tree() {
    // Uses the tree remembered at registration, the one that holds the hook. The hook captures
    // this node, so it must not outlive its stay there.
    if (hook_ != 0 && hook_tree_ != nullptr) hook_tree_->remove_stage_hook(hook_);
    hook_ = 0;
    hook_tree_ = nullptr;
}

void DoorRig::add_refresh_hook() {
    engine::SceneTree* tree = this->tree();
    if (tree == nullptr) return;
    hook_tree_ = tree;
    hook_ = tree->add_stage_hook(
        engine::FrameStage::ANIMATION,
        [this](double, double) {
            if (can_process()) refresh_pose();
        },
        REFRESH_ORDER, this);
}

void DoorRig::start() {
    // Set before the checks, so a model that fails them is not tried again on a later ready.
    started_ = true;
    engine::Node3D* rig_root = root();
    engine::Skeleton3D* sk = RIG::skeleton(rig_root);
    engine::AnimationPlayer* ap = RIG::player(rig_root);
    if (sk == nullptr || ap == nullptr) {
        engine::log_error("[door] Door needs its exported skeleton and animations");
        return;
    }
    skeleton_ = engine::Weak<engine::Skeleton3D>(sk);
    player_ = engine::Weak<engine::AnimationPlayer>(ap);
    root_bone_ = sk->find_bone("root");
    door_bone_ = sk->find_bone("door");
    for (engine::MeshInstance3D* mesh : RIG::meshes(rig_root)) {
        // No early exit: if several meshes share the prefix, the last one is kept.
        if (starts_with(mesh->name(), "DoorGloves")) gloves_ = engine::Weak<engine::MeshInstance3D>(mesh);
        if (starts_with(mesh->name(), "DoorVoid")) opening_ = engine::Weak<engine::MeshInstance3D>(mesh);
    }
    const char* tags[2] = {"L", "R"};
    for (int i = 0; i < 2; ++i) {
        hands_[i] = sk->find_bone(std::string("hand.") + tags[i]);
        shoulders_[i] = sk->find_bone(std::string("upper_arm.") + tags[i]);
    }

    std::string missing;
    // Gathers the missing parts so that one log line names them together. The gloves are not on
    // the list, which is why they are tested for null wherever they are used.
    auto need = [&missing](bool present, const char* what) {
        if (present) return;
        missing += missing.empty() ? "" : ", ";
        missing += what;
    };
    need(root_bone_ >= 0, "bone \"root\"");
    need(door_bone_ >= 0, "bone \"door\"");
    need(shoulders_[0] >= 0, "bone \"upper_arm.L\"");
    need(shoulders_[1] >= 0, "bone \"upper_arm.R\"");
    need(hands_[0] >= 0, "bone \"hand.L\"");
    need(hands_[1] >= 0, "bone \"hand.R\"");
    need(opening_.get() != nullptr, "mesh \"DoorVoid\"");
    if (!missing.empty()) {
        engine::log_error("[door] Door needs its {}; the rig stays still", missing);
        return;
    }
    // From here on the bone indices and the opening mesh are known to exist; refresh_pose() does
    // nothing until this is cleared.
    inert_ = false;

    clip_materials(gloves());
    auto black = std::make_shared<engine::StandardMaterial>();
    black->shading_mode = engine::ShadingMode::UNSHADED;
    black->albedo_color = engine::Color{0, 0, 0, 1};
    opening()->material_override = black;
    opening()->cast_shadow = false;
    opening()->hide();
    if (engine::MeshInstance3D* hands = gloves()) hands->hide();

    for (int i = 0; i < 2; ++i) {
        // The tubes hang under the skeleton, so points taken from global bone poses can be used as
        // vertices without conversion.
        auto* tube = sk->add_child(std::make_unique<engine::MeshInstance3D>(std::string("FlexibleArm") + tags[i]));
        tube->set_mesh(std::make_shared<engine::Mesh>());
        tube->extra_cull_margin = TUBE_CULL_MARGIN;
        std::shared_ptr<engine::ShaderMaterial> material = new_portal_clip_material();
        // Set as an override on the node because rebuild_tube() throws the mesh's surfaces away,
        // and a material on a surface would go with them.
        tube->material_override = material;
        clipped_.push_back(material);
        tube->hide();
        tubes_[i] = engine::Weak<engine::MeshInstance3D>(tube);
    }
    // The boot is added to this node's own parent, so that waits until the current ready call is
    // over. Until then boot() is null and the refresh skips it.
    call_deferred([this] { make_boot(); });
    add_refresh_hook();
    // Gives the clip materials a valid portal matrix and the parts their visibility without
    // waiting for the hook.
    refresh_pose();
}

void DoorRig::make_boot() {
    engine::Node3D* rig_root = root();
    if (rig_root == nullptr || boot_.get() != nullptr) return;
    std::shared_ptr<const engine::Model> model;
    // Without a loader or the file, the model stays null and the rig works on with no held boot.
    if (loader_ != nullptr && loader_->exists(BOOT_MODEL)) model = loader_->load_model(BOOT_MODEL);
    if (!model) {
        engine::log_warn("[door] {} is missing: the door throws its boot without holding one", BOOT_MODEL);
        return;
    }
    std::unique_ptr<engine::Node3D> instance = model->instantiate();
    instance->set_name("HeldBoot");
    engine::Node3D* boot = rig_root->add_child(std::move(instance));
    for (engine::MeshInstance3D* mesh : RIG::meshes(boot)) clip_materials(mesh);
    boot->hide();
    boot_ = engine::Weak<engine::Node3D>(boot);
}

// Gives each surface its own clip material through the instance's override, leaving the mesh
// resource as it was. Only colour, roughness and metallic carry over from a standard material;
// other kinds keep the clip material's defaults.
void DoorRig::clip_materials(engine::MeshInstance3D* mesh) {
    if (mesh == nullptr || !mesh->mesh()) return;
    for (int s = 0; s < mesh->mesh()->surface_count(); ++s) {
        std::shared_ptr<engine::ShaderMaterial> material = new_portal_clip_material();
        if (auto standard = std::dynamic_pointer_cast<engine::StandardMaterial>(mesh->active_material(s))) {
            material->set_param("color", standard->albedo_color);
            material->set_param("roughness_value", standard->roughness);
            material->set_param("metallic_value", standard->metallic);
        }
        mesh->set_surface_override_material(s, material);
        clipped_.push_back(material);
    }
}

bool DoorRig::is_open() const {
    const engine::Skeleton3D* sk = skeleton();
    if (sk == nullptr || door_bone_ < 0) return false;
    // w is the cosine of half the turn, so closed means an identity rotation on the door bone. The
    // threshold corresponds to about 0.009 radians; a turn of 2.05 gives about 0.52. The absolute
    // value is needed because a quaternion and its negative are the same rotation.
    return std::fabs(sk->bone_pose_rotation(door_bone_).w) < 0.99999f;
}

// Safe to call repeatedly, since it derives everything from the current bones. Call it after
// posing them, or the clipping and the arms lag behind.
void DoorRig::refresh_pose() {
    engine::Skeleton3D* sk = skeleton();
    if (sk == nullptr || inert_) return;
    // How far the root bone has moved from its rest pose, in skeleton space: the identity at rest.
    // The portal frame is therefore the skeleton's own frame carried along by that bone.
    const Transform3D delta =
        sk->bone_global_pose(root_bone_) * sk->bone_global_rest(root_bone_).affine_inverse();
    portal_transform_ = sk->global_transform() * delta;
    const bool open = is_open();
    if (engine::MeshInstance3D* hands = gloves()) hands->set_visible(open);
    if (engine::MeshInstance3D* hole = opening()) hole->set_visible(open);
    const glm::mat4 world_to_portal = portal_transform_.affine_inverse().to_mat4();
    for (const std::shared_ptr<engine::ShaderMaterial>& material : clipped_)
        material->set_param("world_to_portal", world_to_portal);
    for (int i = 0; i < 2; ++i) {
        if (engine::MeshInstance3D* tube = tubes_[i].get()) tube->set_visible(open);
        // Closed doors skip this, as the hidden tubes need no new geometry.
        if (open) rebuild_tube(i, delta);
    }
    if (engine::Node3D* held = boot()) {
        const engine::AnimationPlayer* ap = player();
        const std::string clip = ap != nullptr ? ap->assigned_animation() : std::string();
        const double t = ap != nullptr ? ap->current_animation_position() : 0.0;
        const bool throwing = clip == "bolt" || clip == "beam";
        // The boot is held only during the two throwing clips, from BOOT_FROM up to but not
        // including BOOT_UNTIL.
        const bool show = !clip.empty() && open && throwing && t >= BOOT_FROM && t < BOOT_UNTIL;
        held->set_visible(show);
        if (show) held->set_global_transform(boot_release_transform());
    }
}

// Redraws one arm as a cubic Bezier tube from shoulder to hand, in skeleton space.
void DoorRig::rebuild_tube(int arm, const Transform3D& delta) {
    engine::Skeleton3D* sk = skeleton();
    engine::MeshInstance3D* tube = tubes_[arm].get();
    if (sk == nullptr || tube == nullptr || !tube->mesh()) return;
    const Transform3D hand = sk->bone_global_pose(hands_[arm]);
    const Vector3 start = sk->bone_global_pose(shoulders_[arm]).origin;
    const Vector3 end = hand.origin;
    // The hand's rotation away from its rest pose. Undoing the rest rotation first lets the offset
    // below be written in skeleton axes instead of the bone's own.
    const Quat wrist_turn = engine::quat_from_basis(hand.basis) *
                            glm::inverse(engine::quat_from_basis(sk->bone_global_rest(hands_[arm]).basis));
    const Quat turn = engine::quat_from_basis(delta.basis);
    // Leaves the shoulder downward and forward, turning with the root; arm 0 is drawn toward -x
    // and arm 1 toward +x.
    const Vector3 c1 = start + turn * Vector3(arm == 0 ? -0.075f : 0.075f, -0.17f, 0.3f);
    // Sits 0.25 behind the hand, so the tube runs into the wrist from the back however the hand is
    // turned.
    const Vector3 c2 = end + wrist_turn * Vector3(0.0f, 0.0f, -0.25f);
    std::vector<Vector3> centres, tangents;
    centres.reserve(RINGS + 1);
    tangents.reserve(RINGS + 1);
    // One more centre than RINGS, so both ends are included. At t = 0.5 the weights are 0.125,
    // 0.375, 0.375 and 0.125; the tangent is the curve's derivative at the same t.
    for (int r = 0; r <= RINGS; ++r) {
        const float t = static_cast<float>(r) / RINGS, u = 1.0f - t;
        centres.push_back(u * u * u * start + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * end);
        tangents.push_back(3.0f * u * u * (c1 - start) + 6.0f * u * t * (c2 - c1) + 3.0f * t * t * (end - c2));
    }
    // Clearing first keeps the mesh at one surface; otherwise each refresh would add another arm
    // on top of the old ones.
    tube->mesh()->clear_surfaces();
    tube->mesh()->add_surface(sweep_rings(centres, tangents, TUBE_RADIUS, SIDES));
}

Transform3D DoorRig::boot_release_transform() const {
    const engine::Skeleton3D* sk = skeleton();
    if (sk == nullptr || hands_[1] < 0) {
        // With no right hand to measure from, the model's own placement stands in.
        const engine::Node3D* rig_root = root();
        return rig_root != nullptr ? rig_root->global_transform() : Transform3D();
    }
    // The offset is added along the skeleton's axes and the basis stays the identity, so the boot
    // follows the right wrist's position but not its rotation. A wrist at (0.3, 1, 0.5) puts it at
    // (0.157, 1, 0.55).
    const Vector3 wrist = sk->bone_global_pose(hands_[1]).origin + RELEASE_OFFSET;
    return sk->global_transform() * Transform3D(engine::Basis(1.0f), wrist);
}

}  // namespace vostrel
