/*
 * Shows the cup's standings and final result as an overlay above the battle. show_standings and
 * show_cup_result each open a layer through cup_overlay, fill the column it returns and finish
 * with cup_continue. The button made there closes the layer and emits standings_closed, the one
 * signal for both screens. cup_layer_ refers to the current layer, which the scene tree owns.
 * Entrants and marks are only read here, and index 0 among the entrants is the player.
 */
#include <algorithm>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/timer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/style_box.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/career/belts.hpp"
#include "game/career/cup.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"

namespace vostrel {
namespace {

// An index out of range or an entry that is no dictionary gives an empty record. Its texts then
// come out empty through text_of, so the table is still drawn.
engine::Dictionary entrant_at(const engine::Array& entrants, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(entrants.size())) return {};
    const engine::Variant& entry = entrants[static_cast<size_t>(index)];
    return entry.is_dictionary() ? entry.as_dictionary() : engine::Dictionary{};
}

// Only a stored string counts; a number under the key gives an empty text, not its digits.
std::string text_of(const engine::Dictionary& record, const char* key) {
    const engine::Variant value = record.get(key, "");
    return value.is_string() ? value.as_string() : std::string();
}

// The winner of the pair of entrant i in round r, when that pair has a mark; -1 otherwise.
int64_t pair_winner(const engine::Dictionary& marks, int64_t i, size_t r) {
    // r must be a valid round index. The first pair that contains i settles the answer, so an
    // entrant may appear only once per round.
    for (const auto& pair : CUP_ROUNDS[r]) {
        if (pair[0] != i && pair[1] != i) continue;
        // Keys put the lower index first, whichever way the pair is listed: entrants 3 and 1 are
        // looked up as "1-3".
        const std::string key = engine::strf("%d-%d", std::min(pair[0], pair[1]), std::max(pair[0], pair[1]));
        const engine::Variant mark = marks.get(key);
        // The mark is returned as stored, without a check that it names one of the two entrants.
        // The recap in show_standings makes that check itself.
        return mark.is_int() ? mark.to_int() : -1;
    }
    return -1;
}

std::unique_ptr<engine::Label> table_label(const std::string& text, int size, engine::Color color, float width) {
    auto label = console_label(text, size, engine::HorizontalAlignment::CENTER, true);
    label->font_color = color;
    label->custom_minimum_size.x = width;
    return label;
}

}  // namespace

// ---- cup overlays ----

engine::Control* BattleUi::cup_overlay_layer() const { return cup_layer_.get(); }

// A layer already queued for deletion counts as gone, although its pointer can still be read.
bool BattleUi::has_cup_overlay() const {
    const engine::Control* layer = cup_layer_.get();
    return layer != nullptr && !layer->is_queued_for_deletion();
}

// Values outside 1 to 4 are pulled to the nearest end, so 7 reads as "4TH PLACE" and the index
// stays within the table.
std::string BattleUi::place_text(int place) {
    static const char* const PLACES[] = {"1ST PLACE", "2ND PLACE", "3RD PLACE", "4TH PLACE"};
    return PLACES[std::clamp(place, 1, 4) - 1];
}

// Opens a new overlay and returns the empty column for the caller to fill. The HUD, banner and
// result label are hidden first, and a previous overlay is removed, so there is one at a time.
// root_ must exist, which both callers check. A dim of 0.01 or less leaves the battle picture
// unshaded, but the layer still stops the pointer.
engine::VBoxContainer* BattleUi::cup_overlay(double dim, bool align_right, float min_width) {
    // 1.
    set_hud_visible(false);
    hide_event_banner();
    result_label_->hide();
    remove_now(cup_layer_.get());
    // 2.
    const engine::Color shade{0.025f, 0.032f, 0.048f, dim > 0.01 ? static_cast<float>(dim) : 0.0f};
    auto layer = std::make_unique<engine::ColorRect>(shade, "CupOverlay");
    layer->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    layer->mouse_filter = engine::MouseFilter::STOP;  // presses beside the panel reach nothing below
    // 3.
    auto panel = std::make_unique<engine::PanelContainer>("CupPanel");
    panel->panel = atelier_panel(30, 24, with_alpha(GOLD, 0.5f), 0.92f);
    panel->custom_minimum_size.x = min_width;
    panel->mouse_filter = engine::MouseFilter::STOP;
    // The right-hand panel keeps its right edge 44 from the screen's side and grows to the left;
    // the other one grows evenly from the centre.
    if (align_right) {
        panel->set_anchors(1, 0.5f, 1, 0.5f);
        panel->set_offsets(-44, 0, -44, 0);
        panel->grow_horizontal = engine::GrowDirection::BEGIN;
    } else {
        panel->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
        panel->set_offsets(0, 0, 0, 0);
        panel->grow_horizontal = engine::GrowDirection::BOTH;
    }
    panel->grow_vertical = engine::GrowDirection::BOTH;
    // 4.
    auto column = std::make_unique<engine::VBoxContainer>("CupColumn");
    column->separation = 12;
    column->mouse_filter = engine::MouseFilter::IGNORE;
    // The raw pointer stays usable after the moves below, because the panel owns the column and
    // the layer owns the panel.
    engine::VBoxContainer* filled = panel->add_child(std::move(column));
    layer->add_child(std::move(panel));
    layer->modulate.a = 0.0f;
    engine::Control* shown = root_->add_child(std::move(layer));
    // Must be set before cup_continue runs, since that ties its button to whatever cup_layer_
    // refers to.
    cup_layer_ = shown;
    // Bound to the layer it fades, since the layer can be closed before the fade is over.
    engine::TweenHandle tw = create_tween().bind(shown);
    tw->to([shown](float a) { shown->modulate.a = a; }, 0.0f, 1.0f, 0.25);
    return filled;
}

