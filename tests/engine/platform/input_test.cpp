/*
 * Covers the way from SDL events to action queries in two halves. input_events_from_sdl turns an
 * SDL_Event into zero or more InputEvents appended to a vector. Input takes such events through
 * feed and remembers what is held, and end_frame ends the just-pressed answers. The Input tests
 * build their events directly, while the SdlInput tests check the translation alone.
 */
#include "engine/platform/input.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl_input.hpp"

namespace engine {
namespace {

// Works on its own copy of the event: tag_actions writes into it what the event's
// is_action_pressed and is_action_released go by. The Input is const here, so tagging does not
// mark a key as held; that takes feed.
InputEvent tagged(const Input& input, InputEvent event) {
    input.tag_actions(event);
    return event;
}

TEST(Input, AcceptAndCancelMatchTheirKeys) {
    const Input input;
    struct Case {
        Key key;
        bool accept, cancel;
    };
    const Case cases[] = {{Key::SPACE, true, false}, {Key::ENTER, true, false}, {Key::KP_ENTER, true, false},
                          {Key::ESCAPE, false, true}, {Key::A, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(key_name(c.key));
        const InputEvent press = tagged(input, InputEvent::key_event(c.key, true));
        EXPECT_EQ(press.is_action_pressed("accept"), c.accept);
        EXPECT_EQ(press.is_action_pressed("cancel"), c.cancel);
        // The third argument makes this press an auto-repeat, which matches an action when the
        // caller passes true to allow echoes.
        const InputEvent echo = tagged(input, InputEvent::key_event(c.key, true, true));
        EXPECT_FALSE(echo.is_action_pressed("accept"));
        EXPECT_EQ(echo.is_action_pressed("accept", true), c.accept);
        // Escape's release must match cancel, and the release of the other keys must not.
        EXPECT_EQ(tagged(input, InputEvent::key_event(c.key, false)).is_action_released("cancel"), c.cancel);
    }
}

TEST(Input, JustPressedLastsOneFrameAndIgnoresRepeats) {
    Input input;
    input.feed(tagged(input, InputEvent::key_event(Key::SPACE, true)));
    EXPECT_TRUE(input.is_action_just_pressed("accept"));
    EXPECT_TRUE(input.is_key_pressed(Key::SPACE));
    // Ends the frame of the press: the just-pressed answer goes while the held state remains.
    input.end_frame();
    EXPECT_FALSE(input.is_action_just_pressed("accept"));
    EXPECT_TRUE(input.is_action_pressed("accept"));
    // Auto-repeat and a second key of the same action do not press it again; releasing one keeps it held.
    input.feed(InputEvent::key_event(Key::SPACE, true, true));
    // Fed without tagged, so feed has to find the action from the key by itself.
    input.feed(InputEvent::key_event(Key::ENTER, true));
    EXPECT_FALSE(input.is_action_just_pressed("accept"));
    input.feed(InputEvent::key_event(Key::SPACE, false));
    EXPECT_TRUE(input.is_action_pressed("accept"));
    EXPECT_FALSE(input.is_action_just_released("accept"));
    // Starts a new frame, so that the release seen next belongs to Enter, the last key that holds
    // the action.
    input.end_frame();
    input.feed(InputEvent::key_event(Key::ENTER, false));
    EXPECT_TRUE(input.is_action_just_released("accept"));
    // A release with no press before it (the press went to another window) changes nothing.
    input.feed(InputEvent::key_event(Key::ESCAPE, false));
    EXPECT_FALSE(input.is_action_just_released("cancel"));
}

TEST(Input, FocusLossReleasesWhatIsHeld) {
    Input input;
    // Binds the button to an action, so that the release can be checked through
    // is_action_just_released as well as through the button state.
    input.bind_mouse_button("fire", MouseButton::LEFT);
    input.feed(InputEvent::key_event(Key::W, true));
    // The click carries a position, and that alone has to update mouse_position, since no motion
    // event is fed.
    input.feed(InputEvent::mouse_button_event(MouseButton::LEFT, true, {5, 6}));
    EXPECT_TRUE(input.is_action_pressed("fire"));
    EXPECT_EQ(input.mouse_position(), Vector2(5, 6));
    // Closes the frame of the presses, so that the release found at the end comes from the focus
    // event.
    input.end_frame();
    InputEvent focus;
    focus.type = InputEventType::FOCUS_LOST;
    // Once focus is gone the key-up and button-up may never arrive, so without a release here W
    // and fire would stay held.
    input.feed(focus);
    EXPECT_FALSE(input.is_key_pressed(Key::W));
    EXPECT_FALSE(input.is_mouse_button_pressed(MouseButton::LEFT));
    EXPECT_TRUE(input.is_action_just_released("fire"));
}

TEST(SdlInput, TranslatesKeysWheelTouchAndFocus) {
    std::vector<InputEvent> out;
    SDL_Event sdl{};
    sdl.type = SDL_KEYDOWN;
    sdl.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
    sdl.key.repeat = 1;
    input_events_from_sdl(sdl, {800, 600}, out);
    // Reuses the event, so its type stays SDL_KEYDOWN; repeat has to be reset, or the second key
    // would count as an echo too.
    sdl.key.keysym.scancode = SDL_SCANCODE_0;
    sdl.key.repeat = 0;
    input_events_from_sdl(sdl, {800, 600}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].key, Key::KP_ENTER);
    EXPECT_TRUE(out[0].echo);
    EXPECT_EQ(out[1].key, Key::NUM_0);
    EXPECT_TRUE(out[1].is_press());

    out.clear();
    // SDL_Event is a union, so it is cleared to keep bytes of the former event from being read as
    // fields of the next.
    sdl = SDL_Event{};
    sdl.type = SDL_MOUSEWHEEL;
    // A wheel cannot be held, so one notch down becomes a press of WHEEL_DOWN followed at once by
    // its release.
    sdl.wheel.y = -1;
    input_events_from_sdl(sdl, {800, 600}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].button, MouseButton::WHEEL_DOWN);
    EXPECT_TRUE(out[0].pressed);
    EXPECT_FALSE(out[1].pressed);

