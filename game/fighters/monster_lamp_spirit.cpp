/*
 * Poses the body with clips on the player of its LampRig and turns two move ids into a glowing
 * sphere that flies to the foe. build_model registers that player, and the later methods play on
 * it. play_attack answers at once with the time of the impact, while flare sleeps as a coroutine
 * and throws the sphere later. The two are tied by serial_: a flare whose ticket no longer matches
 * it after the wait ends without a shot.
 */
#include "game/fighters/monster_lamp_spirit.hpp"

#include "engine/core/log.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/species_visuals/lamp_rig.hpp"

namespace vostrel {

using engine::Vector3;

MonsterLampSpirit::MonsterLampSpirit() : SpeciesFighter("lamp_spirit") {}

void MonsterLampSpirit::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    const double fitted = fit_model();
    apply_row_gait(fitted);
    // The player belongs to the rig, so a model without a rig is logged and gets no player;
    // play_attack then returns bodiless_attack_.
    LampRig* rig = LampRig::of(body);
    engine::AnimationPlayer* player = rig != nullptr ? rig->player() : nullptr;
    if (player == nullptr) {
        engine::log_error("[fighter] Lamp Spirit model {} has no lamp rig to play its clips", row().model);
        return;
    }
    set_anim(player);
    listen_for_clip_ends();
    if (player->has_animation(ClipNames::IDLE)) {
        player->play(ClipNames::IDLE, 0.0);
        player->seek(0.0);
    }
}

double MonsterLampSpirit::impact_of(const std::string& id) {
    if (id == "hook") return 0.78;
    if (id == "bolt") return 0.65;
    if (id == "beam") return 1.0;
    return 0.5;
}

double MonsterLampSpirit::play_attack(const MoveRecord& move, engine::Node3D* target) {
    ++serial_;
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    // Busy is set only when the clip started, since it is the clip's end in on_clip_finished that
    // clears it.
    if (restart_clip(id, 0.0)) set_busy(true);
    const double impact = impact_of(id);
    if (id != "bolt" && id != "beam") return impact;
    const bool strong = id == "beam";
    const double travel = strong ? 0.35 : 0.28;
    flare(impact, travel, engine::Weak<engine::Node3D>(target), serial_, strong);
    // For a bolt this is 0.65 + 0.28 = 0.93 seconds, for a beam 1.0 + 0.35 = 1.35: the moment the
    // sphere arrives.
    return impact + travel;
}

engine::Task MonsterLampSpirit::flare(double delay, double travel, engine::Weak<engine::Node3D> target,
                                      int64_t ticket, bool strong) {
    co_await engine::wait(delay);
    // Foe, parent and rig are looked up after the wait, because they may have gone or changed
    // while it ran.
    engine::Node3D* aim = target.get();
    engine::Node* battle = parent();
    LampRig* rig = LampRig::of(model());
    if (serial_ != ticket || is_defeated() || aim == nullptr || battle == nullptr || rig == nullptr) co_return;
    auto glow = std::make_shared<engine::StandardMaterial>();
    glow->shading_mode = engine::ShadingMode::UNSHADED;
    glow->albedo_color = engine::Color{1.0f, 0.8f, 0.38f, 1.0f};
    glow->emission_enabled = true;
    glow->emission = engine::Color{1.0f, 0.58f, 0.15f, 1.0f};
    glow->emission_energy_multiplier = 2.0f;
    auto made = std::make_unique<engine::MeshInstance3D>("LampFlare");
    made->set_mesh(MB::sphere(strong ? 0.23f : 0.13f, 10, 16));
    made->set_surface_override_material(0, glow);
    engine::MeshInstance3D* shot = battle->add_child(std::move(made));
    shot->set_position(in_parent(rig->lamp_world_position(strong ? 0 : 2)));
    // The aim is taken once, at 0.52 of the foe's visual height (1.04 up for a height of 2), so
    // the sphere does not follow a foe that moves during the flight.
    const Vector3 to = in_parent(aim->global_position() +
                                 Vector3(0.0f, static_cast<float>(0.52 * target_visual_height(aim)), 0.0f));
    engine::TweenHandle path = shot->create_tween();
    path->to([shot](Vector3 p) { shot->set_position(p); }, shot->position(), to, travel);
    path->parallel().to([shot](Vector3 s) { shot->set_scale(s); }, Vector3(1.0f), Vector3(1.5f), travel);
    // Runs after the flight: the sphere shrinks away in 0.1 seconds beyond the reported impact,
    // and only then is the node freed.
    path->to([shot](Vector3 s) { shot->set_scale(s); }, Vector3(1.5f), Vector3(0.0f), 0.1);
    path->callback([shot] { shot->queue_free(); });
}

void MonsterLampSpirit::play_reaction(std::string_view clip) {
    set_busy(true);
    restart_clip(clip, 0.0);
}

void MonsterLampSpirit::on_clip_finished(const std::string& clip) {
    // The knock-out leaves the body busy and starts no idle, so its last pose is not replaced.
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, 0.0);
}

void MonsterLampSpirit::play_hit() {
    ++serial_;
    flash();
    if (is_defeated() || !has_clip(ClipNames::HIT)) return;
    play_reaction(ClipNames::HIT);
}

void MonsterLampSpirit::play_death() {
    ++serial_;
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    play_reaction(ClipNames::KO);
}

void MonsterLampSpirit::play_win() {
    ++serial_;
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    play_reaction(ClipNames::WIN);
}

}  // namespace vostrel