// Takes the overlay its button was made for instead of reading cup_layer_, so a late press cannot
// close a newer one.
void BattleUi::close_cup_overlay(engine::Weak<engine::Control> overlay) {
    engine::Control* layer = overlay.get();
    // The first press closes it; a second press or the automatic one in the same frame finds it closing.
    if (layer == nullptr || layer->is_queued_for_deletion()) return;
    // Removal comes before the signal, because a listener may open the next overlay at once. In
    // the other order cup_overlay would already have removed this layer, and the pointer here
    // would be stale.
    remove_now(layer);
    standings_closed.emit();
}

// Adds the closing button at the end of the column. Call it after cup_overlay and once the rest is
// in place, since children stack in the order they are added.
void BattleUi::cup_continue(engine::VBoxContainer& column, const std::string& overlay_name, const std::string& text) {
    (void)overlay_name;
    auto row = std::make_unique<engine::HBoxContainer>("ContinueRow");
    row->alignment = engine::BoxAlignment::CENTER;
    row->mouse_filter = engine::MouseFilter::IGNORE;
    std::unique_ptr<engine::Button> button = atelier_button(text, 240, 46);
    button->set_name("Continue");
    button->shortcut = {engine::Key::ENTER, engine::Key::KP_ENTER, engine::Key::SPACE};
    const engine::Weak<engine::Control> overlay = cup_layer_;
    button->pressed.connect(this, [this, overlay] { close_cup_overlay(overlay); });
    engine::Button* made = row->add_child(std::move(button));
    column.add_child(std::move(row));
    // Any non-empty value switches this on, "0" included. The button then presses itself after
    // AUTOPLAY_DELAY, taking the same path as a player's press.
    if (!engine::env().get("VOSTREL_AUTOPLAY").value_or("").empty()) {
        engine::TimerHandle timer = made->create_timer(AUTOPLAY_DELAY);
        // The button may have been hidden or queued for removal while the timer ran, so both are
        // checked before it presses itself.
        timer->timeout.connect(made, [made] {
            if (made->is_visible_in_tree() && !made->is_queued_for_deletion()) made->press();
        });
    }
}

void BattleUi::add_cup_portrait_name(engine::HBoxContainer& row, const engine::Dictionary& entrant, bool player) {
    const std::string species = text_of(entrant, "species");
    row.add_child(portrait_frame(portraits_, species, 44, player ? with_alpha(GOLD, 0.6f) : with_alpha(IVORY, 0.22f)));
    auto names = std::make_unique<engine::VBoxContainer>("Names");
    names->separation = 0;
    names->alignment = engine::BoxAlignment::CENTER;
    // The names take up all spare width, which pushes the cells added after them to the right.
    names->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    names->mouse_filter = engine::MouseFilter::IGNORE;
    auto name = editorial_label(text_of(entrant, "name"), 22, engine::HorizontalAlignment::LEFT, player ? GOLD : IVORY,
                                false, player);
    name->set_name("EntrantName");
    names->add_child(std::move(name));
    names->add_child(eyebrow(Species::display_name(species), engine::HorizontalAlignment::LEFT, with_alpha(IVORY, 0.48f)));
    row.add_child(std::move(names));
}

