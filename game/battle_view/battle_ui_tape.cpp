/*
 * Builds the overlays shown around a bout: the card comparing two fighters, the comparison of
 * remaining life, the result headline and the plate of result lines. Without root_ none of them
 * shows anything. The headline reuses an existing label, while the other three build a fresh tree
 * of controls and later drop it through remove_now, which hides it at once, or fade_out_and_free,
 * which lets it fade first. The life comparison and the plate are coroutines that stay up during a
 * wait, so they hold their layer through a weak pointer until they resume.
 */
#include <algorithm>
#include <cctype>

#include "engine/core/format.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/career/species.hpp"
#include "game/fighters/monster.hpp"
#include "game/kit/battle_style.hpp"
#include "game/kit/stat_palette.hpp"
#include "game/kit/style_sheet.hpp"

namespace vostrel {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Takes a value from 0 to 1. With outward_left the fill starts at the right end, so a bar left of
// the stat label and one right of it both grow away from the label. At the minimum width a value
// of 0.5 fills the 130 pixels nearest the label.
std::unique_ptr<engine::ProgressBar> stat_bar(engine::Color color, double value, bool outward_left) {
    std::unique_ptr<engine::ProgressBar> bar = battle_style().bar(color, 9);
    bar->custom_minimum_size = {260, 9};
    bar->min_value = 0.0;
    bar->max_value = 1.0;
    bar->set_value(value);
    bar->fill_mode = outward_left ? engine::FillMode::END_TO_BEGIN : engine::FillMode::BEGIN_TO_END;
    auto background = std::make_shared<engine::StyleBoxFlat>();
    background->bg_color = {0.09f, 0.11f, 0.15f, 0.85f};
    background->set_corner_radius_all(2);
    bar->background = background;
    bar->mouse_filter = engine::MouseFilter::IGNORE;
    return bar;
}

// The container spans its whole parent, so the inner control stays in the middle whatever its
// size, and it ignores the mouse so that this full-size area swallows no clicks.
std::unique_ptr<engine::Control> centred(std::unique_ptr<engine::Control> inner) {
    auto centre = std::make_unique<engine::CenterContainer>("Centre");
    centre->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    centre->mouse_filter = engine::MouseFilter::IGNORE;
    centre->add_child(std::move(inner));
    return centre;
}

}  // namespace

// ---- tale of the tape, life compare, results ----

std::string BattleUi::vs_header(const std::string& title, const std::string& subtitle) {
    // An empty title drops the subtitle as well, and so does the exhibition title below, which
    // matches in any letter case. Other titles are joined to a non-empty subtitle and put in
    // capitals: "Cup" with "Round 2" gives "CUP   ·   ROUND 2".
    if (title.empty()) return "TALE OF THE TAPE";
    if (lower(title) == "exhibition bout") return "EXHIBITION BOUT   ·   1-ON-1";
    return engine::to_upper_text(subtitle.empty() ? title : title + "   ·   " + subtitle);
}

// The order must match LABELS in show_vs, which pairs values and names by index. Each stat is
// scaled to a fraction and held between 0.06 and 1, so even the weakest shows a sliver of bar: 160
// max HP gives 0.5, and a hit bonus of 5 gives 15 / 30 = 0.5. Guard runs the other way, since a
// smaller guard_scale makes a longer bar: 0.4 fills it and 1.05 falls to the 0.06 floor.
std::vector<double> BattleUi::vs_stat_values(const Fighter& f) {
    const auto held = [](double v) { return std::clamp(v, 0.06, 1.0); };
    return {held(f.max_hp() / 320.0), held(f.damage_scale() / 1.6), held((1.05 - f.guard_scale()) / 0.65),
            held((f.hit_bonus() + 10.0) / 30.0), held(f.guts_rate() / 14.0)};
}

// Hiding comes before queue_free so that the layer is out of sight at once, even if it is deleted
// later. A null layer is accepted, so callers can pass an expired weak pointer's result directly.
void BattleUi::remove_now(engine::Control* layer) {
    if (layer == nullptr) return;
    layer->set_name(layer->name() + "Gone");  // a new overlay may take the name in this frame
    layer->hide();
    layer->queue_free();
}

void BattleUi::fade_out_and_free(engine::Control* layer, double seconds) {
    if (layer == nullptr) return;
    engine::TweenHandle tw = create_tween().bind(layer);
    // The fade starts from the current alpha, not from 1, so a layer that is still fading in does
    // not flash to full opacity first. The steps capture the raw pointer, which is why the tween
    // is bound to the layer.
    tw->to([layer](float a) { layer->modulate.a = a; }, layer->modulate.a, 0.0f, seconds);
    tw->callback([layer] { layer->queue_free(); });
}

