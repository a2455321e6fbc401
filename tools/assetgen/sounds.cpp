// The four sounds that have a file: the bellwraith's knell, hook whoosh and choir, and the door's ranch
// tune on the guitar. All are synthesised here from sines, seeded noise and plucked strings, mono 16-bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/render/transform3d.hpp"
#include "tools/assetgen/recipes.hpp"

namespace assetgen {

namespace {

constexpr float TAU = 2 * engine::PI;
constexpr int FX_RATE = 22050;
constexpr int TUNE_RATE = 11025;  // the tune is long and soft; half the rate halves its download

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// A RIFF WAVE file of mono PCM, 16-bit or 8-bit; the samples are scaled so the loudest reaches `peak`.
std::vector<uint8_t> wav(const std::vector<float>& samples, int rate, float peak = 0.85f, int bits = 16) {
    float loudest = 1e-6f;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    const float gain = peak / loudest;
    const int bytes = bits / 8;
    const auto data_bytes = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bytes));
    std::vector<uint8_t> out;
    for (char c : std::string("RIFF")) out.push_back(static_cast<uint8_t>(c));
    put32(out, 36 + data_bytes + data_bytes % 2);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate * bytes));
    put16(out, static_cast<uint32_t>(bytes));
    put16(out, static_cast<uint32_t>(bits));
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    put32(out, data_bytes);
    for (float s : samples) {
        const float v = std::clamp(s * gain, -1.0f, 1.0f);
        if (bits == 8) {
            out.push_back(static_cast<uint8_t>(std::lround(128.0f + v * 127.0f)));  // 8-bit WAV is unsigned
        } else {
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
        }
    }
    if (data_bytes % 2 != 0) out.push_back(0);  // chunks are padded to an even size
    return out;
}

// Fades the last `seconds` out, so no sound ends on a click.
void fade_tail(std::vector<float>& s, int rate, float seconds) {
    const auto n = std::min(s.size(), static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// A two-pole resonator: a band-pass at `freq` with quality `q`.
struct Resonator {
    float a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
    Resonator(float freq, float q, int rate) {
        const float w = TAU * freq / static_cast<float>(rate), r = std::exp(-w / (2 * q));
        a1 = 2 * r * std::cos(w), a2 = -r * r, gain = 1 - r;
    }
    float step(float x) {
        const float y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1, y1 = y;
        return y;
    }
};

// The knell: a bell of inharmonic partials over 220 Hz, the high ones dying first, with a struck attack.
std::vector<uint8_t> knell() {
    const int n = static_cast<int>(1.4f * FX_RATE);
    const float partials[][3] = {{0.5f, 0.9f, 1.6f}, {1, 1.0f, 2.4f}, {1.19f, 0.6f, 3.0f},
                                 {1.5f, 0.5f, 3.6f}, {2, 0.35f, 4.5f}, {2.5f, 0.25f, 5.5f}};
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / FX_RATE;
        float v = 0;
        for (const auto& p : partials) v += p[1] * std::exp(-p[2] * t) * std::sin(TAU * 220 * p[0] * t + p[0]);
        const float attack = std::min(1.0f, t / 0.004f);
        s[static_cast<size_t>(i)] = v * attack;
    }
    fade_tail(s, FX_RATE, 0.15f);
    return wav(s, FX_RATE);
}

// The hook: a whoosh of noise through a band sweeping up then down, and the rattle of a chain.
std::vector<uint8_t> hook() {
    const int n = static_cast<int>(0.7f * FX_RATE);
    engine::Rng rng(engine::text_hash("monsters/bellwraith_fx/hook.wav"));
    std::vector<float> s(static_cast<size_t>(n));
    float low = 0, band = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / FX_RATE, u = t / 0.7f;
        const float noise = static_cast<float>(rng.randf_range(-1, 1));
        // A state-variable filter whose centre rides the swing.
        const float centre = 300 + 2200 * std::sin(engine::PI * u);
        const float f = 2 * std::sin(engine::PI * centre / FX_RATE);
        low += f * band;
        const float high = noise - low - 0.6f * band;
        band += f * high;
        s[static_cast<size_t>(i)] = band * std::sin(engine::PI * u) * 0.9f;
    }
    // Chain links: short metallic rings, thicker in the middle of the swing.
    for (int k = 0; k < 18; ++k) {
        const float at = 0.12f + 0.45f * static_cast<float>(rng.randf());
        const float freq = 2400 + 1800 * static_cast<float>(rng.randf());
        const int start = static_cast<int>(at * FX_RATE);
        for (int i = 0; i < FX_RATE / 25 && start + i < n; ++i) {
            const float t = static_cast<float>(i) / FX_RATE;
            s[static_cast<size_t>(start + i)] += 0.35f * std::exp(-t * 90) * std::sin(TAU * freq * t);
        }
    }
    fade_tail(s, FX_RATE, 0.05f);
    return wav(s, FX_RATE, 0.8f);
}

