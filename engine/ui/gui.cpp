/*
 * Runs one window's controls from two sides: a draw-stage hook calls frame, which lays out, ages
 * the tooltip and fills the draw list, while route_input takes the events. Both sides rebuild the
 * same list of root controls sorted by layer; drawing walks it forwards and hit testing backwards,
 * so what is painted last gets the pointer first. Focus, hover and the pressed control are weak
 * references, because handlers called along the way may destroy controls.
 */
#include "engine/ui/gui.hpp"

#include <algorithm>
#include <utility>

#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

namespace {

constexpr int TOOLTIP_FONT_SIZE = 14;

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The nearest CanvasLayer above the node decides, so an inner layer overrides an outer one; with
// none, the layer is 0.
int layer_of(const Node& node) {
    for (const Node* at = node.parent(); at != nullptr; at = at->parent())
        if (const auto* layer = node_cast<CanvasLayer>(at)) return layer->layer;
    return 0;
}

// The event as the control sees it: positions in its own coordinates.
InputEvent localised(const InputEvent& event, const Control& control) {
    InputEvent local = event;
    const Transform2D inverse = control.global_transform().affine_inverse();
    local.position = inverse.xform(event.position);
    // A motion is a difference between points, so only the basis applies: for a control at (100,
    // 0) scaled by 2, position (120, 10) becomes (10, 5) and relative (4, 0) becomes (2, 0).
    local.relative = inverse.basis_xform(event.relative);
    return local;
}

bool is_pointer(const InputEvent& event) {
    return event.type == InputEventType::MOUSE_BUTTON || event.type == InputEventType::MOUSE_MOTION ||
           event.type == InputEventType::TOUCH || event.type == InputEventType::TOUCH_DRAG ||
           event.type == InputEventType::MAGNIFY;
}

}  // namespace

bool is_same_or_ancestor(const Node* ancestor, const Node* node) {
    return ancestor != nullptr && node != nullptr && (ancestor == node || ancestor->is_ancestor_of(node));
}

Gui::Gui(SceneTree& tree, Vector2 viewport_size) : tree_(&tree), viewport_size_(viewport_size) {
    tree.set_service<Gui>(this);
    if (InputRouter* router = InputRouter::of(&tree)) router->set_interface(this);
    // The hook captures this, so the destructor has to remove it while the tree still exists.
    draw_hook_ = tree.add_stage_hook(FrameStage::DRAW, [this](double, double real_delta) { frame(real_delta); },
                                     stage_order::INTERFACE_LAYOUT, this);
}

Gui::~Gui() {
    if (SceneTree* tree = tree_.get()) {
        // Another Gui may have registered since, and its registration must survive.
        if (tree->service<Gui>() == this) tree->set_service<Gui>(nullptr);
        tree->remove_stage_hook(draw_hook_);
        if (InputRouter* router = InputRouter::of(tree)) router->set_interface(nullptr);
    }
}

Gui* Gui::of(const SceneTree* tree) {
    return tree != nullptr ? tree->service<Gui>() : nullptr;
}

// ---- layout and drawing ----

void Gui::collect_roots() {
    roots_.clear();
    SceneTree* tree = tree_.get();
    if (tree == nullptr || tree->root() == nullptr) return;
    // The tree's list of controls, in tree order: no walk over the nodes that are not.
    for (Control* control : tree->nodes_of<Control>())
        if (control->parent_control() == nullptr) roots_.push_back({control, layer_of(*control)});
    // A stable sort keeps tree order within a layer, so later controls draw over earlier ones.
    std::stable_sort(roots_.begin(), roots_.end(), [](const Root& a, const Root& b) { return a.layer < b.layer; });
}

