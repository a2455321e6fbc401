/*
 * Walks the branch of the companion's parent once, on the first entry into the tree, and keeps
 * weak references to the player, skeleton and anchor bone it finds there. Subclasses style the
 * meshes during that walk and build their light in dress(). From then on a stage hook drives
 * step(), which advances the elapsed time before calling update(). Leaving the tree drops only the
 * hook, so a later entry adds it again and reuses the earlier finds.
 */
#include "game/species_visuals/glow_companion.hpp"

#include <memory>

namespace vostrel {

std::string GlowCompanion::playing_clip() const {
    const engine::AnimationPlayer* player = anim_.get();
    return player != nullptr ? player->assigned_animation() : std::string();
}

double GlowCompanion::playing_position() const {
    const engine::AnimationPlayer* player = anim_.get();
    return player != nullptr ? player->current_animation_position() : 0.0;
}

void GlowCompanion::enter_tree() {
    // Without this guard, re-entering the tree would style the meshes and call dress() a second
    // time.
    if (!started_) {
        started_ = true;
        model_ = engine::weak(dynamic_cast<engine::Node3D*>(parent()));
        if (engine::Node* root = parent()) search(*root);
        dress();
    }
    add_hook();
}

void GlowCompanion::exit_tree() {
    // The hook is removed from the tree it was added to, which is why that tree is remembered.
    if (hook_ != 0 && hook_tree_ != nullptr) hook_tree_->remove_stage_hook(hook_);
    hook_ = 0;
    hook_tree_ = nullptr;
}

void GlowCompanion::add_hook() {
    engine::SceneTree* tree = this->tree();
    if (tree == nullptr || hook_ != 0) return;
    hook_tree_ = tree;
    hook_ = tree->add_stage_hook(
        engine::FrameStage::ANIMATION,
        [this](double game_delta, double) {
            if (can_process()) step(game_delta);
        },
        STEP_ORDER, this);
}

// Depth first, a node before its children; the last player and the last skeleton met are kept. The
// companion's own branch (its light and motes) is no part of the model.
void GlowCompanion::search(engine::Node& node) {
    if (&node == this) return;
    if (auto* player = dynamic_cast<engine::AnimationPlayer*>(&node)) anim_ = engine::weak(player);
    if (auto* skeleton = dynamic_cast<engine::Skeleton3D*>(&node)) {
        skeleton_ = engine::weak(skeleton);
        // The index belongs to this skeleton, so both are replaced together when a later skeleton
        // is met.
        bone_ = skeleton->find_bone(anchor_);
    }
    if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&node)) style_mesh(*mesh);
    for (engine::Node* child : node.children()) search(*child);
}

void GlowCompanion::step(double delta) {
    elapsed_ += delta;
    update();
}

bool GlowCompanion::anchor_transform(engine::Transform3D& out) const {
    const engine::Skeleton3D* skeleton = skeleton_.get();
    // Weak references can empty and the bone may be missing, so this is checked on each call; out
    // is untouched on false.
    if (skeleton == nullptr || bone_ < 0 || bone_ >= skeleton->bone_count()) return false;
    out = skeleton->global_transform() * skeleton->bone_global_pose(bone_);
    return true;
}

engine::Vector3 GlowCompanion::fallback(double lift) const {
    const engine::Node3D* model = model_.get();
    const engine::Vector3 origin = model != nullptr ? model->global_position() : global_position();
    return origin + engine::Vector3(0.0f, static_cast<float>(lift), 0.0f);
}

engine::OmniLight3D* GlowCompanion::make_light(engine::Color colour, double range) {
    auto* light = add_child(std::make_unique<engine::OmniLight3D>("GlowLight"));
    light->light_color = colour;
    light->omni_range = static_cast<float>(range);
    light->shadow_enabled = false;
    light_ = engine::weak(light);
    return light;
}

}  // namespace vostrel
