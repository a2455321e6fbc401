/*
 * Stages the bell attacks as a function of how far the attack clip has played. Starting an attack
 * stores the foe, the move id and a zeroed last position; each frame then reads the clip position
 * and hands it to one routine, which places the effects for that move and fires its sounds. The
 * effect nodes are built once with the model and held through weak handles, so every use tests for
 * null. An empty move id means no effect is running, and the clean-up shared by attacks, clip
 * ends, stuns, win and death restores that state.
 */
#include "game/fighters/monster_bellwraith.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/fighter_models.hpp"
#include "game/fighters/glow_effects.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

constexpr int TETHER_POINTS = 25;

}  // namespace

MonsterBellwraith::MonsterBellwraith(std::string_view species_id) : SpeciesFighter(species_id) {
    idle_blend_ = 0.25;
}

// Seconds from the start of the clip to the blow, matched to the timings in bell_effects: the
// bolt's tether is fully out at 1.55, and the beam's burst ring opens at 3.24, just before 3.3. A
// jab, like any id not named here, gets 1.04, the moment its first ring appears.
double MonsterBellwraith::impact_of(const std::string& id) {
    if (id == "hook") return 1.9;
    if (id == "bolt") return 1.55;
    if (id == "beam") return 3.3;
    return 1.04;
}

// The effects come last because the echoes copy the fitted body's transform. A missing model or
// player returns before they are built, which leaves their handles empty.
void MonsterBellwraith::build_model() {
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    fit_model();
    if (find_player() == nullptr) return;
    loop_clips({ClipNames::IDLE});
    listen_for_clip_ends();
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE);
    build_bell_effects();
}

void MonsterBellwraith::build_bell_effects() {
    engine::Node3D* body = model();
    if (body == nullptr) return;
    const auto ring_mesh = MB::torus(0.96f, 1.03f, 48, 6);
    const auto ring_material = ghost_material(0.42f);
    for (size_t i = 0; i < rings_.size(); ++i)
        rings_[i] = engine::Weak<engine::MeshInstance3D>(
            add_world_effect(*this, "BellRing" + std::to_string(i), ring_mesh, ring_material));
    // The echoes are fresh copies of the loaded model: none carries this fighter's connections.
    std::shared_ptr<const engine::Model> loaded;
    engine::ResourceLoader& loader = FighterModels::loader_for(tree());
    // If the model can't be found, loaded stays null and the echo loop doesn't run, but the tether
    // and voice are still made.
    if (loader.exists(std::string(row().model))) loaded = loader.load_model(std::string(row().model));
    const auto echo_material = ghost_material(0.28f);
    for (size_t i = 0; loaded && i < echoes_.size(); ++i) {
        std::unique_ptr<engine::Node3D> copy = loaded->instantiate();
        if (!copy) break;
        copy->set_name("BellEcho" + std::to_string(i));
        // Top level frees the echo from the fighter's own transform, as bell_effects places it in
        // world space.
        copy->set_top_level(true);
        copy->hide();
        engine::Node3D* echo = add_child(std::move(copy));
        echo->set_global_transform(body->global_transform());
        for (engine::MeshInstance3D* mesh : all_meshes(echo)) {
            mesh->material_override = echo_material;
            mesh->cast_shadow = false;
        }
        if (engine::AnimationPlayer* player = RIG::player(echo); player != nullptr && player->has_animation("idle")) {
            if (std::shared_ptr<engine::Animation> idle = player->animation("idle"))
                idle->set_loop_mode(engine::LoopMode::LINEAR);
            player->play("idle");
        }
        echoes_[i] = engine::Weak<engine::Node3D>(echo);
    }
    tether_ = engine::Weak<engine::MeshInstance3D>(
        add_world_effect(*this, "BellTether", std::make_shared<engine::Mesh>(), ghost_material(0.8f)));
    auto voice = std::make_unique<engine::AudioPlayer3D>("BellVoice");
    voice->playback.volume_db = -8.0f;
    voice->max_distance = 60.0f;
    voice_ = engine::Weak<engine::AudioPlayer3D>(add_child(std::move(voice)));
}

// Emptying bell_move_ is what ends the effects: with only the nodes hidden, the next process call
// would show them again.
void MonsterBellwraith::clear_bell_effects() {
    bell_move_.clear();
    for (const auto& ring : rings_)
        if (engine::MeshInstance3D* r = ring.get()) r->hide();
    for (const auto& echo : echoes_)
        if (engine::Node3D* e = echo.get()) e->hide();
    if (engine::MeshInstance3D* t = tether_.get()) t->hide();
    if (engine::AudioPlayer3D* v = voice_.get()) v->stop();
}

