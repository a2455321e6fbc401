/*
 * Brings WAV files and generated samples into one 16-bit form and hands out stereo float frames at
 * a step the caller chooses. A file goes from load() through from_wav_bytes() to from_pcm16(). The
 * position in a whole sound belongs to the caller, so several voices can read one sound
 * independently. The generator is a ring buffer: push_frame() adds at the tail and read() consumes
 * from the head, so its place is shared by whoever reads it.
 */
#include "engine/audio/audio_stream.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// Little-endian whatever the host's byte order: 44 AC 00 00 (hex) gives 44100. The cast to uint8_t
// stops bytes above 127 from being sign-extended. The caller checks that four bytes are there.
uint32_t read_u32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

uint16_t read_u16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

int16_t to_pcm16(float value) {
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

// ---- whole sounds ----

std::shared_ptr<AudioStreamWav> AudioStreamWav::load(const std::string& path) {
    std::string bytes;
    if (!read_file(path, bytes)) {
        log_warn("[audio] {} is missing", path);
        return nullptr;
    }
    return from_wav_bytes(bytes, path);
}

// Walks the chunks up to the first data chunk, so the format chunk has to come before it. Every
// sample is then converted to 16 bits.
std::shared_ptr<AudioStreamWav> AudioStreamWav::from_wav_bytes(const std::string& bytes, const std::string& name) {
    auto fail = [&](const char* why) {
        log_warn("[audio] {} is not a usable WAV file: {}", name, why);
        return std::shared_ptr<AudioStreamWav>();
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return fail("no RIFF WAVE header");
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool have_format = false;
    size_t data_at = 0, data_size = 0;
    bool have_data = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = read_u32(bytes, at + 4);
        const size_t body = at + 8;
        // Cannot wrap below zero, since the loop condition guarantees a whole 8-byte chunk header.
        const size_t available = bytes.size() - body;
        if (id == "fmt ") {
            // 16 bytes is the least that covers the bit depth, read at offset 14.
            if (size < 16 || size > available) return fail("short format chunk");
            format = read_u16(bytes, body);
            channels = read_u16(bytes, body + 2);
            rate = static_cast<int>(read_u32(bytes, body + 4));
            bits = read_u16(bytes, body + 14);
            // An extensible header keeps the actual format code at the start of its subformat
            // field, at offset 24, so 26 bytes are needed.
            if (format == 0xfffe && size >= 26) format = read_u16(bytes, body + 24);  // extensible
            have_format = true;
        } else if (id == "data") {
            data_at = body;
            data_size = std::min(size, available);  // a truncated file plays what it has
            have_data = true;
            break;
        }
        if (size > available) break;
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    if (!have_format) return fail("no format chunk");
    if (!have_data) return fail("no data chunk");
    if (channels != 1 && channels != 2) return fail("only mono and stereo are played");
    if (rate < 1000 || rate > 384000) return fail("sample rate out of range");
    const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24);
    const bool real = format == 3 && bits == 32;
    if (!integer && !real) return fail("unsupported sample format");

    const size_t width = static_cast<size_t>(bits / 8);
    // Rounds down, so a sample cut off at the end of the data is dropped.
    const size_t count = data_size / width;
    std::vector<int16_t> samples;
    samples.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t p = data_at + i * width;
        if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
            // 32512.
            samples.push_back(static_cast<int16_t>((static_cast<int>(static_cast<uint8_t>(bytes[p])) - 128) * 256));
        } else if (bits == 16) {
            samples.push_back(static_cast<int16_t>(read_u16(bytes, p)));
        } else if (bits == 24) {
            samples.push_back(static_cast<int16_t>(read_u16(bytes, p + 1)));  // the top 16 bits
        } else {
            float value = 0.0f;
            const uint32_t raw = read_u32(bytes, p);
            // Copies the bits, since a numeric conversion would change the value. Infinities and
            // NaN become silence below.
            std::memcpy(&value, &raw, sizeof value);
            samples.push_back(std::isfinite(value) ? to_pcm16(value) : 0);
        }
    }
    // Drops a left sample that has lost its right partner, as can happen in a truncated file.
    if (channels == 2 && samples.size() % 2 != 0) samples.pop_back();
    return from_pcm16(std::move(samples), rate, channels == 2);
}

std::shared_ptr<AudioStreamWav> AudioStreamWav::from_pcm16(std::vector<int16_t> samples, int mix_rate, bool stereo) {
    auto stream = std::make_shared<AudioStreamWav>();
    stream->samples_ = std::move(samples);
    if (stereo && stream->samples_.size() % 2 != 0) stream->samples_.pop_back();
    // A rate of at least 1 keeps length_seconds() from dividing by zero.
    stream->mix_rate_ = std::max(1, mix_rate);
    stream->stereo_ = stereo;
    return stream;
}

