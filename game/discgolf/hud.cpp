/*
 * Builds the whole widget tree in the constructor and afterwards only changes the widgets it kept
 * pointers to. A HudView passed to refresh() is turned into label texts, while the meter is fed
 * separately through set_meter() and paints its needle from that value. The flash message and the
 * timing word each own a tween handle, so a new message can cut off the one still running. The
 * scorecard is added later, on the first call that asks for it, and is held through weak
 * references.
 */
#include "game/discgolf/hud.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/ui/canvas.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/shops.hpp"
#include "game/discgolf/course.hpp"
#include "game/discgolf/disc_tint.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {

namespace {

using engine::Color;
using engine::HorizontalAlignment;
using engine::Vector2;

constexpr int HUD_LAYER = 5;
constexpr Vector2 METER_SIZE{520, 34};
constexpr Vector2 FLASH_SIZE{1100, 90};
constexpr Vector2 TIMING_SIZE{400, 56};

// Five edges bound four bands, so band i runs from edge i to edge i + 1. The inner edges are the
// constants judge() tests, which keeps the painted bands and the verdict in agreement. The order
// is left to right on the bar and differs from the Timing enum, so a band index must not be cast
// to a Timing.
const double BAND_EDGES[] = {0.0, GOOD_LOW, PERFECT_LOW, PERFECT_HIGH, 1.0};
const char* const BAND_WORDS[] = {"EARLY", "GOOD", "PERFECT", "LATE"};

// Changes ASCII letters only; other bytes, such as those of accented UTF-8 letters, pass through
// as they are.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A label that sizes to its text and lets the pointer through.
template <typename Parent>
engine::Label* add_label(Parent* parent, const std::string& text, int size, Color color,
                         HorizontalAlignment align = HorizontalAlignment::LEFT, int outline = 4) {
    // The parent takes ownership of the label; the pointer handed back is for later text and
    // colour changes and must not be deleted.
    std::unique_ptr<engine::Label> label = ui_style().label(text, size, align, color, outline);
    label->mouse_filter = engine::MouseFilter::IGNORE;
    return parent->add_child(std::move(label));
}

}  // namespace

// ---- meter bar ----

MeterBar::MeterBar() : Control("MeterBar") {
    mouse_filter = engine::MouseFilter::STOP;
    custom_minimum_size = METER_SIZE;
}

engine::Rect2 MeterBar::band_rect(int band) const {
    const float w = size().x, h = size().y;
    const auto x0 = static_cast<float>(BAND_EDGES[band] * w);
    const auto x1 = static_cast<float>(BAND_EDGES[band + 1] * w);
    return engine::Rect2(Vector2(x0, 0), Vector2(x1 - x0, h));
}

// The clamp keeps the needle on the bar for a value outside 0 to 1, as set_meter() stores what it
// is given. At 520 wide, 0.9 lands at 468, inside the PERFECT band.
float MeterBar::needle_x() const { return static_cast<float>(std::clamp(value, 0.0, 1.0) * size().x); }

void MeterBar::draw(engine::Canvas& canvas) {
    const StyleSheet& style = ui_style();
    // Indexed by band like BAND_WORDS, so the two arrays have to keep the same order.
    const Color colors[] = {EARLY_BAND, style.BRASS, style.BRASS_BRIGHT, style.DANGER};
    std::shared_ptr<const engine::Font> font = engine::Font::default_font();
    for (int band = 0; band < 4; ++band) {
        const engine::Rect2 r = band_rect(band);
        canvas.draw_rect(r, colors[band]);
        // Without a font the bands, frame and needle are still drawn, just without words.
        if (font == nullptr) continue;
        const int text_size = 13;
        const Vector2 extent = font->measure(BAND_WORDS[band], text_size);
        // Text is placed by its baseline, so half of ascent minus descent is added to the middle.
        // With a height of 34, an ascent of 12 and a descent of 3, the baseline is 17 + 4.5 = 21.5
        // and the text spans 9.5 to 24.5, centred on 17.
        const float baseline = r.size.y * 0.5f + (font->ascent(text_size) - font->descent(text_size)) * 0.5f;
        canvas.draw_string(*font, Vector2(r.position.x + (r.size.x - extent.x) * 0.5f, baseline), BAND_WORDS[band],
                           text_size, style.INK_DEEP);
    }
    canvas.draw_rect(engine::Rect2(Vector2(0, 0), size()), style.INK_DEEP, false, 2.0f);
    const float x = needle_x();
    // Drawn last so that it covers the bands and the frame. It is 5 wide, centred on x by the 2.5,
    // and sticks out 7 above and 7 below the bar.
    canvas.draw_rect(engine::Rect2(Vector2(x - 2.5f, -7), Vector2(5, size().y + 14)), style.CREAM);
}