double MonsterBellwraith::clip_position() const {
    engine::AnimationPlayer* player = anim();
    return player != nullptr ? player->current_animation_position() : 0.0;
}

// The clean-up must run before bell_move_ is set, since it empties it. Zeroing last_p_ arms the
// sound cues again for the new clip. Returns the time of impact, or bodiless_attack_ when there is
// no player to follow.
double MonsterBellwraith::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    clear_bell_effects();
    const std::string id = move.get("id").to_string();
    bell_target_ = engine::Weak<engine::Node3D>(target);
    bell_move_ = id;
    last_p_ = 0.0;
    if (restart_clip(id, 0.1)) set_busy(true);
    return impact_of(id);
}

void MonsterBellwraith::process(double delta) {
    SpeciesFighter::process(delta);
    if (is_defeated() || model() == nullptr) return;
    if (stunned() > 0.0) {
        if (!bell_move_.empty()) clear_bell_effects();
        return;
    }
    // bell_effects uses the target without a null check, so this test has to stay in front of it.
    if (!bell_move_.empty() && bell_target_.get() != nullptr) bell_effects(clip_position());
}

// Positions, sizes and visibility are worked out afresh from p, not added up frame by frame, so
// the frame rate doesn't change the path. Only the sound cues depend on the previous frame,
// through last_p_.
void MonsterBellwraith::bell_effects(double p) {
    engine::Node3D* target = bell_target_.get();
    const Vector3 own = global_position();
    const Vector3 origin = own + Vector3(0.0f, 0.13f, 0.0f);
    const Vector3 dest = target->global_position();
    const double span = glm::length(dest - origin);
    const auto show_ring = [this](int i, bool on, Vector3 at, double scale) {
        engine::MeshInstance3D* ring = rings_[static_cast<size_t>(i)].get();
        if (ring == nullptr) return;
        ring->set_visible(on);
        if (!on) return;
        ring->set_global_transform(engine::Transform3D(engine::Basis(static_cast<float>(scale)), at));
    };
    if (bell_move_ == "jab" || bell_move_ == "hook") {
        // A cue fires on the one frame that crosses its time: with last_p_ 1.03 and p 1.05 it
        // sounds, and on the next frame last_p_ is already past 1.04.
        if (cue(p, 1.04)) play_sound("knell");
        for (int i = 0; i < 3; ++i) {
            const double age = p - 1.04 - 0.1 * i;
            // The scale grows by span / 0.86 a second, so the first ring gets to the foe about
            // 0.86 s after 1.04, the hook's impact at 1.9. With a span of 4.3 that is 5 a second,
            // and 0.4 + 0.86 * 5 = 4.7. The floor of 2 a second takes over for foes nearer than
            // 1.72.
            show_ring(i, age > 0.0 && age < 1.4, origin + Vector3(0.0f, 0.09f * static_cast<float>(i), 0.0f),
                      std::max(0.1, 0.4 + age * std::max(2.0, span / 0.86)));
        }
    } else if (bell_move_ == "bolt") {
        if (cue(p, 1.0)) play_sound("hook");
        // The tether's reach: u climbs from 0 to 1 between 1.0 and 1.55, holds at 1 until 1.75,
        // then falls back to 0 at 2.3. At p 2.025 it is halfway home, 0.5.
        double u = std::clamp((p - 1.0) / 0.55, 0.0, 1.0);
        if (p > 1.55) u = 1.0 - std::clamp((p - 1.75) / 0.55, 0.0, 1.0);
        const Vector3 start = own + Vector3(0.0f, 1.3f, 0.0f);
        const Vector3 end = start + (dest + Vector3(0.0f, 1.2f, 0.0f) - start) * static_cast<float>(u);
        const bool shown = p > 1.0 && p < 2.3;
        if (engine::MeshInstance3D* strip = tether_.get()) {
            strip->set_visible(shown);
            if (shown) {
                std::vector<Vector3> points;
                points.reserve(TETHER_POINTS);
                for (int i = 0; i < TETHER_POINTS; ++i) {
                    const double f = i / static_cast<double>(TETHER_POINTS - 1);
                    // The first sine is zero at both ends, which pins the strip to the fighter and
                    // to the hooking ring while the middle ripples by at most 0.12. The 12 * p
                    // term makes the ripple travel.
                    const float lift = static_cast<float>(std::sin(f * engine::PI) * std::sin(15.0 * f - 12.0 * p) * 0.12);
                    points.push_back(start + (end - start) * static_cast<float>(f) + Vector3(0.0f, lift, 0.0f));
                }
                rebuild_strip(*strip, points, {0.045f});
            }
        }
        show_ring(0, shown, end, 0.22);
    } else if (bell_move_ == "beam") {
        if (cue(p, 1.55)) play_sound("choir");
        for (int i = 0; i < 3; ++i) {
            engine::Node3D* echo = echoes_[static_cast<size_t>(i)].get();
            if (echo == nullptr) continue;
            const double leave = 1.55 + 0.11 * i;
            const bool on = p > leave && p < 3.6;
            echo->set_visible(on);
            if (!on) continue;
            const double u = std::clamp((p - leave) / 1.65, 0.0, 1.0);
            // The echoes start a third of a circle apart and make one full turn on the way. The
            // radius r is 0 at both ends and 1.7 halfway, so they leave from the fighter and close
            // in on the foe.
            const double angle = i * 2.0 * engine::PI / 3.0 + u * 2.0 * engine::PI;
            const double r = 1.7 * std::sin(u * engine::PI);
            const Vector3 at = own + (dest - own) * static_cast<float>(u) +
                               Vector3(static_cast<float>(r * std::sin(angle)),
                                       static_cast<float>(0.35 + 0.5 * std::sin(u * engine::PI)),
                                       static_cast<float>(r * std::cos(angle)));
            const double yaw = rotation().y + engine::PI / 2.0 - angle;
            // The sixth power keeps the size almost steady until the end: about 0.594 at u 0.5,
            // then down to 0.21 at u 1.
            const double scale = 0.6 * (1.0 - 0.65 * std::pow(u, 6.0));
            echo->set_global_transform(engine::Transform3D(
                engine::basis_from_euler(Vector3(0.0f, static_cast<float>(yaw), 0.0f)) * static_cast<float>(scale), at));
        }
        show_ring(0, p > 3.24 && p < 3.8, dest + Vector3(0.0f, 0.15f, 0.0f), std::max(0.1, 5.0 * (p - 3.24)));
    }
    // Must stay after the cues, which compare p with the value from the frame before.
    last_p_ = p;
}

