/*
 * Plays the skeletal clips of this fighter and times a flying ember, a flame beam and a ring
 * against them. play_attack records the move and its target, starts the clip and returns the delay
 * until the hit counts. The bolt then runs on its own in a coroutine, while the beam is redrawn by
 * process from the clip's position for as long as active_move_ says "beam". Hits, stuns, clip
 * ends, death and victory go through clear_soul, which stops that redraw. Targets and effect nodes
 * are held weakly, so they are checked for null before use.
 */
#include "game/fighters/monster_spirit_puppet.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/glow_dressing.hpp"
#include "game/fighters/glow_effects.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

MonsterSpiritPuppet::MonsterSpiritPuppet() : SpeciesFighter("spirit_puppet") {
    idle_blend_ = 0.22;
    hit_blend_ = 0.06;
    ko_blend_ = 0.1;
    win_blend_ = 0.2;
    release_fallback_ = 0.42;
}

// The libraries are copied before loop_only, so the loop settings land on this fighter's own
// clips. A model without an animation player returns before the dressing, beam and ring are made;
// their handles then stay empty.
void MonsterSpiritPuppet::build_model() {
    apply_row_numbers();
    read_sidecar();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    widen_culling(6.0);
    own_materials(body, false, nullptr);
    if (find_player() == nullptr) return;
    copy_libraries();
    loop_only({ClipNames::IDLE, ClipNames::WALK, ClipNames::WIN});
    listen_for_clip_ends();
    idle_speed_ = engine::rng().randf_range(0.95, 1.05);
    idle_from_random_point(idle_speed_);
    dressing_ = engine::Weak<GlowDressing>(
        body->add_child(std::make_unique<GlowDressing>(GlowDressing::Kind::SPIRIT_PUPPET)));
    beam_ = engine::Weak<engine::MeshInstance3D>(
        add_world_effect(*this, "SoulBeam", std::make_shared<engine::Mesh>(), flame_material(0.92f)));
    ring_ = engine::Weak<engine::MeshInstance3D>(
        add_world_effect(*this, "SoulRing", MB::torus(0.88f, 1.02f, 32, 8), flame_material(0.75f)));
}

// Emptying active_move_ matters as much as hiding the meshes: otherwise process would show the
// beam again on its next run.
void MonsterSpiritPuppet::clear_soul() {
    active_move_.clear();
    if (engine::MeshInstance3D* b = beam_.get()) b->hide();
    if (engine::MeshInstance3D* r = ring_.get()) r->hide();
}

// Without a dressing the flame is taken to sit 1.4 above the fighter's origin, so the effects
// still have a start point.
Vector3 MonsterSpiritPuppet::flame_point() const {
    if (GlowDressing* dressing = dressing_.get()) return dressing->flame_world();
    return global_position() + Vector3(0.0f, 1.4f, 0.0f);
}

// For a bolt the result is release plus flight: with both fallbacks, 0.42 + 0.3 = 0.72 s. Old
// effects are cleared first, because the new id is stored in the same active_move_. An empty id
// plays as "jab".
double MonsterSpiritPuppet::play_attack(const MoveRecord& move, engine::Node3D* target) {
    clear_soul();
    if (anim() == nullptr) return bodiless_attack_;
    std::string id = move.get("id").to_string();
    if (id.empty()) id = "jab";
    attack_target_ = engine::Weak<engine::Node3D>(target);
    active_move_ = id;
    if (restart_clip(id, 0.08)) set_busy(true);
    const double release = release_for(id, release_fallback_);
    if (id == "bolt") {
        const double travel = flight_for("bolt").value_or(0.3);
        ember_after(std::max(0.05, release), engine::Weak<engine::Node3D>(target), travel);
        return release + travel;
    }
    if (id == "beam") return release + flight_for("beam").value_or(0.2);
    return release;
}

