// The stages of a frame where engine modules hook in, and the named order of every hook inside its stage
// (lower runs first), so that who runs before whom is read in one place. SceneTree::step runs:
//   INPUT hooks; process(delta) by priority, then tree order; ANIMATION hooks; BONE_MODIFIERS hooks;
//   timers; tweens; resumed tasks; deferred calls; frees; scene change; DRAW hooks.
#pragma once

#include <climits>

namespace engine {

enum class FrameStage {
    INPUT,           // before process
    ANIMATION,       // after process: animation players
    BONE_MODIFIERS,  // after animation: bone poses adjusted on top of the clips
    DRAW,            // last, after frees and a scene change
};

namespace stage_order {

// ---- INPUT ----
// Finished background loads are handed over before anything of the frame looks at them.
constexpr int RESOURCE_LOADS = INT_MIN;
// The window's events are polled and queued on the input router...
constexpr int WINDOW_EVENTS = -10;
// ...which routes them in the same frame.
constexpr int INPUT_ROUTING = 0;
// Sockets are polled beside the input.
constexpr int NETWORK = 0;

// ---- ANIMATION ----
constexpr int ANIMATION_PLAYERS = 0;

// ---- BONE_MODIFIERS ----
// A skeleton keeps its clip pose before the modifiers run and turns the result into skin data after.
constexpr int SKELETON_BEGIN = INT_MIN;
constexpr int SKELETON_END = INT_MAX;

// ---- DRAW ----
// The interface lays out and fills its draw list before the views draw it over the 3D scene.
constexpr int INTERFACE_LAYOUT = -100;
// The views draw (the main view draws the off-screen views first).
constexpr int VIEWS = 0;
// Sound follows the frame's final positions.
constexpr int AUDIO_MIX = 50;
// The window shows what was drawn.
constexpr int BUFFER_SWAP = 100;
// Presses routed from the next frame on are that frame's "just pressed".
constexpr int INPUT_FRAME_END = 1000;
// Skeletons put their clip poses back once everything has drawn.
constexpr int SKELETON_RESTORE = INT_MAX;

}  // namespace stage_order

}  // namespace engine
