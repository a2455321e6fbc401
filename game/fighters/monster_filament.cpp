/*
 * Ties a bolt strip and a pulse ring to the position of the attack clip. play_attack stores the
 * move id and target, and process() reads them each frame and lets electric_effects show, place
 * and rebuild the meshes inside their time windows. An empty electric_move_ is the off state: a
 * new attack, a stun, a hit, the win, death and the end of a clip all go through clear_electric to
 * reach it.
 */
#include "game/fighters/monster_filament.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/glow_dressing.hpp"
#include "game/fighters/glow_effects.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

MonsterFilament::MonsterFilament() : MonsterBellwraith("filament") { idle_blend_ = 0.2; }

void MonsterFilament::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    // Without a player no effects are made either, so later code tests each weak handle before
    // using it.
    if (find_player() == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE);
    dressing_ = engine::Weak<GlowDressing>(
        body->add_child(std::make_unique<GlowDressing>(GlowDressing::Kind::FILAMENT)));
    const auto electric = electric_material();
    // Starts with an empty mesh; rebuild_strip fills it while the bolt is showing.
    bolt_ = engine::Weak<engine::MeshInstance3D>(
        add_world_effect(*this, "FilamentBolt", std::make_shared<engine::Mesh>(), electric));
    pulse_ = engine::Weak<engine::MeshInstance3D>(
        add_world_effect(*this, "FilamentPulse", MB::torus(0.96f, 1.02f, 40, 6), electric));
}

void MonsterFilament::clear_electric() {
    electric_move_.clear();
    if (engine::MeshInstance3D* b = bolt_.get()) b->hide();
    if (engine::MeshInstance3D* p = pulse_.get()) p->hide();
}

double MonsterFilament::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    // Hides what a cut-off attack left showing before the new id and target are stored.
    clear_electric();
    const std::string id = move.get("id").to_string();
    electric_target_ = engine::Weak<engine::Node3D>(target);
    electric_move_ = id;
    if (restart_clip(id, 0.08)) set_busy(true);
    return release_of(id);
}

void MonsterFilament::process(double delta) {
    MonsterBellwraith::process(delta);
    if (is_defeated() || model() == nullptr) return;
    if (stunned() > 0.0) {
        // Drops the move for good, so its effects do not come back when the stun ends.
        if (!electric_move_.empty()) clear_electric();
        return;
    }
    if (!electric_move_.empty() && electric_target_.get() != nullptr) electric_effects(clip_position());
}

void MonsterFilament::electric_effects(double p) {
    // Used unchecked below: process() calls this only while the target is alive.
    engine::Node3D* target = electric_target_.get();
    const double release = release_of(electric_move_);
    const bool beam = electric_move_ == "beam";
    // For a plain bolt, released at 0.96, the strip shows from 0.91 until 1.26. For the beam,
    // released at 3.15, it shows from 3.10 until 3.45 and the ring from 3.15 until 3.75.
    const bool bolt_on = p >= release - 0.05 && p < release + 0.3;
    const bool pulse_on = beam && p >= release && p < release + 0.6;
    if (engine::MeshInstance3D* ring = pulse_.get()) {
        ring->set_visible(pulse_on);
        // The scale grows by 5 per second: 1.0 at 0.2 seconds after the release, nearly 3.0 at the
        // end. The floor of 0.1 avoids a zero basis in the first frame.
        if (pulse_on)
            ring->set_global_transform(engine::Transform3D(
                engine::Basis(static_cast<float>(std::max(0.1, 5.0 * (p - release)))),
                target->global_position() + Vector3(0.0f, 0.7f, 0.0f)));
    }
    engine::MeshInstance3D* strip = bolt_.get();
    if (strip == nullptr) return;
    strip->set_visible(bolt_on);
    if (!bolt_on) return;
    GlowDressing* dressing = dressing_.get();
    const Vector3 start = beam && dressing != nullptr ? dressing->head_world()
                                                      : global_position() + Vector3(0.0f, 1.9f, 0.0f);
    const Vector3 end = target->global_position() + Vector3(0.0f, 1.6f, 0.0f);
    const double time = t();
    std::vector<Vector3> points;
    points.reserve(BOLT_POINTS);
    for (int i = 0; i < BOLT_POINTS; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(BOLT_POINTS - 1);
        Vector3 point = start + (end - start) * u;
        // The first and last points stay exact so that the bolt keeps touching its source and the
        // foe. Those between shift by up to 0.16 in y and 0.14 in z; the index sets neighbours
        // apart and the time makes them flicker.
        if (i > 0 && i < BOLT_POINTS - 1)
            point += Vector3(0.0f, static_cast<float>(0.16 * std::sin(13.0 * i + 61.0 * time)),
                             static_cast<float>(0.14 * std::cos(9.0 * i + 53.0 * time)));
        points.push_back(point);
    }
    rebuild_strip(*strip, points, {0.027f});
    ++bolt_builds_;
}

void MonsterFilament::on_clip_finished(const std::string& clip) {
    (void)clip;
    clear_electric();
    // After a defeat the body keeps its last pose, where idle would stand it up again.
    if (is_defeated()) return;
    set_busy(false);
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, 0.2);
}

void MonsterFilament::play_hit() {
    clear_electric();
    // The hit cuts the attack clip; its end frees the filament.
    if (!is_defeated()) restart_clip(ClipNames::HIT, 0.08);
    flash();
}

void MonsterFilament::play_win() {
    clear_electric();
    if (anim() == nullptr) {
        base_play_win();
        return;
    }
    // The win is the idle clip itself, and the body is not marked busy for it.
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, 0.2);
}

void MonsterFilament::play_death() {
    clear_electric();
    if (!has_clip("death")) {
        base_play_death();
        return;
    }
    restart_clip("death", 0.1);
}

}  // namespace vostrel