void Gui::layout() {
    collect_roots();
    for (const Root& root : roots_) root.control->layout_in(viewport_size_);
    // Focus asked for before this Gui saw the control.
    SceneTree* tree = tree_.get();
    if (tree != nullptr) {
        // Requests are gathered as weak references first, since set_focus emits signals whose
        // handlers may change the tree while the list is being read.
        std::vector<Weak<Control>> asking;
        for (Control* control : tree->nodes_of<Control>())
            if (control->wants_focus_) asking.emplace_back(control);
        for (const Weak<Control>& weak : asking) {
            Control* control = weak.get();
            if (control == nullptr || !control->wants_focus_) continue;
            // Cleared before the call, so that a handler can ask again. When several controls ask,
            // each takes the focus from the one before.
            control->wants_focus_ = false;
            set_focus(control);
        }
    }
    // Comes after the requests, so a hidden control that asked for focus loses it again in the
    // same pass.
    if (Control* focused = focus_.get(); focused != nullptr && !focused->is_visible_in_tree()) set_focus(nullptr);
}

void Gui::frame(double real_delta) {
    layout();
    // The text is read afresh each frame, so emptying it hides the tooltip. At 0.016 s a frame,
    // the 0.5 s delay is reached on the 32nd frame.
    if (hovered_.get() != nullptr && !hovered_.get()->tooltip_text.empty()) {
        hover_seconds_ += real_delta;
        if (hover_seconds_ >= TOOLTIP_DELAY_SECONDS) tooltip_shown_ = hovered_.get()->tooltip_text;
    } else {
        hover_seconds_ = 0.0;
        tooltip_shown_.clear();
    }
    draw(draw_list_);
}

void Gui::draw_control(Control& control, DrawList2D& list, Color parent_modulate) {
    if (!control.is_visible()) return;
    const Color modulate = times(parent_modulate, control.modulate);
    const Transform2D transform = control.global_transform();
    // self_modulate tints the control alone, while children inherit modulate: with both alphas at
    // 0.5 under an opaque parent, the control draws at 0.25 and its children start from 0.5.
    Canvas canvas(list, transform, times(modulate, control.self_modulate));
    control.draw(canvas);
    // Pushed after the control has drawn, so the clip limits its children and not its own drawing.
    if (control.clip_contents) canvas.push_clip(Rect2(Vector2(0.0f), control.size()));
    for (Node* node : control.children())
        if (auto* child = node_cast<Control>(node)) draw_control(*child, list, modulate);
    if (control.clip_contents) canvas.pop_clip();
}

void Gui::draw(DrawList2D& out) {
    out.clear();
    for (const Root& root : roots_)
        if (root.control->is_visible_in_tree()) draw_control(*root.control, out, Color{1, 1, 1, 1});
    if (tooltip_shown_.empty()) return;
    std::shared_ptr<const Font> font = Font::default_font();
    if (font == nullptr) return;
    // Several lines, in a dark panel beside the pointer and kept inside the window.
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= keeps an empty last line: "a\n" yields "a" and then "", as start reaches 2, the size
    // of the text.
    while (start <= tooltip_shown_.size()) {
        const size_t end = std::min(tooltip_shown_.find('\n', start), tooltip_shown_.size());
        lines.push_back(tooltip_shown_.substr(start, end - start));
        start = end + 1;
    }
    float width = 0.0f;
    for (const std::string& line : lines) width = std::max(width, font->measure(line, TOOLTIP_FONT_SIZE).x);
    const float line_height = font->line_height(TOOLTIP_FONT_SIZE);
    // Padding of 8 pixels at each side and 4 above and below, which the baseline offset further
    // down has to match.
    const Vector2 size(width + 16.0f, line_height * static_cast<float>(lines.size()) + 8.0f);
    Vector2 at = pointer_ + Vector2(16.0f, 16.0f);
    // The lower bound is applied last, so a tooltip wider than the window keeps its left edge in
    // view. With a window 1280 wide, a 200 wide panel and the pointer at 1200, x goes from 1216 to
    // 1080.
    at.x = std::max(0.0f, std::min(at.x, viewport_size_.x - size.x));
    at.y = std::max(0.0f, std::min(at.y, viewport_size_.y - size.y));
    Canvas canvas(out, Transform2D(), Color{1, 1, 1, 1});
    StyleBoxFlat panel;
    panel.bg_color = {0.1f, 0.1f, 0.12f, 0.92f};
    panel.set_corner_radius_all(4);
    panel.draw(canvas, Rect2(at, size));
    for (size_t i = 0; i < lines.size(); ++i) {
        const Vector2 baseline = at + Vector2(8.0f, 4.0f + font->ascent(TOOLTIP_FONT_SIZE) + line_height * static_cast<float>(i));
        canvas.draw_string(*font, baseline, lines[i], TOOLTIP_FONT_SIZE, Color{0.95f, 0.95f, 0.95f, 1});
    }
}

