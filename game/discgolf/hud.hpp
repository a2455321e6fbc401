// The disc golf HUD: the corner plate (hole, names, strokes and score, disc, distance), the hint line of
// the present phase, the timing meter bar, the timing word, the big flash messages and the scorecard at
// the end. One canvas layer under the scene, built once; its texts are rewritten by refresh().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/tween.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/control.hpp"
#include "game/discgolf/rules.hpp"

namespace engine {
class Canvas;
class GridContainer;
class Label;
class PanelContainer;
}  // namespace engine

namespace vostrel {

constexpr engine::Color EARLY_BAND{0.4f, 0.36f, 0.3f, 1};
constexpr const char* HINT_AIMING = "A / D  aim        SPACE  start the swing        1-4  disc";
constexpr const char* HINT_METER = "SPACE  release on the mark";
constexpr const char* CASUAL_ROUND = "Casual Round";

// The timing meter: four bands with their words and the needle. It takes the pointer, so a click on the
// bar itself is not a throw.
class MeterBar : public engine::Control {
public:
    MeterBar();
    double value = 0.0;
    void draw(engine::Canvas& canvas) override;
    // The band's rectangle in the bar's own coordinates (0 EARLY .. 3 LATE).
    engine::Rect2 band_rect(int band) const;
    // The needle's x in the bar's own coordinates.
    float needle_x() const;
};

// What the plate shows.
struct HudView {
    int hole = 0;  // index
    int strokes = 0;
    int total_strokes = 0;
    int par_so_far = 0;
    std::string event_name;  // "" shows CASUAL_ROUND
    std::string disc_id;
    double to_basket = 0.0;
    Phase phase = Phase::AIMING;
};

// One finished hole on the scorecard.
struct CardRow {
    int hole = 1;  // from 1
    int par = 3;
    int strokes = 0;
};

class DiscGolfHud : public engine::CanvasLayer {
public:
    DiscGolfHud();

    void refresh(const HudView& view);
    void show_meter(bool shown);
    void set_meter(double value);
    // The big centred message: in at 1.25 times its size, held `secs`, faded in 0.4 s; a new one replaces it.
    void flash(const std::string& text, double secs = 1.6);
    void say_timing(Timing timing);
    // Built once, faded in over 0.4 s; stays until the scene changes.
    void show_scorecard(const std::string& event_name, const std::vector<CardRow>& rows, int total_strokes,
                        int total_par);

    // ---- parts, for the scene and tests ----
    engine::Label& hole_line() const { return *hole_line_; }
    engine::Label& names_line() const { return *names_line_; }
    engine::Label& strokes_line() const { return *strokes_line_; }
    engine::Label& disc_line() const { return *disc_line_; }
    engine::Label& distance_line() const { return *distance_line_; }
    engine::Label& hint() const { return *hint_; }
    engine::Label& flash_label() const { return *flash_; }
    engine::Label& timing_label() const { return *timing_; }
    engine::PanelContainer& plate() const { return *plate_; }
    MeterBar& meter_bar() const { return *meter_; }
    // nullptr until the round ends.
    engine::Control* scorecard() const { return scorecard_.get(); }
    engine::Label* scorecard_caption() const { return card_caption_.get(); }
    engine::Label* scorecard_title() const { return card_title_.get(); }
    engine::Label* scorecard_verdict() const { return card_verdict_.get(); }
    // The word label of each hole's row, in hole order.
    std::vector<engine::Label*> scorecard_words() const;

private:
    engine::PanelContainer* plate_ = nullptr;
    engine::Label* hole_line_ = nullptr;
    engine::Label* names_line_ = nullptr;
    engine::Label* strokes_line_ = nullptr;
    engine::Label* disc_line_ = nullptr;
    engine::Label* distance_line_ = nullptr;
    engine::Label* hint_ = nullptr;
    engine::Label* flash_ = nullptr;
    engine::Label* timing_ = nullptr;
    MeterBar* meter_ = nullptr;
    engine::TweenHandle flash_tween_;
    engine::TweenHandle timing_tween_;
    engine::Weak<engine::Control> scorecard_;
    engine::Weak<engine::Label> card_caption_;
    engine::Weak<engine::Label> card_title_;
    engine::Weak<engine::Label> card_verdict_;
    std::vector<engine::Weak<engine::Label>> card_words_;
};

}  // namespace vostrel