// Draws the table after rounds_done rounds, the results of the latest round and the player's next
// bout. With 0 it serves as the line-up before the cup. Nothing is shown when root_ is null.
void BattleUi::show_standings(const engine::Array& entrants, const engine::Dictionary& marks, int rounds_done) {
    if (root_ == nullptr) return;
    // Later code indexes CUP_ROUNDS with rounds_done and rounds_done - 1, so the value must stay
    // between 0 and the number of rounds.
    rounds_done = std::clamp(rounds_done, 0, static_cast<int>(CUP_ROUNDS.size()));
    engine::VBoxContainer* column = cup_overlay(0.58, false, 700);
    const bool running = career_ != nullptr && career_->cup_active();
    const engine::Variant card = running ? career_->cup.get("card") : engine::Variant();
    // The general title appears only when no cup is running or it has no card. A card without a
    // name gives an empty title.
    const std::string cup_name = card.is_dictionary() ? text_of(card.as_dictionary(), "name") : std::string("Arena Cup");
    column->add_child(eyebrow(rounds_done == 0 ? std::string("TOURNAMENT LINEUP  ·  4-MONSTER ROUND ROBIN")
                                               : engine::strf("STANDINGS  ·  AFTER ROUND %d OF 3", rounds_done),
                              engine::HorizontalAlignment::CENTER, with_alpha(GOLD, 0.9f)));
    column->add_child(editorial_label(cup_name, 34, engine::HorizontalAlignment::CENTER, IVORY, false, true));
    column->add_child(hairline(with_alpha(GOLD, 0.34f)));

    auto header = std::make_unique<engine::HBoxContainer>("Header");
    header->separation = 10;
    header->mouse_filter = engine::MouseFilter::IGNORE;
    auto entrant_head = eyebrow("ENTRANT", engine::HorizontalAlignment::LEFT, with_alpha(IVORY, 0.52f));
    entrant_head->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    header->add_child(std::move(entrant_head));
    // Three fixed headings, while the rows below get one cell per entry in CUP_ROUNDS; the two
    // counts must agree. The widths 56 and 64 repeat those of the cells.
    for (const char* head : {"R1", "R2", "R3"}) {
        auto cell = eyebrow(head, engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.52f));
        cell->custom_minimum_size.x = 56;
        header->add_child(std::move(cell));
    }
    auto wins_head = eyebrow("WINS", engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.52f));
    wins_head->custom_minimum_size.x = 64;
    header->add_child(std::move(wins_head));
    column->add_child(std::move(header));

    for (size_t i = 0; i < entrants.size(); ++i) {
        const engine::Dictionary entrant = entrant_at(entrants, static_cast<int64_t>(i));
        const bool player = i == 0;
        auto inset = std::make_unique<engine::PanelContainer>(engine::strf("Entrant%d", static_cast<int64_t>(i)));
        inset->panel = atelier_inset(12, 7, player ? with_alpha(GOLD, 0.5f) : with_alpha(IVORY, 0.1f));
        inset->mouse_filter = engine::MouseFilter::IGNORE;
        auto row = std::make_unique<engine::HBoxContainer>("Row");
        row->separation = 12;
        row->mouse_filter = engine::MouseFilter::IGNORE;
        add_cup_portrait_name(*row, entrant, player);
        int wins = 0;
        for (size_t r = 0; r < CUP_ROUNDS.size(); ++r) {
            // Rounds from rounds_done on show a dot even if marks already holds their results. An
            // entrant who won round 1 and lost round 2 reads W, L, dot with one win when
            // rounds_done is 2.
            const int64_t winner = static_cast<int>(r) < rounds_done ? pair_winner(marks, static_cast<int64_t>(i), r) : -1;
            std::unique_ptr<engine::Label> mark;
            if (winner < 0) mark = table_label("·", 22, with_alpha(IVORY, 0.35f), 56);
            else if (winner == static_cast<int64_t>(i)) mark = table_label("W", 22, SAGE, 56);
            else mark = table_label("L", 22, CRIMSON, 56);
            if (winner == static_cast<int64_t>(i)) ++wins;
            mark->set_name(engine::strf("R%d", static_cast<int64_t>(r + 1)));
            row->add_child(std::move(mark));
        }
        auto total = table_label(std::to_string(wins), 24, player ? GOLD : IVORY, 64);
        total->set_name("Wins");
        row->add_child(std::move(total));
        inset->add_child(std::move(row));
        column->add_child(std::move(inset));
    }

    if (rounds_done >= 1) {
        std::vector<std::string> recaps;
        for (const auto& pair : CUP_ROUNDS[static_cast<size_t>(rounds_done - 1)]) {
            const int64_t winner = pair_winner(marks, pair[0], static_cast<size_t>(rounds_done - 1));
            // A pair without a mark gives -1 and is skipped, as is a mark that names neither
            // entrant. If no pair is left, the recap line is dropped.
            if (winner != pair[0] && winner != pair[1]) continue;
            const int64_t loser = winner == pair[0] ? pair[1] : pair[0];
            recaps.push_back(engine::strf("%s def. %s", text_of(entrant_at(entrants, winner), "name"),
                                          text_of(entrant_at(entrants, loser), "name")));
        }
        if (!recaps.empty()) {
            std::string joined = recaps.front();
            for (size_t i = 1; i < recaps.size(); ++i) joined += "   ·   " + recaps[i];
            auto recap = editorial_label(joined, 17, engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.72f), true);
            recap->set_name("Recap");
            column->add_child(std::move(recap));
        }
    }

    const bool rounds_left = rounds_done < static_cast<int>(CUP_ROUNDS.size());
    if (rounds_left) {
        // The first pair of a round is taken to be the player's, so each round in CUP_ROUNDS must
        // list the pair with entrant 0 first. From a pair of 2 and 0 the opponent is 2.
        const auto& pair = CUP_ROUNDS[static_cast<size_t>(rounds_done)][0];
        const int64_t opponent = pair[0] == 0 ? pair[1] : pair[0];
        const engine::Dictionary me = entrant_at(entrants, 0);
        const engine::Dictionary them = entrant_at(entrants, opponent);
        auto inset = std::make_unique<engine::PanelContainer>("NextBout");
        inset->panel = atelier_inset(18, 10, with_alpha(GOLD, 0.36f));
        inset->mouse_filter = engine::MouseFilter::IGNORE;
        auto row = std::make_unique<engine::HBoxContainer>("Row");
        row->separation = 14;
        row->alignment = engine::BoxAlignment::CENTER;
        row->mouse_filter = engine::MouseFilter::IGNORE;
        row->add_child(eyebrow(engine::strf("ROUND %d", rounds_done + 1), engine::HorizontalAlignment::CENTER,
                               with_alpha(GOLD, 0.88f)));
        row->add_child(portrait_frame(portraits_, text_of(me, "species"), 34, with_alpha(GOLD, 0.6f)));
        row->add_child(editorial_label(text_of(me, "name"), 22, engine::HorizontalAlignment::RIGHT, IVORY, false, true));
        row->add_child(editorial_label("vs", 20, engine::HorizontalAlignment::CENTER, GOLD, true));
        auto foe = editorial_label(text_of(them, "name"), 22, engine::HorizontalAlignment::LEFT, IVORY, false, true);
        foe->set_name("Opponent");
        row->add_child(std::move(foe));
        row->add_child(portrait_frame(portraits_, text_of(them, "species"), 34, with_alpha(CRIMSON, 0.6f)));
        inset->add_child(std::move(row));
        column->add_child(std::move(inset));
    }
    column->add_child(editorial_label("Highest win total claims the Cup · Ties favor the crowd's challenger", 14,
                                      engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.48f), true));
    // The label follows the round about to start: 0 rounds done gives "Begin Round 1", 1 gives
    // "Enter Round 2", and after the last round it is "Continue".
    cup_continue(*column, "CupOverlay",
                 rounds_done == 0  ? std::string("Begin Round 1")
                 : rounds_left     ? engine::strf("Enter Round %d", rounds_done + 1)
                                   : std::string("Continue"));
}

