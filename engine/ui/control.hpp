// Control: a rectangle of the interface placed by anchors (fractions of its parent's rectangle) and
// offsets (pixels from those anchors), with a minimum size, size flags for containers, a pivot, scale and
// rotation, visibility, subtree modulation, mouse filtering, focus, a tooltip and a cursor shape. A control
// whose parent is not a control is placed in the window. Gui lays controls out, draws them in tree order
// and routes pointer and key events to them.
#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/render/alignment.hpp"
#include "engine/ui/geometry2d.hpp"

namespace engine {

class Canvas;
class Gui;

enum class LayoutPreset {
    TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER_LEFT, CENTER_TOP, CENTER_RIGHT, CENTER_BOTTOM,
    CENTER, LEFT_WIDE, TOP_WIDE, RIGHT_WIDE, BOTTOM_WIDE, VCENTER_WIDE, HCENTER_WIDE, FULL_RECT,
};
enum class GrowDirection { BEGIN, END, BOTH };
enum class MouseFilter { STOP, PASS, IGNORE };
enum class FocusMode { NONE, CLICK, ALL };
enum class CursorShape { ARROW, POINTING_HAND, IBEAM };

// Size flags: how a container places a child along each axis.
constexpr int SIZE_SHRINK_BEGIN = 0;
constexpr int SIZE_FILL = 1;
constexpr int SIZE_EXPAND = 2;
constexpr int SIZE_EXPAND_FILL = SIZE_FILL | SIZE_EXPAND;
constexpr int SIZE_SHRINK_CENTER = 4;
constexpr int SIZE_SHRINK_END = 8;

class Control : public Node {
public:
    explicit Control(std::string name = "Control");
    ~Control() override;

    // ---- placement ----
    // side: 0 left, 1 top, 2 right, 3 bottom.
    float anchor(Side side) const { return anchors_[static_cast<int>(side)]; }
    float offset(Side side) const { return offsets_[static_cast<int>(side)]; }
    void set_anchor(Side side, float anchor);
    void set_offset(Side side, float offset);
    void set_anchors(float left, float top, float right, float bottom);
    void set_offsets(float left, float top, float right, float bottom);
    void set_anchors_preset(LayoutPreset preset);
    // Anchors and offsets so that the control sits at the preset's place at its current (or minimum) size,
    // `margin` pixels in from the edges.
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    GrowDirection grow_horizontal = GrowDirection::END;
    GrowDirection grow_vertical = GrowDirection::END;

    // The rectangle in the parent's coordinates, as the last layout left it.
    Vector2 position() const { return rect_.position; }
    Vector2 size() const { return rect_.size; }
    Rect2 rect() const { return rect_; }
    // Moves or resizes by changing the offsets (the anchors stay).
    void set_position(Vector2 position);
    void set_size(Vector2 size);
    // The rectangle in window pixels (its bounding box when rotated).
    Rect2 global_rect() const;
    Vector2 global_position() const { return global_rect().position; }
    // From this control's coordinates to window pixels.
    Transform2D global_transform() const;

    // ---- size ----
    Vector2 custom_minimum_size{0.0f};
    // What the content needs (a label's text, a container's children), before custom_minimum_size.
    virtual Vector2 minimum_size() const { return Vector2(0.0f); }
    Vector2 combined_minimum_size() const;
    int size_flags_horizontal = SIZE_FILL;
    int size_flags_vertical = SIZE_FILL;
    float size_flags_stretch_ratio = 1.0f;

    // ---- transform ----
    Vector2 pivot_offset{0.0f};
    Vector2 scale{1.0f, 1.0f};
    float rotation = 0.0f;               // radians, clockwise on screen

    // ---- look ----
    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and through every control and canvas layer above it.
    bool is_visible_in_tree() const;
    Color modulate{1, 1, 1, 1};          // this control and its children; channels above 1 brighten
    Color self_modulate{1, 1, 1, 1};     // this control only
    bool clip_contents = false;
    // Asks for draw() again. Drawing happens every frame, so this only documents intent.
    void queue_redraw() {}

    // ---- pointer and focus ----
    MouseFilter mouse_filter = MouseFilter::STOP;
    FocusMode focus_mode = FocusMode::NONE;
    CursorShape mouse_default_cursor_shape = CursorShape::ARROW;
    std::string tooltip_text;
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    bool is_hovered() const { return hovered_; }

    // ---- signals ----
    Signal<> resized;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> visibility_changed;

    // ---- hooks ----
    // Custom drawing in this control's coordinates (0,0 is its top-left corner).
    virtual void draw(Canvas& canvas) { (void)canvas; }
    // A pointer or key event aimed at this control, in its coordinates; set_handled() to take it.
    virtual void gui_input(InputEvent& event) { (void)event; }
    // A key event offered to every visible control before the focused one sees it (button shortcuts).
    virtual void shortcut_input(InputEvent& event) { (void)event; }
    // Whether the point (in this control's coordinates) hits it.
    virtual bool has_point(Vector2 point) const { return Rect2(Vector2(0.0f), rect_.size).has_point(point); }
    // Places the children; containers override it. The default places each control child by its anchors.
    virtual void layout_children();

    // Gives the child the rectangle (in this control's coordinates), as containers do.
    void fit_child_in_rect(Control& child, const Rect2& rect);
    // Lays out this control's subtree inside the given parent size (Gui does this every frame).
    void layout_in(Vector2 parent_size);
    // The control's parent when that is a control.
    Control* parent_control() const;
    // The Gui of the tree this control is in, if one is attached.
    Gui* gui() const;

protected:
    void exit_tree() override;

private:
    friend class Gui;
    void apply_rect(const Rect2& rect);
    Rect2 rect_from_anchors(Vector2 parent_size) const;
    bool is_control_visible_for_layout() const { return visible_; }

    float anchors_[4] = {0, 0, 0, 0};
    float offsets_[4] = {0, 0, 0, 0};
    Rect2 rect_;
    bool visible_ = true;
    bool hovered_ = false;
    bool placed_by_container_ = false;
    bool wants_focus_ = false;           // grab_focus before a Gui saw this control
    Vector2 parent_size_{0.0f};          // the size the last layout placed this control in
};

}  // namespace engine
