// Retirement, the Back Pasture and the species picker. Every path out ends in one saving career call and
// a reload; start-up then decides what comes next.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addons/vostrel_market/market_catalog.hpp"
#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

namespace {

// Turns an id into a title: "ember_fox" becomes "Ember Fox". A digit also ends the start of a
// word, so "2nd_fox" gives "2nd Fox". Letters outside a to z pass unchanged, and two separators in
// a row leave two spaces.
std::string capitalised_words(std::string_view id) {
    std::string out;
    bool start = true;
    for (char c : id) {
        if (c == '_' || c == ' ') {
            out += ' ';
            start = true;
            continue;
        }
        out += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        start = false;
    }
    return out;
}

// An id that is missing from the catalogue, or has a blank name there, still gets a readable title
// made from the id itself.
std::string catalogue_name(std::string_view id) {
    for (const SpeciesEntry& e : Species::CATALOG)
        if (e.id == id && !e.name.empty()) return std::string(e.name);
    return capitalised_words(id);
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

// ---- retirement ----

void RanchUi::show_retire_menu() {
    const StyleSheet& s = ui_style();
    clear_menu();
    add_label("RETIRE & BACK PASTURE", 20, s.BRASS_BRIGHT);
    engine::Label* note =
        add_label("Back Pasture preserves your monsters. Visit them here or bring one back into play.", 18, s.CREAM);
    // Wrapping needs a width to wrap at: 350 is fixed, and the zero height lets the label grow
    // with its lines.
    note->autowrap = true;
    note->custom_minimum_size = engine::Vector2(350.0f, 0.0f);
    add_button(engine::strf("Back Pasture (%d)", static_cast<int64_t>(gs().retired_monsters.size())),
               [this] { show_companions(); });
    if (gs().retired) {
        add_button("Make active (aging resumes)", [this] { bring_back_pasture(); });
    } else {
        // This takes effect at the press, whereas Trash first passes through confirm_retire.
        add_button("Move to Back Pasture", [this] {
            gs().move_to_pasture();
            if (services_.scenes != nullptr) services_.scenes->reload();
        });
        if (!gs().is_collectible()) add_button("Trash", [this] { confirm_retire(); });
    }
    add_button("Back", [this] { show_main_menu(); });
}

// Nothing in the career changes until "Trash permanently" is pressed. Back goes through
// cancel_retirement_choice, because the question may still be on screen.
void RanchUi::confirm_retire() {
    clear_menu();
    say({engine::strf(
        "Trash %s? This individual's stats and moves will be gone. You can raise another of this species.",
        gs().monster_display_name())});
    add_button("Trash permanently", [this] { on_retire(); });
    add_button("Back", [this] { cancel_retirement_choice(); });
}

void RanchUi::on_retire() {
    gs().retire_monster();
    if (services_.scenes != nullptr) services_.scenes->reload();
}

// Asks first, as confirm_retire does; the career call and the reload wait for the "Make active"
// press.
void RanchUi::bring_back_pasture() {
    clear_menu();
    say({"Make this monster active? Training, battles and aging resume. Your current active monster, if any, "
         "will move safely to Back Pasture."});
    add_button("Make active", [this] {
        gs().bring_back_from_pasture();
        if (services_.scenes != nullptr) services_.scenes->reload();
    });
    add_button("Back", [this] { cancel_retirement_choice(); });
}

// Closes the question before the retire menu returns. If the line is already complete, the first
// advance closes it and the dialogue_up() test skips the second.
void RanchUi::cancel_retirement_choice() {
    // The first advance completes a line still being typed, the next closes it.
    for (int i = 0; i < 2; ++i)
        if (dialogue_up()) dlg_->advance_input();
    show_retire_menu();
}

void RanchUi::show_companions() {
    const StyleSheet& s = ui_style();
    clear_menu();
    add_label("BACK PASTURE - Visits do not age monsters", 18, s.BRASS_BRIGHT);
    if (gs().retired_monsters.empty()) add_label("No monsters in Back Pasture yet.", 18, s.CREAM_DIM);
    auto scroll = std::make_unique<engine::ScrollContainer>("Pasture");
    scroll->custom_minimum_size = engine::Vector2(350.0f, 330.0f);
    scroll->horizontal_scroll_mode = engine::ScrollMode::DISABLED;
    auto list = std::make_unique<engine::VBoxContainer>("List");
    list->separation = 7;
    list->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    for (size_t i = 0; i < gs().retired_monsters.size(); ++i) {
        const engine::Variant& row = gs().retired_monsters[i];
        // A row that is not a dictionary gets no button, yet it keeps its place in the count,
        // since the index below is the position in retired_monsters.
        if (!row.is_dictionary()) continue;
        const engine::Dictionary& rec = row.as_dictionary();
        const std::string species = rec.get("species", "").to_string();
        const std::string kind = rec.get("collection_kind", "standard").to_string();
        std::string title = catalogue_name(species);
        // A missing kind counts as "standard" and adds no tag; a kind of "golden" would add "
        // [GOLDEN]".
        if (kind != "standard") title += " [" + upper(kind) + "]";
        // The caption counts from 1 and the career call from 0. If the middle one of three rows is
        // skipped, the buttons read "Visit 1." and "Visit 3." and pass 0 and 2.
        const int64_t index = static_cast<int64_t>(i);
        auto b = menu_button(engine::strf("Visit %d. %s - %s", index + 1, title,
                                          GameState::age_text_for(rec.get("age_weeks", 0).to_int())));
        // The handler keeps a copy of the index, not a reference to the row, so it does not depend
        // on where the vector's elements lie when the press comes.
        b->pressed.connect(this, [this, index] {
            gs().visit_companion(index);
            if (services_.scenes != nullptr) services_.scenes->reload();
        });
        list->add_child(std::move(b));
    }
    scroll->add_child(std::move(list));
    menu_box_->add_child(std::move(scroll));
    add_button("Back", [this] { show_retire_menu(); });
}

// ---- the species picker ----

void RanchUi::show_species_picker() {
    const StyleSheet& s = ui_style();
    // The picker is for a ranch without a species, so any body standing there is hidden behind it.
    if (RanchActor* a = actor()) {
        if (engine::Node3D* body = a->node()) body->hide();
    }
    auto cover = std::make_unique<engine::ColorRect>(engine::Color{0.05f, 0.05f, 0.08f, 0.55f}, "PickerCover");
    cover->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    auto center = std::make_unique<engine::CenterContainer>("Center");
    center->set_anchors_preset(engine::LayoutPreset::FULL_RECT);
    auto plate = std::make_unique<engine::PanelContainer>("Plate");
    plate->panel = plate_style();
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    column->separation = 12;
    auto title = label("Choose your monster", 30, s.BRASS_BRIGHT);
    title->horizontal_alignment = engine::HorizontalAlignment::CENTER;
    column->add_child(std::move(title));

    // Unlocked market species come first, then unlocked rare ones. The starters fill in when
    // neither list gives a choice, so a fresh career still has something to pick.
    std::vector<std::string> choices;
    for (std::string_view id : Species::ORDER)
        if (gs().market_unlocked(id)) choices.emplace_back(id);
    for (std::string_view id : Species::RARE)
        if (gs().rare_unlocked(id)) choices.emplace_back(id);
    if (choices.empty())
        for (std::string_view id : Market::STARTERS) choices.emplace_back(id);

    auto grid = std::make_unique<engine::GridContainer>("PickerGrid");
    grid->columns = 2;
    grid->h_separation = 10;
    grid->v_separation = 8;
    for (const std::string& id : choices) {
        auto b = menu_button(Species::display_name(id));
        b->pressed.connect(this, [this, id] { on_pick_species(id); });
        grid->add_child(std::move(b));
    }
    // Two columns of many rows pass a small screen's height: the grid scrolls inside the screen.
    auto scroll = std::make_unique<engine::ScrollContainer>("GridScroll");
    scroll->horizontal_scroll_mode = engine::ScrollMode::DISABLED;
    // The row count rounds up: 5 choices make 3 rows.
    const float rows = static_cast<float>((choices.size() + 1) / 2);
    // Each row counts 44 and each gap 8, as in v_separation: 3 rows want 3 * 44 + 2 * 8 = 148. The
    // max keeps the gap part from going negative at zero rows.
    const float wanted = rows * 44.0f + std::max(0.0f, rows - 1.0f) * 8.0f;
    // 8 rows want 408 and fit; 9 rows want 460 and are held at 420, so scrolling begins with the
    // 17th choice.
    scroll->custom_minimum_size = engine::Vector2(710.0f, std::min(wanted, 420.0f));
    scroll->add_child(std::move(grid));
    column->add_child(std::move(scroll));
    if (!gs().rare_unlocked("coppershade")) {
        auto note = label("A violet ghost visits after you earn a Blue Belt.", 16, s.CREAM);
        note->autowrap = true;
        note->custom_minimum_size = engine::Vector2(700.0f, 0.0f);
        column->add_child(std::move(note));
    }
    plate->add_child(std::move(column));
    center->add_child(std::move(plate));
    cover->add_child(std::move(center));
    add_child(std::move(cover));

    const std::string pick = engine::env().get("VOSTREL_PICK").value_or("");
    // A valid id in VOSTREL_PICK chooses without a press. The picker is complete by then, and its
    // buttons use the same on_pick_species.
    if (Species::is_valid(pick)) auto_pick(pick);
}

// The id is taken by value because the coroutine outlives the caller's local string during the
// wait.
engine::Task RanchUi::auto_pick(std::string id) {
    co_await engine::wait(0.5);
    on_pick_species(id);
}

void RanchUi::on_pick_species(const std::string& id) {
    // One adoption per picker: a second press, or auto_pick arriving after a press, ends here.
    if (picked_ || !gs().species.empty()) return;
    gs().adopt(id);
    // A species still empty means that the adoption did not take. picked_ stays false, so another
    // choice can be made.
    if (gs().species.empty()) return;
    picked_ = true;
    if (services_.scenes != nullptr) services_.scenes->reload();
}

}  // namespace vostrel
