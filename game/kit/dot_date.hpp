// DotDate: the week and month as a dot-matrix readout ("4thWK MAR 26"), amber dots on a dark plate of
// 234 x 40 px. It ignores the mouse.
#pragma once

#include <string>
#include <string_view>

#include "game/kit/batched_control.hpp"

namespace vostrel {

class DotDate : public BatchedControl {
public:
    explicit DotDate(std::string name = "DotDate");

    // month as its three-letter abbreviation ("Mar"); the week is that of the day, 1 to 4.
    void set_date(const std::string& month, int day, int year);
    const std::string& readout() const { return readout_; }

    // The 5 x 7 pattern of a character ("01110/10001/...", rows top down); nullptr when there is none.
    static const char* glyph(char c);

protected:
    void build(Batch2D& batch) override;
    bool follows_size() const override { return false; }

private:
    std::string readout_;
};

}  // namespace vostrel
