/*
 * Sizes and places child controls in two steps: minimum_size() adds up what the visible children
 * need, and layout_children() divides the size the container really got. Both start from
 * visible_children(), so they agree on which children count and in what order. Box, grid, margin
 * and panel containers work out an area for each child and leave the placing in it to
 * fit_by_flags, while the centring and scrolling ones call fit_child_in_rect directly. Scroll
 * input changes a stored offset and lays the children out again at once.
 */
#include "engine/ui/containers.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.hpp"
#include "engine/ui/style_box.hpp"

namespace engine {

namespace {

float axis(Vector2 v, bool vertical) { return vertical ? v.y : v.x; }

// Width and height are compared separately, so they may come from different children: (100, 20)
// and (40, 60) give (100, 60). No children give zero.
Vector2 max_child_minimum(const std::vector<Control*>& children) {
    Vector2 size(0.0f);
    for (const Control* child : children) {
        const Vector2 m = child->combined_minimum_size();
        size = Vector2(std::max(size.x, m.x), std::max(size.y, m.y));
    }
    return size;
}

}  // namespace

std::shared_ptr<const StyleBox> default_panel_style() {
    // Built on the first call and then kept, so panels without a style of their own share one
    // object.
    static const std::shared_ptr<const StyleBox> style = [] {
        auto flat = std::make_shared<StyleBoxFlat>();
        flat->bg_color = {0.1f, 0.1f, 0.1f, 0.6f};
        flat->anti_aliasing = false;
        return std::shared_ptr<const StyleBox>(flat);
    }();
    return style;
}

// ---- base ----

Container::Container(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::PASS; }

// Hidden controls and nodes that are not controls are left out, so they take neither room nor
// separation. The pointers do not own the children.
std::vector<Control*> Container::visible_children() const {
    std::vector<Control*> out;
    for (Node* node : children())
        if (auto* control = node_cast<Control>(node); control != nullptr && control->is_visible())
            out.push_back(control);
    return out;
}

// Treats each axis alone. SIZE_FILL is tested first and beats the shrink flags; without it the
// child gets its minimum, cut to the area. In 100 pixels a minimum of 31 starts at 34 when centred
// (34.5 floored), at 69 with SIZE_SHRINK_END and at 0 otherwise.
void Container::fit_by_flags(Control& child, const Rect2& area) {
    const Vector2 minimum = child.combined_minimum_size();
    Rect2 placed = area;
    auto place = [](int flags, float start, float length, float min_length, float& out_start, float& out_length) {
        if ((flags & SIZE_FILL) != 0) {
            out_start = start;
            out_length = length;
            return;
        }
        out_length = std::min(min_length, length);
        if ((flags & SIZE_SHRINK_CENTER) != 0) {
            out_start = start + std::floor((length - out_length) * 0.5f);
        } else if ((flags & SIZE_SHRINK_END) != 0) {
            out_start = start + length - out_length;
        } else {
            out_start = start;
        }
    };
    place(child.size_flags_horizontal, area.position.x, area.size.x, minimum.x, placed.position.x, placed.size.x);
    place(child.size_flags_vertical, area.position.y, area.size.y, minimum.y, placed.position.y, placed.size.y);
    fit_child_in_rect(child, placed);
}

// ---- boxes ----

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), vertical_(vertical) {}

Vector2 BoxContainer::minimum_size() const {
    const std::vector<Control*> items = visible_children();
    float along = 0.0f, across = 0.0f;
    for (const Control* child : items) {
        const Vector2 m = child->combined_minimum_size();
        along += axis(m, vertical_);
        across = std::max(across, axis(m, !vertical_));
    }
    // The test keeps the unsigned size() - 1 from wrapping when there are no items. Lengths 30 and
    // 50 with separation 4 need 84.
    if (!items.empty()) along += static_cast<float>(separation) * static_cast<float>(items.size() - 1);
    return vertical_ ? Vector2(across, along) : Vector2(along, across);
}

