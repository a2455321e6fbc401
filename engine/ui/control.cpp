/*
 * Turns anchors and offsets into a rectangle and keeps the two in step when a control is moved or
 * resized. layout_in() stores the parent size, computes rect_ and then lays out the children, so a
 * parent's size is settled before its children use it. A container bypasses the anchors and hands
 * over a finished rectangle through fit_child_in_rect(). The anchor and offset setters only store
 * values, which take effect at the next layout. Focus and hiding are passed on to the tree's Gui
 * when there is one.
 */
#include "engine/ui/control.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/gui.hpp"

namespace engine {

Control::Control(std::string name) : Node(std::move(name)) {}

Control::~Control() = default;

void Control::exit_tree() {
    if (Gui* owner = gui()) owner->control_left(*this);
}

// ---- placement ----

void Control::set_anchor(Side side, float anchor) { anchors_[static_cast<int>(side)] = anchor; }

void Control::set_offset(Side side, float offset) { offsets_[static_cast<int>(side)] = offset; }

void Control::set_anchors(float left, float top, float right, float bottom) {
    anchors_[0] = left;
    anchors_[1] = top;
    anchors_[2] = right;
    anchors_[3] = bottom;
}

void Control::set_offsets(float left, float top, float right, float bottom) {
    offsets_[0] = left;
    offsets_[1] = top;
    offsets_[2] = right;
    offsets_[3] = bottom;
}

namespace {

struct PresetAnchors {
    float left, top, right, bottom;
};

// Equal anchors on an axis pin the control to one point there; unequal ones stretch it.
// BOTTOM_WIDE in an 800 by 600 parent spans x 0 to 800, with top and bottom both at 600.
PresetAnchors preset_anchors(LayoutPreset preset) {
    switch (preset) {
        case LayoutPreset::TOP_LEFT: return {0, 0, 0, 0};
        case LayoutPreset::TOP_RIGHT: return {1, 0, 1, 0};
        case LayoutPreset::BOTTOM_LEFT: return {0, 1, 0, 1};
        case LayoutPreset::BOTTOM_RIGHT: return {1, 1, 1, 1};
        case LayoutPreset::CENTER_LEFT: return {0, 0.5f, 0, 0.5f};
        case LayoutPreset::CENTER_TOP: return {0.5f, 0, 0.5f, 0};
        case LayoutPreset::CENTER_RIGHT: return {1, 0.5f, 1, 0.5f};
        case LayoutPreset::CENTER_BOTTOM: return {0.5f, 1, 0.5f, 1};
        case LayoutPreset::CENTER: return {0.5f, 0.5f, 0.5f, 0.5f};
        case LayoutPreset::LEFT_WIDE: return {0, 0, 0, 1};
        case LayoutPreset::TOP_WIDE: return {0, 0, 1, 0};
        case LayoutPreset::RIGHT_WIDE: return {1, 0, 1, 1};
        case LayoutPreset::BOTTOM_WIDE: return {0, 1, 1, 1};
        case LayoutPreset::VCENTER_WIDE: return {0, 0.5f, 1, 0.5f};
        case LayoutPreset::HCENTER_WIDE: return {0.5f, 0, 0.5f, 1};
        case LayoutPreset::FULL_RECT: return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}

// Offsets along one axis for anchors a0..a1 and a length, `margin` in from the edges.
void preset_offsets(float a0, float a1, float length, float margin, float& begin, float& end, GrowDirection& grow) {
    // A stretched axis takes its length from the parent, so `length` is unused: margin 10 in a
    // parent 200 wide gives 10 to 190.
    if (a0 != a1) {
        begin = margin;
        end = -margin;
        grow = GrowDirection::END;
    } else if (a0 == 0.0f) {
        begin = margin;
        end = margin + length;
        grow = GrowDirection::END;
    } else if (a0 == 1.0f) {
        // Measured back from the far edge: length 50 and margin 10 give -60 and -10, or 140 to 190
        // in a parent of 200. Growing towards BEGIN keeps that edge still.
        begin = -margin - length;
        end = -margin;
        grow = GrowDirection::BEGIN;
    } else {
        // The margin plays no part in centring. Rounding keeps the first offset whole: length 25
        // gives -13 and 12.
        begin = -std::round(length * 0.5f);
        end = begin + length;
        grow = GrowDirection::BOTH;
    }
}

}  // namespace

void Control::set_anchors_preset(LayoutPreset preset) {
    const PresetAnchors a = preset_anchors(preset);
    set_anchors(a.left, a.top, a.right, a.bottom);
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    // The anchors must be set first, because preset_offsets() picks its case from them.
    set_anchors_preset(preset);
    const Vector2 minimum = combined_minimum_size();
    const Vector2 length(std::max(rect_.size.x, minimum.x), std::max(rect_.size.y, minimum.y));
    preset_offsets(anchors_[0], anchors_[2], length.x, margin, offsets_[0], offsets_[2], grow_horizontal);
    preset_offsets(anchors_[1], anchors_[3], length.y, margin, offsets_[1], offsets_[3], grow_vertical);
}

// Shifting opposite offsets by the same delta keeps the size: moving x from 10 to 25 adds 15 to
// left and right. rect_ changes too, so position() is current before the next layout.
void Control::set_position(Vector2 position) {
    const Vector2 delta = position - rect_.position;
    offsets_[0] += delta.x;
    offsets_[2] += delta.x;
    offsets_[1] += delta.y;
    offsets_[3] += delta.y;
    rect_.position = position;
}

void Control::set_size(Vector2 size) {
    // Solves the edge formula of rect_from_anchors() for the offset, with the parent size of the
    // last layout: position 20, width 50 and anchor 1 in a parent of 200 give 70 - 200 = -130.
    offsets_[2] = rect_.position.x + size.x - anchors_[2] * parent_size_.x;
    offsets_[3] = rect_.position.y + size.y - anchors_[3] * parent_size_.y;
    apply_rect(Rect2(rect_.position, size));
}

Rect2 Control::rect_from_anchors(Vector2 parent_size) const {
    float left = anchors_[0] * parent_size.x + offsets_[0];
    float top = anchors_[1] * parent_size.y + offsets_[1];
    float right = anchors_[2] * parent_size.x + offsets_[2];
    float bottom = anchors_[3] * parent_size.y + offsets_[3];
    const Vector2 minimum = combined_minimum_size();
    auto grow = [](float& begin, float& end, float min_length, GrowDirection direction) {
        // Crossed edges have a negative length and are widened here too. For edges 100 and 110
        // with minimum 30, END gives 100 to 130, BEGIN 80 to 110 and BOTH 90 to 120.
        if (end - begin >= min_length) return;
        switch (direction) {
            case GrowDirection::END: end = begin + min_length; break;
            case GrowDirection::BEGIN: begin = end - min_length; break;
            case GrowDirection::BOTH: {
                const float middle = (begin + end) * 0.5f;
                begin = middle - min_length * 0.5f;
                end = begin + min_length;
                break;
            }
        }
    };
    grow(left, right, minimum.x, grow_horizontal);
    grow(top, bottom, minimum.y, grow_vertical);
    return Rect2(left, top, right - left, bottom - top);
}

void Control::apply_rect(const Rect2& rect) {
    const bool size_changed = rect.size != rect_.size;
    rect_ = rect;
    // Emitted after rect_ is stored, so that handlers read the new size; a plain move emits
    // nothing.
    if (size_changed) resized.emit();
}

Control* Control::parent_control() const { return node_cast<Control>(parent()); }

// Recurses through control parents; a parent of another type ends the chain, and the local
// transform is then the whole result.
Transform2D Control::global_transform() const {
    const Transform2D local = Transform2D::placed(rect_.position, rotation, scale, pivot_offset);
    const Control* parent = parent_control();
    return parent != nullptr ? parent->global_transform() * local : local;
}

Rect2 Control::global_rect() const {
    return global_transform().xform_rect(Rect2(Vector2(0.0f), rect_.size));
}

Vector2 Control::combined_minimum_size() const {
    const Vector2 own = minimum_size();
    return Vector2(std::max(own.x, custom_minimum_size.x), std::max(own.y, custom_minimum_size.y));
}

// ---- layout ----

void Control::fit_child_in_rect(Control& child, const Rect2& rect) {
    child.placed_by_container_ = true;
    // Recorded here as well as in layout_in(), because set_size() needs it to work out offsets.
    child.parent_size_ = rect_.size;
    child.apply_rect(rect);
    child.layout_children();
}

void Control::layout_in(Vector2 parent_size) {
    parent_size_ = parent_size;
    apply_rect(rect_from_anchors(parent_size));
    layout_children();
}

void Control::layout_children() {
    for (Node* node : children())
        if (auto* child = node_cast<Control>(node)) {
            // Cleared on each pass, since this control may have been placed by a container before.
            child->placed_by_container_ = false;
            child->layout_in(rect_.size);
        }
}

// ---- look ----

void Control::set_visible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (!visible) {
        // The Gui hears of it once visible_ is already false and before the signal goes out.
        if (Gui* owner = gui()) owner->control_hidden(*this);
    }
    visibility_changed.emit();
}

bool Control::is_visible_in_tree() const {
    // Nodes that are neither controls nor canvas layers are passed over without hiding anything.
    for (const Node* node = this; node != nullptr; node = node->parent()) {
        if (const auto* control = node_cast<Control>(node)) {
            if (!control->visible_) return false;
        } else if (const auto* layer = node_cast<CanvasLayer>(node)) {
            if (!layer->is_visible()) return false;
        }
    }
    return true;
}

// ---- focus ----

Gui* Control::gui() const { return Gui::of(tree()); }

void Control::grab_focus() {
    if (focus_mode == FocusMode::NONE) return;
    if (Gui* owner = gui()) {
        owner->set_focus(this);
    } else {
        wants_focus_ = true;             // taken when a Gui first lays this control out
    }
}

void Control::release_focus() {
    // Also withdraws a request that grab_focus() left waiting for a Gui.
    wants_focus_ = false;
    if (Gui* owner = gui()) {
        if (owner->focus_owner() == this) owner->set_focus(nullptr);
    }
}

bool Control::has_focus() const {
    const Gui* owner = gui();
    return owner != nullptr && owner->focus_owner() == this;
}

}  // namespace engine
