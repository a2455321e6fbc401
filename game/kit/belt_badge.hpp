// BeltBadge: a knotted belt in the belt's colour (band, two tails, knot) with smoothed dark outlines, at
// fixed pixel positions in a 64 x 42 box; hovering shows the belt's title.
#pragma once

#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/kit/batched_control.hpp"

namespace vostrel {

class BeltBadge : public BatchedControl {
public:
    explicit BeltBadge(std::string name = "BeltBadge");

    void set_belt(engine::Color color, const std::string& title);
    engine::Color belt_color() const { return color_; }

    void draw(engine::Canvas& canvas) override;

protected:
    void build(Batch2D& batch) override;
    bool follows_size() const override { return false; }

private:
    struct Line {
        std::vector<engine::Vector2> points;
        engine::Color color;
        float width;
        bool closed;
    };

    engine::Color color_;
    std::vector<Line> lines_;   // drawn smoothed over the batch's fills, in order
};

}  // namespace vostrel