void BoxContainer::layout_children() {
    const std::vector<Control*> items = visible_children();
    if (items.empty()) return;
    const float length = axis(size(), vertical_);
    const float across = axis(size(), !vertical_);
    const size_t n = items.size();
    std::vector<float> lengths(n);
    std::vector<bool> expands(n);
    float fixed = static_cast<float>(separation) * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        lengths[i] = axis(items[i]->combined_minimum_size(), vertical_);
        const int flags = vertical_ ? items[i]->size_flags_vertical : items[i]->size_flags_horizontal;
        expands[i] = (flags & SIZE_EXPAND) != 0;
        if (!expands[i]) fixed += lengths[i];
    }
    // Share the room among the expanding children by stretch ratio; one whose minimum is more than its
    // share keeps its minimum and leaves the sharing, until every share holds.
    std::vector<bool> sharing = expands;
    // With 300 pixels, no separation, equal ratios and minimums 150, 20 and 20, the first share of
    // 100 is too small, so that child is held at 150 and the next pass gives the others 75 each.
    // Each restart takes one child out of the sharing, so the loop ends.
    for (bool settled = false; !settled;) {
        settled = true;
        float ratio_total = 0.0f, room = length - fixed;
        for (size_t i = 0; i < n; ++i)
            if (sharing[i]) ratio_total += std::max(0.0f, items[i]->size_flags_stretch_ratio);
            else if (expands[i]) room -= lengths[i];
        // Either no child is left to share or the ratios left are all zero; stopping here also
        // keeps a zero total out of the division below.
        if (ratio_total <= 0.0f) break;
        for (size_t i = 0; i < n; ++i) {
            if (!sharing[i]) continue;
            const float share = room * std::max(0.0f, items[i]->size_flags_stretch_ratio) / ratio_total;
            const float minimum = axis(items[i]->combined_minimum_size(), vertical_);
            if (share < minimum) {
                sharing[i] = false;
                lengths[i] = minimum;
                settled = false;
                // Shares already stored in this pass used the old room and total, so a new pass
                // has to write them again.
                break;
            }
            lengths[i] = share;
        }
    }
    float used = static_cast<float>(separation) * static_cast<float>(n - 1);
    for (float l : lengths) used += l;
    float at = 0.0f;
    const bool any_expand = std::find(expands.begin(), expands.end(), true) != expands.end();
    // Alignment applies only when no child expands. With length 100 and 60 used, the items start
    // at 20 for CENTER and 40 for END.
    if (!any_expand) {
        if (alignment == BoxAlignment::CENTER) at = std::floor((length - used) * 0.5f);
        if (alignment == BoxAlignment::END) at = length - used;
    }
    for (size_t i = 0; i < n; ++i) {
        const float l = std::floor(lengths[i] + 0.5f);
        const Rect2 slot = vertical_ ? Rect2(0, at, across, l) : Rect2(at, 0, l, across);
        // SIZE_EXPAND only enlarged the slot; whether the child covers it depends on its fill and
        // shrink flags.
        fit_by_flags(*items[i], slot);
        at += l + static_cast<float>(separation);
    }
}

// ---- grid ----

GridContainer::GridContainer(std::string name) : Container(std::move(name)) {}

Vector2 GridContainer::minimum_size() const {
    const std::vector<Control*> items = visible_children();
    const size_t cols = static_cast<size_t>(std::max(1, columns));
    // The row count rounds up: 5 items in 2 columns make 3 rows.
    std::vector<float> widths(cols, 0.0f), heights((items.size() + cols - 1) / cols, 0.0f);
    for (size_t i = 0; i < items.size(); ++i) {
        const Vector2 m = items[i]->combined_minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
    }
    // Two items with columns = 4 occupy two columns, so one gap counts. layout_children limits its
    // columns in the same way.
    const size_t used_cols = std::min(cols, items.size());
    float w = 0.0f, h = 0.0f;
    for (size_t c = 0; c < used_cols; ++c) w += widths[c];
    for (float r : heights) h += r;
    if (used_cols > 1) w += static_cast<float>(h_separation) * static_cast<float>(used_cols - 1);
    if (heights.size() > 1) h += static_cast<float>(v_separation) * static_cast<float>(heights.size() - 1);
    return Vector2(w, h);
}

