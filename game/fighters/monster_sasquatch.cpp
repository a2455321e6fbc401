/*
 * Plays clips for its moves and adds two effects by coroutine: a thrown rock for "bolt" and a
 * spreading ring for "slam". play_attack starts the clip, schedules the effect for the release
 * time and at once returns the moment the move should count. The coroutines wake later and check
 * the fighter's state again before they add a prop. build_model supplies the player that the clips
 * and attacks depend on.
 */
#include "game/fighters/monster_sasquatch.hpp"

#include <memory>

#include "engine/core/rng.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Vector3;

MonsterSasquatch::MonsterSasquatch() : SpeciesFighter("sasquatch") {
    idle_blend_ = 0.35;
    hit_blend_ = 0.08;
    win_blend_ = 0.4;
    ko_blend_ = 0.2;
    release_fallback_ = 0.3;
}

void MonsterSasquatch::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    own_materials(body, true, nullptr);
    add_sway({"head"});
    engine::AnimationPlayer* player = find_player();
    // Without a player the model keeps its materials and sway, and attacks return the bodiless
    // time.
    if (player == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    // A slightly different speed per fighter keeps several of them from idling in step.
    idle_speed_ = engine::rng().randf_range(0.9, 1.04);
    idle_from_random_point(idle_speed_);
}

double MonsterSasquatch::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    if (restart_clip(id, attack_blend())) set_busy(true);
    const double release = table_release(id).value_or(release_fallback_);
    if (id == "bolt") {
        rock_after(release, engine::Weak<engine::Node3D>(target));
        return release + ROCK_FLIGHT;
    }
    if (id == "slam") {
        shockwave_after(release);
        // The move counts 0.18 s after the ring appears, while it is still spreading. That is 40
        // percent of 0.45 s, where the ease-out has covered 1 - 0.6 * 0.6 = 0.64 of the way and
        // the ring is about 0.3 + 0.64 * 4.2 = 2.99 wide in scale.
        return release + WAVE_DELAY;
    }
    return release;
}

engine::Task MonsterSasquatch::rock_after(double delay, engine::Weak<engine::Node3D> target) {
    co_await engine::wait(delay);
    engine::Node3D* aim = target.get();
    // A defeat or a lost target during the wait stops the throw. No ticket is compared, so a hit
    // or a newer attack does not.
    if (is_defeated() || aim == nullptr) co_return;
    engine::MeshInstance3D* rock =
        add_prop("SasquatchRock", MB::sphere(0.28f, 10, 12),
                 MB::mat(engine::Color{0.45f, 0.42f, 0.38f, 1.0f}, 0.95), Vector3(0.4f, 2.9f, 1.2f));
    if (rock == nullptr) co_return;
    rock->set_scale(Vector3(1.0f, 0.8f, 1.15f));
    // The rock makes one and a half turns about x and one about z in flight.
    fly(*rock, in_parent(aim->global_position() + Vector3(0.0f, 1.4f, 0.0f)), ROCK_FLIGHT, std::nullopt,
        Vector3(3.0f * engine::PI, 0.0f, 2.0f * engine::PI));
}

engine::Task MonsterSasquatch::shockwave_after(double delay) {
    co_await engine::wait(delay);
    // The ring spreads where the sasquatch pounds: it needs no target.
    if (is_defeated()) co_return;
    std::shared_ptr<engine::StandardMaterial> dust = MB::mat(engine::Color{0.9f, 0.74f, 0.46f, 1.0f}, 0.9);
    // Blending must be switched on, or lowering the albedo alpha below would not show.
    dust->transparency = engine::Transparency::ALPHA;
    engine::MeshInstance3D* ring =
        add_prop("SasquatchShockwave", MB::torus(0.5f, 0.78f), dust, Vector3(1.2f, 0.08f, 0.0f));
    if (ring == nullptr) co_return;
    ring->set_scale(Vector3(0.3f));
    engine::MeshInstance3D* spreading = ring;
    engine::TweenHandle tween = spreading->create_tween();
    tween->to([spreading](Vector3 s) { spreading->set_scale(s); }, spreading->scale(),
              Vector3(4.5f, 1.0f, 4.5f), WAVE_SPREAD)
        .ease(engine::Trans::QUAD, engine::Ease::OUT);
    tween->parallel().to([dust](double a) { dust->albedo_color.a = static_cast<float>(a); }, 1.0, 0.0,
                         WAVE_SPREAD);
    // Runs after both the spread and the fade are done, so the ring is removed once it is fully
    // transparent.
    tween->callback([spreading] { spreading->queue_free(); });
}

void MonsterSasquatch::play_hit() {
    // The clip is skipped after defeat so that it cannot replace the knock-out; the flash still
    // shows.
    if (!is_defeated()) restart_clip(ClipNames::HIT, hit_blend_);
    flash();
}

void MonsterSasquatch::play_win() { loop_win(win_blend_); }

void MonsterSasquatch::play_death() { clip_death(ko_blend_); }

}  // namespace vostrel
