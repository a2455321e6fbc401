// Gui: the interface of one window. Attached to a scene tree, it lays out every control each frame (in
// the tree's draw stage), draws them into a 2D draw list by canvas layer and tree order, and is the
// interface phase of input routing: shortcuts first, then the focused control for keys and typed text,
// then the control under the pointer for clicks and motion (stop takes the event, pass offers it to the
// parent too, ignore lets it through). It also keeps hover, focus, the tooltip and the cursor shape.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/ui/control.hpp"

namespace engine {

class StyleBoxFlat;

constexpr double TOOLTIP_DELAY_SECONDS = 0.5;

class Gui : public Object, public InputStage {
public:
    // Registers as the interface phase of the tree's input router when there is one.
    explicit Gui(SceneTree& tree, Vector2 viewport_size = Vector2(1280, 720));
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    static Gui* of(const SceneTree* tree);

    Vector2 viewport_size() const { return viewport_size_; }
    void set_viewport_size(Vector2 size) { viewport_size_ = size; }

    // Places every control now (the draw stage does it every frame).
    void layout();
    // The frame's 2D layer, from the last layout.
    void draw(DrawList2D& out);
    const DrawList2D& draw_list() const { return draw_list_; }

    void route_input(InputEvent& event) override;

    Control* focus_owner() const { return focus_.get(); }
    void set_focus(Control* control);
    Control* hovered() const { return hovered_.get(); }
    CursorShape cursor_shape() const;
    // The tooltip showing now, or "".
    const std::string& tooltip() const { return tooltip_shown_; }
    // The topmost control that takes the pointer at this window point, or nullptr.
    Control* control_at(Vector2 point) const;

    // Called by controls.
    void control_left(Control& control);
    void control_hidden(Control& control);

private:
    struct Root {
        Control* control;
        int layer;
    };
    void collect_roots();
    void draw_control(Control& control, DrawList2D& list, Color parent_modulate);
    Control* hit(Control& control, Vector2 point) const;
    void update_hover(Vector2 point);
    bool deliver(Control* target, InputEvent& event, bool propagate);
    void route_shortcut(InputEvent& event);
    void frame(double real_delta);

    Weak<SceneTree> tree_;
    Vector2 viewport_size_;
    std::vector<Root> roots_;
    DrawList2D draw_list_;
    Weak<Control> focus_;
    Weak<Control> hovered_;
    Weak<Control> pressed_on_;           // the control a held button went down on: it gets the release
    Vector2 pointer_{-1.0f, -1.0f};
    double hover_seconds_ = 0.0;
    std::string tooltip_shown_;
    HookId draw_hook_ = 0;
};

// Whether `ancestor` is `node` or above it.
bool is_same_or_ancestor(const Node* ancestor, const Node* node);

}  // namespace engine
