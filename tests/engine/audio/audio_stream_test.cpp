/*
 * Builds WAV files in memory and checks how they are decoded, rejected, resampled, looped and
 * mixed. The put_ helpers write the little-endian fields from which wav_file assembles a header,
 * and from_wav_bytes turns the result into 16-bit samples. The read() tests pass a position that
 * the stream advances itself, plus a step in source frames per output frame. The server tests then
 * run a voice through mix() and look at its state and at the last mixed block.
 */
#include "engine/audio/audio_stream.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

// RIFF numbers are stored lowest byte first whatever the host's byte order: 0x01020304 goes out as
// 04 03 02 01.
void put_u32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
void put_u16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

// A RIFF WAVE file around raw sample bytes.
std::string wav_file(int format, int channels, int rate, int bits, const std::string& data) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own eight leading bytes: 4 for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    put_u32(out, static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, static_cast<uint16_t>(format));
    put_u16(out, static_cast<uint16_t>(channels));
    put_u32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44,100 Hz stereo at 16 bits gives 176,400 and 4.
    put_u32(out, static_cast<uint32_t>(rate * channels * bits / 8));
    put_u16(out, static_cast<uint16_t>(channels * bits / 8));
    put_u16(out, static_cast<uint16_t>(bits));
    out += "data";
    put_u32(out, static_cast<uint32_t>(data.size()));
    return out + data;
}

TEST(AudioStreamWav, ReadsIntegerAndFloatPcm) {
    std::string pcm16;
    for (int16_t v : {int16_t(1000), int16_t(-1000), int16_t(32767), int16_t(-32768)}) put_u16(pcm16, static_cast<uint16_t>(v));
    auto stereo = AudioStreamWav::from_wav_bytes(wav_file(1, 2, 44100, 16, pcm16), "stereo.wav");
    ASSERT_NE(stereo, nullptr);
    EXPECT_TRUE(stereo->is_stereo());
    EXPECT_EQ(stereo->frame_count(), 2);
    EXPECT_EQ(stereo->mix_rate(), 44100);
    EXPECT_EQ(stereo->samples(), (std::vector<int16_t>{1000, -1000, 32767, -32768}));

    // Eight-bit WAV samples are unsigned with silence at 128, so 0x80 becomes 0 and 0x00 becomes
    // -32768. The explicit length keeps the zero byte, which would otherwise end the string.
    auto mono8 = AudioStreamWav::from_wav_bytes(wav_file(1, 1, 22050, 8, std::string("\x80\xff\x00", 3)), "m.wav");
    ASSERT_NE(mono8, nullptr);
    EXPECT_EQ(mono8->samples(), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));

    std::string floats;
    for (float f : {0.5f, -2.0f}) {
        uint32_t raw = 0;
        // Copying the bytes gives the float's bit pattern without breaking the aliasing rules.
        std::memcpy(&raw, &f, 4);
        put_u32(floats, raw);
    }
    auto real = AudioStreamWav::from_wav_bytes(wav_file(3, 1, 48000, 32, floats), "f.wav");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->samples(), (std::vector<int16_t>{16384, -32767}));  // clipped, not wrapped
}

TEST(AudioStreamWav, RejectsMalformedFiles) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be removed before this test
    // returns.
    set_log_sink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    const std::string good_data(8, '\0');
    std::string no_data = wav_file(1, 1, 22050, 16, good_data);
    // 36 bytes are the 12-byte RIFF header and the 24-byte format chunk, so the data chunk is gone
    // entirely.
    no_data.resize(36);
    const std::string cases[] = {
        "",
        "RIFF....WAVX",
        no_data,
        wav_file(1, 3, 22050, 16, good_data),     // three channels
        wav_file(1, 1, 22050, 12, good_data),     // 12-bit
        wav_file(2, 1, 22050, 16, good_data),     // ADPCM
        wav_file(1, 1, 0, 16, good_data),         // no rate
    };
    for (const std::string& bytes : cases) EXPECT_EQ(AudioStreamWav::from_wav_bytes(bytes, "bad.wav"), nullptr);
    EXPECT_EQ(AudioStreamWav::load("/nonexistent/sound.wav"), nullptr);
    set_log_sink(nullptr);
    // One line per rejected file, plus one for the path that does not exist.
    EXPECT_EQ(lines.size(), std::size(cases) + 1);
    // A file cut short in its data plays what it has.
    std::string cut = wav_file(1, 1, 22050, 16, good_data);
    // Five of the eight data bytes remain, while the header still claims eight: two whole 16-bit
    // frames, and an odd byte that is dropped.
    cut.resize(cut.size() - 3);
    auto partial = AudioStreamWav::from_wav_bytes(cut, "cut.wav");
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->frame_count(), 2);
}

