/*
 * Loads the species model under a holder node, fits it, finds a hand and then poses, animates and
 * equips it. The holder carries the yaw and the hops, while the model inside carries the scale,
 * the foot offset and the lean, so these don't overwrite each other. Nodes belong to the scene
 * tree and are held here through weak references, which is why the methods check for null before
 * using them. load() has to succeed before the other calls have a visible effect.
 */
#include "game/discgolf/thrower.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/bone_attachment3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/career/species.hpp"
#include "game/discgolf/course_world.hpp"
#include "game/discgolf/disc_tint.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

namespace {

using engine::Vector3;

constexpr double DISC_RADIUS = 0.44;

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Compares whole names, ignoring case: "RightHand" matches, but a finger bone such as
// "RightHandIndex1" does not.
bool is_right_hand(const std::string& bone) {
    const std::string name = lower(bone);
    for (std::string_view want : RIGHT_HAND_BONES)
        if (name == want) return true;
    return false;
}

}  // namespace

bool Thrower::load(engine::Node3D& parent, std::string species, engine::ResourceLoader* loader) {
    species_ = Species::is_valid(species) ? std::move(species) : std::string("haunt");
    model_path_ = Species::glb(species_);
    std::shared_ptr<const engine::Model> loaded;
    // A null loader, an absent file and a failed load all end in the same warning below, before
    // anything is added to the parent. The species and path are already set by then.
    if (loader != nullptr && loader->exists(model_path_)) loaded = loader->load_model(model_path_);
    std::unique_ptr<engine::Node3D> made = loaded ? loaded->instantiate() : nullptr;
    if (!made) {
        engine::log_warn("[discgolf] no thrower model at {}", model_path_);
        return false;
    }

    engine::Node3D* holder = parent.add_child(std::make_unique<engine::Node3D>("Thrower"));
    holder_ = holder;
    engine::Node3D* model = holder->add_child(std::move(made));
    model_ = model;

    RIG::uncrome(*model);
    for (engine::MeshInstance3D* mesh : RIG::meshes(model)) {
        const int surfaces = mesh->mesh() ? mesh->mesh()->surface_count() : 0;
        for (int s = 0; s < surfaces; ++s) {
            // Only standard materials have this switch; the cast gives null for an empty slot or
            // another material type, and those are left alone.
            if (auto* standard = dynamic_cast<engine::StandardMaterial*>(mesh->surface_override_material(s).get()))
                standard->vertex_color_use_as_albedo = true;
        }
    }

    // The bounds before any turn decide the fit.
    const std::optional<engine::AABB> box = CourseWorld::aabb(*model);
    const float tall = box ? box->size.y : 0.0f;
    const engine::Dictionary fit = Species::fit_for_glb(model_path_);
    if (!fit.empty()) {
        const double height = fit.get("height", 3.5).to_real();
        if (tall > 0.01f) {
            // Scales the measured height to the wanted one, then lifts the model so its lowest
            // point sits at the holder's origin. A model 2 tall with its bottom at -0.5 and a
            // wanted height of 3.5 gets k = 1.75 and is raised by 0.875. The 0.01 test avoids
            // dividing by an empty box.
            const auto k = static_cast<float>(height / tall);
            model->set_scale(Vector3(k));
            model->set_position(Vector3(0, -box->position.y * k, 0));
        }
        model->rotate_y(static_cast<float>(fit.get("yaw", 0.0).to_real()) * engine::DEG_TO_RAD);
        model_h_ = height;
    } else if (tall > 0.01f) {
        // Without fit data the model keeps its own size and its measured height is recorded; if
        // that is unusable too, the default of 3.5 stays.
        model_h_ = tall;
    }

    engine::AnimationPlayer* anim = RIG::player(model);
    player_ = anim;
    if (anim != nullptr) {
        // Clips are asked for as "idle" here and in celebrate(), so the aliases have to be in
        // place before the idle check further down.
        RIG::alias(anim, "idle", {"Idle_4", "Idle_11", "idle"});
        RIG::alias(anim, "walk", {"Casual_Walk", "Walking", "walk"});
    }
    engine::Skeleton3D* sk = RIG::skeleton(model);
    skeleton_ = sk;
    if (sk != nullptr) RIG::calibrate(nullptr, *model, anim);
    if (anim != nullptr && anim->has_animation("idle")) anim->play("idle");

    if (sk != nullptr) {
        for (int bone = 0; bone < sk->bone_count(); ++bone) {
            // The first matching bone wins and ends the search.
            if (!is_right_hand(sk->bone_name(bone))) continue;
            hand_ = sk->add_child(std::make_unique<engine::BoneAttachment3D>("RightHand", sk->bone_name(bone)));
            hand_on_bone_ = true;
            break;
        }
    }
    if (!hand_on_bone_) {
        auto point = std::make_unique<engine::Node3D>("Hand");
        point->set_position(Vector3(0.55f, static_cast<float>(model_h_ * 0.42), 0.45f));
        hand_ = holder->add_child(std::move(point));
    }
    return true;
}

std::unique_ptr<engine::MeshInstance3D> Thrower::disc_mesh(const std::string& disc_id) {
    const engine::Color tint = disc_tint(disc_id);
    auto disc = std::make_unique<engine::MeshInstance3D>("Disc");
    std::shared_ptr<engine::Mesh> mesh = MB::disc(disc_id, static_cast<float>(DISC_RADIUS));
    // Read before the mesh is moved into the node, as the pointer is empty afterwards.
    const float top = mesh ? mesh->aabb().end().y : 0.0f;
    disc->set_mesh(std::move(mesh));
    disc->set_surface_override_material(0, MB::mat(tint, 0.42));
    // The stamp's height follows the disc's top; the added 0.003 is half of its own 0.006
    // thickness.
    MB::add(disc.get(), "stamp", MB::cylinder(0.15f, 0.15f, 0.006f, 24), MB::mat(engine::lightened(tint, 0.45f), 0.55),
            Vector3(0, top * 0.92f + 0.003f, 0));
    return disc;
}