// Replaces whatever is up: the banner is hidden, the booth tween is killed before its layer is
// removed, and an earlier card is sent off by hide_vs. That last call must come before the new
// card is stored, or it would dismiss the new one. Either fighter may be null.
void BattleUi::show_vs(Fighter* first, Fighter* second, const std::string& title, const std::string& subtitle) {
    if (root_ == nullptr) return;
    hide_event_banner();
    booth_tween_.kill();
    remove_now(booth_.get());
    booth_ = engine::Weak<engine::Control>();
    hide_vs();

    auto column = std::make_unique<engine::VBoxContainer>("Rows");
    column->separation = 14;
    column->mouse_filter = engine::MouseFilter::IGNORE;
    column->add_child(eyebrow(vs_header(title, subtitle), engine::HorizontalAlignment::CENTER, with_alpha(GOLD, 0.92f)));
    column->add_child(hairline(with_alpha(GOLD, 0.3f)));

    auto face_off = std::make_unique<engine::HBoxContainer>("FaceOff");
    face_off->separation = 18;
    face_off->alignment = engine::BoxAlignment::CENTER;
    face_off->mouse_filter = engine::MouseFilter::IGNORE;
    // The fallback word appears when no species is found, and a null fighter leaves the name
    // blank, so the column keeps its two lines in each case.
    const auto name_column = [](const Fighter* f, bool right, const char* fallback) {
        auto names = std::make_unique<engine::VBoxContainer>("Names");
        names->separation = 2;
        names->alignment = engine::BoxAlignment::CENTER;
        names->mouse_filter = engine::MouseFilter::IGNORE;
        const auto align = right ? engine::HorizontalAlignment::RIGHT : engine::HorizontalAlignment::LEFT;
        names->add_child(editorial_label(f != nullptr ? f->monster_name() : "", 30, align, IVORY, false, true));
        const std::string species = species_of(f);
        names->add_child(eyebrow(species.empty() ? std::string(fallback) : Species::display_name(species), align,
                                 with_alpha(IVORY, 0.58f)));
        return names;
    };
    auto first_frame = portrait_frame(portraits_, species_of(first), 84, with_alpha(GOLD, 0.65f));
    first_frame->set_name("FirstPortrait");
    face_off->add_child(std::move(first_frame));
    face_off->add_child(name_column(first, false, "CHALLENGER"));
    auto vs = editorial_label("vs", 34, engine::HorizontalAlignment::CENTER, GOLD, true);
    vs->custom_minimum_size.x = 56;
    face_off->add_child(std::move(vs));
    face_off->add_child(name_column(second, true, "RIVAL"));
    auto second_frame = portrait_frame(portraits_, species_of(second), 84, with_alpha(CRIMSON, 0.65f));
    second_frame->set_name("SecondPortrait");
    face_off->add_child(std::move(second_frame));
    column->add_child(std::move(face_off));
    column->add_child(hairline(with_alpha(IVORY, 0.14f)));

    auto stats = std::make_unique<engine::VBoxContainer>("Stats");
    stats->separation = 7;
    stats->mouse_filter = engine::MouseFilter::IGNORE;
    static const char* const LABELS[] = {"LIF", "POW", "DEF", "SKI", "GUT"};
    // A missing fighter gets five values at the same 0.06 floor that vs_stat_values uses, so the
    // loop below can index both lists without a check.
    const std::vector<double> a = first != nullptr ? vs_stat_values(*first) : std::vector<double>(5, 0.06);
    const std::vector<double> b = second != nullptr ? vs_stat_values(*second) : std::vector<double>(5, 0.06);
    for (int i = 0; i < 5; ++i) {
        const engine::Color color = StatPalette::color(LABELS[i]);
        auto row = std::make_unique<engine::HBoxContainer>(LABELS[i]);
        row->separation = 12;
        row->alignment = engine::BoxAlignment::CENTER;
        row->mouse_filter = engine::MouseFilter::IGNORE;
        // The first fighter's bar sits left of the label and fills leftwards, the second's sits
        // right and fills rightwards. The label's fixed minimum width keeps the rows lined up.
        row->add_child(stat_bar(color, a[static_cast<size_t>(i)], true));
        auto label = eyebrow(LABELS[i], engine::HorizontalAlignment::CENTER, color);
        label->custom_minimum_size.x = 52;
        row->add_child(std::move(label));
        row->add_child(stat_bar(color, b[static_cast<size_t>(i)], false));
        stats->add_child(std::move(row));
    }
    column->add_child(std::move(stats));
    column->add_child(editorial_label("Space or click to begin", 14, engine::HorizontalAlignment::CENTER,
                                      with_alpha(IVORY, 0.52f), true));

    auto panel = std::make_unique<engine::PanelContainer>("TapePanel");
    panel->panel = atelier_panel(30, 22, with_alpha(GOLD, 0.48f), 0.9f);
    panel->custom_minimum_size.x = 760;
    panel->mouse_filter = engine::MouseFilter::IGNORE;
    panel->add_child(std::move(column));

    std::unique_ptr<engine::Control> layer = full_layer("TaleOfTheTape", engine::MouseFilter::IGNORE);
    layer->add_child(centred(std::move(panel)));
    // Transparent before it joins the tree, so the card cannot appear at full strength before the
    // tween's first step.
    layer->modulate.a = 0.0f;
    engine::Control* shown = root_->add_child(std::move(layer));
    vs_card_ = shown;
    engine::TweenHandle tw = create_tween().bind(shown);
    tw->to([shown](float v) { shown->modulate.a = v; }, 0.0f, 1.0f, 0.24);
}

