// Containers: controls that place their visible control children themselves. Boxes stack children along
// one axis with a separation and share the spare room among children that expand; a grid makes columns;
// margin, centre and panel containers wrap their children; a scroll container shows part of a taller
// child. A plain Panel only draws its style.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

class StyleBox;

class Container : public Control {
public:
    explicit Container(std::string name = "Container");

protected:
    std::vector<Control*> visible_children() const;
    // Places a child inside `area` by its size flags (fill, or its minimum size at begin, centre or end).
    void fit_by_flags(Control& child, const Rect2& area);
};

enum class BoxAlignment { BEGIN, CENTER, END };

class BoxContainer : public Container {
public:
    BoxContainer(bool vertical, std::string name);

    int separation = 4;
    BoxAlignment alignment = BoxAlignment::BEGIN;
    bool is_vertical() const { return vertical_; }

    Vector2 minimum_size() const override;
    void layout_children() override;

private:
    bool vertical_;
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer") : BoxContainer(false, std::move(name)) {}
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer") : BoxContainer(true, std::move(name)) {}
};

class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = "GridContainer");

    int columns = 1;
    int h_separation = 4;
    int v_separation = 4;

    Vector2 minimum_size() const override;
    void layout_children() override;
};

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "MarginContainer");

    float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
    void set_margin_all(float margin) { margin_left = margin_top = margin_right = margin_bottom = margin; }

    Vector2 minimum_size() const override;
    void layout_children() override;
};

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "CenterContainer");

    Vector2 minimum_size() const override;
    void layout_children() override;
};

// Draws its style ("panel") behind children placed inside the style's content margins.
class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "PanelContainer");

    std::shared_ptr<const StyleBox> panel;   // nullptr: the default panel

    Vector2 minimum_size() const override;
    void layout_children() override;
    void draw(Canvas& canvas) override;

private:
    const StyleBox& style() const;
};

class Panel : public Control {
public:
    explicit Panel(std::string name = "Panel");

    std::shared_ptr<const StyleBox> panel;

    void draw(Canvas& canvas) override;
};

enum class ScrollMode { DISABLED, AUTO, ALWAYS_SHOW, NEVER_SHOW };

// Children keep their minimum height (and fill the width while horizontal scrolling is off); the wheel
// and dragging move the view, which is clipped.
class ScrollContainer : public Container {
public:
    explicit ScrollContainer(std::string name = "ScrollContainer");

    ScrollMode horizontal_scroll_mode = ScrollMode::AUTO;
    ScrollMode vertical_scroll_mode = ScrollMode::AUTO;
    float scroll_vertical() const { return scroll_.y; }
    float scroll_horizontal() const { return scroll_.x; }
    void set_scroll_vertical(float value);
    void set_scroll_horizontal(float value);
    float wheel_step = 48.0f;

    Vector2 minimum_size() const override;
    void layout_children() override;
    void gui_input(InputEvent& event) override;

private:
    Vector2 content_size() const;
    Vector2 scroll_{0.0f};
};

// The default panel style of containers and panels: a dark translucent flat box.
std::shared_ptr<const StyleBox> default_panel_style();

}  // namespace engine