// ---- hit testing ----

Control* Gui::hit(Control& control, Vector2 point) const {
    if (!control.is_visible()) return nullptr;
    const Vector2 local = control.global_transform().affine_inverse().xform(point);
    const bool inside = control.has_point(local);
    // Without clipping, children may stick out of their parent, so they are searched even when the
    // point is outside it.
    if (!control.clip_contents || inside) {
        const ChildRange children = control.children();
        for (size_t i = children.size(); i-- > 0;) {
            auto* child = node_cast<Control>(control.child(i));
            if (child == nullptr) continue;
            if (Control* found = hit(*child, point)) return found;
        }
    }
    // Tested after the children, which lie on top. An ignoring control steps aside only for
    // itself; its children can still be hit.
    if (inside && control.mouse_filter != MouseFilter::IGNORE) return &control;
    return nullptr;
}

Control* Gui::control_at(Vector2 point) const {
    for (size_t i = roots_.size(); i-- > 0;) {
        Control* root = roots_[i].control;
        if (object_from_id(root->object_id()) == nullptr || !root->is_visible_in_tree()) continue;
        if (Control* found = hit(*root, point)) return found;
    }
    return nullptr;
}

void Gui::update_hover(Vector2 point) {
    pointer_ = point;
    Control* now = control_at(point);
    Control* before = hovered_.get();
    if (now == before) return;
    hovered_ = Weak<Control>(now);
    hover_seconds_ = 0.0;
    tooltip_shown_.clear();
    if (before != nullptr) {
        before->hovered_ = false;
        before->mouse_exited.emit();
    }
    // Read back through the weak reference, because a mouse_exited handler may have destroyed the
    // control just entered.
    if (Control* entered = hovered_.get()) {
        entered->hovered_ = true;
        entered->mouse_entered.emit();
    }
}

CursorShape Gui::cursor_shape() const {
    const Control* control = hovered_.get();
    return control != nullptr ? control->mouse_default_cursor_shape : CursorShape::ARROW;
}

// ---- focus ----

void Gui::set_focus(Control* control) {
    Control* before = focus_.get();
    if (before == control) return;
    // Stored before either signal, so that handlers see the new owner; it is read back below
    // because a focus_exited handler may destroy that control.
    focus_ = Weak<Control>(control);
    if (before != nullptr) before->focus_exited.emit();
    if (Control* now = focus_.get()) now->focus_entered.emit();
}

// Lets go of the control and everything beneath it. Focus goes through set_focus and so emits
// focus_exited, whereas hover is dropped without mouse_exited.
void Gui::control_left(Control& control) {
    if (is_same_or_ancestor(&control, focus_.get())) set_focus(nullptr);
    if (is_same_or_ancestor(&control, hovered_.get())) {
        hovered_.get()->hovered_ = false;
        hovered_.reset();
        tooltip_shown_.clear();
    }
    if (is_same_or_ancestor(&control, pressed_on_.get())) pressed_on_.reset();
}

void Gui::control_hidden(Control& control) { control_left(control); }

// ---- input ----

