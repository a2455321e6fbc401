// Sound sources: whole sounds in memory (a WAV file, or 16-bit samples the game generated) and a
// generator stream that the game keeps filling through a push buffer. A stream hands out stereo frames at
// its own rate; the mixer resamples them to the device's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

// The rate of the game's generated sounds.
constexpr int GENERATED_MIX_RATE = 22050;

class AudioStream {
public:
    virtual ~AudioStream() = default;

    virtual int mix_rate() const = 0;
    // Seconds, or a negative number for a stream without an end (a generator).
    virtual double length_seconds() const = 0;

    // Reads up to `frames` stereo frames into out (left, right interleaved) starting at source frame
    // `position`, moving `step` source frames per output frame with linear interpolation, and moves
    // `position` on. Returns how many frames it wrote: fewer than asked means the stream ended.
    virtual int read(double& position, double step, float* out, int frames) = 0;
};

// A whole sound in memory: 16-bit samples, mono or stereo, at any rate.
class AudioStreamWav : public AudioStream {
public:
    // A RIFF WAVE file of 8-, 16- or 24-bit integer or 32-bit float PCM, mono or stereo; nullptr (with a
    // warning) when it is missing or malformed.
    static std::shared_ptr<AudioStreamWav> load(const std::string& path);
    static std::shared_ptr<AudioStreamWav> from_wav_bytes(const std::string& bytes, const std::string& name);
    // Samples the game generated: interleaved left/right when stereo.
    static std::shared_ptr<AudioStreamWav> from_pcm16(std::vector<int16_t> samples,
                                                      int mix_rate = GENERATED_MIX_RATE, bool stereo = false);

    int mix_rate() const override { return mix_rate_; }
    double length_seconds() const override;
    int read(double& position, double step, float* out, int frames) override;

    bool is_stereo() const { return stereo_; }
    int64_t frame_count() const;
    const std::vector<int16_t>& samples() const { return samples_; }

    // Plays again from `loop_begin` (a frame) when it reaches the end.
    bool loop = false;
    int64_t loop_begin = 0;

private:
    float sample(int64_t frame, int channel) const;

    std::vector<int16_t> samples_;
    int mix_rate_ = GENERATED_MIX_RATE;
    bool stereo_ = false;
};

// A stream the game fills while it plays: push stereo frames, at most the buffer's length ahead. When
// the buffer runs dry it plays silence and keeps going; it never ends by itself.
class AudioStreamGenerator : public AudioStream {
public:
    explicit AudioStreamGenerator(double buffer_seconds = 0.5, int mix_rate = GENERATED_MIX_RATE);

    int mix_rate() const override { return mix_rate_; }
    double length_seconds() const override { return -1.0; }
    int read(double& position, double step, float* out, int frames) override;

    // Room left in the buffer, in frames.
    int frames_available() const;
    // False, and nothing pushed, when the buffer is full.
    bool push_frame(Vector2 frame);
    // Pushes as many as fit; answers how many did.
    int push_frames(const std::vector<Vector2>& frames);
    void clear_buffer();
    // Frames the player wanted while the buffer was empty.
    int64_t frames_skipped() const { return skipped_; }

private:
    std::vector<Vector2> ring_;
    size_t read_at_ = 0;
    size_t count_ = 0;
    double fraction_ = 0.0;              // where between the first two buffered frames playback is
    int mix_rate_ = GENERATED_MIX_RATE;
    int64_t skipped_ = 0;
};

}  // namespace engine
