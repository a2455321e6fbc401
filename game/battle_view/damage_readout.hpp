// DamageReadout: the floating card over a struck fighter: the caption "Damaged", the number counting up in
// six steps to the damage, a red halo behind it for a critical hit and a "Guts -%d" line when guts were
// lost. It follows the fighter on screen between the HUD's margins, fades and frees itself after 0.5 s,
// or on the frame after its fighter is gone.
#pragma once

#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Label;
}

namespace vostrel {

class Fighter;

class DamageReadout : public engine::Control {
public:
    static constexpr double COUNT_TIME = 0.24;
    static constexpr double FINAL_HOLD = 0.14;
    static constexpr double FADE_TIME = 0.12;
    static constexpr int COUNT_STEPS = 6;
    // The readout's own ivory, warmer than the HUD's.
    static constexpr engine::Color READOUT_IVORY = engine::hex_color("fffbed");
    static constexpr float WIDTH = 280.0f;
    static constexpr float HEIGHT = 146.0f;

    DamageReadout();

    // Once, right after the card was added under the HUD.
    void setup(Fighter& target, int amount, int guts, bool critical);

    // The number's size for a text: 84, shrunk to fit 258 units, never below 42.
    static int number_size(const std::string& text);
    // The value shown at a count progress 0..1.
    static int shown_at(int total, double progress);
    // The screen factor of a view height: clamp(H / 720, 0.58, 1.2).
    static double screen_factor(double height);
    // Where the card goes for a projected anchor on a screen, between the vertical limits.
    static engine::Vector2 placement(engine::Vector2 projected, engine::Vector2 screen, double factor, double top,
                                     double bottom);

    int total() const { return total_; }
    int guts_lost() const { return guts_lost_; }
    int shown() const { return shown_; }
    bool is_critical() const { return critical_; }
    engine::Label* number() const { return number_; }
    engine::Label* halo() const { return halo_; }
    engine::Label* guts_line() const { return guts_line_; }

protected:
    void process(double delta) override;

private:
    void show_count(double progress);
    void place();

    engine::Weak<Fighter> victim_;
    int total_ = 0;
    int guts_lost_ = 0;
    int shown_ = 0;
    bool critical_ = false;
    engine::Label* number_ = nullptr;
    engine::Label* halo_ = nullptr;
    engine::Label* guts_line_ = nullptr;
};

}  // namespace vostrel
