// The nap panel's two drawn pieces. RestPanel is its backing: one four-cornered shade with a colour per
// corner, darkest at the screen's top right. RestGauge is the recovery gauge: a thin track, a line that
// fills from the right edge leftward, and a dot at its head. Neither takes the pointer.
#pragma once

#include <array>

#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

namespace vostrel {

class RestPanel : public engine::Control {
public:
    RestPanel();

    // How far the shade reaches beyond the panel: left, top, right, bottom.
    std::array<float, 4> reach{180.0f, 34.0f, 50.0f, 60.0f};
    // Top left, top right, bottom right, bottom left.
    std::array<engine::Color, 4> corners{engine::Color{0, 0, 0, 0}, engine::Color{0, 0, 0, 0.45f},
                                         engine::Color{0, 0, 0, 0}, engine::Color{0, 0, 0, 0}};

    void draw(engine::Canvas& canvas) override;
};

class RestGauge : public engine::Control {
public:
    RestGauge();

    float fill = 0.0f;
    engine::Color color = engine::hex_color("86b4ff");

    // Where the filled line begins (and its dot sits), from the left.
    float head_x() const;
    void draw(engine::Canvas& canvas) override;
};

}  // namespace vostrel
