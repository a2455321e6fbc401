// The mixer and its output. The main loop calls update() once a frame with the real time that passed;
// the server mixes every playing voice for as many frames as the output needs and hands them on: to the
// sound device through SDL (queued from this thread, no callback), or, on the silent back end of a machine
// without sound, nowhere, while still moving playback on in real time so that sounds finish as they would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"

namespace engine {

class Node;

constexpr int DEFAULT_OUTPUT_RATE = 44100;

// One sound being played: its stream, where it is, and the gains its player set for this mix.
struct AudioVoice {
    std::shared_ptr<AudioStream> stream;
    double position = 0.0;               // in the stream's frames
    float pitch_scale = 1.0f;
    float gain_left = 1.0f;
    float gain_right = 1.0f;
    float lowpass_cutoff_hz = 0.0f;      // 0: no filter
    float lowpass_mix = 0.0f;            // 0 dry .. 1 fully filtered
    bool playing = false;
    bool finished = false;               // set by the mixer when the stream ended
    float lowpass_state[2] = {0.0f, 0.0f};
};

// What an audio player node offers the server; the server finds them by walking the tree.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Sets the voice's gains for this mix from the listener (positional players) or as they are.
    virtual AudioVoice* prepare_voice(const struct AudioListener& listener) = 0;
    // Called after the mix when the voice's stream ended.
    virtual void voice_finished() = 0;
};

struct AudioListener {
    Vector3 position{0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
};

class AudioServer : public Object {
public:
    // The default sound device; when there is none, SDL's dummy driver; when that fails too, the silent
    // back end. Never nullptr.
    static std::unique_ptr<AudioServer> open(int mix_rate = DEFAULT_OUTPUT_RATE);
    static std::unique_ptr<AudioServer> open_silent(int mix_rate = DEFAULT_OUTPUT_RATE);
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    bool is_silent() const { return device_ == 0; }
    // "silent", or the SDL driver's name ("pulseaudio", "dummy", ...).
    const std::string& driver() const { return driver_; }
    int mix_rate() const { return mix_rate_; }

    // One frame: mixes every playing player under root for the time that passed.
    void update(Node& root, double real_delta);
    // Updates from the tree's draw stage every frame, with the real time that passed.
    void attach(SceneTree& tree);
    // Mixes these voices for `frames` output frames into the last mix; exposed for tests and tools.
    void mix(const std::vector<AudioVoice*>& voices, int frames);

    void set_listener(const AudioListener& listener) { listener_ = listener; }
    const AudioListener& listener() const { return listener_; }
    float master_volume_db = 0.0f;

    // The last mix, stereo interleaved, before conversion to 16 bits.
    const std::vector<float>& last_mix() const { return mix_; }
    int64_t frames_mixed() const { return frames_mixed_; }

private:
    AudioServer() = default;
    Weak<SceneTree> tree_;
    HookId hook_ = 0;
    int frames_wanted(double real_delta);

    uint32_t device_ = 0;
    std::string driver_ = "silent";
    int mix_rate_ = DEFAULT_OUTPUT_RATE;
    double owed_frames_ = 0.0;           // the fraction of a frame carried to the next update
    AudioListener listener_;
    std::vector<float> mix_;
    std::vector<float> scratch_;
    std::vector<int16_t> output_;
    int64_t frames_mixed_ = 0;
};

// Decibels to a linear gain (-80 dB and below is silence) and back.
float db_to_linear(float db);
float linear_to_db(float linear);

}  // namespace engine
