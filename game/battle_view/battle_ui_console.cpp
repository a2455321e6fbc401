/*
 * Builds the strip along the bottom of the battle screen, two mirrored fighter sides around a
 * centre column, and keeps it in step with the bout. build_console runs first and keeps raw
 * pointers to nodes it hands to the scene tree; the later updates write through them. Changes of
 * distance, selection and enemy move end in update_technique, refresh compares the cards with the
 * battle's state, and set_guts with step_guts moves the bars. Card and plate skins are replaced
 * only when a stored signature or key differs. Pointer input runs the other way, from cards and
 * buttons into battle_.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "game/battle_view/battle_console_skin.hpp"
#include "game/battle_view/battle_font.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/battle_view/ui_range_gauge.hpp"
#include "game/fighters/monster.hpp"
#include "game/kit/battle_style.hpp"
#include "game/kit/move_icon.hpp"
#include "game/kit/style_sheet.hpp"

namespace vostrel {
namespace {

// A missing key reads as 0. A move without a range then matches no band from 1 to 4, and one
// without a cost is affordable at any guts from 0 up.
int move_int(const engine::Dictionary& move, const char* key) {
    return static_cast<int>(move.get(key, 0).to_int());
}

std::shared_ptr<engine::StyleBoxFlat> guts_background() {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = {0.03f, 0.04f, 0.06f, 0.72f};
    box->set_corner_radius_all(2);
    box->set_border_width_all(1);
    box->border_color = with_alpha(IVORY, 0.2f);
    return box;
}

// Makes a new box on each call, so recolouring one bar in set_guts leaves the other bar's fill
// alone.
std::shared_ptr<engine::StyleBoxFlat> solid_fill(engine::Color color) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->bg_color = color;
    box->set_corner_radius_all(2);
    return box;
}

// Every control of a branch, the branch's top first.
void controls_in(engine::Node& node, std::vector<engine::Control*>& out) {
    // A node that is not a Control adds nothing itself, but its children are still walked, so a
    // Control nested below it is found.
    if (auto* control = dynamic_cast<engine::Control*>(&node)) out.push_back(control);
    for (engine::Node* child : node.children()) controls_in(*child, out);
}

}  // namespace

// ---- move console ----

void BattleUi::build_console() {
    auto console = std::make_unique<engine::HBoxContainer>("Console");
    console->separation = 14;
    console->mouse_filter = engine::MouseFilter::IGNORE;
    console->set_anchors(0, 1, 1, 1);
    // How far the strip's top lies above the bottom edge. With touch the strip runs from 216 to 12
    // above that edge, so it is 204 tall, and taller content grows it upward because of BEGIN.
    const float top = touch_ ? 216.0f : CONSOLE_H + 10.0f;
    console->set_offsets(30, -top, -30, -12);
    console->grow_vertical = engine::GrowDirection::BEGIN;
    // Both sides must be built before the centre. build_side releases the hit and guts labels
    // without an owner, and the local side also status_, and build_centre takes them into its
    // rows. In the other order it would adopt pointers that are not set yet.
    std::unique_ptr<engine::Control> local = build_side(local_side_, player_.get(), false);
    std::unique_ptr<engine::Control> remote = build_side(remote_side_, enemy_.get(), true);
    std::unique_ptr<engine::Control> centre = build_centre();
    // The order of these calls, not the order of building above, decides the places from left to
    // right.
    console->add_child(std::move(local));
    console->add_child(std::move(centre));
    console->add_child(std::move(remote));
    console_ = root_->add_child(std::move(console));
    // The parts that set_commands_visible hides; the button row is reached through the Back
    // button's parent. No entry contains another, so no control is visited twice. The list is
    // filled last because build_centre sets three of these pointers.
    command_rows_ = {local_side_.card_row, remote_side_.card_row, back_button_->parent_control(), range_caption_,
                     gauge_};
}

// Builds one side's panel and fills side with pointers into it. The returned shell owns the
// technique row, the cards and the guts bar, while the hit, guts and status labels are left for
// build_centre to place. With mirrored set, alignment and child order flip, the colours change,
// and the cost ticks and status line are left out. A null fighter gives a side without cards.
std::unique_ptr<engine::Control> BattleUi::build_side(SideView& side, Fighter* fighter, bool mirrored) {
    side.fighter = fighter;
    side.local = !mirrored;
    auto shell = std::make_unique<engine::PanelContainer>(mirrored ? "RemoteSide" : "LocalSide");
    shell->panel = console_skin("shell");
    shell->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    shell->size_flags_vertical = engine::SIZE_SHRINK_END;
    shell->mouse_filter = engine::MouseFilter::IGNORE;
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    column->separation = 6;
    column->mouse_filter = engine::MouseFilter::IGNORE;

    // 1. the technique row
    auto row = std::make_unique<engine::HBoxContainer>("Technique");
    row->separation = 6;
    row->mouse_filter = engine::MouseFilter::IGNORE;
    auto plate = std::make_unique<engine::PanelContainer>("Plate");
    plate->panel = console_skin("title", "idle", 4, 2);
    plate->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    plate->mouse_filter = engine::MouseFilter::IGNORE;
    auto name = editorial_label("", 28, mirrored ? engine::HorizontalAlignment::RIGHT : engine::HorizontalAlignment::LEFT,
                                IVORY, false, true);
    name->set_name("TechniqueName");
    name->clip_text = true;
    name->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    side.name = plate->add_child(std::move(name));
    auto cost_group = std::make_unique<engine::PanelContainer>("CostGroup");
    cost_group->panel = std::make_shared<engine::StyleBoxEmpty>();
    cost_group->tooltip_text = "Technique Guts cost";
    cost_group->mouse_filter = engine::MouseFilter::PASS;
    auto cost = console_label("", 20, mirrored ? engine::HorizontalAlignment::LEFT : engine::HorizontalAlignment::RIGHT, true);
    cost->set_name("Cost");
    cost->font_color = GOLD;
    cost->custom_minimum_size.x = 46;
    side.cost = cost_group->add_child(std::move(cost));
    // Either way the cost ends up beside the centre column, with the name plate on its outer side.
    if (mirrored) {
        side.cost_group = row->add_child(std::move(cost_group));
        side.plate = row->add_child(std::move(plate));
    } else {
        side.plate = row->add_child(std::move(plate));
        side.cost_group = row->add_child(std::move(cost_group));
    }
    column->add_child(std::move(row));

    // 2. the card row
    auto cards = std::make_unique<engine::HBoxContainer>("Cards");
    cards->separation = 6;
    cards->alignment = mirrored ? engine::BoxAlignment::END : engine::BoxAlignment::BEGIN;
    cards->mouse_filter = engine::MouseFilter::IGNORE;
    side.card_row = column->add_child(std::move(cards));
    if (fighter != nullptr) {
        const std::vector<engine::Dictionary>& moves = fighter->moves();
        // The local row grows outward to the left, so its cards are added from the last move: move 0 stays
        // next to the centre column on both sides.
        if (mirrored) {
            for (size_t i = 0; i < moves.size(); ++i) add_card(side, moves[i], static_cast<int>(i));
        } else {
            for (size_t i = moves.size(); i-- > 0;) add_card(side, moves[i], static_cast<int>(i));
            // With four moves the loop above pushed cards 3, 2, 1, 0. Reversing the vector puts
            // move 0 first again, as on the mirrored side, and leaves the order on screen alone.
            // The card callbacks hold the move index and no reference to a CardView, so they still
            // act on the right move.
            std::reverse(side.cards.begin(), side.cards.end());
        }
    }

    // 3. the guts bar
    std::unique_ptr<engine::ProgressBar> bar = battle_style().bar(mirrored ? AMBER_GUTS : CYAN_GUTS, 7);
    bar->set_name("GutsBar");
    bar->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    bar->background = guts_background();
    bar->fill = solid_fill(mirrored ? AMBER_GUTS : CYAN_GUTS);
    bar->set_value(0.0);
    bar->mouse_filter = engine::MouseFilter::IGNORE;
    if (!mirrored) {
        auto ticks = std::make_unique<GutsTicks>();
        ticks->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
        side.ticks = bar->add_child(std::move(ticks));
    }
    side.guts_bar = column->add_child(std::move(bar));
    shell->add_child(std::move(column));

    // The figures of the centre column.
    auto hit = console_label("", 19, mirrored ? engine::HorizontalAlignment::LEFT : engine::HorizontalAlignment::RIGHT, true);
    hit->set_name(mirrored ? "RemoteHit" : "LocalHit");
    hit->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    // From here until build_centre wraps it again, nothing owns this label; the same goes for
    // guts_number and status_. Each must be adopted exactly once.
    side.hit = hit.release();
    auto guts = console_label("0", 21, mirrored ? engine::HorizontalAlignment::LEFT : engine::HorizontalAlignment::RIGHT, true);
    guts->set_name(mirrored ? "RemoteGuts" : "LocalGuts");
    guts->font_color = mirrored ? AMBER_GUTS : CYAN_GUTS;
    guts->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    side.guts_number = guts.release();
    if (!mirrored) {
        auto status = editorial_label("", 17, engine::HorizontalAlignment::RIGHT, with_alpha(IVORY, 0.82f), true);
        status->set_name("Status");
        status->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
        status_ = status.release();
    }
    return shell;
}

// Adds one card to the side's row and one CardView to side.cards. Local cards are larger, carry a
// cost tag and react to the pointer, while remote ones show range, glyph and tooltip. The skin set
// here is a starting look that refresh replaces.
void BattleUi::add_card(SideView& side, const engine::Dictionary& move, int index) {
    const bool local = side.local;
    const float w = local ? (touch_ ? 84.0f : CARD_W) : 56.0f;
    const float h = local ? (touch_ ? 88.0f : CARD_H) : 62.0f;
    const int range = move_int(move, "range");
    const int cost = move_int(move, "cost");
    CardView view;
    view.move = move;
    view.index = index;
    auto slot = std::make_unique<engine::Control>(engine::strf("Slot%d", index));
    // The slot is 8 taller than the card, and the card starts 8 down. refresh lifts a card by
    // moving its top from 8 to 0, so it rises inside its slot and the row does not shift. A remote
    // card of 56 by 62 gets a slot of 56 by 70.
    slot->custom_minimum_size = {w, h + 8.0f};
    slot->mouse_filter = engine::MouseFilter::IGNORE;
    auto card = std::make_unique<MoveCard>("Card");
    card->panel = console_skin("tile", "disabled", 6, 6);
    card->set_anchors(0, 0, 0, 0);
    card->set_offsets(0, 8, w, 8 + h);
    // A centred pivot lets the pulse in refresh swell the card evenly instead of from its top left
    // corner.
    card->pivot_offset = {w * 0.5f, h * 0.5f};
    card->tooltip_text = engine::strf("%s\nRange %d · %d Guts · Click to fire or step into range",
                                      move.get("name", "").to_string(), range, cost);
    auto glyph = std::make_unique<MoveIcon>();
    glyph->setup(move.get("id", "").to_string(), range >= 3 ? SAGE : GOLD);
    glyph->mouse_filter = engine::MouseFilter::IGNORE;
    glyph->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    if (local) glyph->set_offsets(4, 8, -4, -12);
    else glyph->set_offsets(4, 4, -4, -4);
    view.glyph = card->add_child(std::move(glyph));
    auto range_tag = console_label(std::to_string(range), 13, engine::HorizontalAlignment::LEFT, true);
    range_tag->set_name("RangeTag");
    range_tag->font_color = with_alpha(IVORY, 0.78f);
    range_tag->set_offsets(6, 2, 24, 18);
    range_tag->mouse_filter = engine::MouseFilter::IGNORE;
    view.range_tag = card->add_child(std::move(range_tag));
    if (local) {
        auto cost_tag = console_label(std::to_string(cost), 13, engine::HorizontalAlignment::RIGHT, true);
        cost_tag->set_name("CostTag");
        cost_tag->font_color = with_alpha(GOLD, 0.85f);
        cost_tag->set_anchors(1, 1, 1, 1);
        cost_tag->set_offsets(-30, -18, -6, -3);
        cost_tag->mouse_filter = engine::MouseFilter::IGNORE;
        view.cost_tag = card->add_child(std::move(cost_tag));
        card->mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
        // Hovering selects the move and pressing clicks it. Both ask pointer_allowed when the
        // event arrives, because the battle's state changes long after the card is built.
        card->mouse_entered.connect(this, [this, index] {
            if (pointer_allowed()) battle_->select(index);
        });
        card->on_press = [this, index] {
            if (pointer_allowed()) battle_->click_move(index);
        };
    } else {
        card->mouse_filter = engine::MouseFilter::PASS;  // its tooltip shows; it takes nothing
    }
    view.card = slot->add_child(std::move(card));
    engine::Control* row = side.card_row;
    view.slot = row->add_child(std::move(slot));
    side.cards.push_back(std::move(view));
}

// Builds the middle column and takes over the labels that build_side released. Both sides must
// have been built anew before each call, or the same labels would be adopted twice.
std::unique_ptr<engine::Control> BattleUi::build_centre() {
    auto centre = std::make_unique<engine::VBoxContainer>("Centre");
    centre->separation = 5;
    centre->custom_minimum_size.x = 278;
    centre->size_flags_vertical = engine::SIZE_SHRINK_END;
    centre->alignment = engine::BoxAlignment::END;
    centre->mouse_filter = engine::MouseFilter::IGNORE;

    auto captions = std::make_unique<engine::HBoxContainer>("Captions");
    captions->separation = 8;
    captions->mouse_filter = engine::MouseFilter::IGNORE;
    // The same text that range_caption(3) gives; it stands until on_distance_changed writes the
    // current one.
    auto caption = editorial_label("Range 3 · Mid", 17, engine::HorizontalAlignment::LEFT, with_alpha(IVORY, 0.9f), true);
    caption->set_name("RangeCaption");
    caption->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    range_caption_ = captions->add_child(std::move(caption));
    captions->add_child(std::unique_ptr<engine::Label>(status_));
    centre->add_child(std::move(captions));

    auto gauge = std::make_unique<UiRangeGauge>();
    gauge->custom_minimum_size = {278, 28};
    gauge_ = centre->add_child(std::move(gauge));

    // Takes ownership of both labels, so neither may have a parent yet. The figures expand on
    // either side of a heading of fixed width, which keeps the Hit and Guts rows lined up.
    const auto figures_row = [](const char* name, const char* heading, engine::Label* left, engine::Label* right) {
        auto row = std::make_unique<engine::HBoxContainer>(name);
        row->separation = 4;
        row->mouse_filter = engine::MouseFilter::IGNORE;
        row->add_child(std::unique_ptr<engine::Label>(left));
        auto head = editorial_label(heading, 17, engine::HorizontalAlignment::CENTER, with_alpha(IVORY, 0.62f), true);
        head->custom_minimum_size.x = 58;
        row->add_child(std::move(head));
        row->add_child(std::unique_ptr<engine::Label>(right));
        return row;
    };
    centre->add_child(figures_row("HitRow", "Hit", local_side_.hit, remote_side_.hit));
    centre->add_child(figures_row("GutsRow", "Guts", local_side_.guts_number, remote_side_.guts_number));

    auto buttons = std::make_unique<engine::HBoxContainer>("Buttons");
    buttons->separation = 6;
    buttons->mouse_filter = engine::MouseFilter::IGNORE;
    // Direction 1 steps back and -1 closes in; range_button takes the node name, tooltip and hold
    // source from this sign.
    back_button_ = buttons->add_child(range_button("‹ Back (A)", 1));
    push_button_ = buttons->add_child(make_push_button());
    close_button_ = buttons->add_child(range_button("Close (D) ›", -1));
    centre->add_child(std::move(buttons));
    return centre;
}

// Makes a button that works by being held: pressing starts a walk in battle_ and letting go ends
// it.
std::unique_ptr<engine::Button> BattleUi::range_button(const std::string& text, int direction) {
    const float height = touch_ ? 52.0f : 30.0f;
    std::unique_ptr<engine::Button> button = battle_style().button(text, 16, {92.0f, height});
    button->set_name(direction > 0 ? "BackButton" : "CloseButton");
    // The sheet's pixel font and its minimum size give way to the console's serif.
    button->font = BattleFont::serif_medium();
    button->font_size = touch_ ? 20 : 16;
    button->outline_size = 0;
    button->custom_minimum_size = {92.0f, height};
    button->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    apply_console_button_skins(*button, 8, 4);
    button->tooltip_text = direction > 0 ? "Hold A / Left or this button to step back"
                                         : "Hold D / Right or this button to close in";
    // Gives "button_1" or "button_-1", so that battle_ can tell the holds of the two buttons
    // apart.
    const std::string source = engine::strf("button_%d", direction);
    button->button_down.connect(this, [this, source, direction] { battle_->hold_walk(source, direction, true); });
    button->button_up.connect(this, [this, source, direction] { battle_->hold_walk(source, direction, false); });
    // Sliding off the button while it is pressed must end the walk too. A plain hover that leaves
    // sends the same message, so hold_walk also receives ends without a start before them.
    button->mouse_exited.connect(this, [this, source, direction] { battle_->hold_walk(source, direction, false); });
    return button;
}

// A push is a single action, so it hangs on pressed and not on the down and up pair that
// range_button uses. Font and sizes are set again after battle_style() for the console's own look,
// as there.
std::unique_ptr<engine::Button> BattleUi::make_push_button() {
    const float height = touch_ ? 52.0f : 30.0f;
    std::unique_ptr<engine::Button> button = battle_style().button("Push (E)", 15, {76.0f, height});
    button->set_name("PushButton");
    button->font = BattleFont::serif_medium();
    button->font_size = touch_ ? 19 : 15;
    button->outline_size = 0;
    button->custom_minimum_size = {76.0f, height};
    button->focus_mode = engine::FocusMode::NONE;
    button->mouse_default_cursor_shape = engine::CursorShape::POINTING_HAND;
    button->tooltip_text = "Push (E) · 6 Guts at Range 1-2 · Shoves opponent back one range band";
    apply_console_button_skins(*button, 8, 4);
    button->set_font_color(engine::ButtonState::NORMAL, GOLD);
    button->set_font_color(engine::ButtonState::HOVER, IVORY);
    button->set_font_color(engine::ButtonState::PRESSED, IVORY);
    button->set_font_color(engine::ButtonState::HOVER_PRESSED, IVORY);
    button->set_font_color(engine::ButtonState::DISABLED, with_alpha(IVORY, 0.3f));
    button->pressed.connect(this, [this] { battle_->local_push(); });
    return button;
}

// battle_ is tested first, so the later calls never run on null and the card callbacks need no
// check of their own. Input is refused while an attacker is active or an exchange is running.
bool BattleUi::pointer_allowed() const {
    return battle_ != nullptr && battle_->active_attacker() == nullptr && !battle_->exchange_busy();
}

// Brings one side's cards in line with the battle. Opacity and glyph are written on each call,
// while lift, skin and pulse act only on a change, so frequent calls do not restart animations.
// battle_ must be set by then.
void BattleUi::refresh(SideView& side) {
    Fighter* fighter = side.fighter.get();
    if (fighter == nullptr) return;  // freed mid-bout: the cards keep their last look
    const BattleLink& b = *battle_;
    const bool busy = b.exchange_busy();
    const bool live = b.battle_started() && !b.is_over();
    const int distance = b.distance();
    const int intent = b.enemy_intent();
    const bool attacking = b.active_attacker() == fighter;
    for (CardView& card : side.cards) {
        // A move fits exactly one distance: range 2 is out of range at 1 as well as at 3.
        const bool in_range = move_int(card.move, "range") == distance;
        const bool affordable = fighter->guts() >= card.move.get("cost", 0).to_real();
        const bool eligible = affordable && in_range;
        const bool usable = eligible && !busy && live;
        const bool chosen = side.local && card.index == b.selected();
        // A negative intent means that no enemy move is announced.
        const bool telegraphed = !side.local && intent >= 0 && card.index == intent;
        const bool committed = attacking && card.index == b.active_move_index();
        // 1.
        const float opacity = busy ? (committed || chosen ? 0.95f : 0.34f) : (in_range || chosen || telegraphed ? 1.0f : 0.62f);
        card.slot->modulate.a = opacity;
        // 2.
        card.glyph->set_active(usable || committed || chosen || telegraphed);
        // 3.
        const bool lift = chosen || committed || telegraphed;
        if (lift != card.lifted) {
            card.lifted = lift;
            // The old tween must stop, or two would write the same offsets. The new one starts
            // from the card's present top, so a lift reversed halfway, at 4, runs back from 4
            // without a jump.
            card.lift_tween.kill();
            MoveCard* moved = card.card;
            // Top and bottom move together by this height, so the card keeps its size during the
            // lift.
            const float h = moved->offset(engine::Side::BOTTOM) - moved->offset(engine::Side::TOP);
            engine::TweenHandle tw = create_tween().bind(moved);
            tw->to([moved, h](float y) {
                moved->set_offset(engine::Side::TOP, y);
                moved->set_offset(engine::Side::BOTTOM, y + h);
            }, moved->offset(engine::Side::TOP), lift ? 0.0f : 8.0f, 0.14).ease(engine::Trans::QUAD, engine::Ease::OUT);
            card.lift_tween = tw;
        }
        // 4-5.
        const std::string state = committed || telegraphed ? "executing"
                                  : chosen && usable       ? "selected_ready"
                                  : chosen                 ? "selected"
                                  : usable                 ? "ready"
                                  : in_range               ? "in_range"
                                                           : "disabled";
        // One bit per condition gives each mix its own number: chosen, usable, in range and
        // affordable make 1 + 2 + 4 + 32 = 39. The state and both tag colours depend on these six
        // flags alone, so an equal signature means nothing to redraw. A new condition that affects
        // the look needs its own bit.
        const int signature = (chosen ? 1 : 0) + (usable ? 2 : 0) + (in_range ? 4 : 0) + (committed ? 8 : 0) +
                              (telegraphed ? 16 : 0) + (affordable ? 32 : 0);
        if (signature != card.signature) {
            card.signature = signature;
            card.state = state;
            card.card->panel = console_skin("tile", state, 6, 6);
            card.range_tag->font_color = in_range ? SAGE : with_alpha(IVORY, 0.55f);
            if (card.cost_tag != nullptr) card.cost_tag->font_color = affordable ? GOLD : with_alpha(IVORY, 0.4f);
            ++writes_;
        }
        // 6.
        if (side.local && eligible && !card.was_eligible && usable) {
            card.pulse_tween.kill();
            MoveCard* pulsed = card.card;
            engine::TweenHandle tw = create_tween().bind(pulsed);
            tw->to([pulsed](float k) { pulsed->scale = engine::Vector2(k); }, 1.0f, 1.07f, 0.09)
                .ease(engine::Trans::QUAD, engine::Ease::OUT);
            tw->to([pulsed](float k) { pulsed->scale = engine::Vector2(k); }, 1.07f, 1.0f, 0.2)
                .ease(engine::Trans::BACK, engine::Ease::OUT);
            card.pulse_tween = tw;
            ++card.pulses;
        }
        // Stored on every call, also during an exchange. A card that becomes eligible while the
        // battle is busy therefore does not pulse once the exchange ends.
        card.was_eligible = eligible;
    }
}

// Sets the plate's skin and the name's colour together, and returns early when that pair is
// already shown. The key holds the state and three colour channels to three decimals; alpha is not
// in it, so colours that differ only in alpha count as equal.
void BattleUi::set_plate_state(SideView& side, const std::string& state, engine::Color color) {
    const std::string key = state + engine::strf("|%.3f,%.3f,%.3f", color.r, color.g, color.b);
    if (key == side.plaque_state) return;
    side.plaque_state = key;
    side.plate->panel = console_skin("title", state, 4, 2);
    side.name->font_color = color;
    ++writes_;
}

// Turning the look off only clears the flag. The plate keeps its skin until set_plate_state is
// called with another state or colour.
void BattleUi::exec_style(SideView& side, bool on) {
    side.executing_look = on;
    if (on) set_plate_state(side, "executing", GOLD);
}

// Writes one technique to a side's plate and figures. The side that attacks shows the move under
// way, whatever index is passed; the side under attack shows its monster's name; with no attacker,
// index decides.
void BattleUi::update_technique(SideView& side, int index) {
    Fighter* fighter = side.fighter.get();
    if (fighter == nullptr || battle_ == nullptr) return;
    const BattleLink& b = *battle_;
    const Fighter* attacker = b.active_attacker();
    const bool committed = attacker == fighter;
    const bool defending = attacker != nullptr && !committed;
    if (defending) {
        side.cost_group->modulate.a = 0.0f;
        side.name->modulate.a = 0.58f;
        write_text(side.name, fighter->monster_name());
        set_plate_state(side, "idle", IVORY);
        return;
    }
    // Undoes the dimming of the defending branch. It has to come before the index check, so that
    // the cost reappears even when there is no move to show.
    side.cost_group->modulate.a = 1.0f;
    side.name->modulate.a = 1.0f;
    const int shown = committed ? b.active_move_index() : index;
    const std::vector<engine::Dictionary>& moves = fighter->moves();
    if (shown < 0 || shown >= static_cast<int>(moves.size())) {
        if (committed) exec_style(side, true);  // a push keeps the technique it showed
        return;
    }
    const engine::Dictionary& move = moves[static_cast<size_t>(shown)];
    write_text(side.name, move.get("name", "").to_string());
    write_text(side.cost, engine::strf("%d G", move_int(move, "cost")));
    // A move under way uses the chance the battle already holds for it; a preview has it worked
    // out for the present situation.
    const int hit = committed ? b.active_hit_chance() : b.move_hit_chance(*fighter, move);
    write_text(side.hit, engine::strf("%d%%", hit));
    const bool telegraph = !side.local && b.enemy_intent() == shown;
    // Here "ready" says only that the range fits. Unlike on the cards, guts and a running exchange
    // play no part.
    const std::string state = committed || telegraph ? "executing" : move_int(move, "range") == b.distance() ? "ready" : "idle";
    const engine::Color color = committed ? GOLD : telegraph ? CRIMSON : IVORY;
    side.executing_look = committed;
    set_plate_state(side, state, color);
}

// The check keeps the index within 0 to 3: distance 2 gives "Range 2 · Close", while 0 and 5 give
// "Out of Reach".
std::string BattleUi::range_caption(int distance) {
    static const char* const NAMES[] = {"Melee", "Close", "Mid", "Long"};
    if (distance < 1 || distance > 4) return "Out of Reach";
    return engine::strf("Range %d · %s", distance, NAMES[distance - 1]);
}

// battle_ must already hold the new distance when this runs, because refresh_ticks reads
// battle_->distance() and not the argument.
void BattleUi::on_distance_changed(int distance) {
    if (root_ == nullptr) return;
    write_text(range_caption_, range_caption(distance));
    gauge_->set_distance(distance);
    sync_enemy_preview_to_range(distance);
    refresh_ticks(local_side_);
    refresh_ticks(remote_side_);
}

void BattleUi::on_selection_changed(int index) { update_technique(local_side_, index); }

void BattleUi::on_enemy_move(int index) {
    enemy_selected_ = index;
    update_technique(remote_side_, index);
}

// Lets the enemy's plate follow the distance by showing its first move of that band. With ranges
// 1, 3, 3, 4 and band 3 it picks index 1. Without a match it falls back to 0, which
// update_technique ignores if the move list is empty. An announced move keeps the plate, hence the
// early return.
void BattleUi::sync_enemy_preview_to_range(int band) {
    if (battle_ == nullptr || battle_->enemy_intent() >= 0) return;
    Fighter* remote = remote_side_.fighter.get();
    if (remote == nullptr) return;
    int pick = 0;
    const std::vector<engine::Dictionary>& moves = remote->moves();
    for (size_t i = 0; i < moves.size(); ++i)
        if (move_int(moves[i], "range") == band) {
            pick = static_cast<int>(i);
            break;
        }
    enemy_selected_ = pick;
    update_technique(remote_side_, pick);
}

// Takes in a new guts value. The number changes at once; a drop of more than 0.5 starts a drain
// that step_guts plays out, and other changes go straight to the bar unless a drain is running. A
// maximum of 0 or less shows an empty bar.
void BattleUi::set_guts(double current, double max_guts, SideView& side) {
    engine::ProgressBar* bar = side.guts_bar;
    if (bar == nullptr) return;
    bar->min_value = 0.0;
    bar->max_value = max_guts > 0.0 ? max_guts : 1.0;
    const double shown_value = max_guts > 0.0 ? current : 0.0;
    // Cut off, not rounded, so the number never suggests a cost is covered too early: 19.8 shows
    // as 19, and refresh finds a cost of 20 unaffordable.
    write_text(side.guts_number, std::to_string(static_cast<int64_t>(std::trunc(current))));
    const bool high = current >= 85.0;
    // The first call paints the fill whatever the value; later ones only when guts cross 85, a
    // fixed limit and not a share of max_guts.
    if (!side.high_guts_known || high != side.high_guts) {
        side.high_guts_known = true;
        side.high_guts = high;
        bar->fill = solid_fill(high ? GOLD : side.local ? CYAN_GUTS : AMBER_GUTS);
        ++writes_;
    }
    GutsTrack& track = side.track;
    if (!track.made) {
        // The first value counts as settled, with elapsed at its full 0.22, so the bar jumps to it
        // instead of draining.
        track.made = true;
        track.target = track.start = shown_value;
        track.elapsed = 0.22;
    }
    if (shown_value < track.target - 0.5) {
        // Starting from what the bar shows, not from the old target, lets a second loss during a
        // drain carry on smoothly.
        track.start = bar->value();
        track.elapsed = 0.0;
    }
    // A running drain picks up this new target, even a higher one, and step_guts finishes there.
    track.target = shown_value;
    if (track.elapsed >= 0.22) bar->set_value(shown_value);
    refresh_ticks(side);
}

void BattleUi::step_guts(double delta) {
    for (SideView* side : {&local_side_, &remote_side_}) {
        GutsTrack& track = side->track;
        if (!track.made || track.elapsed >= 0.22 || side->guts_bar == nullptr) continue;
        // A negative delta counts as 0. The cap makes the last step use k = 1, which lands on the
        // target.
        track.elapsed = std::min(0.22, track.elapsed + std::max(0.0, delta));
        const double k = track.elapsed / 0.22;
        // Fast at first, then slowing. From 60 to 40 with 0.11 elapsed, k is 0.5, the eased share
        // is 0.75 and the bar stands at 45.
        side->guts_bar->set_value(track.start + (track.target - track.start) * (1.0 - (1.0 - k) * (1.0 - k)));
    }
}

// Marks the cost of each move that fits the current distance, as a share of the maximum: cost 25
// of 100 sits at 0.25. The clamp holds a cost above the maximum at the bar's end.
void BattleUi::refresh_ticks(SideView& side) {
    Fighter* fighter = side.fighter.get();
    if (side.ticks == nullptr || fighter == nullptr || battle_ == nullptr) return;
    std::vector<GutsTicks::Mark> marks;
    const double max = fighter->max_guts();
    for (const engine::Dictionary& move : fighter->moves()) {
        if (move_int(move, "range") != battle_->distance()) continue;
        const double cost = move.get("cost", 0).to_real();
        marks.push_back({max > 0.0 ? std::clamp(cost / max, 0.0, 1.0) : 0.0, fighter->guts() >= cost});
    }
    if (side.ticks->set_marks(std::move(marks))) ++writes_;
}

// Fades the commands out by alpha, so they keep their place in the layout. Invisible controls
// could still take the pointer and focus, so both are switched off as well. commands_known_ lets
// the first call through whatever it asks for.
void BattleUi::set_commands_visible(bool show) {
    if (commands_known_ && show == commands_visible_) return;
    commands_known_ = true;
    commands_visible_ = show;
    for (engine::Control* row : command_rows_) {
        row->modulate.a = show ? 1.0f : 0.0f;
        std::vector<engine::Control*> controls;
        controls_in(*row, controls);
        for (engine::Control* control : controls) {
            auto saved = std::find_if(saved_inputs_.begin(), saved_inputs_.end(),
                                      [control](const SavedInput& s) { return s.control.get() == control; });
            if (!show) {
                // Saved at the first hide and kept after the restore, so every later show returns
                // to those first values. A filter or focus mode changed in between is not picked
                // up.
                if (saved == saved_inputs_.end())
                    saved_inputs_.push_back({control, control->mouse_filter, control->focus_mode});
                control->mouse_filter = engine::MouseFilter::IGNORE;
                control->focus_mode = engine::FocusMode::NONE;
                if (control->has_focus()) control->release_focus();
            } else if (saved != saved_inputs_.end()) {
                control->mouse_filter = saved->battle_mouse_filter;
                control->focus_mode = saved->battle_focus_mode;
            }
        }
    }
    ++writes_;
}

void BattleUi::deny_flash() {
    if (console_ == nullptr) return;
    deny_tween_.kill();
    engine::Control* console = console_;
    engine::TweenHandle tw = create_tween();
    // Starts from the present tint, so quick repeats do not jump. The flash ends on plain white,
    // which overwrites any other tint on the console.
    tw->to([console](engine::Color c) { console->modulate = c; }, console->modulate,
           engine::Color{1.18f, 0.78f, 0.74f, 1.0f}, 0.06);
    tw->to([console](engine::Color c) { console->modulate = c; }, engine::Color{1.18f, 0.78f, 0.74f, 1.0f},
           engine::Color{1, 1, 1, 1}, 0.18);
    deny_tween_ = tw;
}

}  // namespace vostrel