void MonsterBellwraith::play_sound(const std::string& name) {
    // Recorded before any check, so the list also holds sounds that had no voice or file to play
    // them.
    sounds_.push_back(name);
    engine::AudioPlayer3D* voice = voice_.get();
    if (voice == nullptr) return;
    const std::string path = std::string(SOUND_FOLDER) + name + ".wav";
    // A missing file plays nothing.
    if (!engine::asset_exists(path)) return;
    std::shared_ptr<engine::AudioStreamWav> stream = engine::AudioStreamWav::load(engine::resolve_asset(path));
    if (!stream) return;
    voice->playback.stream = stream;
    voice->play();
}

// The clip's name is ignored: whichever clip ends, the effects go. A defeated fighter stops there,
// so it isn't sent back to idle.
void MonsterBellwraith::on_clip_finished(const std::string& clip) {
    (void)clip;
    clear_bell_effects();
    if (is_defeated()) return;
    set_busy(false);
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, idle_blend_);
}

// Calls Fighter's version directly, past SpeciesFighter, and leaves a running attack's effects
// alone.
void MonsterBellwraith::play_hit() { Fighter::play_hit(); }

void MonsterBellwraith::play_win() {
    clear_bell_effects();
    if (anim() == nullptr) {
        base_play_win();
        return;
    }
    set_busy(true);
    if (has_clip(ClipNames::IDLE)) anim()->play(ClipNames::IDLE, 0.3);
}

void MonsterBellwraith::play_death() {
    clear_bell_effects();
    engine::Node3D* body = model();
    if (anim() == nullptr || body == nullptr) {
        base_play_death();
        return;
    }
    anim()->pause();
    // Ends an earlier sink first, so two tweens never pull on the same body.
    sink_.kill();
    sink_ = create_tween().bind(body);
    // Parallel lets the sink to height -0.7 and the roll to -0.45 radians share the same 0.8 s.
    // Each setter reads the other axes afresh and changes only its own.
    sink_->set_parallel(true);
    const Vector3 at = body->position();
    sink_->to([body](double y) { body->set_position(Vector3(body->position().x, static_cast<float>(y), body->position().z)); },
              static_cast<double>(at.y), -0.7, 0.8);
    const Vector3 turn = body->rotation();
    sink_->to([body](double roll) { body->set_rotation(Vector3(body->rotation().x, body->rotation().y, static_cast<float>(roll))); },
              static_cast<double>(turn.z), -0.45, 0.8);
}

}  // namespace vostrel