    out.clear();
    sdl = SDL_Event{};
    sdl.type = SDL_FINGERDOWN;
    sdl.tfinger.fingerId = 2;
    // SDL gives finger positions as fractions of the window, and they are scaled by the size
    // passed in: 0.5 * 800 = 400 and 0.25 * 600 = 150.
    sdl.tfinger.x = 0.5f;
    sdl.tfinger.y = 0.25f;
    input_events_from_sdl(sdl, {800, 600}, out);
    sdl = SDL_Event{};
    sdl.type = SDL_WINDOWEVENT;
    sdl.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input_events_from_sdl(sdl, {800, 600}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEventType::TOUCH);
    EXPECT_EQ(out[0].touch_index, 2);
    EXPECT_EQ(out[0].position, Vector2(400, 150));
    EXPECT_TRUE(out[0].is_press());
    EXPECT_EQ(out[1].type, InputEventType::FOCUS_LOST);
}

TEST(SdlInput, TouchesAreNotRepeatedAsMouseEvents) {
    std::vector<InputEvent> out;
    SDL_Event sdl{};
    sdl.type = SDL_FINGERDOWN;
    sdl.tfinger.x = 0.5f;
    sdl.tfinger.y = 0.5f;
    input_events_from_sdl(sdl, {800, 600}, out);
    // SDL's own mouse copies of that touch.
    sdl = SDL_Event{};
    sdl.type = SDL_MOUSEBUTTONDOWN;
    // This id is how SDL marks a mouse event that it made from a touch.
    sdl.button.which = SDL_TOUCH_MOUSEID;
    sdl.button.button = SDL_BUTTON_LEFT;
    sdl.button.x = 400;
    sdl.button.y = 300;
    input_events_from_sdl(sdl, {800, 600}, out);
    sdl = SDL_Event{};
    sdl.type = SDL_MOUSEMOTION;
    sdl.motion.which = SDL_TOUCH_MOUSEID;
    input_events_from_sdl(sdl, {800, 600}, out);
    // Three SDL events leave one: the button and the motion copy are both dropped, or a single tap
    // would act twice.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::TOUCH);

    // A real mouse still clicks.
    out.clear();
    sdl = SDL_Event{};
    sdl.type = SDL_MOUSEBUTTONDOWN;
    sdl.button.which = 0;
    sdl.button.button = SDL_BUTTON_LEFT;
    input_events_from_sdl(sdl, {800, 600}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::MOUSE_BUTTON);
}

}  // namespace
}  // namespace engine