void BattleUi::hide_vs() {
    engine::Control* card = vs_card_.get();
    // Cleared before the fade, so a second call during those 0.22 seconds finds no card and does
    // not start another fade. The rename below frees the name for a card that show_vs adds while
    // this one is still leaving.
    vs_card_ = engine::Weak<engine::Control>();
    if (card == nullptr) return;
    card->set_name("TaleOfTheTapeGone");
    fade_out_and_free(card, 0.22);
}

// The names are taken by value because a coroutine can outlive the arguments of its caller.
// Without root_ it finishes at once, with no wait.
engine::Task BattleUi::show_life_compare(std::string local_name, double local_fraction, std::string remote_name,
                                         double remote_fraction) {
    if (root_ != nullptr) {
        engine::VBoxContainer* column = cup_overlay(0.55, false, 560);
        // Copied now because cup_layer_ may refer to another overlay after the wait; the copy
        // makes sure that only this one is removed.
        engine::Weak<engine::Control> overlay = cup_layer_;
        column->add_child(eyebrow("TIME UP  ·  REMAINING LIFE DECISION", engine::HorizontalAlignment::CENTER, GOLD));
        column->add_child(hairline(with_alpha(GOLD, 0.34f)));
        auto row = std::make_unique<engine::HBoxContainer>("Compare");
        row->separation = 38;
        row->alignment = engine::BoxAlignment::CENTER;
        row->mouse_filter = engine::MouseFilter::IGNORE;
        const double best = std::max(local_fraction, remote_fraction);
        const auto side = [this, best](const std::string& name, double fraction, const Fighter* fighter) {
            // The small tolerance makes a tie light up both sides. With 0.62 against 0.40 only the
            // first leads, and the figures read 62.0% and 40.0%.
            const bool lead = fraction >= best - 0.0001;
            auto col = std::make_unique<engine::VBoxContainer>(lead ? "Leader" : "Trailer");
            col->separation = 6;
            col->mouse_filter = engine::MouseFilter::IGNORE;
            col->add_child(portrait_frame(portraits_, species_of(fighter), 62,
                                          lead ? with_alpha(GOLD, 0.65f) : with_alpha(IVORY, 0.25f)));
            col->add_child(editorial_label(name, 24, engine::HorizontalAlignment::CENTER, IVORY, false, lead));
            auto figure = console_label(engine::strf("%.1f%%", fraction * 100.0), 40, engine::HorizontalAlignment::CENTER, true);
            figure->set_name("Percent");
            figure->font_color = lead ? GOLD : with_alpha(IVORY, 0.58f);
            col->add_child(std::move(figure));
            std::unique_ptr<engine::ProgressBar> bar = battle_style().bar(lead ? GOLD : with_alpha(IVORY, 0.45f), 8);
            bar->custom_minimum_size = {180, 8};
            bar->min_value = 0.0;
            bar->max_value = 1.0;
            bar->set_value(fraction);
            bar->size_flags_horizontal = engine::SIZE_SHRINK_CENTER;
            col->add_child(std::move(bar));
            return col;
        };
        // The portraits come from player_ and enemy_ while names and fractions come from the
        // caller, so the local values must belong to player_ and the remote ones to enemy_.
        row->add_child(side(local_name, local_fraction, player_.get()));
        row->add_child(side(remote_name, remote_fraction, enemy_.get()));
        column->add_child(std::move(row));
        co_await engine::wait(2.4);
        remove_now(overlay.get());
    }
}

