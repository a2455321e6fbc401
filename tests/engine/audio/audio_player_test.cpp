/*
 * Steps a scene tree by fixed amounts and checks what the players report: play state, position,
 * the finished signal and stereo gains. In the playback tests a server is opened and attached to
 * the tree, a player is added under the root and given a stream, and each step then moves playback
 * on without waiting for real time. The distance test skips all of that and calls gains() directly
 * on a player outside any tree.
 */
#include "engine/audio/audio_player.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"

namespace engine {
namespace {

// Half a second of 440 Hz, mono 16-bit at 22,050 Hz, as the game generates its sounds.
std::shared_ptr<AudioStreamWav> tone(double seconds = 0.5) {
    // 0.5 s at 22,050 Hz gives 11,025 samples; a fractional count is cut down by the cast.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * GENERATED_MIX_RATE));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / GENERATED_MIX_RATE));
    return AudioStreamWav::from_pcm16(std::move(samples));
}

TEST(AudioPlayer, GeneratedToneFinishesOnTheSilentBackEnd) {
    SceneTree tree;
    auto server = AudioServer::open_silent();
    server->attach(tree);
    auto* player = tree.root()->add_child(std::make_unique<AudioPlayer>());
    player->playback.stream = tone(0.5);
    player->playback.volume_db = -9.0f;
    player->playback.free_when_finished = true;
    int finished = 0;
    player->finished.connect(nullptr, [&] { ++finished; });
    // The player frees itself on finishing, so the raw pointer would dangle after the last steps;
    // the weak handle reads null instead.
    Weak<AudioPlayer> handle(player);
    player->play();
    for (int frame = 0; frame < 29; ++frame) tree.step(1.0 / 60);   // 0.483 s
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_TRUE(handle.get()->is_playing());
    EXPECT_GT(handle.get()->playback.position_seconds(), 0.45);
    EXPECT_EQ(finished, 0);
    // Three more steps bring the total to 32/60 = 0.533 s, just past the 0.5 s tone.
    for (int frame = 0; frame < 3; ++frame) tree.step(1.0 / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(handle.get(), nullptr);    // freed when it finished, as asked
}

TEST(AudioPlayer, StopAndPlayFromAnOffset) {
    SceneTree tree;
    auto server = AudioServer::open_silent();
    server->attach(tree);
    auto* player = tree.root()->add_child(std::make_unique<AudioPlayer>());
    player->playback.stream = tone(1.0);
    // Starting at 0.9 s, a 0.05 s step ends at 0.95 s, still inside the 1 s tone.
    player->play(0.9);
    tree.step(0.05);
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->playback.position_seconds(), 0.95, 0.01);
    player->stop();
    tree.step(0.1);
    EXPECT_FALSE(player->is_playing());
    player->playback.pitch_scale = 2.0f;
    player->play(0.0);
    // At double pitch, 0.25 s of tree time uses up 0.5 s of the stream.
    tree.step(0.25);
    EXPECT_NEAR(player->playback.position_seconds(), 0.5, 0.01);
}

TEST(AudioPlayer3D, DistanceSidesAndTheEdgeOfHearing) {
    auto owned = std::make_unique<AudioPlayer3D>();
    AudioPlayer3D* player = owned.get();
    player->playback.volume_db = -8.0f;
    player->max_distance = 60.0f;
    player->unit_size = 10.0f;
    AudioListener listener;
    float left = 0, right = 0, muffle = 0;
    player->set_position({0, 0, -20});
    player->gains(listener, left, right, muffle);
    const float far_gain = left;
    EXPECT_NEAR(left, db_to_linear(-8.0f) * 0.5f, 1e-3f);   // twice the unit size: half
    EXPECT_FLOAT_EQ(left, right);
    EXPECT_GT(muffle, 0.4f);
    player->set_position({0, 0, -5});
    player->gains(listener, left, right, muffle);
    EXPECT_GT(left, far_gain);
    // Inverse distance alone would double the gain here, to about 0.80; the cap at 3 dB above the
    // volume holds it to about 0.56.
    EXPECT_LE(left, db_to_linear(-8.0f + 3.0f) + 1e-4f);   // capped up close
    player->set_position({30, 0, 0});
    player->gains(listener, left, right, muffle);
    EXPECT_GT(right, 0.0f);
    EXPECT_NEAR(left, 0.0f, 1e-4f);                          // hard right
    player->set_position({0, 0, -61});
    player->gains(listener, left, right, muffle);
    EXPECT_EQ(left + right, 0.0f);                           // past the maximum distance
}

TEST(AudioPlayer, ReportsPlayingThroughTheDummyDevice) {
    SceneTree tree;
    auto server = AudioServer::open();
    server->attach(tree);
    auto* player = tree.root()->add_child(std::make_unique<AudioPlayer3D>());
    player->playback.stream = tone(2.0);
    player->play();
    tree.step(1.0 / 60);
    EXPECT_TRUE(player->is_playing());
    EXPECT_GT(server->frames_mixed(), 0);
}

}  // namespace
}  // namespace engine
