/*
 * Makes a model's orb, its light and a ring of motes glow in time with the animation clip being
 * played. Entering the tree settles the clips' loop modes, style_mesh chooses materials by mesh
 * name and keeps hold of the orb's, and dress builds the light and motes. From then on update
 * reads the clip name and the elapsed time, turns them into one brightness, and feeds it to the
 * orb, light and motes. Number keys start clips, and update picks up the change through
 * playing_clip rather than from the key handler.
 */
#include "game/species_visuals/vesper_visual.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/platform/features.hpp"
#include "engine/render/material.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/animation.hpp"

namespace vostrel {

using engine::Vector3;

// The order is the key binding, since unhandled_input indexes this array by the key's distance
// from 1. All but wave_wink also have a glow of their own in update, so a renamed clip must be
// renamed there too.
const std::array<const char*, 6> VesperVisual::ANTIC_KEYS = {"wave_wink",  "curious_orb", "sleepy_yawn",
                                                             "silly_spin", "grumpy_huff", "laugh_giggle"};

namespace {

std::string lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Each surface drawn with a standard material gets a copy of its own, changed by edit.
template <typename Edit>
void copy_standard_surfaces(engine::MeshInstance3D& mesh, Edit edit) {
    // A node without a mesh counts as zero surfaces, so the loop is skipped.
    const int count = mesh.mesh() ? mesh.mesh()->surface_count() : 0;
    for (int i = 0; i < count; ++i) {
        auto standard = std::dynamic_pointer_cast<engine::StandardMaterial>(mesh.active_material(i));
        if (!standard) continue;
        // Editing the material in place would show on everything else that shares it.
        std::shared_ptr<engine::StandardMaterial> copy = standard->copy();
        copy->vertex_color_use_as_albedo = false;
        edit(*copy);
        mesh.set_surface_override_material(i, copy);
    }
}

// Channels above 1 are intended: the red here is 0.62 * 2.2 = 1.364. The mote material is
// unshaded, so no lighting scales these colours.
const engine::Color MOTE_EVEN{0.62f * 2.2f, 0.9f * 2.2f, 1.0f * 2.2f, 1.0f};
const engine::Color MOTE_ODD{0.76f * 2.2f, 0.68f * 2.2f, 1.0f * 2.2f, 1.0f};

}  // namespace

void VesperVisual::enter_tree() {
    GlowCompanion::enter_tree();
    // The companion's rule on the clips is the one in force, whatever the fighter set before: every clip
    // but the idle and the walk plays once. The clips are the model's, shared by its copies.
    if (loops_set_) return;
    // Loop modes are set on the first entry only; leaving and re-entering the tree does not touch
    // the clips again.
    loops_set_ = true;
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return;
    for (const std::string& name : player->animation_list()) {
        std::shared_ptr<engine::Animation> clip = player->animation(name);
        if (!clip) continue;
        // Clip names may carry a library prefix, so "lib/idle" is compared as "idle" and a name
        // without a slash is compared whole.
        const size_t slash = name.rfind('/');
        const std::string bare = slash == std::string::npos ? name : name.substr(slash + 1);
        clip->set_loop_mode(bare == "idle" || bare == "walk" ? engine::LoopMode::LINEAR
                                                             : engine::LoopMode::NONE);
    }
}

void VesperVisual::style_mesh(engine::MeshInstance3D& mesh) {
    // Enlarges the culling bounds, so the mesh is not dropped while an animated pose reaches
    // outside them.
    mesh.extra_cull_margin = 6.0f;
    const std::string name = lower(mesh.name());
    if (engine::has_feature("web")) {
        for (const char* small : {"twine", "vesper_eye_", "caruncle", "moonstone", "bell"}) {
            if (contains(name, small)) mesh.cast_shadow = false;
        }
    }
    // The order of these tests decides for names that match more than one: a cornea whose name
    // also holds "vesper_eye_" becomes the clear shell, not a coated eye.
    if (contains(name, "cornea")) {
        auto clear = std::make_shared<engine::StandardMaterial>();
        clear->albedo_color = engine::Color{1.0f, 1.0f, 1.0f, 0.028f};
        clear->transparency = engine::Transparency::ALPHA;
        clear->roughness = 0.012f;
        clear->metallic = 0.0f;
        clear->metallic_specular = 1.0f;
        clear->clearcoat_enabled = true;
        clear->clearcoat = 1.0f;
        clear->clearcoat_roughness = 0.008f;
        clear->cull_mode = engine::CullMode::BACK;
        mesh.material_override = clear;
        // The shell is almost invisible at 0.028 alpha, so a shadow from it would darken the eye
        // for no visible cause.
        mesh.cast_shadow = false;
    } else if (contains(name, "vesper_eye_")) {
        copy_standard_surfaces(mesh, [](engine::StandardMaterial& m) {
            m.clearcoat_enabled = true;
            m.clearcoat = 0.5f;
            m.clearcoat_roughness = 0.04f;
            m.emission_energy_multiplier = 0.16f;
        });
    } else if (contains(name, "moonstoneorb")) {
        auto orb = std::make_shared<engine::StandardMaterial>();
        orb->albedo_color = engine::Color{0.84f, 0.92f, 1.0f, 1.0f};
        orb->roughness = 0.1f;
        orb->metallic = 0.05f;
        orb->clearcoat_enabled = true;
        orb->clearcoat = 0.9f;
        orb->emission_enabled = true;
        orb->emission = engine::Color{0.56f, 0.78f, 1.0f, 1.0f};
        orb->emission_energy_multiplier = 2.2f;
        mesh.material_override = orb;
        mesh.cast_shadow = false;
        // Kept so that update can recolour the same material the mesh draws with. It stays null
        // when no mesh name matches, and update then skips the orb. The emission set above is just
        // a starting value.
        orb_mat_ = orb;
    } else if (contains(name, "vesper_game_body")) {
        // The empty edit still has an effect: each surface gets its own copy with vertex colours
        // switched off.
        copy_standard_surfaces(mesh, [](engine::StandardMaterial&) {});
    }
}

void VesperVisual::dress() {
    engine::OmniLight3D* light = make_light(engine::Color{0.58f, 0.8f, 1.0f, 1.0f}, 4.6);
    light->light_volumetric_fog_energy = 1.6f;

    auto material = std::make_shared<engine::StandardMaterial>();
    material->shading_mode = engine::ShadingMode::UNSHADED;
    material->vertex_color_use_as_albedo = true;
    auto multimesh = std::make_shared<engine::MultiMesh>();
    multimesh->use_colors = true;
    multimesh->mesh = engine::make_sphere(0.019f, 0.038f, 4, 6);
    multimesh->mesh->set_surface_material(0, material);
    multimesh->set_instance_count(MOTE_COUNT);
    for (int i = 0; i < MOTE_COUNT; ++i) {
        // Phases are spread evenly over one cycle: 0, 0.125, 0.25 and so on to 0.875 for eight
        // motes.
        mote_phases_[static_cast<size_t>(i)] = static_cast<double>(i) / MOTE_COUNT;
        multimesh->set_instance_color(i, i % 2 == 0 ? MOTE_EVEN : MOTE_ODD);
    }
    auto* motes = add_child(std::make_unique<engine::MultiMeshInstance3D>("StarlightMotes"));
    motes->multimesh = multimesh;
    motes->material_override = material;
    motes->cast_shadow = false;
    // update writes the mote positions in world space, so the parent's transform must not be
    // applied on top of them.
    motes->set_top_level(true);
    // The tree owns the node; the weak handle lets update notice when it is gone.
    motes_ = engine::weak(motes);
    // Places the light and motes at once, so they do not wait for a later update to leave their
    // initial transforms.
    update();
}

Vector3 VesperVisual::orb_world() const {
    // Only the bone's origin is passed on, so its rotation and scale do not reach the light or the
    // motes.
    engine::Transform3D bone;
    if (anchor_transform(bone)) return bone.origin;
    return fallback(0.95);
}

void VesperVisual::update() {
    const double t = elapsed();
    const std::string cur = playing_clip();
    // The resting shimmer, between 0.68 and 1.32, holds for clips not named below. Two unrelated
    // frequencies keep the pulse from looking regular.
    double b = 1.0 + 0.22 * std::sin(3.4 * t) + 0.1 * std::cos(7.8 * t);
    if (cur == "ko") {
        b = 0.14;
    } else if (cur == "curious_orb" || cur == "beam" || cur == "win") {
        b = 1.75 + 0.4 * std::sin(12.0 * t);
    } else if (cur == "silly_spin" || cur == "laugh_giggle" || cur == "hook" || cur == "bolt") {
        b = 1.45 + 0.25 * std::sin(12.0 * t);
    } else if (cur == "sleepy_yawn") {
        b = 0.65 + 0.15 * std::sin(2.0 * t);
    } else if (cur == "grumpy_huff") {
        b = 1.2 + 0.2 * std::sin(14.0 * t);
    }
    brightness_ = b;

    if (orb_mat_) {
        // Swings between 0 and 1 about every 4.5 seconds, moving the colour from 0.52 red, 0.8
        // green to 0.74 red, 0.62 green with blue held at 1.
        const auto mix = static_cast<float>(0.5 + 0.5 * std::sin(1.4 * t));
        orb_mat_->emission =
            engine::Color{0.52f + (0.74f - 0.52f) * mix, 0.8f + (0.62f - 0.8f) * mix, 1.0f, 1.0f};
        orb_mat_->emission_energy_multiplier = static_cast<float>(b * 2.1);
    }
    const Vector3 anchor = orb_world();
    if (engine::OmniLight3D* l = light()) {
        l->set_global_position(anchor);
        l->light_energy = static_cast<float>(0.62 * b);
    }
    engine::MultiMeshInstance3D* motes = motes_.get();
    if (motes == nullptr) return;
    if (cur == "ko") {
        // The orb and light have already been dimmed above, to a brightness of 0.14; the motes
        // vanish altogether until another clip plays.
        motes->hide();
        return;
    }
    motes->show();
    const double w = cur == "silly_spin" || cur == "curious_orb" || cur == "win" || cur == "hook" ? 3.6 : 1.7;
    for (int i = 0; i < MOTE_COUNT; ++i) {
        const double phase = mote_phases_[static_cast<size_t>(i)];
        // Each mote's progress through its rise, kept in 0 to 1 by dropping the whole part. At t =
        // 3 and phase 0.5 it is 1.76, so 0.76. One rise takes about 2.4 seconds.
        double life = 0.42 * t + phase;
        life -= std::floor(life);
        const double angle = w * t + phase * 2.0 * engine::PI;
        const double radius = 0.16 + 0.18 * std::sin(engine::PI * life);
        // The sine shrinks a mote to almost nothing at both ends of its rise, which hides the jump
        // from top to bottom when life wraps. The 0.01 floor keeps the scale from reaching zero.
        const double size = std::max(0.01, std::sin(engine::PI * life) * (0.65 + 0.35 * b));
        engine::Transform3D placed;
        placed.basis = engine::Basis(static_cast<float>(size));
        placed.origin =
            anchor + Vector3(radius * std::cos(angle), 0.72 * life - 0.12, radius * std::sin(angle));
        motes->multimesh->set_instance_transform(i, placed);
    }
}

void VesperVisual::unhandled_input(engine::InputEvent& event) {
    // Echo events are the repeats of a held key; ignoring them keeps the antic from restarting
    // while the key is down.
    if (!antic_keys_ || event.type != engine::InputEventType::KEY || !event.pressed || event.echo) return;
    // Relies on the key codes for 1 to 6 being consecutive: key 3 gives index 2, "sleepy_yawn".
    // Other keys fall outside the range and are dropped.
    const int index = static_cast<int>(event.key) - static_cast<int>(engine::Key::NUM_1);
    if (index < 0 || index >= static_cast<int>(ANTIC_KEYS.size())) return;
    engine::AnimationPlayer* player = anim();
    const std::string clip = ANTIC_KEYS[static_cast<size_t>(index)];
    if (player == nullptr || !player->has_animation(clip)) return;
    engine::Node3D* model = this->model();
    // The host is looked up at each press, from the model's current parent. Under any other parent
    // the clip is played directly, with a short blend.
    if (auto* host = model != nullptr ? dynamic_cast<RanchAnticHost*>(model->parent()) : nullptr) {
        host->play_ranch_antic(clip);
    } else {
        player->play(clip, ANTIC_BLEND);
    }
}

}  // namespace vostrel
