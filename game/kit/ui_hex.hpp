// UiHex: the hexagonal plate behind the battle clock: four nested flat hexagons (the bezel, then the fill
// lightened, darkened and plain), their side points cut in by 22 % of the width.
#pragma once

#include "engine/core/variant.hpp"
#include "game/kit/batched_control.hpp"

namespace vostrel {

class UiHex : public BatchedControl {
public:
    explicit UiHex(std::string name = "UiHex") : BatchedControl(std::move(name)) {}

    engine::Color fill() const { return fill_; }
    void set_fill(engine::Color color);
    engine::Color bezel() const { return bezel_; }
    void set_bezel(engine::Color color);

protected:
    void build(Batch2D& batch) override;

private:
    engine::Color fill_{0.55f, 0.09f, 0.16f, 1.0f};
    engine::Color bezel_{0.78f, 0.68f, 0.42f, 1.0f};
};

}  // namespace vostrel