void BattleUi::show_result(const std::string& text) {
    if (root_ == nullptr) return;
    // In the third cup round a tap would leave before the cup is booked: the cup result leads on instead.
    const bool last_cup_round = battle_ != nullptr && battle_->cup_round_number() == 3;
    // tap_made_ keeps repeated calls from stacking layers. The layer covers the whole root and
    // stops the mouse, so a press anywhere it receives leads home.
    if (!tap_made_ && !last_cup_round) {
        tap_made_ = true;
        auto tap = std::make_unique<TapLayer>("TapHome");
        tap->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
        tap->mouse_filter = engine::MouseFilter::STOP;
        tap->on_press = [this] {
            if (battle_ != nullptr) battle_->go_home();
        };
        tap_home_ = root_->add_child(std::move(tap));
    }
    // The call tween is stopped before the label is hidden, so it cannot go on animating the
    // announcement behind the result.
    call_tween_.kill();
    announce_label_->hide();
    engine::Label* line = result_label_;
    line->set_text(text);
    line->show();
    line->modulate.a = 1.0f;
    const engine::Vector2 box = line->size();
    // The pivot is the middle of the label, so it grows from its centre: a 600 by 80 box gives
    // (300, 40). A label with no width yet uses half the root's width instead.
    line->pivot_offset = box.x > 0.0f ? box * 0.5f : engine::Vector2(root_->size().x * 0.5f, 43.0f);
    line->scale = engine::Vector2(0.76f);
    engine::TweenHandle tw = create_tween();
    // BACK with OUT overshoots full size slightly before settling at 1.
    tw->to([line](float k) { line->scale = engine::Vector2(k); }, 0.76f, 1.0f, 0.32).ease(engine::Trans::BACK, engine::Ease::OUT);
}

engine::Task BattleUi::show_result_plate(std::string title, std::vector<std::string> lines, double hold_seconds) {
    if (root_ != nullptr) {
        auto column = std::make_unique<engine::VBoxContainer>("PlateRows");
        column->separation = 8;
        column->custom_minimum_size.x = 400;
        column->mouse_filter = engine::MouseFilter::IGNORE;
        column->add_child(eyebrow("BOUT RESULT", engine::HorizontalAlignment::CENTER, with_alpha(GOLD, 0.85f)));
        // Only the exact text "VICTORY" turns gold; any other title, including another letter
        // case, is ivory.
        column->add_child(editorial_label(title, 32, engine::HorizontalAlignment::CENTER, title == "VICTORY" ? GOLD : IVORY,
                                          false, true));
        column->add_child(hairline(with_alpha(GOLD, 0.28f)));
        for (const std::string& line : lines)
            column->add_child(editorial_label(line, 20, engine::HorizontalAlignment::CENTER, IVORY));
        auto panel = std::make_unique<engine::PanelContainer>("PlatePanel");
        panel->panel = atelier_panel(30, 20, with_alpha(GOLD, 0.48f), 0.9f);
        panel->mouse_filter = engine::MouseFilter::IGNORE;
        panel->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
        // All anchors meet at the centre and the offsets are equal in pairs, so the panel starts
        // as a point 126 units below the middle and grows evenly both ways to fit its rows.
        panel->set_offsets(0, 126, 0, 126);
        panel->grow_horizontal = engine::GrowDirection::BOTH;
        panel->grow_vertical = engine::GrowDirection::BOTH;
        panel->add_child(std::move(column));
        std::unique_ptr<engine::Control> layer = full_layer("ResultPlate", engine::MouseFilter::IGNORE);
        layer->add_child(std::move(panel));
        layer->modulate.a = 0.0f;
        engine::Control* shown = root_->add_child(std::move(layer));
        engine::Weak<engine::Control> plate = shown;
        engine::TweenHandle tw = create_tween().bind(shown);
        tw->to([shown](float a) { shown->modulate.a = a; }, 0.0f, 1.0f, 0.28);
        // The hold includes the 0.28 second fade-in. The plate may be gone by the time this
        // resumes, hence the weak pointer, and the coroutine ends as the fade-out begins, not when
        // it is over.
        co_await engine::wait(hold_seconds);
        if (engine::Control* still = plate.get()) fade_out_and_free(still, 0.28);
    }
}

}  // namespace vostrel