int64_t AudioStreamWav::frame_count() const {
    return static_cast<int64_t>(samples_.size() / (stereo_ ? 2 : 1));
}

double AudioStreamWav::length_seconds() const { return static_cast<double>(frame_count()) / mix_rate_; }

// The frame must lie in 0 .. frame_count() - 1, as there is no check here; mono sounds ignore the
// channel.
float AudioStreamWav::sample(int64_t frame, int channel) const {
    const size_t index = stereo_ ? static_cast<size_t>(frame) * 2 + static_cast<size_t>(channel)
                                 : static_cast<size_t>(frame);
    return static_cast<float>(samples_[index]) / 32768.0f;
}

int AudioStreamWav::read(double& position, double step, float* out, int frames) {
    const int64_t count = frame_count();
    // An empty sound ends at once, even when looping; the clamp below needs at least one frame.
    if (count == 0) return 0;
    // Keeps at least one frame in the loop, so the fmod divisor is not zero.
    const int64_t begin = std::clamp<int64_t>(loop_begin, 0, count - 1);
    for (int i = 0; i < frames; ++i) {
        if (position >= static_cast<double>(count)) {
            if (!loop) return i;
            // The overshoot is carried into the loop: with 100 frames and a loop from 40, position
            // 103 becomes 43. fmod covers a step longer than the loop, so 170 becomes 50.
            position = static_cast<double>(begin) + std::fmod(position - static_cast<double>(count),
                                                              static_cast<double>(count - begin));
        }
        if (position < 0.0) position = 0.0;
        const auto at = static_cast<int64_t>(position);
        const auto t = static_cast<float>(position - static_cast<double>(at));
        // The last frame blends towards the loop's start, which avoids a click at the seam, or
        // holds its own value when not looping.
        const int64_t next = at + 1 < count ? at + 1 : (loop ? begin : at);
        for (int channel = 0; channel < 2; ++channel) {
            const int c = stereo_ ? channel : 0;
            out[i * 2 + channel] = sample(at, c) * (1.0f - t) + sample(next, c) * t;
        }
        position += step;
    }
    return frames;
}

// ---- generated streams ----

AudioStreamGenerator::AudioStreamGenerator(double buffer_seconds, int mix_rate)
    : ring_(static_cast<size_t>(std::max(1.0, std::ceil(std::max(0.0, buffer_seconds) * std::max(1, mix_rate))))),
      mix_rate_(std::max(1, mix_rate)) {}

int AudioStreamGenerator::frames_available() const { return static_cast<int>(ring_.size() - count_); }

bool AudioStreamGenerator::push_frame(Vector2 frame) {
    if (count_ == ring_.size()) return false;
    // The tail wraps round: in a ring of 4 with the head at 3 and 2 frames stored, the next goes
    // to slot 1.
    ring_[(read_at_ + count_) % ring_.size()] = frame;
    ++count_;
    return true;
}

int AudioStreamGenerator::push_frames(const std::vector<Vector2>& frames) {
    int pushed = 0;
    for (const Vector2& frame : frames) {
        // Stops at the first frame that does not fit, so the accepted frames are an unbroken run
        // from the front and the caller can resume at the returned index.
        if (!push_frame(frame)) break;
        ++pushed;
    }
    return pushed;
}

// Resets the indices and leaves the skipped count alone.
void AudioStreamGenerator::clear_buffer() {
    read_at_ = 0;
    count_ = 0;
    fraction_ = 0.0;
}

// Fills every frame asked for, with silence if need be, so the mixer does not see an end.
int AudioStreamGenerator::read(double& position, double step, float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        Vector2 value(0.0f);
        // Blending needs two frames; a lone last one is held as it is.
        if (count_ >= 2) {
            const Vector2 a = ring_[read_at_], b = ring_[(read_at_ + 1) % ring_.size()];
            value = a + (b - a) * static_cast<float>(fraction_);
        } else if (count_ == 1) {
            value = ring_[read_at_];
        } else {
            ++skipped_;
        }
        out[i * 2] = value.x;
        out[i * 2 + 1] = value.y;
        fraction_ += step;
        // Drops the frames playback has passed: a step of 0.5 uses one up every second output
        // frame, a step of 2 uses two each time.
        while (fraction_ >= 1.0 && count_ > 0) {
            fraction_ -= 1.0;
            read_at_ = (read_at_ + 1) % ring_.size();
            --count_;
        }
        // Without this the fraction would keep growing while the buffer is dry, and the loop above
        // would then throw away newly pushed frames to catch up.
        if (count_ == 0) fraction_ = 0.0;
    }
    // Keeps the caller's position moving for reporting; it plays no part in choosing frames.
    position += step * frames;
    return frames;
}

}  // namespace engine
