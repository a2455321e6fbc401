/*
 * Opens an SDL output queue and mixes voices into it. Opening falls back from the default device
 * to SDL's dummy driver and then to no device, a state that device_ == 0 marks from then on.
 * frames_wanted() works out how many stereo frames are due, from the fill of the queue or, without
 * a device, from elapsed time. mix() resamples, filters and sums that many frames into mix_, then
 * queues them as 16-bit samples.
 */
#include "engine/audio/audio_server.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr double DEVICE_AHEAD_SECONDS = 0.08;  // how much mixed sound the device queue holds
constexpr double MAX_UPDATE_SECONDS = 0.25;    // a long stall is not caught up sample by sample

// Returns 0 on failure and leaves driver as it was. SDL opens devices paused, hence the unpause at
// the end.
uint32_t open_device(int mix_rate, std::string& driver) {
    SDL_AudioSpec want{};
    want.freq = mix_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;             // queued from the main thread
    SDL_AudioSpec have{};
    // The final 0 allows no format changes, so SDL converts if the hardware differs and the queue
    // keeps taking 16-bit stereo at mix_rate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return 0;
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name != nullptr ? name : "unknown";
    SDL_PauseAudioDevice(device, 0);
    return device;
}

}  // namespace

// -20 dB gives 0.1; at -80 dB the result drops to exactly 0 instead of 0.0001.
float db_to_linear(float db) { return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }

// The floor also keeps zero and negative gains away from log10.
float linear_to_db(float linear) { return linear <= 0.0001f ? -80.0f : 20.0f * std::log10(linear); }

std::unique_ptr<AudioServer> AudioServer::open_silent(int mix_rate) {
    std::unique_ptr<AudioServer> server(new AudioServer());
    server->mix_rate_ = std::max(8000, mix_rate);
    return server;
}

std::unique_ptr<AudioServer> AudioServer::open(int mix_rate) {
    std::unique_ptr<AudioServer> server = open_silent(mix_rate);
    std::string driver;
    uint32_t device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = open_device(server->mix_rate_, driver);
    if (device == 0) {
        // No sound device: SDL's dummy driver still consumes the queue in real time.
        log_info("[audio] no sound device ({}); trying the dummy driver", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL reads this hint when the audio subsystem starts, so the subsystem is shut down first
        // and started again after.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = open_device(server->mix_rate_, driver);
    }
    if (device == 0) {
        log_warn("[audio] no audio output ({}); sounds play silently", SDL_GetError());
        // Balances the init here, because the destructor quits the subsystem just when a device is
        // open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return server;
    }
    server->device_ = device;
    server->driver_ = driver;
    log_info("[audio] playing through {} at {} Hz", driver, server->mix_rate_);
    return server;
}

AudioServer::~AudioServer() {
    if (SceneTree* tree = tree_.get()) tree->remove_stage_hook(hook_);
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int AudioServer::frames_wanted(double real_delta) {
    // Written as a negation so that NaN becomes 0 along with negative times.
    if (!(real_delta > 0.0)) real_delta = 0.0;
    if (device_ == 0) {
        // At 44100 Hz an update of 0.0167 s owes 736.47 frames: 736 are returned and 0.47 is
        // carried, so rounding does not slow playback down.
        owed_frames_ += std::min(real_delta, MAX_UPDATE_SECONDS) * mix_rate_;
        const auto frames = static_cast<int>(owed_frames_);
        owed_frames_ -= frames;
        return frames;
    }
    // A stereo 16-bit frame is 4 bytes. At 44100 Hz the target is 3528 frames, so with 3000 queued
    // 528 are wanted.
    const auto queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(int16_t)));
    const auto ahead = static_cast<int>(DEVICE_AHEAD_SECONDS * mix_rate_);
    return std::max(0, ahead - queued);
}

void AudioServer::mix(const std::vector<AudioVoice*>& voices, int frames) {
    // Clears the mix even when no frames are due, so last_mix() is then empty and not left over
    // from before.
    mix_.assign(static_cast<size_t>(std::max(0, frames)) * 2, 0.0f);
    if (frames <= 0) return;
    scratch_.resize(mix_.size());
    const float master = db_to_linear(master_volume_db);
    for (AudioVoice* voice : voices) {
        if (voice == nullptr || !voice->playing || voice->stream == nullptr) continue;
        // Source frames per output frame: a 22050 Hz stream on a 44100 Hz output steps by 0.5, or
        // by 1.0 at pitch 2.
        const double step = static_cast<double>(voice->stream->mix_rate()) / mix_rate_ *
                            std::clamp(static_cast<double>(voice->pitch_scale), 0.01, 16.0);
        const int got = voice->stream->read(voice->position, step, scratch_.data(), frames);
        // A one-pole low-pass, blended in by distance for positional sounds.
        float alpha = 1.0f;
        if (voice->lowpass_cutoff_hz > 0.0f && voice->lowpass_mix > 0.0f) {
            // A 5000 Hz cutoff at 44100 Hz gives an alpha of about 0.42; an alpha of 1 lets the
            // signal through unchanged.
            const float rc = 1.0f / (2.0f * 3.14159265f * voice->lowpass_cutoff_hz);
            const float dt = 1.0f / static_cast<float>(mix_rate_);
            alpha = dt / (rc + dt);
        }
        const float wet = std::clamp(voice->lowpass_mix, 0.0f, 1.0f);
        for (int i = 0; i < got; ++i) {
            for (int channel = 0; channel < 2; ++channel) {
                float value = scratch_[static_cast<size_t>(i * 2 + channel)];
                float& state = voice->lowpass_state[channel];
                // The state advances even when wet is 0, so a filter that fades in later continues
                // from recent sound without a jump.
                state += alpha * (value - state);
                value = value * (1.0f - wet) + state * wet;
                const float gain = (channel == 0 ? voice->gain_left : voice->gain_right) * master;
                mix_[static_cast<size_t>(i * 2 + channel)] += value * gain;
            }
        }
        // A short read means the stream ended. What it did deliver is already in the mix.
        if (got < frames) {
            voice->playing = false;
            voice->finished = true;
        }
    }
    frames_mixed_ += frames;
    if (device_ == 0) return;
    output_.resize(mix_.size());
    // Several voices can add up beyond 1, so the sum is clamped before it is narrowed; mix_ itself
    // keeps the unclamped values.
    for (size_t i = 0; i < mix_.size(); ++i)
        output_[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    SDL_QueueAudio(device_, output_.data(), static_cast<uint32_t>(output_.size() * sizeof(int16_t)));
}

}  // namespace engine
