/*
 * Runs a cloth-covered ghost by clips and hovering, and builds its special attack, a giant fist on
 * a beaded tendril, from primitives at run time. For that attack play_attack starts wisp_fist,
 * which grows the fist at the wisp's tip, waits for the release and then hands it to the fighter's
 * parent to strike. From there tweens on the fist finish the move and fist_fade removes it.
 * build_model finds the skeleton and bone from which wisp_tip follows the moving wisp; other
 * attacks go through the base class, with launch supplying their projectiles.
 */
#include "game/fighters/monster_spectre.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/clock.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/fighters/cloth_wave.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

// Normalizing a vector of no length would give invalid numbers that spread into the bead
// positions, so such a vector yields the fallback.
Vector3 unit_or(Vector3 v, Vector3 fallback) { return glm::length(v) > 1e-6f ? glm::normalize(v) : fallback; }

// Lays the tendril's beads from the wisp tip a to the fist's wrist w.
void lay_tendril(engine::Node3D& tendril, Vector3 a, Vector3 w, double fist_scale) {
    // The control point of a quadratic curve, raised 0.55 above the middle. The curve passes
    // halfway to it, so the tendril arches 0.275 above the straight line at its centre.
    const Vector3 m = (a + w) * 0.5f + Vector3(0.0f, 0.55f, 0.0f);
    const Vector3 dir = unit_or(w - a, Vector3(1.0f, 0.0f, 0.0f));
    // For a nearly vertical tendril the cross product with the up axis comes close to zero, so a
    // fixed side direction is used.
    const Vector3 side = std::fabs(dir.y) >= 0.95f ? Vector3(0.0f, 0.0f, -1.0f)
                                                   : unit_or(glm::cross(dir, Vector3(0.0f, 1.0f, 0.0f)),
                                                             Vector3(0.0f, 0.0f, -1.0f));
    const Vector3 lift = unit_or(glm::cross(side, dir), Vector3(0.0f, 1.0f, 0.0f));
    // The beads grow with the fist: at its first scale of 0.12 the ratio 0.089 is raised to 0.15,
    // and at 1.35 it is 1.
    const double grown = std::clamp(fist_scale / 1.35, 0.15, 1.2);
    const double ph = 0.004 * static_cast<double>(engine::clock().msec_since_start());
    size_t i = 0;
    for (engine::Node* child : tendril.children()) {
        // The cast is unchecked, so the tendril may hold nothing but Node3D children.
        auto* bead = static_cast<engine::Node3D*>(child);
        // Dividing by 23 puts the first bead at 1/23, just off the tip; up to 22 beads stay short
        // of the wrist.
        const double t = static_cast<double>(i + 1) / 23.0;
        const auto tf = static_cast<float>(t);
        const Vector3 on_curve = (1.0f - tf) * (1.0f - tf) * a + 2.0f * (1.0f - tf) * tf * m + tf * tf * w;
        // The sine is zero at both ends, so the wobble is strongest in the middle and the tendril
        // stays attached to tip and wrist.
        const double wob = 0.11 * std::sin(engine::PI * t) * grown;
        const Vector3 offset = side * static_cast<float>(std::sin(1.6 * engine::PI * t + ph) * wob) +
                               lift * static_cast<float>(std::cos(1.3 * engine::PI * t + 0.7 * ph) * 0.6 * wob);
        bead->set_position(on_curve + offset);
        // Beads taper from 1.3 at the tip to 0.72 at the wrist, with 1.01 halfway.
        bead->set_scale(Vector3(static_cast<float>((1.3 + (0.72 - 1.3) * t) * grown)));
        ++i;
    }
}

}  // namespace

MonsterSpectre::MonsterSpectre() : SpeciesFighter("spectre") {
    idle_blend_ = 0.35;
    hit_blend_ = 0.08;
    win_blend_ = 0.4;
    ko_blend_ = 0.1;
    release_fallback_ = 0.3;
}

void MonsterSpectre::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    ClothWave cloth;
    cloth.normal_strength = 1.0f;
    cloth.rough = 0.85f;
    cloth.wave_amp = 0.03f;
    cloth.wave_top = 1.8f;
    cloth.glow = true;
    cloth.glow_col = engine::Color{0.8f, 0.88f, 0.7f, 1.0f};
    cloth.orm = true;
    own_materials(body, false, nullptr,
                  [cloth](const engine::StandardMaterial& source, const std::string&) -> std::shared_ptr<engine::Material> {
                      return cloth_wave_material(source, cloth);
                  });
    if (engine::Skeleton3D* skeleton = RIG::skeleton(body)) {
        skel_ = engine::Weak<engine::Skeleton3D>(skeleton);
        wisp_bone_ = skeleton->find_bone("wisp_3");
    }
    add_sway({"hat", "head", "arm_L", "hand_L", "arm_R", "hand_R", "scarf"});
    if (find_player() == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    idle_speed_ = engine::rng().randf_range(0.86, 1.06);
    idle_from_random_point(idle_speed_);
}

void MonsterSpectre::animate_idle(double delta) { hover(delta, model()); }

