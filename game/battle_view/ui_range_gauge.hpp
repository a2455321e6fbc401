// UiRangeGauge: the four range bands of the move console as cells on a rail, the band the fighters are in
// (underlined in sage), the band of the selected move (gold, with a diamond above when it is another one)
// and a pointer at the exact spacing. Shapes in one batch, the band numbers drawn after it.
#pragma once

#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"
#include "game/kit/ui_batch2d.hpp"

namespace vostrel {

class UiRangeGauge : public engine::Control {
public:
    static constexpr engine::Color TRACK{0.06f, 0.08f, 0.11f, 0.74f};

    explicit UiRangeGauge(std::string name = "UiRangeGauge");

    // The current band, held to 1..5 (5: out of reach, no cell current).
    void set_distance(int band);
    // Ignored when the progress moved less than 0.0005 and nothing else changed.
    void set_spacing(double progress, int band, int selected_range);

    int distance() const { return distance_; }
    int selected() const { return selected_; }
    double progress() const { return progress_; }
    // How many times the shapes were built.
    int redraws() const { return redraws_; }
    // The shapes for the control's width, as last built.
    const Batch2D& batch() const { return batch_; }
    // The cell of a band 1..4 for a width.
    static engine::Rect2 cell_rect(int band, float width);
    void rebuild();

    void draw(engine::Canvas& canvas) override;

private:
    void changed() { dirty_ = true; }

    int distance_ = 3;
    int selected_ = 1;
    double progress_ = 0.625;
    Batch2D batch_;
    float built_width_ = -1.0f;
    bool dirty_ = true;
    int redraws_ = 0;
};

}  // namespace vostrel