void GridContainer::layout_children() {
    const std::vector<Control*> items = visible_children();
    if (items.empty()) return;
    const size_t cols = std::min(static_cast<size_t>(std::max(1, columns)), items.size());
    const size_t rows = (items.size() + cols - 1) / cols;
    std::vector<float> widths(cols, 0.0f), heights(rows, 0.0f);
    std::vector<bool> col_expand(cols, false), row_expand(rows, false);
    for (size_t i = 0; i < items.size(); ++i) {
        const Vector2 m = items[i]->combined_minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
        if ((items[i]->size_flags_horizontal & SIZE_EXPAND) != 0) col_expand[i % cols] = true;
        if ((items[i]->size_flags_vertical & SIZE_EXPAND) != 0) row_expand[i / cols] = true;
    }
    // Adds equal parts of the spare room to the minimums, whatever the stretch ratios. Widths 40
    // and 60 with h_separation 10 in 200 pixels leave 90, so two expanding columns become 85 and
    // 105. Without spare room nothing shrinks, and the grid can run past its edge.
    auto spread = [](std::vector<float>& lengths, const std::vector<bool>& expand, float room) {
        const auto count = static_cast<float>(std::count(expand.begin(), expand.end(), true));
        if (count == 0 || room <= 0) return;
        for (size_t i = 0; i < lengths.size(); ++i)
            if (expand[i]) lengths[i] += room / count;
    };
    float used_w = static_cast<float>(h_separation) * static_cast<float>(cols - 1);
    float used_h = static_cast<float>(v_separation) * static_cast<float>(rows - 1);
    for (float w : widths) used_w += w;
    for (float h : heights) used_h += h;
    spread(widths, col_expand, size().x - used_w);
    spread(heights, row_expand, size().y - used_h);
    float y = 0.0f;
    for (size_t r = 0; r < rows; ++r) {
        float x = 0.0f;
        for (size_t c = 0; c < cols; ++c) {
            const size_t i = r * cols + c;
            if (i < items.size()) fit_by_flags(*items[i], Rect2(x, y, widths[c], heights[r]));
            x += widths[c] + static_cast<float>(h_separation);
        }
        y += heights[r] + static_cast<float>(v_separation);
    }
}

// ---- margin, centre ----

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

Vector2 MarginContainer::minimum_size() const {
    return max_child_minimum(visible_children()) + Vector2(margin_left + margin_right, margin_top + margin_bottom);
}

void MarginContainer::layout_children() {
    // The children all share this one area. Side margins of 10 and 20 in a width of 200 leave 170,
    // starting at 10; margins larger than the container leave zero, not a negative size.
    const Rect2 area(margin_left, margin_top, std::max(0.0f, size().x - margin_left - margin_right),
                     std::max(0.0f, size().y - margin_top - margin_bottom));
    for (Control* child : visible_children()) fit_by_flags(*child, area);
}

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {}

Vector2 CenterContainer::minimum_size() const { return max_child_minimum(visible_children()); }

void CenterContainer::layout_children() {
    for (Control* child : visible_children()) {
        // The child gets exactly its minimum, and its size flags play no part. One that is too
        // large sticks out on both sides: 50 in a width of 20 starts at -15.
        const Vector2 m = child->combined_minimum_size();
        fit_child_in_rect(*child, Rect2(Vector2(std::floor((size().x - m.x) * 0.5f), std::floor((size().y - m.y) * 0.5f)), m));
    }
}

// ---- panels ----

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { mouse_filter = MouseFilter::STOP; }

// The reference outlives the pointer returned by default_panel_style() because the static there
// keeps the object alive.
const StyleBox& PanelContainer::style() const { return panel != nullptr ? *panel : *default_panel_style(); }

Vector2 PanelContainer::minimum_size() const {
    // Adds the style's own needs, since layout_children gives the children only its content_rect.
    return max_child_minimum(visible_children()) + style().minimum_size();
}