void Thrower::remove_hand_disc() {
    // The node is freed later, not at once, so the reference is reset here to make hand_disc()
    // report nothing straight away.
    if (engine::MeshInstance3D* disc = hand_disc_.get()) disc->queue_free();
    hand_disc_.reset();
}

void Thrower::new_hand_disc(const std::string& disc_id) {
    remove_hand_disc();
    engine::Node3D* hand = hand_.get();
    if (hand == nullptr) return;
    std::unique_ptr<engine::MeshInstance3D> disc = disc_mesh(disc_id);
    if (hand_on_bone_) {
        const engine::Node3D* model = model_.get();
        const engine::Skeleton3D* sk = skeleton_.get();
        const double scale = model != nullptr && sk != nullptr ? RIG::skel_scale(*model, *sk) : 1.0;
        // A bone's children inherit the skeleton's scale, so the disc is scaled by the inverse to
        // keep its real size. A scale of 0.01 gives k = 100, and the offset of 0.08 * k = 8 comes
        // out as 0.08 again. The floor of 0.001 limits k to 1000.
        const auto k = static_cast<float>(1.0 / std::max(scale, 0.001));
        disc->set_scale(Vector3(k));
        disc->set_position(Vector3(0, 0, 0.08f * k));
        disc->set_rotation_degrees(Vector3(12, 0, 70));
    } else {
        disc->set_position(Vector3(0, 0, 0.08f));
        disc->set_rotation_degrees(Vector3(8, 0, 0));
    }
    hand_disc_ = hand->add_child(std::move(disc));
}

std::optional<glm::dvec3> Thrower::hand_disc_point() const {
    const engine::MeshInstance3D* disc = hand_disc_.get();
    // A disc waiting to be freed still exists for a moment, but no longer counts as being in the
    // hand.
    if (disc == nullptr || disc->is_queued_for_deletion()) return std::nullopt;
    const Vector3 p = disc->global_position();
    return glm::dvec3(p.x, p.y, p.z);
}

double Thrower::facing_yaw(glm::dvec3 dir) { return std::atan2(-dir.z, dir.x); }

void Thrower::face(glm::dvec3 dir) {
    engine::Node3D* holder = holder_.get();
    // A direction with almost no horizontal part has no usable yaw, so the holder keeps its
    // present one instead of snapping to some angle.
    if (holder == nullptr || std::hypot(dir.x, dir.z) <= 0.001) return;
    holder->set_rotation(Vector3(0, static_cast<float>(facing_yaw(dir)), 0));
}

void Thrower::wind_up(double aim_yaw, double meter) {
    engine::Node3D* holder = holder_.get();
    if (holder == nullptr) return;
    // Set from the aim each time rather than added up, so it can be called repeatedly. At meter 0
    // the yaw equals the aim angle, a quarter turn away from what face() gives for the same throw.
    holder->set_rotation(Vector3(0, static_cast<float>(aim_yaw - 0.95 * meter), 0));
    set_lean(-0.18 * meter);
}

void Thrower::set_lean(double x) {
    engine::Node3D* model = model_.get();
    if (model == nullptr) return;
    Vector3 p = model->position();
    // Only x changes, because y holds the foot offset set in load().
    p.x = static_cast<float>(x);
    model->set_position(p);
}

double Thrower::lean() const {
    const engine::Node3D* model = model_.get();
    return model != nullptr ? model->position().x : 0.0;
}

void Thrower::celebrate(bool big) {
    engine::Node3D* holder = holder_.get();
    if (holder == nullptr) return;
    // A big result without a "win" clip falls through to the hops.
    if (big && has_clip("win")) {
        play("win", 0.25);
        engine::TweenHandle back = holder->create_tween();
        back->interval(2.0);
        back->callback([this] { play("idle", 0.4); });
        return;
    }
    const int hops = big ? 2 : 1;
    const float height = big ? 0.55f : 0.3f;
    // Each hop starts from and returns to this stored position, so hops don't drift; moving the
    // holder meanwhile would be overwritten. One hop takes 0.22 + 0.2 = 0.42 s, two take 0.84 s.
    const Vector3 base = holder->position();
    const auto move = [holder](Vector3 p) { holder->set_position(p); };
    engine::TweenHandle tw = holder->create_tween();
    for (int i = 0; i < hops; ++i) {
        tw->to(move, base, base + Vector3(0, height, 0), 0.22).ease(engine::Trans::QUAD, engine::Ease::OUT);
        tw->to(move, base + Vector3(0, height, 0), base, 0.2).ease(engine::Trans::QUAD, engine::Ease::IN);
    }
}

bool Thrower::has_clip(const std::string& clip) const {
    const engine::AnimationPlayer* anim = player_.get();
    return anim != nullptr && anim->has_animation(clip);
}

bool Thrower::play(const std::string& clip, double blend, double speed) {
    engine::AnimationPlayer* anim = player_.get();
    // A clip the model lacks leaves the current one playing.
    if (anim == nullptr || !anim->has_animation(clip)) return false;
    anim->play(clip, blend, speed);
    return true;
}

}  // namespace vostrel
