/*
 * Runs a timed guitar performance on a door rig by computing poses from a clock, not from an
 * animation clip. Binding adds the guitar and its voice to the door model; beginning freezes the
 * idle clip and records the bones. After that, each processed frame advances the clock, restores
 * the recorded pose, evaluates the timing curves and places root, door, guitar and hands from
 * them. It ends at the full duration, or early when the rig's player is found playing. The
 * recorded pose is both the base for each frame and the state given back at the end.
 */
#include "game/species_visuals/door_guitar.hpp"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/asset_paths.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/core/math.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/species_visuals/door_guitar_model.hpp"
#include "game/species_visuals/door_rig.hpp"

namespace vostrel {

namespace {

using engine::Basis;
using engine::Quat;
using engine::Transform3D;
using engine::Vector3;
using engine::smoothstep;

const Vector3 UP(0, 1, 0), RIGHT(1, 0, 0), BACK(0, 0, 1), FORWARD(0, 0, -1), DOWN(0, -1, 0);
constexpr double FRET_CHANGE = 1.333;
constexpr double FULL_OPEN = -2.05;

// Everything that depends on time alone, for t seconds after the start. Nothing carries over
// between frames, so any moment can be posed directly and in any order.
struct Curves {
    double opened, playing, bar_wave, sway, reveal, angle, tip, phase, stroke;
    int fret_step;