TEST(AudioStreamWav, ResamplesAndLoops) {
    auto ramp = AudioStreamWav::from_pcm16({0, 1000, 2000, 3000}, 22050);
    std::vector<float> out(32);
    double position = 0;
    // Half a source frame per output frame: 22,050 Hz into a 44,100 Hz mix.
    EXPECT_EQ(ramp->read(position, 0.5, out.data(), 16), 8);
    // Output frame 1 sits at source position 0.5, halfway between 0 and 1000. The mono value is
    // written to both channels.
    EXPECT_NEAR(out[2] * 32768.0f, 500.0f, 1.0f);  // interpolated, both channels
    EXPECT_NEAR(out[3] * 32768.0f, 500.0f, 1.0f);
    ramp->loop = true;
    ramp->loop_begin = 2;
    // The earlier read moved the position to the end, so it is set back. With the loop the source
    // frames run 0, 1, 2, 3, 2, 3 and so on, and the read fills all 16.
    position = 0;
    EXPECT_EQ(ramp->read(position, 1.0, out.data(), 16), 16);
    EXPECT_NEAR(out[2 * 4] * 32768.0f, 2000.0f, 1.0f);  // frame 4 wraps to frame 2
    EXPECT_NEAR(out[2 * 5] * 32768.0f, 3000.0f, 1.0f);
}

TEST(AudioStreamGenerator, PushBufferPlaysThenGoesQuietWithoutEnding) {
    AudioStreamGenerator generator(0.4, 22050);
    // 0.4 s at 22,050 Hz is room for 8,820 frames.
    EXPECT_EQ(generator.frames_available(), 8820);
    std::vector<Vector2> frames(8820, Vector2(0.25f, -0.25f));
    EXPECT_EQ(generator.push_frames(frames), 8820);
    // The buffer is full, so a further frame is refused and does not overwrite a queued one.
    EXPECT_FALSE(generator.push_frame(Vector2(1.0f)));
    std::vector<float> out(2 * 10000);
    double position = 0;
    // All 10,000 frames are reported although 8,820 were queued: the other 1,180 are silence and
    // count as skipped, so running dry does not look like the end of the stream.
    EXPECT_EQ(generator.read(position, 1.0, out.data(), 10000), 10000);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
    EXPECT_FLOAT_EQ(out[2 * 9999], 0.0f);
    EXPECT_EQ(generator.frames_skipped(), 10000 - 8820);
    EXPECT_EQ(generator.frames_available(), 8820);
    // A negative length marks a stream with no fixed end.
    EXPECT_LT(generator.length_seconds(), 0.0);
}

TEST(AudioServer, SilentBackEndMixesAndFinishesAGeneratedTone) {
    auto server = AudioServer::open_silent(44100);
    ASSERT_TRUE(server->is_silent());
    std::vector<int16_t> tone(2205);  // 0.1 s at 22,050 Hz
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(16000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 22050));
    AudioVoice voice;
    voice.stream = AudioStreamWav::from_pcm16(tone);
    voice.playing = true;
    voice.gain_left = db_to_linear(-6.0f);
    voice.gain_right = 0.0f;
    // The 22,050 Hz tone advances half a frame per 44,100 Hz output frame, so 4,400 frames use
    // 2,200 of its 2,205 and the voice is still playing.
    server->mix({&voice}, 4400);
    EXPECT_TRUE(voice.playing);
    float peak_left = 0, peak_right = 0;
    for (size_t i = 0; i < server->last_mix().size(); i += 2) {
        peak_left = std::max(peak_left, std::fabs(server->last_mix()[i]));
        peak_right = std::max(peak_right, std::fabs(server->last_mix()[i + 1]));
    }
    EXPECT_NEAR(peak_left, 16000.0f / 32768.0f * 0.501f, 0.01f);
    EXPECT_EQ(peak_right, 0.0f);
    server->mix({&voice}, 100);  // 2 * 2205 = 4410 output frames in all
    EXPECT_FALSE(voice.playing);
    EXPECT_TRUE(voice.finished);
}

TEST(AudioServer, OpensTheDummyDriverWhenAskedAndNeverFails) {
    auto server = AudioServer::open();
    ASSERT_NE(server, nullptr);
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // The driver checks apply only when the environment selects the dummy driver; otherwise the
    // test asks just for a server that is not null.
    if (driver != nullptr && std::string(driver) == "dummy") {
        EXPECT_FALSE(server->is_silent());
        EXPECT_EQ(server->driver(), "dummy");
    }
}

TEST(AudioServer, DecibelConversions) {
    EXPECT_FLOAT_EQ(db_to_linear(0.0f), 1.0f);
    EXPECT_NEAR(db_to_linear(-6.0f), 0.501f, 0.001f);
    // -80 dB is the floor and maps to exact zero, not to 0.0001; the way back gives -80 and not
    // minus infinity.
    EXPECT_EQ(db_to_linear(-80.0f), 0.0f);
    EXPECT_NEAR(linear_to_db(0.5f), -6.02f, 0.01f);
    EXPECT_EQ(linear_to_db(0.0f), -80.0f);
}

}  // namespace
}  // namespace engine
