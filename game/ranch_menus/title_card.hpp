// TitleCard: the ceremonies' full-screen card, one large title on near-black. It fades in over 0.4 s,
// holds 2.2 s, fades out over 0.5 s and frees itself; `done` is emitted as it goes.
#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/picture_rects.hpp"

namespace engine {
class Label;
}

namespace vostrel {

class TitleCard : public engine::ColorRect {
public:
    static constexpr double FADE_IN = 0.4;
    static constexpr double HOLD = 2.2;
    static constexpr double FADE_OUT = 0.5;

    TitleCard(const std::string& title, engine::Color colour);

    const engine::Label& title() const { return *title_; }
    engine::Signal<> done;

protected:
    void ready() override;

private:
    engine::Label* title_ = nullptr;
};

}  // namespace vostrel