// Shows the final record and, while a cup is active, what it brings. It only displays: neither
// money nor rank changes here. The cup must still be active in career_ when this runs, or the
// purse, reward and promotion parts are left out.
void BattleUi::show_cup_result(int wins, int losses, int place, const std::string& cup_name) {
    if (root_ == nullptr) return;
    const bool champion = place == 1;
    // A champion gets a narrower panel at the right with no shade, which leaves the battle picture
    // in view; other places get a dimmed screen and a centred panel.
    engine::VBoxContainer* column = champion ? cup_overlay(0.0, true, 430) : cup_overlay(0.62, false, 520);
    const std::string finish = place_text(place);
    column->add_child(champion ? eyebrow("TOURNAMENT CHAMPION", engine::HorizontalAlignment::CENTER, GOLD)
                               : eyebrow("FINAL STANDING  ·  " + finish, engine::HorizontalAlignment::CENTER,
                                         with_alpha(IVORY, 0.7f)));
    column->add_child(editorial_label(cup_name, 34, engine::HorizontalAlignment::CENTER, IVORY, false, true));
    column->add_child(hairline(with_alpha(GOLD, 0.42f)));

    auto row = std::make_unique<engine::HBoxContainer>("Record");
    row->separation = 34;
    row->alignment = engine::BoxAlignment::CENTER;
    row->mouse_filter = engine::MouseFilter::IGNORE;
    // head serves as both the node's name and the visible heading. The width of 0 sets no minimum,
    // so the value takes only the room it needs.
    const auto figure = [champion](const std::string& head, const std::string& value) {
        auto col = std::make_unique<engine::VBoxContainer>(head);
        col->separation = 2;
        col->mouse_filter = engine::MouseFilter::IGNORE;
        col->add_child(eyebrow(head, engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.55f)));
        auto shown = table_label(value, 28, champion ? GOLD : IVORY, 0);
        shown->set_name("Value");
        col->add_child(std::move(shown));
        return col;
    };
    row->add_child(figure("RECORD", engine::strf("%dW – %dL", wins, losses)));
    row->add_child(figure("FINISH", finish));
    column->add_child(std::move(row));
    column->add_child(hairline(with_alpha(IVORY, 0.14f)));

    if (career_ != nullptr && career_->cup_active()) {
        const engine::Variant card_value = career_->cup.get("card");
        // A cup without a card becomes an empty dictionary, and a champion then sees a prize of
        // "+0 G".
        const engine::Dictionary card = card_value.is_dictionary() ? card_value.as_dictionary() : engine::Dictionary{};
        if (champion) {
            auto purse = std::make_unique<engine::HBoxContainer>("Purse");
            purse->separation = 10;
            purse->alignment = engine::BoxAlignment::CENTER;
            purse->mouse_filter = engine::MouseFilter::IGNORE;
            purse->add_child(eyebrow("CHAMPION'S PURSE", engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.66f)));
            auto prize = table_label(engine::strf("+%d G", card.get("prize", 0).to_int()), 26, GOLD, 0);
            prize->set_name("Prize");
            purse->add_child(std::move(prize));
            column->add_child(std::move(purse));
            const std::string reward = GameState::tournament_reward_text(card);
            if (!reward.empty()) {
                auto line = editorial_label(reward, 18, engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.88f));
                line->set_name("Reward");
                column->add_child(std::move(line));
            }
            if (text_of(card, "kind") == "official") {
                // Reads the rank from before the promotion. If career_ had already been raised,
                // this would name the belt after the one just won.
                const int64_t next = career_->rank + 1;
                auto inset = std::make_unique<engine::PanelContainer>("Promotion");
                inset->panel = atelier_inset(14, 10, with_alpha(GOLD, 0.58f));
                inset->mouse_filter = engine::MouseFilter::IGNORE;
                auto belt = std::make_unique<engine::HBoxContainer>("Belt");
                belt->separation = 10;
                belt->alignment = engine::BoxAlignment::CENTER;
                belt->mouse_filter = engine::MouseFilter::IGNORE;
                // A rank outside the belt table gets a gold swatch instead of an index past its
                // end.
                const engine::Color swatch_color = next >= 0 && next < static_cast<int64_t>(BELT_COLORS.size())
                                                       ? engine::hex_color(BELT_COLORS[static_cast<size_t>(next)])
                                                       : GOLD;
                auto swatch = std::make_unique<engine::ColorRect>(swatch_color, "Swatch");
                swatch->custom_minimum_size = {12, 22};
                swatch->size_flags_vertical = engine::SIZE_SHRINK_CENTER;
                swatch->mouse_filter = engine::MouseFilter::IGNORE;
                belt->add_child(std::move(swatch));
                auto label = editorial_label(engine::strf("Promoted to %s", belt_label(next)), 22,
                                             engine::HorizontalAlignment::CENTER, GOLD, false, true);
                label->set_name("Promoted");
                belt->add_child(std::move(label));
                inset->add_child(std::move(belt));
                column->add_child(std::move(inset));
            }
        } else {
            auto line = editorial_label("No champion's purse this time — train hard for the rematch.", 18,
                                        engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.78f), true);
            line->set_name("NoPurse");
            column->add_child(std::move(line));
        }
    }
    cup_continue(*column, "CupOverlay", "Return to Ranch");
}

}  // namespace vostrel
