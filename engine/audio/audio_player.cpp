/*
 * Drives sound sources through one mix per frame. update() asks each source to prepare its voice
 * for the listener, mixes those that are playing, and then tells the sources whose voice ran out.
 * The flat player uses its volume directly, while the positional one derives gains and muffling
 * from its place relative to the listener. Both keep their settings and voice in an AudioPlayback.
 */
#include "engine/audio/audio_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"

namespace engine {

// ---- shared ----

void AudioPlayback::play(double from_seconds) {
    voice.stream = stream;
    voice.finished = false;
    // Clears the filter's memory so that the end of the last sound does not leak into the start of
    // this one.
    voice.lowpass_state[0] = voice.lowpass_state[1] = 0.0f;
    if (stream == nullptr) {
        voice.playing = false;
        return;
    }
    // Position counts in the stream's own frames: 1.5 seconds at 44100 Hz is 66150. A negative
    // start becomes 0.
    voice.position = std::max(0.0, from_seconds) * stream->mix_rate();
    voice.playing = true;
}

void AudioPlayback::stop() {
    voice.playing = false;
    // Clearing this too means a stopped sound is not announced as finished.
    voice.finished = false;
}

double AudioPlayback::position_seconds() const {
    if (voice.stream == nullptr) return 0.0;
    return voice.position / voice.stream->mix_rate();
}

void AudioServer::update(Node& root, double real_delta) {
    const int frames = frames_wanted(real_delta);
    // The two lists run in parallel: voices[i] belongs to sources[i].
    std::vector<AudioSource*> sources;
    std::vector<AudioVoice*> voices;
    const auto take = [&](AudioSource* source) {
        // Called before the playing test, so idle sources refresh their gains as well.
        AudioVoice* voice = source->prepare_voice(listener_);
        if (voice == nullptr || !voice->playing) return;
        sources.push_back(source);
        voices.push_back(voice);
    };
    if (SceneTree* tree = root.tree(); tree != nullptr && tree->root() == &root) {
        // The tree's list of sound sources: no walk over the nodes that make no sound.
        for (AudioSource* source : tree->nodes_of<AudioSource>()) take(source);
    } else {
        root.walk([&](Node& node) {
            if (auto* source = node_cast<AudioSource>(&node)) take(source);
        });
    }
    mix(voices, frames);
    // Finished voices are announced after the mix; a handler may free its player (at the frame's end).
    for (size_t i = 0; i < sources.size(); ++i)
        if (voices[i]->finished) {
            // Cleared before the call, so that a handler which starts the sound again does not
            // have its new state overwritten.
            voices[i]->finished = false;
            sources[i]->voice_finished();
        }
}

void AudioServer::attach(SceneTree& tree) {
    // Without this, a second attach would leave the old tree mixing too.
    if (SceneTree* old = tree_.get()) old->remove_stage_hook(hook_);
    tree_ = Weak<SceneTree>(&tree);
    hook_ = tree.add_stage_hook(
        FrameStage::DRAW,
        [this](double, double real_delta) {
            if (SceneTree* t = tree_.get(); t != nullptr && t->root() != nullptr) update(*t->root(), real_delta);
        },
        stage_order::AUDIO_MIX, this);
}

// ---- flat ----

void AudioPlayer::ready() {
    if (playback.autoplay) play();
}

AudioVoice* AudioPlayer::prepare_voice(const AudioListener&) {
    const float gain = db_to_linear(playback.volume_db);
    playback.voice.gain_left = playback.voice.gain_right = gain;
    playback.voice.pitch_scale = playback.pitch_scale;
    playback.voice.lowpass_mix = 0.0f;
    return &playback.voice;
}

void AudioPlayer::voice_finished() {
    // Emitted before the free is queued, so listeners still find the player in place.
    finished.emit();
    if (playback.free_when_finished) queue_free();
}

// ---- positional ----

void AudioPlayer3D::ready() {
    if (playback.autoplay) play();
}

void AudioPlayer3D::gains(const AudioListener& listener, float& left, float& right, float& muffle) const {
    const Vector3 offset = global_position() - listener.position;
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    // Zeroed first, so the early return for a sound out of range leaves it silent. A max_distance
    // of 0 or less means no limit.
    left = right = muffle = 0.0f;
    if (max_distance > 0.0f && distance > max_distance) return;
    const float unit = std::max(0.001f, unit_size);
    // Inverse distance, capped by max_db: with unit_size 10, a sound 20 away gets 1 / 2 = 0.5 if
    // the cap allows it. The small floors prevent division by zero.
    const float attenuation = std::min(db_to_linear(max_db), 1.0f / std::max(distance / unit, 0.0001f));
    const float gain = attenuation * db_to_linear(playback.volume_db);
    // Equal-power panning by how far to the listener's right the sound is.
    float side = 0.0f;
    // A sound on top of the listener has no direction, so side stays 0 and both ears get the full
    // gain.
    if (distance > 0.0001f) {
        const Vector3 r = listener.right;
        side = std::clamp((offset.x * r.x + offset.y * r.y + offset.z * r.z) / distance, -1.0f, 1.0f);
    }
    // At side 0.5 the left factor is about 0.71 and the right one, sqrt(1.5), is capped to 1; at
    // side 1 the left is silent.
    left = gain * std::min(1.0f, std::sqrt(1.0f - side));
    right = gain * std::min(1.0f, std::sqrt(1.0f + side));
    // Muffling grows as attenuation falls: 0.5 gives 0.5. A cutoff of 20500 Hz or more turns it
    // off.
    muffle = attenuation_filter_cutoff_hz >= 20500.0f ? 0.0f : std::clamp(1.0f - attenuation, 0.0f, 1.0f);
}

AudioVoice* AudioPlayer3D::prepare_voice(const AudioListener& listener) {
    float muffle = 0.0f;
    // The gains are written straight into the voice; an out-of-range sound is still returned, with
    // zero gains.
    gains(listener, playback.voice.gain_left, playback.voice.gain_right, muffle);
    playback.voice.pitch_scale = playback.pitch_scale;
    playback.voice.lowpass_cutoff_hz = attenuation_filter_cutoff_hz;
    playback.voice.lowpass_mix = muffle;
    return &playback.voice;
}

void AudioPlayer3D::voice_finished() {
    finished.emit();
    if (playback.free_when_finished) queue_free();
}

}  // namespace engine