// Defeat, the target and the parent are checked after the wait, since each can change during it. A
// hit taken meanwhile does not cancel the ember. The aim point is read once at launch, so the
// ember does not follow a foe that moves.
engine::Task MonsterSpiritPuppet::ember_after(double delay, engine::Weak<engine::Node3D> target, double travel) {
    co_await engine::wait(delay);
    engine::Node3D* aim = target.get();
    engine::Node* battle = parent();
    if (is_defeated() || aim == nullptr || battle == nullptr) co_return;
    auto made = std::make_unique<engine::MeshInstance3D>("SoulEmber");
    made->set_mesh(MB::sphere(0.22f, 10, 14));
    made->set_surface_override_material(0, flame_material(1.0f));
    made->cast_shadow = false;
    engine::MeshInstance3D* ember = battle->add_child(std::move(made));
    // The ember is a child of the fighter's parent, so world points are converted to that parent's
    // space before they are used as positions.
    ember->set_position(in_parent(flame_point()));
    const Vector3 to = in_parent(aim->global_position() + Vector3(0.0f, 1.45f, 0.0f));
    engine::TweenHandle path = ember->create_tween();
    path->to([ember](Vector3 p) { ember->set_position(p); }, ember->position(), to, travel)
        .ease(engine::Trans::QUAD, engine::Ease::IN);
    path->parallel().to([ember](Vector3 s) { ember->set_scale(s); }, Vector3(1.0f), Vector3(1.6f, 1.0f, 1.0f),
                        travel);
    // This step is not parallel, so the burst waits for the flight to end; the ember frees itself
    // 0.1 s later.
    path->to([ember](Vector3 s) { ember->set_scale(s); }, Vector3(1.6f, 1.0f, 1.0f), Vector3(2.4f), 0.1);
    path->callback([ember] { ember->queue_free(); });
}

void MonsterSpiritPuppet::process(double delta) {
    SpeciesFighter::process(delta);
    if (is_defeated() || model() == nullptr) return;
    // clear_soul empties active_move_, so a stun clears the effects once and the beam does not
    // resume when the stun ends.
    if (stunned() > 0.0) {
        if (!active_move_.empty()) clear_soul();
        return;
    }
    if (active_move_ == "beam" && attack_target_.get() != nullptr && anim() != nullptr)
        soul_effects(anim()->current_animation_position());
}

// Needs a live target, which process checks before calling. With a release of 0.42 the beam shows
// from 0.36 to 0.87 and the ring from 0.42 to 0.94 of the clip.
void MonsterSpiritPuppet::soul_effects(double p) {
    engine::Node3D* target = attack_target_.get();
    const double release = release_for("beam", release_fallback_);
    const bool beam_on = p >= release - 0.06 && p < release + 0.45;
    const bool ring_on = p >= release && p < release + 0.52;
    if (engine::MeshInstance3D* ring = ring_.get()) {
        ring->set_visible(ring_on);
        // The ring grows with clip time: 0.1 s after release its scale is 0.42. The floor of 0.15
        // keeps the basis from collapsing to zero at release.
        if (ring_on)
            ring->set_global_transform(engine::Transform3D(
                engine::Basis(static_cast<float>(std::max(0.15, 4.2 * (p - release)))),
                target->global_position() + Vector3(0.0f, 0.85f, 0.0f)));
    }
    engine::MeshInstance3D* strip = beam_.get();
    if (strip == nullptr) return;
    strip->set_visible(beam_on);
    if (!beam_on) return;
    const Vector3 start = flame_point();
    const Vector3 end = target->global_position() + Vector3(0.0f, 1.45f, 0.0f);
    const double time = t();
    std::vector<Vector3> points;
    std::vector<float> half;
    points.reserve(BEAM_POINTS);
    half.reserve(BEAM_POINTS);
    for (int i = 0; i < BEAM_POINTS; ++i) {
        const double u = static_cast<double>(i) / (BEAM_POINTS - 1);
        // The weight is 0 at both ends and 1 midway, so the strip's half width swells from 0.095
        // to 0.15. The end points skip the ripple and stay exactly on flame and foe.
        const double w = std::sin(u * engine::PI);
        Vector3 point = start + (end - start) * static_cast<float>(u);
        if (i > 0 && i < BEAM_POINTS - 1)
            point += static_cast<float>(w) * Vector3(0.0f, static_cast<float>(0.16 * std::sin(14.0 * u - 28.0 * time)),
                                                     static_cast<float>(0.14 * std::cos(12.0 * u - 24.0 * time)));
        points.push_back(point);
        half.push_back(static_cast<float>(0.095 + 0.055 * w));
    }
    rebuild_strip(*strip, points, half);
}

// After KO the fighter stays as it is, with no return to idle.
void MonsterSpiritPuppet::on_clip_finished(const std::string& clip) {
    clear_soul();
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, idle_blend_, idle_speed_);
}

void MonsterSpiritPuppet::play_hit() {
    clear_soul();
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterSpiritPuppet::play_death() {
    clear_soul();
    restart_clip(ClipNames::KO, ko_blend_);
}

// The win clip loops, so no clip end comes to clear the busy flag.
void MonsterSpiritPuppet::play_win() {
    clear_soul();
    set_busy(true);
    restart_clip(ClipNames::WIN, win_blend_);
}

}  // namespace vostrel
