// SparkBar: the timing spark's bar. A cursor sweeps from 0 to 1 across a dark bar with a gold sweet
// window; the player's answer locks it and is judged by where the cursor stood, both window ends counting.
// A press of the left mouse button or a touch on the bar answers; the overlay also answers it from the
// accept action.
#pragma once

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace vostrel {

class SparkBar : public engine::Control {
public:
    SparkBar() : engine::Control("SparkBar") {}

    double cursor = 0.0;
    double sweet_a = 0.44;
    double sweet_b = 0.62;
    bool locked = false;
    bool hit = false;

    // Locks the bar and judges the cursor; false when it was locked already.
    bool answer();
    // Emitted by a press on the bar that answered it.
    engine::Signal<> answered;

    void draw(engine::Canvas& canvas) override;
    void gui_input(engine::InputEvent& event) override;
};

}  // namespace vostrel
