/*
 * Drives the monster that lives on the ranch, from loading and fitting its model to wandering,
 * posing and obeying scripts. start_up builds the body once; after that process runs each frame as
 * a chain of early returns: drill, guitar, walking, then standing. Outside calls such as
 * goto_mark, drill or play_ranch_antic steer it mostly by writing the shared brain state and
 * timers, which process reads on its next frame. Walking goes through walk_step, which moves the
 * actor and hands the measured speed to locomotion for the clip. The state, transition and loader
 * services may be null, and without a model the brain does nothing.
 */
#include "game/ranch/ranch_monster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/kit/ghost_sway.hpp"
#include "game/kit/look.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/kit/transition.hpp"
#include "game/ranch/ranch.hpp"
#include "game/species_visuals/door_guitar.hpp"
#include "game/species_visuals/filament_visual.hpp"
#include "game/species_visuals/lamp_rig.hpp"
#include "game/species_visuals/spirit_puppet_visual.hpp"
#include "game/species_visuals/visual_traits.hpp"

namespace vostrel {

using engine::Vector2;
using engine::Vector3;

namespace {

// These are compared as whole strings with model_path_, so the same file spelled another way gets
// no glow.
constexpr const char* FILAMENT_GLB = "assets/monsters/filament.glb";
constexpr const char* SPIRIT_PUPPET_GLB = "assets/monsters/spirit_puppet.glb";
constexpr const char* VESPER_GLB = "assets/monsters/vesper.glb";
constexpr double TAU = 2.0 * M_PI;

double randf(double a, double b) { return engine::rng().randf_range(a, b); }

Vector3 flat(Vector3 v) { return Vector3(v.x, 0.0f, v.z); }
// The Vector2 holds world x and z, so its y component is the world's z; the route code and the
// walls work in this plane.
Vector2 ground(Vector3 v) { return Vector2(v.x, v.z); }

double smoothstep(double a, double b, double x) {
    // The curve is flat at both ends and gives 0.5 halfway: with edges 0.75 and 0.98, x = 0.865
    // yields 0.5. The edges must differ, as their distance is the divisor.
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

// The heading that faces a flat direction: an actor of yaw r faces (cos r, 0, -sin r).
double heading_of(Vector3 d) { return -std::atan2(d.z, d.x); }

// The signed shortest turn, within half a circle either way: from 3.0 to -3.0 the plain difference
// is -6.0, but the result is about +0.28, across the seam.
double angle_to(double from, double to) { return std::remainder(to - from, TAU); }

std::string v1(Vector3 v) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

}  // namespace

// World x and z pairs. pick_target scatters its choice by up to 4.5 on each axis and then tests it
// with clear_spot, so a haunt near an obstacle is allowed.
const std::array<Vector2, 16> RanchMonster::HAUNTS = {
    Vector2(5, 15.5f),  Vector2(-12, 9),  Vector2(0, -10),  Vector2(-25, -11), Vector2(-23, -25), Vector2(-44, -4),
    Vector2(-50, 14),   Vector2(-46, 29), Vector2(-16, 31), Vector2(0, 32),    Vector2(24, 30),   Vector2(48, 27),
    Vector2(46, 6),     Vector2(26, 16),  Vector2(26, -1),  Vector2(44, -15)};

// A wish list rather than a promise: pick_antic keeps only the clips that the loaded model has.
const std::array<const char*, 9> RanchMonster::RANCH_FLOURISH = {
    "steam", "peek", "stretch", "wave_wink", "curious_orb", "sleepy_yawn", "silly_spin", "grumpy_huff", "laugh_giggle"};

RanchMonster::RanchMonster(RanchMonsterServices services) : engine::Node3D("Monster"), services_(services) {}

RanchMonster::~RanchMonster() = default;

DoorGuitar* RanchMonster::guitar() const { return guitar_.get(); }

// ---- start-up ----

void RanchMonster::ready() {
    // start_up adds children and connects a signal, so a second run would double them.
    if (started_) return;
    started_ = true;
    start_up();
}

void RanchMonster::start_up() {
    Transition* transition = services_.transition;
    // 1. Profile marks.
    const std::optional<std::string> profile = engine::env().get("VOSTREL_PROFILE");
    if (profile && !profile->empty() && transition != nullptr) {
        transition->mark("monster_enter");
        // The deferred call may outlive the transition, so it holds a weak reference and tests it
        // before use.
        engine::Weak<Transition> t(transition);
        call_deferred([t] {
            if (Transition* tr = t.get()) tr->mark("monster_enter_end");
        });
    }
    // 2. The model path, logical: the glows and the fit key on it.
    const GameState* state = services_.state;
    // The species is kept apart from the model path: forcing a model through the environment
    // changes the body and its glow, while the guitar further down still depends on the career's
    // species.
    const std::string species = state != nullptr ? state->species : std::string();
    if (std::optional<std::string> forced = engine::env().get("VOSTREL_MODEL"); forced && !forced->empty()) {
        model_path_ = *forced;
    } else if (!species.empty()) {
        model_path_ = Species::glb(species);
    }
    // Whatever happens next, a bodiless actor stands where it was put.
    brain.target = position();
    if (model_path_.empty()) return;  // no monster yet: nothing is missing
    std::unique_ptr<engine::Node3D> body;
    engine::ResourceLoader* loader = services_.loader;
    if (loader != nullptr && loader->exists(model_path_)) {
        if (std::shared_ptr<const engine::Model> m = loader->load_model(model_path_)) body = m->instantiate();
    }
    if (!body) {
        engine::log_error("{}", MISSING_LINE);
        return;
    }
    // The tree now owns the body; the member is a plain pointer into it.
    model = add_child(std::move(body));
    // 3. Vertex colours as albedo on copies of every standard surface; shader materials stay.
    for (engine::MeshInstance3D* mesh : RIG::meshes(model)) {
        const int surfaces = mesh->mesh() ? mesh->mesh()->surface_count() : 0;
        for (int s = 0; s < surfaces; ++s) {
            std::shared_ptr<engine::Material> active = mesh->active_material(s);
            if (!dynamic_cast<engine::StandardMaterial*>(active.get())) continue;
            // The surface is overridden on this mesh instance with a duplicate, so the material
            // that the loaded model holds keeps its own settings.
            auto copy = std::dynamic_pointer_cast<engine::StandardMaterial>(active->duplicate());
            if (!copy) continue;
            copy->vertex_color_use_as_albedo = true;
            mesh->set_surface_override_material(s, copy);
        }
    }
    // 4. Glows by model path.
    if (model_path_ == FILAMENT_GLB) {
        model->add_child(std::make_unique<FilamentVisual>());
    } else if (model_path_ == SPIRIT_PUPPET_GLB) {
        model->add_child(std::make_unique<SpiritPuppetVisual>());
    } else if (model_path_ == VESPER_GLB) {
        model->add_child(std::make_unique<VesperVisual>());
        is_vesper_ = true;
        // The pause outlasts the flourish timer, so this monster is still standing when its first
        // antic falls due after about 2.2 seconds; pick_antic makes that one a wave if the clip
        // exists.
        pause = 7.0;
        flourish_t = 2.2;
    }
    // 5. The contact shadow.
    Look::contact_shadow(this, 1.2, 0.5);
    // 6. The fit.
    const engine::Dictionary fit = Species::fit_for_glb(model_path_);
    if (const engine::Variant* stop = fit.find("stop_clip"); stop != nullptr && !stop->to_string().empty()) {
        stop_clip_ = stop->to_string();
    }
    if (!fit.empty()) {
        fit_model(fit.get("height", MODEL_HEIGHT).to_real(), fit.get("yaw", MODEL_YAW).to_real());
    } else if (std::optional<std::string> f = engine::env().get("VOSTREL_FIT"); f && !f->empty()) {
        fit_model(MODEL_HEIGHT, MODEL_YAW);
    } else {
        // With no fit the model keeps its own size, and only the height is measured. The floor of
        // 0.5 keeps a flat or empty box from giving a useless visual_h.
        visual_h = std::max(static_cast<double>(model_bounds().size.y), 0.5);
    }
    if (const engine::Variant* ws = fit.find("walk_speed")) {
        // Must follow the fit, which sets the scale: a clip authored for 1.0 units per second on a
        // model scaled by 2 covers 2.0. locomotion divides by this value, hence the floor of 0.01.
        natural_walk_speed_ = std::max(ws->to_real() * std::abs(model->scale().x), 0.01);
    }
    // 7. Sway on the bones that have no motion of their own.
    const bool authored_idle = fit.get("authored_idle", false).to_bool();
    if (engine::Skeleton3D* sk = RIG::skeleton(model); sk != nullptr && model_path_ != FILAMENT_GLB && !authored_idle) {
        auto sway = std::make_unique<SWAY>();
        sway->bone_names = {"hat", "head", "arm_L", "fore_L", "hand_L", "arm_R", "fore_R", "hand_R"};
        sk->add_child(std::move(sway));
    }
    // 8. Clips.
    anim = RIG::player(model);
    if (anim != nullptr) {
        // Models name their clips differently; from here on the code asks for plain "walk" and
        // "idle".
        RIG::alias(anim, "walk", {"casual_walk", "walking", "walk"}, true);
        RIG::alias(anim, "idle", {"idle_4", "idle_11", "idle"}, true);
        for (const char* loop : {"walk", "idle"}) {
            // Walking and idling last for an open-ended time, so both clips must loop; one-shot
            // clips instead end in on_animation_finished, which brings idle back.
            if (std::shared_ptr<engine::Animation> a = anim->animation(loop)) a->set_loop_mode(engine::LoopMode::LINEAR);
        }
        anim->animation_finished.connect(this, [this](const std::string& clip) { on_animation_finished(clip); });
        if (anim->has_animation("idle")) anim->play("idle", -1.0, randf(0.9, 1.05));
    }
    // 9. Traits, then the rest pose.
    model_base_y_ = model->position().y;
    if (state != nullptr) apply_visual_traits(model, state->finish, state->form);
    // Taken after the traits, so that rest_idle restores the model with whatever transform they
    // leave.
    rest_pose_ = model->transform();
    // 10. Sparkles.
    refresh_peak_aura();
    // 11. The door's guitar, on the ranch only.
    if (species == "door" && dynamic_cast<Ranch*>(parent()) != nullptr) {
        auto* g = add_child(std::make_unique<DoorGuitar>());
        g->configure(model);
        guitar_ = engine::Weak<DoorGuitar>(g);
    }
    // 12. Built.
    if (transition != nullptr) transition->boot_mark("monster_built");
}

engine::AABB RanchMonster::model_bounds() const {
    engine::AABBAccumulator box;
    if (model == nullptr) return box.box();
    const engine::Transform3D to_actor = global_transform().affine_inverse();
    for (engine::MeshInstance3D* mesh : RIG::meshes(model)) {
        if (!mesh->mesh()) continue;
        // A skinned mesh's box is used as it stands, without its node's transform; only unskinned
        // meshes are carried into the actor's frame.
        if (mesh->skin()) box.add(mesh->aabb());
        else box.add(mesh->aabb().transformed(to_actor * mesh->global_transform()));
    }
    return box.box();
}

void RanchMonster::fit_model(double h, double yaw_deg) {
    // Starting from identity makes the fit repeatable: an earlier scale or offset would otherwise
    // enter the measurement and compound.
    model->set_transform(engine::Transform3D());
    model->rotate_y(static_cast<float>(yaw_deg) * engine::DEG_TO_RAD);
    const engine::AABB b = model_bounds();
    // Bounds without height cannot be scaled to h. The model then keeps the yaw at its own size,
    // and visual_h is left alone.
    if (b.size.y <= 0.001f) return;
    // For example, bounds 2.0 high with their bottom at -0.5 and h = 4.0 give k = 2.0 and a lift
    // of 1.0, which sets the lowest point on the actor's y = 0.
    const double k = h / b.size.y;
    model->set_scale(model->scale() * static_cast<float>(k));
    model->set_position(Vector3(0, static_cast<float>(-b.position.y * k), 0));
    visual_h = h;
}

void RanchMonster::refresh_peak_aura() {
    const GameState* s = services_.state;
    // Can be called whenever the career state changes: it adds the sparkles once, removes them
    // when the peak ends or the monster retires, and otherwise does nothing.
    const bool wanted = model != nullptr && s != nullptr && s->peak_left > 0 && !s->retired;
    engine::CPUParticles3D* aura = aura_.get();
    if (wanted && aura == nullptr) {
        auto p = std::make_unique<engine::CPUParticles3D>("PeakAura");
        // Placed a little below mid-height, so visual_h has to be settled before the sparkles are
        // made.
        p->set_position(Vector3(0, static_cast<float>(0.45 * visual_h), 0));
        p->amount = 14;
        p->lifetime = 2.2f;
        p->emission_shape = engine::EmissionShape::SPHERE;
        p->emission_sphere_radius = 1.15f;
        p->direction = Vector3(0, 1, 0);
        p->spread = 28.0f;
        p->gravity = Vector3(0, 0.35f, 0);
        p->initial_velocity_min = 0.25f;
        p->initial_velocity_max = 0.65f;
        p->scale_amount_min = 0.5f;
        p->scale_amount_max = 1.1f;
        p->mesh = MB::sphere(0.045f, 6, 8);
        auto m = std::make_shared<engine::StandardMaterial>();
        m->shading_mode = engine::ShadingMode::UNSHADED;
        m->albedo_color = engine::Color{1.0f, 0xe0 / 255.0f, 0x8c / 255.0f, 1.0f};
        m->emission_enabled = true;
        m->emission = engine::Color{1.0f, 0xd0 / 255.0f, 0x6e / 255.0f, 1.0f};
        m->emission_energy_multiplier = 2.6f;
        p->material_override = m;
        p->cast_shadow = false;
        aura_ = engine::Weak<engine::CPUParticles3D>(add_child(std::move(p)));
    } else if (!wanted && aura != nullptr) {
        remove_child(aura);
        aura_ = engine::Weak<engine::CPUParticles3D>();
    }
}

// ---- operations ----

void RanchMonster::cancel_guitar() {
    if (DoorGuitar* g = guitar_.get(); g != nullptr && g->active()) g->cancel();
}

void RanchMonster::frolic(double secs) {
    cancel_guitar();
    frolic_t = secs;
    // Not zero, because process picks a new target only when a positive pause runs out; this one
    // expires on about the next frame, so the frolic starts at once.
    pause = 0.01;
}

// Only ever lengthens the wait, so a short linger cannot cut off the pause that protects a running
// antic.
void RanchMonster::linger(double secs) { pause = std::max(pause, secs); }

void RanchMonster::drill(const std::string& clip, double speed) {
    cancel_guitar();
    // Has to come before the drill clip is played, since stopping a walk starts a stop or idle
    // clip of its own and resets the speed scale.
    stop_locomotion();
    brain.drilling = true;
    brain.drill_clip = clip;
    brain.drill_speed = speed;
    if (anim != nullptr && !clip.empty() && anim->has_animation(clip)) anim->play(clip, 0.3, speed);
}

void RanchMonster::drill_end() {
    brain.drilling = false;
    if (anim != nullptr && anim->has_animation("idle")) anim->play("idle", 0.5);
}

void RanchMonster::goto_mark(Vector3 p, std::optional<Vector3> look_from, double pace) {
    cancel_guitar();
    // While this flag is set, process neither counts the pause nor wanders, and the actor stays at
    // the mark until release_mark.
    brain.scripted = true;
    brain.target = p;
    // Multiplies the scripted speed of 5.5, so a pace of 0.5 walks at 2.75 units per second.
    brain.mark_pace = pace;
    brain.face_mark = look_from;
}

void RanchMonster::hold_still() {
    cancel_guitar();
    brain.scripted = true;
    // With the target underfoot the route has no distance left to cover, and clearing the face
    // mark stops any turning as well.
    brain.target = position();
    brain.face_mark.reset();
}

void RanchMonster::release_mark() {
    brain.scripted = false;
    brain.mark_pace = 1.0;
    brain.face_mark.reset();
    // The old mark is still the target; when this second runs out, process replaces it with a
    // fresh wander target.
    pause = 1.0;
}

double RanchMonster::clip_length(const std::string& clip, double fallback) const {
    if (anim == nullptr) return fallback;
    std::shared_ptr<engine::Animation> a = anim->animation(clip);
    // A clip of zero length counts as missing, so callers that time a pause by it get a usable
    // duration.
    return a && a->length() > 0 ? a->length() : fallback;
}

void RanchMonster::turn_glance_to_camera() {
    engine::Viewport* view = viewport();
    engine::Camera3D* cam = view != nullptr ? view->camera() : nullptr;
    if (cam == nullptr) return;
    const Vector3 to = flat(cam->global_position() - global_position());
    // Sets only the wanted yaw; the standing branch of process eases towards it. A camera almost
    // straight overhead gives no usable direction, so the old yaw stays.
    if (glm::length(to) > 0.2f) look_yaw_ = heading_of(to);
}

void RanchMonster::play_ranch_antic(const std::string& clip) {
    if (anim == nullptr || !anim->has_animation(clip) || brain.drilling || brain.scripted) return;
    cancel_guitar();
    stop_locomotion();
    brain.target = position();
    // Target and route target are set alike and the route is emptied, so process sees nothing to
    // recompute, finds no waypoint and stays on the spot.
    brain.route_target = position();
    brain.route.clear();
    last_flourish_ = clip;
    const double len = clip_length(clip, 3.5);
    // A 3.0 second clip gives a pause of at least 5.5 and a flourish timer of at least 8.5, so no
    // random flourish cuts in before the pause is over.
    pause = std::max(pause, len + 2.5);
    flourish_t = std::max(flourish_t, len + 5.5);
    turn_glance_to_camera();
    anim->play(clip, 0.25, 1.0);
}

bool RanchMonster::start_guitar() {
    DoorGuitar* g = guitar_.get();
    if (g == nullptr || guitar_cooldown > 0 || brain.scripted || brain.drilling || brain.moving) return false;
    if ((services_.state != nullptr && services_.state->retired) || frolic_t > 0) return false;
    stop_locomotion();
    // begin may refuse. The pause and the cooldown are charged only after it accepts, so a refusal
    // lets process fall back to an ordinary antic.
    if (!g->begin()) return false;
    // process returns early while the guitar is active, so this pause does not run down during the
    // playing and is still there as a rest afterwards.
    pause = std::max(pause, 3.0);
    guitar_cooldown = randf(75.0, 110.0);
    return true;
}

engine::Task RanchMonster::celebrate() {
    cancel_guitar();
    if (anim == nullptr) co_return;
    const std::string clip = anim->has_animation("win") ? "win" : anim->has_animation("silly_spin") ? "silly_spin" : "";
    if (clip.empty()) co_return;
    anim->play(clip, 0.3);
    co_await engine::wait(2.4);
    // The player is tested again because this resumes 2.4 seconds later, when things may have
    // changed.
    if (anim != nullptr && anim->has_animation("idle")) anim->play("idle", 0.5);
}

void RanchMonster::rest_idle() {
    brain.drilling = false;
    stop_locomotion();
    // Leaves the actor scripted, so it does not wander off from the rest pose until release_mark
    // is called.
    hold_still();
    Vector3 r = rotation();
    set_rotation(Vector3(0, r.y, 0));
    // Undoes the bob and any other change to the model's transform, while the actor keeps its
    // place and heading.
    if (model != nullptr) model->set_transform(rest_pose_);
    if (anim != nullptr) {
        anim->speed_scale = 1.0;
        if (anim->has_animation("idle")) anim->play("idle", 0.2);
        else anim->stop();
    }
}

void RanchMonster::locomotion(double speed, double delta) {
    brain.travel_speed = speed;
    if (model == nullptr) {
        brain.moving = true;
        return;
    }
    if (anim != nullptr && anim->has_animation("walk")) {
        // The walk clip is chosen only at the start of a walk, so it cannot switch in mid-stride;
        // stop_locomotion clears the flag for the next choice.
        if (!brain.moving) {
            walk_clip_ = "walk";
            if (!brain.scripted) {
                if (LampRig* rig = LampRig::of(model)) walk_clip_ = rig->ranch_walk_clip(true);
            }
            if (!anim->has_animation(walk_clip_)) walk_clip_ = "walk";
        }
        if (anim->current_animation() != walk_clip_) anim->play(walk_clip_, 0.18);
        // Matches the feet to the ground actually covered: at 3.0 units per second with a natural
        // speed of 2.0 the clip runs at 1.5 times its rate.
        anim->speed_scale = std::max(speed / natural_walk_speed_, 0.01);
    } else {
        // Without a walk clip the model hops instead. The phase grows with distance, not time, so
        // a slow walker bobs slowly.
        brain.walk_phase += speed * delta * 2.2;
        Vector3 p = model->position();
        p.y = static_cast<float>(model_base_y_ + 0.055 * std::abs(std::sin(brain.walk_phase)));
        model->set_position(p);
    }
    brain.moving = true;
}

void RanchMonster::stop_locomotion() {
    // process calls this on every standing frame. Without the old flag each call would restart
    // idle and cut off a stop clip or an antic after one frame.
    const bool was = brain.moving;
    brain.travel_speed = 0.0;
    brain.moving = false;
    if (!was || model == nullptr) return;
    const bool has_walk = anim != nullptr && anim->has_animation("walk");
    if (anim != nullptr) anim->speed_scale = 1.0;
    if (has_walk && anim->has_animation("idle")) {
        std::string clip = stop_clip_;
        // A lamp rig's own stop clip takes precedence over the one from the fit; if the model
        // lacks the chosen clip, idle is used.
        if (LampRig* rig = LampRig::of(model)) clip = rig->ranch_stop_clip();
        if (!anim->has_animation(clip)) clip = "idle";
        anim->play(clip, 0.2);
    } else if (!has_walk) {
        Vector3 p = model->position();
        p.y = static_cast<float>(model_base_y_);
        model->set_position(p);
    }
}

void RanchMonster::on_animation_finished(const std::string& clip) {
    if (anim == nullptr) return;
    if (brain.drilling && !brain.drill_clip.empty() && clip == brain.drill_clip) {
        // Repeats the drill clip at its drill speed until drill_end clears the flag; the return
        // keeps idle from replacing it.
        anim->play(brain.drill_clip, 0.15, brain.drill_speed);
        return;
    }
    if (clip != "idle" && anim->has_animation("idle")) anim->play("idle", 0.4);
}

// ---- vigor, spots and targets ----

double RanchMonster::vigor_of(double fatigue, double strain, double stress, bool peak, const std::string& stage,
                              bool frolicking) {
    // The clamp comes before the factors, so the result may leave its range. Fatigue 90 and strain
    // 34 give 1.15 - 0.5 - 0.1 = 0.55, and stress of 70 lowers that to about 0.47. It stays above
    // zero, which matters because process divides by it.
    double v = std::clamp(1.15 - fatigue / 180.0 - strain / 340.0, 0.48, 1.2);
    if (peak) v *= 1.18;
    if (stress >= 70.0) v *= 0.85;
    if (stage == "baby") v *= 1.1;
    if (stage == "old") v *= 0.7;
    if (frolicking) v *= 1.6;
    return v;
}

double RanchMonster::vigor() const {
    const GameState* s = services_.state;
    if (s == nullptr) return vigor_of(0, 0, 0, false, "", frolic_t > 0);
    return vigor_of(s->fatigue, s->strain, s->stress, s->peak_left > 0, s->stage(), frolic_t > 0);
}

bool RanchMonster::clear_spot(Vector3 p) const {
    const float x = p.x, z = p.z;
    // The same four bounds appear in walk_step, so a change here has to be made there too.
    if (x < -58.5f || x > 55.5f || z < -30.0f || z > 34.5f) return false;
    for (const Wall& w : walls_) {
        if (w.contains(Vector2(x, z))) return false;
    }
    const bool barn = z > -32.5f && z < -6.3f && x > -12.5f && x < 19.5f;
    // The aisle is the one part of the barn where the monster may stop: (0, -10) passes, while (6,
    // -10) is refused.
    const bool aisle = std::abs(x) <= 4.5f && z >= -20.0f;
    if (barn && !aisle) return false;
    if (x > 30.0f && x < 42.0f && z > 1.5f && z < 19.0f) return false;
    auto near = [x, z](float cx, float cz, float r) { return std::hypot(x - cx, z - cz) < r; };
    // The first circle has the same centre as WINDMILL_POS, but written as plain numbers, so
    // moving the windmill does not move it.
    if (near(-38.0f, -15.0f, 9.5f) || near(-19.5f, -17.5f, 6.4f) || near(25.0f, -7.8f, 4.5f)) return false;
    if (x > 41.5f && x < 56.5f && z > -28.5f && z < -22.5f) return false;
    return true;
}

void RanchMonster::pick_target() {
    // Rolled once for all tries, so the kind of trip stays fixed: 40% near a haunt, 50% anywhere
    // on the ranch, 10% a short potter nearby. If all 22 tries fail, the old target stays, and a
    // standing actor simply begins another pause.
    const double m = engine::rng().randf();
    const Vector3 pos = position();
    const double r = rotation().y;
    const Vector3 facing(static_cast<float>(std::cos(r)), 0, static_cast<float>(-std::sin(r)));
    for (int i = 0; i < 22; ++i) {
        Vector3 c;
        if (m < 0.4) {
            const Vector2 h = HAUNTS[static_cast<size_t>(engine::rng().randi_range(0, HAUNTS.size() - 1))];
            c = Vector3(h.x + static_cast<float>(randf(-4.5, 4.5)), 0, h.y + static_cast<float>(randf(-4.5, 4.5)));
        } else if (m < 0.9) {
            c = Vector3(static_cast<float>(randf(-56.0, 54.0)), 0, static_cast<float>(randf(-28.0, 33.5)));
        } else {
            const double a = randf(0.0, TAU), d = randf(6.0, 15.0);
            c = Vector3(std::clamp(pos.x + static_cast<float>(std::cos(a) * d), -56.0f, 54.0f), 0,
                        std::clamp(pos.z + static_cast<float>(std::sin(a) * d), -28.0f, 33.5f));
        }
        if (!clear_spot(c)) continue;
        const Vector3 to = flat(c - pos);
        const double dist = glm::length(to);
        // Trips should be long: the first 14 tries demand 15 units, the last 8 settle for 4. A
        // potter needs only 4 from the start, since it reaches no further than 15.
        const double min_dist = m >= 0.9 ? 4.0 : (i < 14 ? 15.0 : 4.0);
        if (dist < min_dist) continue;
        // Skips close targets more than about 123 degrees off the current facing, which would need
        // a near about-turn for a few steps.
        if (dist < 12.0 && dist > 1e-6 && glm::dot(facing, to / static_cast<float>(dist)) < -0.55f) continue;
        brain.target = c;
        break;
    }
    speed_mult_ = randf(0.82, 1.25);
    pause = 0.0;
    rethink_ = randf(18.0, 32.0);
    if (std::optional<std::string> dbg = engine::env().get("VOSTREL_ROAM_DEBUG"); dbg && !dbg->empty()) {
        const char* kind = m < 0.4 ? "haunt" : m < 0.9 ? "march" : "potter";
        char line[200];
        std::snprintf(line, sizeof line, "[roam] %-6s from %s to %s  dist %.1f  pace %.2f", kind, v1(pos).c_str(),
                      v1(brain.target).c_str(), static_cast<double>(glm::length(flat(brain.target - pos))), speed_mult_);
        engine::log_info("{}", line);
    }
}

std::string RanchMonster::pick_antic() {
    if (anim == nullptr) return "";
    if (is_vesper_ && vesper_first_) {
        // Cleared whether or not the clip exists, so the greeting gets one chance only.
        vesper_first_ = false;
        if (anim->has_animation("wave_wink")) return "wave_wink";
    }
    std::vector<std::string> pool;
    for (const char* clip : RANCH_FLOURISH) {
        if (anim->has_animation(clip)) pool.emplace_back(clip);
    }
    if (pool.empty()) return "";
    // Avoids the same antic twice running. A lone clip is spared, as removing it would leave
    // nothing to pick from.
    if (pool.size() > 1) pool.erase(std::remove(pool.begin(), pool.end(), last_flourish_), pool.end());
    return pool[engine::rng().pick_index(pool.size())];
}

// ---- the brain ----

void RanchMonster::refresh_walls() {
    auto* source = dynamic_cast<BarnWallSource*>(parent());
    const int level = services_.state != nullptr ? static_cast<int>(services_.state->barn_level) : 1;
    const int serial = source != nullptr ? source->barn_serial() : 0;
    // The walls are rebuilt only when the barn level or the source's serial changes, so this is
    // cheap enough to call every frame.
    if (level == wall_level_ && serial == wall_serial_) return;
    wall_level_ = level;
    wall_serial_ = serial;
    walls_ = source != nullptr ? BarnRoutes::walls_for(*source) : std::vector<Wall>{};
    // Forgetting the routed target makes process plan again, since the old route may now run
    // through a wall.
    brain.route_target.reset();
}

void RanchMonster::process(double delta) {
    // A bodiless actor stands where it was put.
    if (!brain_on || model == nullptr) return;
    // 1-3. A drill freezes everything; the guitar plants the actor.
    if (brain.drilling) return;
    // Placed after the drill check and before the guitar check: the cooldown freezes during a
    // drill but keeps running while the guitar plays.
    guitar_cooldown = std::max(guitar_cooldown - delta, 0.0);
    if (DoorGuitar* g = guitar_.get(); g != nullptr && g->active()) return;
    frolic_t = std::max(frolic_t - delta, 0.0);
    // 4. The pause before the next wander target.
    if (!brain.scripted && pause > 0) {
        pause -= delta;
        if (pause <= 0) {
            pause = 0;
            pick_target();
        }
    }
    // 5-7. Walls and the route.
    refresh_walls();
    const Vector3 pos = position();
    // The tolerance is zero, so even a tiny change of target plans a new route, while an unchanged
    // one keeps the waypoints already reached.
    if (!brain.route_target || !engine::is_equal_approx(*brain.route_target, brain.target, 0.0f)) {
        brain.route.clear();
        for (const Vector2& p : BarnRoutes::route(ground(pos), ground(brain.target), walls_)) {
            brain.route.emplace_back(p.x, 0.0f, p.y);
        }
        brain.route_target = brain.target;
    }
    // Drops corners already reached but always keeps the last point, which has the wider arrival
    // radius below.
    while (brain.route.size() > 1 && glm::length(flat(brain.route.front() - pos)) <= 0.001f) {
        brain.route.erase(brain.route.begin());
    }
    // 8-9. The waypoint and the arrival radius.
    Vector3 waypoint = pos;
    if (!brain.route.empty()) waypoint = Vector3(brain.route.front().x, pos.y, brain.route.front().z);
    // Corners must be hit almost exactly so that the next leg starts where the route planned it;
    // walk_step caps its step at the remaining distance and so can land on them. At the end a
    // wanderer may stop 0.9 short, a scripted actor 0.15.
    const double radius = brain.route.size() > 1 ? 0.001 : brain.scripted ? 0.15 : 0.9;
    // 10. Walking.
    if (glm::length(flat(waypoint - pos)) > radius) {
        walk_step(waypoint, radius, brain.route.size() <= 1, delta);
        if (!brain.scripted) {
            rethink_ -= delta;
            // Every 18 to 32 seconds of walking there is a 14% chance of a change of mind.
            if (rethink_ <= 0) {
                rethink_ = randf(18.0, 32.0);
                if (engine::rng().randf() < 0.14) pick_target();
            }
        }
        return;
    }
    // 11. Standing.
    stop_locomotion();
    Vector3 rot = rotation();
    if (brain.scripted) {
        if (brain.face_mark) {
            const Vector3 to = flat(*brain.face_mark - pos);
            if (glm::length(to) > 0.01f) {
                // Covers a share of the remaining angle each frame, so the turn slows as it
                // closes; the cap at 1 keeps a long frame from overshooting.
                rot.y += static_cast<float>(angle_to(rot.y, heading_of(to)) * std::min(4.0 * delta, 1.0));
                set_rotation(rot);
            }
        }
        return;
    }
    // Reached with no pause left just after an arrival, this starts the wait whose end picks the
    // next target. A frolic halves it.
    if (pause <= 0) pause = randf(4.5, 10.5) * (frolic_t > 0 ? 0.5 : 1.0);
    look_t_ -= delta;
    if (look_t_ <= 0) {
        look_t_ = randf(4.5, 8.5);
        look_yaw_ = rot.y + randf(-0.55, 0.55);
    }
    rot.y += static_cast<float>(angle_to(rot.y, look_yaw_) * std::min(1.3 * delta, 1.0));
    set_rotation(rot);
    // Counts only while the actor stands and wanders, since walking and scripted frames have
    // returned by now.
    flourish_t -= delta;
    if (flourish_t > 0) return;
    // A tired monster performs less often: 30 seconds at vigor 0.6 become 50. The timer is reset
    // before the attempts, so a failed one also waits its turn.
    flourish_t = (is_vesper_ ? randf(12.0, 20.0) : randf(24.0, 40.0)) / vigor();
    if (start_guitar()) return;
    const std::string clip = pick_antic();
    if (clip.empty()) return;
    last_flourish_ = clip;
    // Holds the actor in place until the clip has ended, plus 1.5 seconds; otherwise a new walk
    // would cut the clip short.
    pause = std::max(pause, clip_length(clip, 3.5) + 1.5);
    if (is_vesper_ && (clip == "wave_wink" || clip == "curious_orb" || clip == "laugh_giggle")) turn_glance_to_camera();
    // The player is known to exist here, because pick_antic returns an empty name without one.
    anim->play(clip, 0.3, randf(0.95, 1.05));
}

void RanchMonster::walk_step(Vector3 waypoint, double radius, bool last_leg, double delta) {
    const Vector3 pos = position();
    const Vector3 to = flat(waypoint - pos);
    const double len = glm::length(to);
    // process calls this only when the distance exceeds a positive radius, so the length is not
    // zero.
    const Vector3 d = to / static_cast<float>(len);
    // 1-3. Speed, the wanted heading with the wander's weave, and the turn.
    const double speed = brain.scripted ? 5.5 * brain.mark_pace : 2.05 * vigor() * speed_mult_;
    double want = heading_of(d);
    if (!brain.scripted) {
        wander_phase_ += 0.55 * delta;
        // Swings the heading by up to 0.3 radians, about 17 degrees, either way, over a period of
        // some 11 seconds. Scripted walks go straight.
        want += 0.3 * std::sin(wander_phase_);
    }
    Vector3 rot = rotation();
    rot.y += static_cast<float>(angle_to(rot.y, want) * std::min((brain.scripted ? 6.0 : 1.9) * delta, 1.0));
    set_rotation(rot);
    const Vector3 facing(std::cos(rot.y), 0, -std::sin(rot.y));
    // 4-7. Alignment, the arrival speed and the step.
    const double align = std::max(static_cast<double>(glm::dot(facing, d)), 0.0);
    // No speed when facing more than about 41 degrees off the way, full speed within about 11
    // degrees.
    const double turn = smoothstep(0.75, 0.98, align);
    // The highest speed from which a braking of 4 units per second squared still stops in time:
    // with 1 unit left that is about 2.8. It has to match the limit on speed changes below; at a
    // corner there is no braking.
    const double arrive = last_leg ? std::sqrt(2.0 * 4.0 * std::max(len - radius, 0.0)) : speed;
    const double goal = std::min(speed, arrive) * turn;
    double travel = brain.travel_speed;
    travel += std::clamp(goal - travel, -4.0 * delta, 4.0 * delta);
    brain.travel_speed = travel;
    // Far off the heading the actor turns on the spot. The cap at len keeps a long frame from
    // stepping past the waypoint.
    const double step = align < 0.75 ? 0.0 : std::min(travel * delta, len);
    // 8-9. Along the facing on a wander's last leg, so the weave shows; the walls have the last word.
    const Vector3 dir = (!brain.scripted && last_leg) ? facing : d;
    Vector3 next = pos + dir * static_cast<float>(step);
    // The weave may bulge a leg toward a target on the edge past the ranch's bounds: such a step goes
    // straight instead, like a step into a wall.
    const bool out = next.x < -58.5f || next.x > 55.5f || next.z < -30.0f || next.z > 34.5f;
    if (out || BarnRoutes::blocked(ground(pos), ground(next), walls_)) {
        next = pos + d * static_cast<float>(step);
        if (BarnRoutes::blocked(ground(pos), ground(next), walls_)) {
            // Even the straight step is blocked, so the actor stays put and the cleared route
            // target brings a new plan on the next frame.
            stop_locomotion();
            brain.route_target.reset();
            return;
        }
    }
    const double moved = glm::length(next - pos);
    set_position(next);
    if (moved > 0.0001 && delta > 0) {
        // Uses the distance really moved, so the clip and the stored speed follow the step as
        // taken, including one capped at the waypoint.
        locomotion(moved / delta, delta);
    } else {
        // stop_locomotion zeroes the speed, which would stall a start at high frame rates: at 240
        // frames per second the first step is about 0.00007, below the threshold. Keeping the
        // speed lets the next frame build on it and pass.
        const double keep = brain.travel_speed;
        stop_locomotion();
        brain.travel_speed = keep;
    }
}

}  // namespace vostrel