// The choir: three voices on a minor triad, each a buzzing source with vibrato through the formants of
// an open "ah", swelling in and dying away.
std::vector<uint8_t> choir() {
    const int n = static_cast<int>(1.8f * FX_RATE);
    const float notes[] = {220.0f, 261.63f, 329.63f};
    std::vector<float> s(static_cast<size_t>(n), 0.0f);
    for (int v = 0; v < 3; ++v) {
        Resonator f1(800, 6, FX_RATE), f2(1150, 8, FX_RATE), f3(2900, 10, FX_RATE);
        float phase = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / FX_RATE;
            const float vibrato = 1 + 0.012f * std::sin(TAU * (5.1f + 0.4f * static_cast<float>(v)) * t);
            phase += notes[v] * vibrato / FX_RATE;
            phase -= std::floor(phase);
            const float buzz = 2 * phase - 1;  // a sawtooth
            const float voice = f1.step(buzz) + 0.7f * f2.step(buzz) + 0.3f * f3.step(buzz);
            const float swell = std::min(1.0f, t / 0.35f) * std::min(1.0f, (1.8f - t) / 0.6f);
            s[static_cast<size_t>(i)] += voice * swell;
        }
    }
    return wav(s, FX_RATE, 0.75f);
}

// The ranch tune: a plucked guitar at 90 beats a minute, beat 0 at the file's start, one down-stroke
// across the strings on every beat and a new chord every two beats (G, E minor, C, D), fading out from
// 9.0 s to its end at 9.6 s.
std::vector<uint8_t> guitar_tune() {
    const float beat = 60.0f / 90.0f, length = 9.6f;
    const int n = static_cast<int>(length * TUNE_RATE);
    const std::vector<float> chords[] = {{98.0f, 123.47f, 146.83f, 196.0f, 246.94f, 392.0f},
                                         {82.41f, 123.47f, 164.81f, 196.0f, 246.94f, 329.63f},
                                         {130.81f, 164.81f, 196.0f, 261.63f, 329.63f},
                                         {146.83f, 220.0f, 293.66f, 369.99f}};
    engine::Rng rng(engine::text_hash("audio/door_ranch_guitar.wav"));
    std::vector<float> s(static_cast<size_t>(n), 0.0f);
    const int beats = static_cast<int>(std::ceil(length / beat));
    for (int b = 0; b < beats; ++b) {
        const std::vector<float>& chord = chords[(b / 2) % 4];
        const bool accent = b % 2 == 0;
        for (size_t k = 0; k < chord.size(); ++k) {
            // Karplus-Strong: a burst of noise circulating in a delay line one period long, softened on
            // every pass. The strings are struck low to high, 11 ms apart.
            const int start = static_cast<int>((static_cast<float>(b) * beat + 0.011f * static_cast<float>(k)) * TUNE_RATE);
            const int period = std::max(2, static_cast<int>(std::lround(TUNE_RATE / chord[k])));
            std::vector<float> line(static_cast<size_t>(period));
            for (float& x : line) x = static_cast<float>(rng.randf_range(-1, 1));
            const float level = (accent ? 0.5f : 0.36f) * (1.0f - 0.06f * static_cast<float>(k));
            const int ring = static_cast<int>(beat * 1.05f * TUNE_RATE);  // damped by the next stroke
            float last = 0;
            for (int i = 0; i < ring && start + i < n; ++i) {
                const size_t at = static_cast<size_t>(i % period);
                const float out = line[at];
                line[at] = 0.996f * 0.5f * (out + last);
                last = out;
                const float damp = i > ring - TUNE_RATE / 40 ? static_cast<float>(ring - i) / (TUNE_RATE / 40.0f) : 1.0f;
                s[static_cast<size_t>(start + i)] += level * out * damp;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / TUNE_RATE;
        if (t > 9.0f) s[static_cast<size_t>(i)] *= std::max(0.0f, (length - t) / (length - 9.0f));
    }
    // 8-bit: a strummed tune hides the grain, and it halves the page's largest sound.
    return wav(s, TUNE_RATE, 0.8f, 8);
}

}  // namespace

void add_sounds(AssetSet& set) {
    set.add("monsters/bellwraith_fx/knell.wav", knell());
    set.add("monsters/bellwraith_fx/hook.wav", hook());
    set.add("monsters/bellwraith_fx/choir.wav", choir());
    set.add("audio/door_ranch_guitar.wav", guitar_tune());
}

}  // namespace assetgen