// ---- build ----

DiscGolfHud::DiscGolfHud() : CanvasLayer("DiscGolfHud", HUD_LAYER) {
    const StyleSheet& style = ui_style();

    // The corner column holds the plate and, beneath it, the hint line. Its containers all ignore
    // the pointer, because one that stopped it would swallow presses meant for the course.
    auto column = std::make_unique<engine::VBoxContainer>("Corner");
    column->mouse_filter = engine::MouseFilter::IGNORE;
    column->set_position(Vector2(16, 16));
    column->separation = 6;
    engine::VBoxContainer* corner = add_child(std::move(column));

    auto plate = std::make_unique<engine::PanelContainer>("Plate");
    plate->panel = style.panel(0.88f, std::nullopt, 2, 3, 10.0f);
    // Presses on the plate count as presses on the course.
    plate->mouse_filter = engine::MouseFilter::IGNORE;
    plate_ = corner->add_child(std::move(plate));
    auto lines = std::make_unique<engine::VBoxContainer>("Lines");
    lines->mouse_filter = engine::MouseFilter::IGNORE;
    lines->separation = 3;
    engine::VBoxContainer* rows = plate_->add_child(std::move(lines));

    auto top = std::make_unique<engine::HBoxContainer>("HoleRow");
    top->mouse_filter = engine::MouseFilter::IGNORE;
    top->separation = 14;
    engine::HBoxContainer* top_row = rows->add_child(std::move(top));
    // The labels start empty and get their words from refresh(), so that has to run before the
    // plate shows anything useful.
    hole_line_ = add_label(top_row, "", 22, style.BRASS_BRIGHT);
    names_line_ = add_label(top_row, "", 16, style.CREAM_DIM);
    strokes_line_ = add_label(rows, "", 18, style.CREAM);
    auto bottom = std::make_unique<engine::HBoxContainer>("DiscRow");
    bottom->mouse_filter = engine::MouseFilter::IGNORE;
    bottom->separation = 24;
    engine::HBoxContainer* bottom_row = rows->add_child(std::move(bottom));
    disc_line_ = add_label(bottom_row, "", 16, style.CREAM);
    distance_line_ = add_label(bottom_row, "", 16, style.CREAM);
    hint_ = add_label(corner, "", 15, style.CREAM_DIM);

    auto meter = std::make_unique<MeterBar>();
    meter->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
    // Offsets count from the bottom centre of the screen: 260 to each side, with the top 110 above
    // the edge and the bottom 76 above it.
    meter->set_offsets(-METER_SIZE.x * 0.5f, -110, METER_SIZE.x * 0.5f, -110 + METER_SIZE.y);
    meter->hide();
    meter_ = add_child(std::move(meter));

    timing_ = add_label(this, "", 34, style.CREAM, HorizontalAlignment::CENTER, 6);
    timing_->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
    // The box spans 180 to 124 above the bottom edge, which leaves 14 between it and the top of
    // the meter at 110. A change to either offset has to keep them apart.
    timing_->set_offsets(-TIMING_SIZE.x * 0.5f, -180, TIMING_SIZE.x * 0.5f, -180 + TIMING_SIZE.y);
    // Scaling happens about the pivot; with it at the box's centre, the pop in say_timing() grows
    // evenly instead of sliding away from the top left corner.
    timing_->pivot_offset = TIMING_SIZE * 0.5f;
    // Hidden by alpha rather than by visibility, because the tween in say_timing() works on alpha
    // alone.
    timing_->modulate.a = 0.0f;

    flash_ = add_label(this, "", 46, style.BRASS_BRIGHT, HorizontalAlignment::CENTER, 12);
    flash_->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    flash_->set_offsets(-FLASH_SIZE.x * 0.5f, -150, FLASH_SIZE.x * 0.5f, -150 + FLASH_SIZE.y);
    flash_->pivot_offset = FLASH_SIZE * 0.5f;
    flash_->modulate.a = 0.0f;
}