void PanelContainer::layout_children() {
    const Rect2 area = style().content_rect(Rect2(Vector2(0.0f), size()));
    for (Control* child : visible_children()) fit_by_flags(*child, area);
}

void PanelContainer::draw(Canvas& canvas) { style().draw(canvas, Rect2(Vector2(0.0f), size())); }

Panel::Panel(std::string name) : Control(std::move(name)) {}

void Panel::draw(Canvas& canvas) {
    const StyleBox& style = panel != nullptr ? *panel : *default_panel_style();
    style.draw(canvas, Rect2(Vector2(0.0f), size()));
}

// ---- scroll ----

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    // Children are placed at -scroll_ and may be larger than the container, so without clipping
    // they would show outside it.
    clip_contents = true;
    mouse_filter = MouseFilter::STOP;
}

Vector2 ScrollContainer::content_size() const {
    Vector2 content(0.0f);
    for (const Control* child : visible_children()) {
        const Vector2 m = child->combined_minimum_size();
        content = Vector2(std::max(content.x, m.x), std::max(content.y, m.y));
    }
    return content;
}

Vector2 ScrollContainer::minimum_size() const {
    const Vector2 content = content_size();
    // A scrolling axis asks for no room, as its content may exceed the view; a disabled one asks
    // for the full content length.
    return Vector2(horizontal_scroll_mode == ScrollMode::DISABLED ? content.x : 0.0f,
                   vertical_scroll_mode == ScrollMode::DISABLED ? content.y : 0.0f);
}

void ScrollContainer::set_scroll_vertical(float value) {
    // Content of 500 in a view of 200 allows 0 to 300; content that fits allows only 0. Children
    // do not move until layout_children runs.
    scroll_.y = std::clamp(value, 0.0f, std::max(0.0f, content_size().y - size().y));
}

void ScrollContainer::set_scroll_horizontal(float value) {
    if (horizontal_scroll_mode == ScrollMode::DISABLED) return;
    scroll_.x = std::clamp(value, 0.0f, std::max(0.0f, content_size().x - size().x));
}

void ScrollContainer::layout_children() {
    // Clamped again first, because the view or the content may have changed size: in a view of
    // 200, content shrinking from 500 to 250 pulls an offset of 300 back to 50.
    set_scroll_vertical(scroll_.y);
    set_scroll_horizontal(scroll_.x);
    for (Control* child : visible_children()) {
        const Vector2 m = child->combined_minimum_size();
        // A child smaller than the view is stretched to it; on a disabled axis it gets exactly the
        // view's length, even below its minimum.
        Vector2 content(std::max(m.x, size().x), std::max(m.y, size().y));
        if (horizontal_scroll_mode == ScrollMode::DISABLED) content.x = size().x;
        if (vertical_scroll_mode == ScrollMode::DISABLED) content.y = size().y;
        fit_child_in_rect(*child, Rect2(-scroll_, content));
    }
}

void ScrollContainer::gui_input(InputEvent& event) {
    if (event.type == InputEventType::MOUSE_BUTTON && event.pressed) {
        if (event.button == MouseButton::WHEEL_UP || event.button == MouseButton::WHEEL_DOWN) {
            const float direction = event.button == MouseButton::WHEEL_UP ? -1.0f : 1.0f;
            set_scroll_vertical(scroll_.y + direction * wheel_step);
            // Moves the children now, as the setter only stored the offset. The event counts as
            // handled even if the offset was already at its limit.
            layout_children();
            event.set_handled();
        }
    } else if (event.type == InputEventType::TOUCH_DRAG ||
               (event.type == InputEventType::MOUSE_MOTION && event.button_mask != 0)) {
        // Subtracting makes the content follow the pointer: a move up by 10 has relative.y = -10
        // and raises the offset by 10. Mouse motion gets here only with a button held.
        set_scroll_vertical(scroll_.y - event.relative.y);
        set_scroll_horizontal(scroll_.x - event.relative.x);
        layout_children();
        event.set_handled();
    }
}

}  // namespace engine
