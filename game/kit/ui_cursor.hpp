// UiCursor: a pointing glove (palm, raised finger, cuff and knuckle lines), scaled to the control's
// shorter side.
#pragma once

#include "game/kit/batched_control.hpp"

namespace vostrel {

class UiCursor : public BatchedControl {
public:
    explicit UiCursor(std::string name = "UiCursor") : BatchedControl(std::move(name)) {}

protected:
    void build(Batch2D& batch) override;
};

}  // namespace vostrel