// ---- texts ----

void DiscGolfHud::refresh(const HudView& view) {
    // The index is pulled into the course before the lookup, so -1 reads the first hole and an
    // index past the end reads the last.
    const Hole& hole = HOLES[static_cast<size_t>(std::clamp(view.hole, 0, static_cast<int>(HOLES.size()) - 1))];
    hole_line_->set_text(fmt::format("HOLE {}   PAR {}", view.hole + 1, hole.par));
    names_line_->set_text(
        fmt::format("{}  --  {}", hole.name, view.event_name.empty() ? CASUAL_ROUND : view.event_name));
    // The round's count joins the strokes of earlier holes with those on this one, while STROKE
    // names the throw about to be made. With 7 earlier strokes, 2 here and a par so far of 10, the
    // line reads STROKE 3 and round 9 (-1).
    const int round = view.total_strokes + view.strokes;
    strokes_line_->set_text(fmt::format("STROKE {}      round {} ({})", view.strokes + 1, round,
                                        score_text(round, view.par_so_far)));
    // An id without a disc entry is shown as it stands instead of a name.
    const DiscInfo* disc = disc_info(view.disc_id);
    disc_line_->set_text(fmt::format("DISC  {}  {}", disc != nullptr ? disc->name : std::string_view(view.disc_id),
                                     disc_class_name(view.disc_id)));
    // Rounded down to whole metres, so 12.9 shows as 12 and anything under one metre as 0.
    distance_line_->set_text(fmt::format("TO BASKET  {} m", static_cast<int>(std::floor(view.to_basket))));
    // Phases other than AIMING and METER clear the hint, so old key help doesn't linger while the
    // disc flies.
    hint_->set_text(view.phase == Phase::AIMING  ? HINT_AIMING
                    : view.phase == Phase::METER ? HINT_METER
                                                 : "");
}

void DiscGolfHud::show_meter(bool shown) { meter_->set_visible(shown); }

void DiscGolfHud::set_meter(double value) { meter_->value = value; }

void DiscGolfHud::flash(const std::string& text, double secs) {
    // The old tween has to stop first; left running, it would go on writing scale and alpha over
    // the new message and could fade it out early.
    flash_tween_.kill();
    flash_->set_text(text);
    flash_->modulate.a = 1.0f;
    flash_->scale = Vector2(1.25f, 1.25f);
    engine::Label* label = flash_;
    flash_tween_ = label->create_tween();
    // The steps run one after another: a 0.18 s pop, the hold, then the fade. With the default
    // hold of 1.6 s the message lasts 2.18 s. The BACK ease dips a little below full size before
    // it settles.
    flash_tween_->to([label](float k) { label->scale = Vector2(k, k); }, 1.25f, 1.0f, 0.18)
        .ease(engine::Trans::BACK, engine::Ease::OUT);
    flash_tween_->interval(secs);
    flash_tween_->to([label](float a) { label->modulate.a = a; }, 1.0f, 0.0f, 0.4);
}

// Works like flash() on its own label and tween, so both can be on screen together. The times are
// fixed: 0.15 + 0.9 + 0.3 = 1.35 s in all.
void DiscGolfHud::say_timing(Timing timing) {
    const StyleSheet& style = ui_style();
    timing_tween_.kill();
    const std::string word(timing_name(timing));
    timing_->set_text(timing == Timing::PERFECT ? word + "!" : word);
    timing_->font_color = timing == Timing::PERFECT ? style.BRASS_BRIGHT
                          : timing == Timing::GOOD  ? style.CREAM
                                                    : style.CREAM_DIM;
    timing_->modulate.a = 1.0f;
    timing_->scale = Vector2(1.3f, 1.3f);
    engine::Label* label = timing_;
    timing_tween_ = label->create_tween();
    timing_tween_->to([label](float k) { label->scale = Vector2(k, k); }, 1.3f, 1.0f, 0.15)
        .ease(engine::Trans::BACK, engine::Ease::OUT);
    timing_tween_->interval(0.9);
    timing_tween_->to([label](float a) { label->modulate.a = a; }, 1.0f, 0.0f, 0.3);
}