Vector3 MonsterSpectre::wisp_tip() {
    engine::Node3D* body = model();
    engine::Skeleton3D* skeleton = skel_.get();
    // A missing bone leaves a negative index. The fixed tip point then stands in, carried by the
    // body or, without one, by the fighter.
    if (skeleton == nullptr || wisp_bone_ < 0 || body == nullptr)
        return body != nullptr ? body->to_global(WISP_TIP) : to_global(WISP_TIP);
    if (!wisp_local_) {
        // The tip at the rest pose, carried into the bone's rest frame once.
        const Vector3 in_skeleton = skeleton->to_local(body->to_global(WISP_TIP_BIND));
        // Storing the point relative to the bone at rest lets it follow any later pose. With a
        // bone resting at height 1 and a tip at 1.5, the stored offset is 0.5; once the bone is
        // posed at 1.2, the tip is found at 1.7. The rest frame is used so that the first call may
        // come in the middle of a clip.
        wisp_local_ = skeleton->bone_global_rest(wisp_bone_).affine_inverse().xform(in_skeleton);
    }
    return skeleton->global_transform().xform(skeleton->bone_global_pose(wisp_bone_).xform(*wisp_local_));
}

double MonsterSpectre::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    if (id != "wispfist") return SpeciesFighter::play_attack(move, target);
    if (restart_clip(id, attack_blend())) set_busy(true);
    wisp_fist(engine::Weak<engine::Node3D>(target));
    // The sum is the moment the fist lands, not the moment it leaves the spectre.
    return FIST_RELEASE + FIST_RISE + FIST_SLAM;
}

std::unique_ptr<engine::Node3D> MonsterSpectre::build_fist() {
    auto fist = std::make_unique<engine::Node3D>("WispFist");
    // All the parts and beads share this one material, and fist_fade relies on that: it fades the
    // whole fist through the palm's material.
    std::shared_ptr<engine::StandardMaterial> skin = MB::skin(engine::Color{0.84f, 0.94f, 0.9f, 1.0f}, 0.3);
    skin->roughness = 0.88f;
    const auto part = [&](const std::string& name, std::shared_ptr<engine::Mesh> mesh, Vector3 at, Vector3 turn_deg,
                          Vector3 scale) {
        auto piece = std::make_unique<engine::MeshInstance3D>(name);
        piece->set_mesh(std::move(mesh));
        piece->set_surface_override_material(0, skin);
        piece->set_position(at);
        piece->set_rotation_degrees(turn_deg);
        piece->set_scale(scale);
        fist->add_child(std::move(piece));
    };
    part("palm", MB::sphere(0.44f, 20, 26), Vector3(0.0f), Vector3(0.0f), Vector3(1.0f, 0.8f, 1.1f));
    for (int i = 0; i < 4; ++i) {
        const float z = -0.28f + 0.185f * static_cast<float>(i);
        part("knuckle" + std::to_string(i), MB::sphere(0.155f, 12, 16), Vector3(0.3f, 0.24f, z), Vector3(0.0f),
             Vector3(1.0f));
        part("finger" + std::to_string(i), MB::capsule(0.13f, 0.42f), Vector3(0.42f, 0.02f, z),
             Vector3(0.0f, 0.0f, -18.0f), Vector3(1.0f));
    }
    part("thumb", MB::capsule(0.14f, 0.4f), Vector3(0.16f, -0.1f, 0.42f), Vector3(-52.0f, 0.0f, -30.0f),
         Vector3(1.0f));
    // The tendril hangs in world space but lives and goes with the fist.
    auto tendril = std::make_unique<engine::Node3D>("WispTendril");
    // The beads are placed in world coordinates, so the tendril must not inherit the transform of
    // the fist.
    tendril->set_top_level(true);
    for (int i = 0; i < BEADS; ++i) {
        auto bead = std::make_unique<engine::MeshInstance3D>("bead" + std::to_string(i));
        bead->set_mesh(MB::sphere(0.14f, 10, 14));
        bead->set_surface_override_material(0, skin);
        tendril->add_child(std::move(bead));
    }
    fist->add_child(std::move(tendril));
    return fist;
}

