// Audio players: nodes that play a stream through the AudioServer, which finds them by walking the
// tree each update. AudioPlayer is flat (no position); AudioPlayer3D is placed in the world and is
// attenuated by distance to the listener (inverse distance in unit_size steps, silent beyond
// max_distance), panned by side and muffled with distance. Both announce `finished` when a stream ends
// and can free themselves then.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {

// What both players share: the stream, the settings and the voice.
struct AudioPlayback {
    std::shared_ptr<AudioStream> stream;
    float volume_db = 0.0f;
    float pitch_scale = 1.0f;
    bool autoplay = false;
    bool free_when_finished = false;
    AudioVoice voice;

    void play(double from_seconds);
    void stop();
    bool is_playing() const { return voice.playing; }
    // Seconds into the stream.
    double position_seconds() const;
};

class AudioPlayer : public Node, public AudioSource {
public:
    explicit AudioPlayer(std::string name = "AudioPlayer") : Node(std::move(name)) {}

    AudioPlayback playback;
    void play(double from_seconds = 0.0) { playback.play(from_seconds); }
    void stop() { playback.stop(); }
    bool is_playing() const { return playback.is_playing(); }

    Signal<> finished;

    AudioVoice* prepare_voice(const AudioListener& listener) override;
    void voice_finished() override;

protected:
    void ready() override;
};

class AudioPlayer3D : public Node3D, public AudioSource {
public:
    explicit AudioPlayer3D(std::string name = "AudioPlayer3D") : Node3D(std::move(name)) {}

    AudioPlayback playback;
    float unit_size = 10.0f;             // metres at which the sound is at its set volume
    float max_distance = 0.0f;           // 0: no limit
    float max_db = 3.0f;                 // never louder than this up close
    float attenuation_filter_cutoff_hz = 5000.0f;  // 20,500 or more: no muffling
    void play(double from_seconds = 0.0) { playback.play(from_seconds); }
    void stop() { playback.stop(); }
    bool is_playing() const { return playback.is_playing(); }

    Signal<> finished;

    // Left and right gains heard at the listener now.
    void gains(const AudioListener& listener, float& left, float& right, float& muffle) const;

    AudioVoice* prepare_voice(const AudioListener& listener) override;
    void voice_finished() override;

protected:
    void ready() override;
};

}  // namespace engine
