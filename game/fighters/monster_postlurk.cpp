/*
 * Plays clips for attacks, hits, win and knock-out, and for two attack ids also starts coroutines
 * that sleep until their moment and then throw a paper box at the target. serial_ ties these
 * together: play_attack, play_hit and play_death raise it, and a coroutine that wakes compares it
 * with the number it was handed at the start. build_model has to come first, because without a
 * player play_attack returns its bodiless time and throws nothing.
 */
#include "game/fighters/monster_postlurk.hpp"

#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

namespace {
constexpr engine::Color PAPER{0.95f, 0.92f, 0.84f, 1.0f};
}

MonsterPostlurk::MonsterPostlurk() : SpeciesFighter("postlurk") {
    missing_player_line_ = "Postlurk is missing his animations";
    idle_blend_ = 0.22;
    hit_blend_ = 0.05;
    win_blend_ = 0.15;
    ko_blend_ = 0.1;
    release_fallback_ = 0.4;
}

void MonsterPostlurk::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    read_sidecar();
    const double fitted = fit_model();
    apply_row_gait(fitted);
    own_materials(body, false, [](engine::StandardMaterial& material, const std::string& name) {
        // The order matters for a name that holds both words: "emit" wins and "matte" is not
        // tested. The lit branch reuses the albedo texture for emission, so the painted colours
        // themselves glow.
        if (name.find("emit") != std::string::npos) {
            material.emission_enabled = true;
            material.emission = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
            material.emission_texture = material.albedo_texture;
            material.emission_energy_multiplier = 0.75f;
        } else if (name.find("matte") != std::string::npos) {
            material.metallic = 0.0f;
            material.roughness = 0.94f;
            material.metallic_specular = 0.15f;
        } else {
            material.metallic = 0.22f;
            material.roughness = 0.5f;
        }
    });
    if (find_player() == nullptr) return;
    loop_clips({ClipNames::IDLE, ClipNames::WALK});
    listen_for_clip_ends();
    idle_from_random_point();
}

Vector3 MonsterPostlurk::spread(int index) {
    // Index 0 flies at the exact aim point. Index 1 gives y = 0.22 - 0.1 = 0.12 and z = 0, index 2
    // gives y = -0.2 and z = 0.18, index 3 gives y = -0.08 and z = 0.36.
    if (index <= 0) return Vector3(0.0f);
    const auto i = static_cast<float>(index);
    return Vector3(0.0f, 0.22f * static_cast<float>(index % 2) - 0.1f * i, 0.18f * (i - 1.0f));
}

double MonsterPostlurk::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    ++serial_;
    const std::string id = move.get("id").to_string();
    if (restart_clip(id, attack_blend())) set_busy(true);
    const double release = release_for(id, release_fallback_);
    if (id != "bolt" && id != "beam") return release;
    const double flight = flight_for(id).value_or(0.3);
    const int letters = id == "beam" ? 4 : 1;
    for (int i = 0; i < letters; ++i)
        post_after(release + VOLLEY_GAP * i, engine::Weak<engine::Node3D>(target), flight, i, serial_);
    // This is when the first letter arrives; the last of a volley of four follows 3 * 0.07 = 0.21
    // s later.
    return release + flight;
}

engine::Task MonsterPostlurk::post_after(double delay, engine::Weak<engine::Node3D> target, double seconds,
                                         int index, int64_t ticket) {
    co_await engine::wait(delay);
    engine::Node3D* aim = target.get();
    // The target is held weakly and looked up again here because it may have been freed during the
    // wait.
    if (ticket != serial_ || is_defeated() || aim == nullptr) co_return;
    const double s = model() != nullptr ? model()->scale().x : 2.0;
    engine::MeshInstance3D* letter =
        add_prop("PostlurkLetter", MB::box(Vector3(0.52f, 0.34f, 0.03f)), MB::mat(PAPER, 0.8),
                 Vector3(static_cast<float>(0.8 * s), static_cast<float>(0.95 * s), 0.0f));
    if (letter == nullptr) co_return;
    const float turns = 2.0f * engine::PI * (1.0f + 0.25f * static_cast<float>(index));
    fly(*letter, in_parent(aim->global_position() + Vector3(0.0f, 1.2f, 0.0f) + spread(index)), seconds,
        std::nullopt, Vector3(engine::PI, turns, 0.3f));
}

void MonsterPostlurk::play_hit() {
    // The number rises before the defeat check, so waiting letters are dropped even when no hit
    // clip is played. Skipping the clip after defeat keeps it from replacing the knock-out.
    ++serial_;
    flash();
    if (is_defeated()) return;
    restart_clip(ClipNames::HIT, hit_blend_);
}

void MonsterPostlurk::play_win() {
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    // Once, then the clip's end brings it back to idle.
    set_busy(true);
    anim()->animation(ClipNames::WIN)->set_loop_mode(engine::LoopMode::NONE);
    restart_clip(ClipNames::WIN, win_blend_);
}

void MonsterPostlurk::play_death() {
    ++serial_;
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    set_busy(true);
    restart_clip(ClipNames::KO, ko_blend_);
}

}  // namespace vostrel
