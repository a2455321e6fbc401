// Routes each input event in three phases: first to raw input handlers (they see every press before the
// interface does), then to the interface (controls take clicks, keys and shortcuts and mark them
// handled), then to unhandled input handlers (the scene: cameras, directors, dialogue). Within a phase,
// handlers are asked in reverse tree order (the last drawn first, children before parents) until one
// marks the event handled. The window queues events; the tree's input stage routes them each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/input_event.hpp"

namespace engine {

class Node;

// A node that sees events before the interface.
class RawInputHandler {
public:
    virtual ~RawInputHandler() = default;
    virtual void raw_input(InputEvent& event) = 0;
};

// A node that gets what the interface left unhandled.
class UnhandledInputHandler {
public:
    virtual ~UnhandledInputHandler() = default;
    virtual void unhandled_input(InputEvent& event) = 0;
};

// The interface phase (engine/ui's Gui).
class InputStage {
public:
    virtual ~InputStage() = default;
    virtual void route_input(InputEvent& event) = 0;
};

class InputRouter : public Object {
public:
    // Routes the queued events in the tree's input stage and ends the input frame in its draw stage.
    explicit InputRouter(SceneTree& tree);
    ~InputRouter() override;
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // The router attached to this tree, or nullptr.
    static InputRouter* of(const SceneTree* tree);

    Input& input() { return input_; }
    const Input& input() const { return input_; }
    void set_interface(InputStage* stage) { interface_ = stage; }

    // Queued for the next frame's input stage.
    void push_event(InputEvent event) { queued_.push_back(std::move(event)); }
    // Routes one event now, through all three phases; answers whether something handled it.
    bool dispatch(InputEvent event);

private:
    void route_queued();

    Weak<SceneTree> tree_;
    Input input_;
    InputStage* interface_ = nullptr;
    std::vector<InputEvent> queued_;
    HookId input_hook_ = 0;
    HookId draw_hook_ = 0;
};

}  // namespace engine