    explicit Curves(double t) {
        // A rise multiplied by one minus a later rise gives a plateau: 0, up to 1, back to 0. At t
        // = 0.8 the first factor is halfway and the second is still 1, so opened is 0.5 and the
        // door bone turns by -1.025 radians.
        opened = smoothstep(0.35, 1.25, t) * (1 - smoothstep(14.25, 15.2, t));
        playing = smoothstep(2.7, 3.2, t) * (1 - smoothstep(11.2, 12.2, t));
        bar_wave = std::sin((t - DoorGuitar::MUSIC_START) * 2.0 * engine::PI / (8.0 / 3.0));
        sway = bar_wave * 0.018 * playing;
        reveal = smoothstep(1.35, 2.9, t) * (1 - smoothstep(12.2, 14.05, t));
        angle = engine::lerp(-0.12, -1.02, reveal);
        // The forward tip is gone once reveal reaches 0.8, so the guitar leaves the doorway tilted
        // and is upright before it is fully out.
        tip = 0.7 * (1 - smoothstep(0.15, 0.8, reveal));
        phase = std::fmod(t - DoorGuitar::MUSIC_START, DoorGuitar::BEAT);
        // fmod keeps the sign of its input, so times before the music give a negative phase. At t
        // = 3.0 it is -0.2, which wraps to about 0.467.
        if (phase < 0.0) phase += DoorGuitar::BEAT;
        // A quick stroke in the first 0.14 s of the beat, a rest at -0.12 until 0.2, then a slow
        // return. It ends at 0.13, where the next beat starts, so the hand never jumps.
        stroke = phase < 0.14 ? engine::lerp(0.13, -0.12, smoothstep(0, 0.14, phase))
                              : engine::lerp(-0.12, 0.13, smoothstep(0.2, DoorGuitar::BEAT, phase));
        // Counts fret changes since the music began: t = 6.0 gives 2.8 / 1.333, so step 2. The
        // clamp keeps it at 0 beforehand.
        fret_step = static_cast<int>(std::floor(std::max(t - DoorGuitar::MUSIC_START, 0.0) / FRET_CHANGE));
    }
};

Transform3D rotation(Vector3 axis, double radians) {
    return Transform3D(engine::basis_from_quat(glm::angleAxis(static_cast<float>(radians), axis)), Vector3(0.0f));
}

}  // namespace

DoorGuitar::DoorGuitar() : engine::Node("DoorGuitar") { set_process_priority(PROCESS_PRIORITY); }

DoorGuitar::~DoorGuitar() = default;

DoorRig* DoorGuitar::rig() const { return rig_.get(); }
engine::MeshInstance3D* DoorGuitar::guitar() const { return guitar_.get(); }
engine::AudioPlayer3D* DoorGuitar::voice() const { return voice_.get(); }

void DoorGuitar::configure(engine::Node3D* door_model) {
    DoorRig* door = DoorRig::of(door_model);
    // The guitar handle doubles as the mark of a finished setup, so a repeated call adds no second
    // guitar or voice.
    if (door == nullptr || guitar_.get() != nullptr) return;
    rig_ = engine::Weak<DoorRig>(door);
    engine::MeshInstance3D* instrument = door_model->add_child(DoorGuitarModel::build());
    instrument->hide();
    // The rig writes its portal matrix into the materials on this list whenever it refreshes;
    // without joining it the guitar would not be cut at the doorway.
    if (const std::shared_ptr<engine::Mesh>& mesh = instrument->mesh()) {
        for (int s = 0; s < mesh->surface_count(); ++s)
            if (auto clip = std::dynamic_pointer_cast<engine::ShaderMaterial>(mesh->surface_material(s)))
                door->clipped().push_back(clip);
    }
    guitar_ = engine::Weak<engine::MeshInstance3D>(instrument);

    auto tune = std::make_unique<engine::AudioPlayer3D>("DoorGuitarTune");
    tune->playback.stream = engine::AudioStreamWav::load(engine::resolve_asset(TUNE));
    tune->playback.volume_db = VOLUME_DB;
    tune->unit_size = 12.0f;
    tune->max_distance = 65.0f;
    tune->attenuation_filter_cutoff_hz = 10000.0f;
    voice_ = engine::Weak<engine::AudioPlayer3D>(door_model->add_child(std::move(tune)));
}

bool DoorGuitar::begin() {
    DoorRig* door = rig();
    engine::Skeleton3D* sk = door != nullptr ? door->skeleton() : nullptr;
    if (running_ || sk == nullptr || door->is_inert()) return false;
    // The clip has to be at its first frame and paused before the pose is recorded below. The
    // pause matters later too, since process() takes a playing player as a sign that another clip
    // has taken over.
    if (engine::AnimationPlayer* ap = door->player()) {
        ap->speed_scale = 1.0;
        if (ap->has_animation("idle")) {
            ap->play("idle", 0.0);
            ap->seek(0.0, true);
        }
        ap->pause();
    }
    recorded_ = PerformanceUtil::current_pose(*sk);
    recorded_root_ = sk->bone_global_pose(door->root_bone());
    elapsed_ = 0.0;
    tune_started_ = false;
    running_ = true;
    apply_pose(0.0);
    return true;
}

void DoorGuitar::restore_bones() {
    DoorRig* door = rig();
    engine::Skeleton3D* sk = door != nullptr ? door->skeleton() : nullptr;
    // Before the first begin() the record is empty, and a record of another size would not match
    // the bones by index.
    if (sk == nullptr || static_cast<int>(recorded_.size()) != sk->bone_count()) return;
    for (int b = 0; b < sk->bone_count(); ++b) {
        sk->set_bone_pose_position(b, recorded_[b].position);
        sk->set_bone_pose_rotation(b, recorded_[b].rotation);
        sk->set_bone_pose_scale(b, recorded_[b].scale);
    }
}

void DoorGuitar::cancel(bool resume_idle) {
    if (!running_) return;
    running_ = false;
    if (engine::AudioPlayer3D* tune = voice()) {
        tune->stop();
        // process() fades this volume while stowing, so it is put back for the next performance.
        tune->playback.volume_db = VOLUME_DB;
    }
    if (engine::MeshInstance3D* instrument = guitar()) instrument->hide();
    restore_bones();
    DoorRig* door = rig();
    if (door == nullptr) return;
    if (engine::AnimationPlayer* ap = door->player(); resume_idle && ap != nullptr && ap->has_animation("idle")) {
        ap->play("idle", 0.2);
        ap->advance(0.0);
    }
    door->refresh_pose();
}

void DoorGuitar::process(double delta) {
    if (!running_) return;
    DoorRig* door = rig();
    engine::AnimationPlayer* ap = door != nullptr ? door->player() : nullptr;
    // Something else started a clip on the door, so the antic gives way without starting idle over
    // it.
    if (ap == nullptr || ap->is_playing()) {
        cancel(false);
        return;
    }
    elapsed_ += delta;
    if (elapsed_ >= DURATION) {
        cancel(true);
        return;
    }
    apply_pose(elapsed_);
    engine::AudioPlayer3D* tune = voice();
    if (tune != nullptr && !tune_started_ && elapsed_ >= MUSIC_START) {
        tune_started_ = true;
        // Starts the tune as far in as the clock has overshot: a frame at 3.21 s begins 0.01 s
        // into it, keeping sound and strumming together.
        tune->play(std::max(elapsed_ - MUSIC_START, 0.0));
    }
    if (tune != nullptr && elapsed_ > STOW_START)
        tune->playback.volume_db =
            static_cast<float>(engine::lerp(VOLUME_DB, FADED_DB, smoothstep(STOW_START, 12.7, elapsed_)));
}

void DoorGuitar::exit_tree() {
    if (engine::AudioPlayer3D* tune = voice()) tune->stop();
}

void DoorGuitar::apply_pose(double t) {
    DoorRig* door = rig();
    engine::Skeleton3D* sk = door != nullptr ? door->skeleton() : nullptr;
    if (sk == nullptr || static_cast<int>(recorded_.size()) != sk->bone_count()) return;
    // Each frame starts again from the recorded pose, so sway and finger bends do not add up from
    // frame to frame.
    restore_bones();
    const Curves c(t);

    // The body sways with the bar; the root lifts a little as it rolls.
    Transform3D root_pose = recorded_root_ * rotation(FORWARD, c.sway);
    root_pose.origin.y += static_cast<float>(std::fabs(std::sin(c.sway)) * 0.54);
    sk->set_bone_global_pose(door->root_bone(), root_pose);
    // Replaces the door bone's rotation outright. With opened at 0 this is the identity, which
    // DoorRig::is_open() reads as closed, hiding the gloves and arms.
    sk->set_bone_pose_rotation(door->door_bone(), glm::angleAxis(static_cast<float>(FULL_OPEN * c.opened), UP));

    // The guitar, in the root bone's frame.
    Transform3D g = rotation(BACK, c.angle) * rotation(RIGHT, c.tip);
    g.origin = Vector3(0.05f, static_cast<float>(1.04 + c.bar_wave * 0.009 * c.playing),
                       static_cast<float>(engine::lerp(-0.88, 0.72, c.reveal)));
    if (engine::MeshInstance3D* instrument = guitar()) {
        const engine::Node3D* rig_root = door->root();
        // The guitar hangs under the model root while g is in the root bone's frame, so the chain
        // goes bone to skeleton to world and back into the model.
        const Transform3D to_root = rig_root != nullptr ? rig_root->global_transform().affine_inverse() : Transform3D();
        instrument->set_transform(to_root * sk->global_transform() * root_pose * g);
        // Shown 0.1 s before reveal starts to rise at 1.35 and hidden 0.1 s after it is back to 0
        // at 14.05.
        instrument->set_visible(t > 1.25 && t < 14.15);
        if (engine::AudioPlayer3D* tune = voice()) tune->set_position(instrument->position());
    }

    const double wave = std::sin(c.phase / BEAT * engine::PI) * 0.03 * c.playing;
    const Vector3 strum(static_cast<float>(c.stroke * c.playing), 0.055f, static_cast<float>(0.18 + wave));
    // The sine scatters the steps along the neck: steps 0, 1 and 2 land at about 0.61, 0.64 and
    // 0.59.
    const Vector3 fret(0.015f, static_cast<float>(0.61 + std::sin(c.fret_step * 1.9) * 0.032 * c.playing), 0.12f);
    const Basis fretting = g.basis * Basis(DOWN, RIGHT, BACK);
    const Basis strumming = g.basis * Basis(RIGHT, DOWN, FORWARD);
    set_hand(0, fretting, fret, 1.25, root_pose, g, c.reveal);
    set_hand(1, strumming, strum, 0.85, root_pose, g, c.reveal);
    door->refresh_pose();
}

// Poses one arm's shoulder, hand and fingers in the root bone's frame; hand 0 is the left one, on
// the +x side. It relies on apply_pose() having checked the rig and skeleton.
void DoorGuitar::set_hand(int hand, const Basis& orientation, Vector3 guitar_point, double curl,
                          const Transform3D& root_pose, const Transform3D& g, double reveal) {
    DoorRig* door = rig();
    engine::Skeleton3D* sk = door->skeleton();
    const float side = hand == 0 ? 1.0f : -1.0f;
    const int shoulder = door->shoulders()[hand];
    const Basis shoulder_rest = sk->bone_global_rest(shoulder).basis;
    sk->set_bone_global_pose(shoulder, root_pose * Transform3D(shoulder_rest, Vector3(0.24f * side, 1.27f, -0.26f)));

    // The target is a point 0.065 along the hand's own y axis, so the wrist is set back by that
    // much.
    Vector3 wrist = g.xform(guitar_point) - orientation * Vector3(0.0f, 0.065f, 0.0f);
    const Vector3 hidden(0.23f * side, 1.2f, -0.58f);
    // The hands reach the guitar at reveal 0.35, when its origin is still at z -0.32, so they
    // already hold it as it comes out.
    wrist = hidden + (wrist - hidden) * static_cast<float>(smoothstep(0.0, 0.35, reveal));
    sk->set_bone_global_pose(door->hands()[hand], root_pose * Transform3D(orientation, wrist));

    // Both spellings of the tip bones are looked up; the ones the model lacks are skipped.
    const std::string tag = hand == 0 ? ".L" : ".R";
    for (int f = 1; f <= 3; ++f) {
        const std::string finger = "finger" + std::to_string(f);
        const std::string names[3] = {finger + tag, finger + "_tip" + tag, finger + tag + "_tip"};
        for (int k = 0; k < 3; ++k) {
            const int bone = sk->find_bone(names[k]);
            if (bone < 0) continue;
            // Tips bend 0.7 times as far as the first joint: 1.25 gives 0.875 on the fretting
            // hand. The bend is applied to the rest rotation, not the recorded one.
            const double bend = k == 0 ? curl : curl * 0.7;
            const Transform3D rest = sk->bone_rest(bone);
            sk->set_bone_pose_position(bone, rest.origin);
            sk->set_bone_pose_rotation(bone, engine::quat_from_basis(rest.basis) *
                                                 glm::angleAxis(static_cast<float>(-bend), RIGHT));
            sk->set_bone_pose_scale(bone, engine::basis_scale(rest.basis));
        }
    }
}

}  // namespace vostrel
