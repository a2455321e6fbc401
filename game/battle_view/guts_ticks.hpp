// GutsTicks: the cost marks over the local guts bar, one upright bar per move of the current band at
// cost / max guts along it, bright when the guts cover the cost and dim otherwise.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace vostrel {

class GutsTicks : public engine::Control {
public:
    struct Mark {
        double fraction = 0.0;
        bool bright = false;
        friend bool operator==(const Mark& a, const Mark& b) { return a.fraction == b.fraction && a.bright == b.bright; }
    };

    explicit GutsTicks(std::string name = "GutsTicks");

    // Stored and redrawn only when the list differs from the last one; answers whether it did.
    bool set_marks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return marks_; }
    int redraws() const { return redraws_; }

    void draw(engine::Canvas& canvas) override;

private:
    std::vector<Mark> marks_;
    int redraws_ = 0;
};

}  // namespace vostrel