engine::Task MonsterSpectre::wisp_fist(engine::Weak<engine::Node3D> target) {
    engine::Node3D* holder = model() != nullptr ? model() : this;
    engine::Node3D* fist = holder->add_child(build_fist());
    fist->set_position(holder->to_local(wisp_tip()));
    fist->set_scale(Vector3(0.12f));
    // The fist can outlive the spectre, so the tendril's tween holds it weakly. If it is gone, the
    // last known tip is used.
    engine::Weak<MonsterSpectre> self(this);
    auto* tendril = static_cast<engine::Node3D*>(fist->find_child("WispTendril"));
    Vector3 tip = wisp_tip();
    engine::TweenHandle lay = fist->create_tween();
    lay->method(
        [fist, tendril, self, tip](double) mutable {
            if (MonsterSpectre* spectre = self.get()) tip = spectre->wisp_tip();
            const engine::Transform3D at = fist->global_transform();
            // The basis column carries the scale of the fist, so the wrist offset grows along with
            // it.
            const Vector3 wrist = at.origin - 0.3f * at.basis[0];
            lay_tendril(*tendril, tip, wrist, fist->scale().x);
        },
        0.0, 1.0, 3.6);
    engine::TweenHandle grow = fist->create_tween();
    grow->set_parallel(true);
    grow->to([fist](Vector3 s) { fist->set_scale(s); }, fist->scale(), Vector3(1.35f), 0.85)
        .ease(engine::Trans::ELASTIC, engine::Ease::OUT);
    grow->to([fist](Vector3 p) { fist->set_position(p); }, fist->position(),
             FIST_HOVER, 0.85)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    grow->to([fist](double roll) { fist->set_rotation(Vector3(0.0f, 0.0f, static_cast<float>(roll))); }, 0.0, -0.4,
             0.85);
    engine::Weak<engine::Node3D> held(fist);

    co_await engine::wait(FIST_RELEASE);
    // The raw pointer may be stale after the wait, since the fist could have been freed with its
    // holder. It is taken again from the weak reference before use.
    fist = held.get();
    if (fist == nullptr) co_return;
    engine::Node* battle = parent();
    if (is_defeated() || target.get() == nullptr || battle == nullptr) {
        fist_fade(*fist);
        co_return;
    }
    // Otherwise the growth tween would go on pulling the fist to its hover position, against the
    // slam.
    grow.kill();
    fist->reparent(battle, true);
    // Read after the reparenting, so that it is in the same space as dest, which in_parent gives
    // relative to the fighter's parent. The target's place is taken once here; the fist does not
    // follow it afterwards.
    const Vector3 gp = fist->position();
    const Vector3 dest = in_parent(target.get()->global_position() + Vector3(0.0f, 0.7f, 0.0f));
    // The top of the arc lies 45 percent of the way across and 2.8 above the landing point: from x
    // = 0 to x = 4 it is at x = 1.8.
    const Vector3 over(gp.x + 0.45f * (dest.x - gp.x), dest.y + 2.8f, gp.z + 0.45f * (dest.z - gp.z));
    // From here the fist runs on by itself, whatever the spectre does.
    engine::TweenHandle slam = fist->create_tween();
    slam->to([fist](Vector3 p) { fist->set_position(p); }, gp, over, FIST_RISE);
    slam->to([fist](Vector3 p) { fist->set_position(p); }, over, dest, FIST_SLAM)
        .ease(engine::Trans::QUAD, engine::Ease::IN);
    // The scale is read, not assumed to be 1.35, because killing the growth tween leaves whatever
    // size it had reached.
    const Vector3 s = fist->scale();
    slam->to([fist](Vector3 v) { fist->set_scale(v); }, s, s * Vector3(1.35f, 0.4f, 1.35f), 0.07);
    slam->interval(1.4);
    slam->to([fist](Vector3 p) { fist->set_position(p); }, dest, dest + Vector3(0.0f, 1.1f, 0.0f), 0.3)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    slam->callback([fist] { fist_fade(*fist); });
}

void MonsterSpectre::fist_fade(engine::Node3D& fist) {
    engine::Node3D* fading = &fist;
    std::shared_ptr<engine::StandardMaterial> skin;
    if (auto* palm = dynamic_cast<engine::MeshInstance3D*>(fist.find_child("palm")))
        skin = std::dynamic_pointer_cast<engine::StandardMaterial>(palm->surface_override_material(0));
    engine::TweenHandle fade = fading->create_tween();
    if (skin) {
        skin->transparency = engine::Transparency::ALPHA;
        fade->to([skin](double a) { skin->albedo_color.a = static_cast<float>(a); }, 1.0, 0.0, 0.26);
    } else {
        // Without a standard material on the palm there is no alpha to lower, so the fist shrinks
        // away instead.
        fade->to([fading](Vector3 v) { fading->set_scale(v); }, fading->scale(), Vector3(0.01f), 0.26);
    }
    // The tendril is a child of the fist and is freed with it.
    fade->callback([fading] { fading->queue_free(); });
}

void MonsterSpectre::launch(const std::string& id, engine::Node3D& target, double flight) {
    const Vector3 aim = target.global_position() + Vector3(0.0f, 1.2f, 0.0f);
    // Ids other than these two launch nothing.
    if (id == "bolt")
        shoot("SpectreBolt", MB::sphere(0.15f, 10, 14), MB::glow(engine::Color{0.85f, 0.92f, 0.72f, 1.0f}, 1.9),
              Vector3(0.55f, 2.0f, 0.0f), aim, flight);
    else if (id == "beam")
        shoot("SpectreBeam", MB::capsule(0.13f, 0.8f), MB::glow(engine::Color{0.78f, 0.88f, 0.62f, 1.0f}, 2.4),
              Vector3(0.3f, 2.92f, 0.0f), aim, flight);
}

void MonsterSpectre::play_hit() {
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterSpectre::play_win() { loop_win(win_blend_); }

void MonsterSpectre::play_death() { clip_death(ko_blend_); }

}  // namespace vostrel