bool Gui::deliver(Control* target, InputEvent& event, bool propagate) {
    for (Control* control = target; control != nullptr; control = control->parent_control()) {
        // Ignoring ancestors are skipped on the way up, but the target itself gets the event
        // whatever its filter.
        if (control->mouse_filter == MouseFilter::IGNORE && control != target) continue;
        // gui_input may destroy the control, after which neither its filter nor its parent can be
        // read.
        Weak<Control> alive(control);
        // Each control gets a fresh copy, so the event keeps window coordinates for the next
        // parent; only the handled mark is carried back.
        InputEvent local = localised(event, *control);
        control->gui_input(local);
        if (local.is_handled()) {
            event.set_handled();
            return true;
        }
        if (alive.get() == nullptr) return false;
        if (control->mouse_filter == MouseFilter::STOP) {
            event.set_handled();             // stop takes what reaches it, used or not
            return true;
        }
        if (!propagate) return false;
    }
    return false;
}

void Gui::route_shortcut(InputEvent& event) {
    // Every visible control, topmost first.
    std::vector<Weak<Control>> order;
    for (const Root& root : roots_) {
        root.control->walk([&](Node& node) {
            if (auto* control = node_cast<Control>(&node)) order.emplace_back(control);
        });
    }
    for (size_t i = order.size(); i-- > 0;) {
        Control* control = order[i].get();
        if (control == nullptr || !control->is_visible_in_tree()) continue;
        control->shortcut_input(event);
        if (event.is_handled()) return;
    }
}

void Gui::route_input(InputEvent& event) {
    collect_roots();
    if (is_pointer(event)) {
        if (event.type == InputEventType::MOUSE_MOTION) update_hover(event.position);
        if (event.type == InputEventType::MOUSE_BUTTON && event.pressed) update_hover(event.position);
        Control* target = control_at(event.position);
        const bool release = (event.type == InputEventType::MOUSE_BUTTON && !event.pressed);
        const bool held_motion = event.type == InputEventType::MOUSE_MOTION && event.button_mask != 0;
        // A release or held motion goes to the control that was pressed even when the pointer has
        // left it, so a drag continues and the press gets its matching release.
        if ((release || held_motion) && pressed_on_.get() != nullptr) target = pressed_on_.get();
        if (event.type == InputEventType::MOUSE_BUTTON && event.pressed) {
            pressed_on_ = Weak<Control>(target);
            Control* focus_target = target;
            // Climbs out of passing controls that take no focus: a click on such a label inside a
            // focusable button focuses the button. A control with another filter ends the climb.
            while (focus_target != nullptr && focus_target->focus_mode == FocusMode::NONE &&
                   focus_target->mouse_filter == MouseFilter::PASS)
                focus_target = focus_target->parent_control();
            // When nothing focusable is found, the focus still stays if the click fell on the
            // focused control or inside it.
            if (focus_target != nullptr && focus_target->focus_mode != FocusMode::NONE) {
                set_focus(focus_target);
            } else if (Control* focused = focus_.get(); focused != nullptr && !is_same_or_ancestor(focused, target)) {
                set_focus(nullptr);          // a click elsewhere drops the focus of a text field
            }
        }
        if (target != nullptr) deliver(target, event, true);
        // Forgotten after delivery, handled or not, so later events go to the control under the
        // pointer again.
        if (release) pressed_on_.reset();
        return;
    }
    if (event.type == InputEventType::KEY) {
        // Shortcuts see presses only and come before the focused control; key releases and typed
        // text skip them.
        if (event.pressed) route_shortcut(event);
        if (event.is_handled()) return;
    }
    if (event.type == InputEventType::KEY || event.type == InputEventType::TEXT) {
        if (Control* focused = focus_.get(); focused != nullptr && focused->is_visible_in_tree()) {
            // Keys and text go to the focused control alone, with no climb to its parents. It
            // works on a copy, from which only the handled mark returns.
            InputEvent local = event;
            focused->gui_input(local);
            if (local.is_handled()) event.set_handled();
        }
    }
}

}  // namespace engine
