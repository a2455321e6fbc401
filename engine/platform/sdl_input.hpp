// SDL's events turned into ours. The window's event loop calls this for every SDL event it polls.
#pragma once

#include <vector>

#include "engine/core/variant.hpp"
#include "engine/platform/input_event.hpp"

union SDL_Event;

namespace engine {

// Appends what one SDL event means as input events (none for events that are not input; a wheel step is
// a press and a release). SDL places touches as fractions of the window: window_size turns them into pixels.
void input_events_from_sdl(const SDL_Event& sdl, Vector2 window_size, std::vector<InputEvent>& out);

// The key at an SDL scancode; Key::NONE for keys the game has no name for.
Key key_from_scancode(int scancode);

// Whether SDL sees a touch device (video must be initialised).
bool has_touchscreen();

}  // namespace engine