// ---- scorecard ----

void DiscGolfHud::show_scorecard(const std::string& event_name, const std::vector<CardRow>& rows, int total_strokes,
                                 int total_par) {
    // While a card exists, further calls return at once and their rows and totals are ignored.
    if (scorecard_.get() != nullptr) return;
    const StyleSheet& style = ui_style();
    auto center = std::make_unique<engine::CenterContainer>("Scorecard");
    center->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    center->mouse_filter = engine::MouseFilter::IGNORE;
    // Starts transparent so the card can't appear at full strength before the fade's first step.
    center->modulate.a = 0.0f;
    engine::CenterContainer* root = add_child(std::move(center));
    scorecard_ = root;

    auto panel = std::make_unique<engine::PanelContainer>("Card");
    panel->panel = style.panel(0.9f, std::nullopt, 3, 4, 22.0f);
    engine::PanelContainer* card = root->add_child(std::move(panel));
    auto body = std::make_unique<engine::VBoxContainer>("Body");
    body->separation = 10;
    engine::VBoxContainer* column = card->add_child(std::move(body));

    card_caption_ = column->add_child(
        ui_style().caption(upper(event_name.empty() ? CASUAL_ROUND : event_name), 16, HorizontalAlignment::CENTER));
    card_title_ = add_label(column, "SCORECARD", 40, style.BRASS_BRIGHT, HorizontalAlignment::CENTER, 6);

    auto table = std::make_unique<engine::GridContainer>("Grid");
    table->columns = 4;
    table->h_separation = 34;
    table->v_separation = 8;
    engine::GridContainer* grid = column->add_child(std::move(table));
    // The grid fills row by row, four cells at a time. The empty fourth heading keeps its cell;
    // without it, the first hole's number would slip into the heading row and shift everything
    // after it.
    for (const char* head : {"HOLE", "PAR", "STROKES", ""})
        grid->add_child(ui_style().caption(head, 14, HorizontalAlignment::CENTER));
    card_words_.clear();
    for (const CardRow& row : rows) {
        add_label(grid, fmt::format("{}", row.hole), 22, style.CREAM, HorizontalAlignment::CENTER);
        add_label(grid, fmt::format("{}", row.par), 22, style.CREAM_DIM, HorizontalAlignment::CENTER);
        add_label(grid, fmt::format("{}", row.strokes), 22, style.CREAM, HorizontalAlignment::CENTER);
        // Tone and word are worked out from the same strokes and par: 3 strokes on a par 4 give
        // "birdie" in the bright colour, 5 give "+1" in the dim one.
        const CardTone tone = card_tone(row.strokes, row.par);
        const Color color = tone == CardTone::BRIGHT ? style.BRASS_BRIGHT
                            : tone == CardTone::PLAIN ? style.CREAM
                                                      : style.CREAM_DIM;
        card_words_.emplace_back(
            add_label(grid, card_word(row.strokes, row.par), 22, color, HorizontalAlignment::CENTER));
    }
    // The closing row follows the heading order, par before strokes. Both totals come from the
    // caller and are not summed from the rows here.
    add_label(grid, "TOTAL", 22, style.BRASS, HorizontalAlignment::CENTER);
    add_label(grid, fmt::format("{}", total_par), 22, style.CREAM_DIM, HorizontalAlignment::CENTER);
    add_label(grid, fmt::format("{}", total_strokes), 22, style.CREAM, HorizontalAlignment::CENTER);
    card_verdict_ = add_label(grid, verdict(total_strokes, total_par), 22, style.BRASS_BRIGHT,
                              HorizontalAlignment::CENTER);

    engine::TweenHandle fade = root->create_tween();
    fade->to([root](float a) { root->modulate.a = a; }, 0.0f, 1.0f, SCORECARD_FADE);
}

// Empty before the scorecard is built; afterwards entry i belongs to row i of the list given to
// show_scorecard(). An entry may be null once its label is gone.
std::vector<engine::Label*> DiscGolfHud::scorecard_words() const {
    std::vector<engine::Label*> out;
    for (const engine::Weak<engine::Label>& w : card_words_) out.push_back(w.get());
    return out;
}

}  // namespace vostrel
