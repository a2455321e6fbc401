// HpLossSlice: the red band over an HP bar between the new life fraction and the one the bar still shows,
// with a bright line at the new end of the life. It only draws.
#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace vostrel {

class HpLossSlice : public engine::Control {
public:
    explicit HpLossSlice(std::string name = "HpLossSlice");

    // target clamped to 0..1, displayed to target..1.
    void set_loss(double target, double displayed);
    double target_fraction() const { return target_fraction_; }
    double displayed_fraction() const { return displayed_fraction_; }

    void draw(engine::Canvas& canvas) override;

private:
    double target_fraction_ = 0.0;
    double displayed_fraction_ = 0.0;
};

}  // namespace vostrel
