/*
 * Turns presses on the bar's rows into career calls and runs the stool visit as a chain of stage
 * signals. After a booking, say() shows the career's line and rebuilds the menu when the dialogue
 * ends, which also brings the rows up to date. In a visit, each handler connects the next signal
 * before it asks the stage for the next step, and the chain ends in claim_house_treat(). The
 * visit's serial travels along the chain, so handlers left over from a cancelled or replaced visit
 * drop out.
 */
#include "addons/vostrel_bar/bar_menu.hpp"

#include <fmt/format.h>

#include "addons/vostrel_bar/bar_drinks.hpp"
#include "addons/vostrel_bar/bar_host.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/ui/button.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"

namespace vostrel {

BarMenu::BarMenu() : Node("BarMenu") {}

// Keeps a bare pointer, so the host must outlive the use of this menu. Call it before any row can
// be pressed: the book_ methods use host_ without a test.
void BarMenu::setup(BarHost& host) { host_ = &host; }

void BarMenu::show_menu() {
    if (host_ == nullptr) return;
    BarHost& host = *host_;
    GameState& career = host.career();
    host.clear_column();
    host.add_header("Open-air Bar", 22);
    for (std::string_view drink_id : BarDrinks::DRINK_IDS) {
        const DrinkInfo* info = BarDrinks::drink(drink_id);
        if (info == nullptr) continue;
        const std::string id(drink_id);
        // An empty block means the drink can be bought; otherwise the text is the reason, which
        // disables the row and becomes an extra line on its hover card.
        const std::string block = career.drink_block(id);
        engine::Button* row = host.add_button(fmt::format("{}  {}G", info->name, info->cost));
        row->set_disabled(!block.empty());
        row->pressed.connect(this, [this, id] { book_drink(id); });
        std::vector<std::string> lines = {std::string(info->effect)};
        if (!block.empty()) lines.push_back(block);
        // The handler runs long after this loop, so id and lines are copied into it. The info
        // pointer may be kept because it points into the static DRINKS table.
        row->mouse_entered.connect(this, [this, id, lines, info] {
            host_->open_card(std::string(info->name), fmt::format("{} G", info->cost), std::string(info->desc), lines,
                             [this, id](engine::Node3D& preview) { host_->build_drink(id, preview, 1); });
        });
    }
    for (const DrinkPackage& package : BarDrinks::PACKAGES) {
        const DrinkInfo* info = BarDrinks::drink(package.id);
        if (info == nullptr) continue;
        const std::string id(package.id);
        const int64_t quantity = package.quantity;
        const std::string block = career.drink_package_block(id, quantity);
        engine::Button* row =
            host.add_button(fmt::format("{} x{}  {}G", info->name, quantity, package.price));
        row->set_disabled(!block.empty());
        row->pressed.connect(this, [this, id, quantity] { book_package(id, quantity); });
        std::vector<std::string> lines = {std::string(info->effect)};
        if (!block.empty()) lines.push_back(block);
        const int64_t price = package.price;
        row->mouse_entered.connect(this, [this, id, quantity, lines, info, price] {
            host_->open_card(fmt::format("{} x{}", info->name, quantity), fmt::format("{} G", price),
                             std::string(info->desc), lines, [this, id, quantity](engine::Node3D& preview) {
                                 host_->build_drink(id, preview, static_cast<int>(quantity));
                             });
        });
    }
    for (std::string_view drink_id : BarDrinks::DRINK_IDS) {
        const std::string id(drink_id);
        // Only drinks with cans in the stash get a row here. The count in the text is a snapshot,
        // correct until the next rebuild of the menu.
        if (career.drink_count(id) <= 0) continue;
        const DrinkInfo* info = BarDrinks::drink(drink_id);
        const std::string block = career.stored_drink_block(id);
        engine::Button* row =
            host.add_button(fmt::format("Open a stored {}  ({} left)", info->name, career.drink_count(id)));
        row->set_disabled(!block.empty());
        row->pressed.connect(this, [this, id] { book_stored(id); });
        std::vector<std::string> lines = {std::string(info->effect)};
        if (!block.empty()) lines.push_back(block);
        row->mouse_entered.connect(this, [this, id, lines, info] {
            host_->open_card(std::string(info->name), "stored", std::string(info->desc), lines,
                             [this, id](engine::Node3D& preview) { host_->build_drink(id, preview, 1); });
        });
    }
    host.add_button("Take a stool")->pressed.connect(this, [this] { host_->take_stool(); });
    host.add_button("Back to square")->pressed.connect(this, [this] { host_->leave_social(); });
}

void BarMenu::say(const std::string& line, bool then_menu) {
    if (host_ == nullptr) return;
    // The card and the rows go first, so nothing can be booked while the line is on show.
    host_->close_card();
    host_->clear_column();
    DialogueBox* box = host_->dialogue();
    // Without a dialogue box the line is skipped and the menu returns at once, so the player is
    // not left with an empty column.
    if (box == nullptr) {
        if (then_menu) show_menu();
        return;
    }
    box->say({line}, "sable");
    // One-shot, because a lasting connection would pile up with each line and rebuild the menu
    // several times after a later one.
    if (then_menu) box->finished.connect(this, [this] { show_menu(); }, engine::ConnectMode::ONE_SHOT);
}

void BarMenu::book_drink(const std::string& id) {
    // The career decides whether the purchase goes through; a refusal and a success are both told
    // by the answer's "line".
    const ActionResult answer = host_->career().buy_drink(id);
    host_->refresh();
    say(answer.get("line", "").to_string());
}

void BarMenu::book_package(const std::string& id, int64_t quantity) {
    const ActionResult answer = host_->career().buy_drink_package(id, quantity);
    host_->refresh();
    say(answer.get("line", "").to_string());
}

void BarMenu::book_stored(const std::string& id) {
    const ActionResult answer = host_->career().use_stored_drink(id);
    say(answer.get("line", "").to_string());
}

void BarMenu::sit() {
    if (host_ == nullptr) return;
    BarStage* stage = host_->stage();
    GameState& career = host_->career();
    cancel_stool();
    // Counting up before use keeps 0 free to mean no visit. If visit 1 is cancelled and visit 2
    // begins, a late signal carrying 1 no longer matches.
    visit_ = ++next_visit_;
    // Guest, month and week are fixed now, so the treat is claimed for the moment of sitting down
    // even if the career moves on during the chug.
    guest_ = career.individual_id;
    visit_month_ = career.house_month();
    visit_week_ = career.week_index();
    host_->close_card();
    host_->clear_column();
    if (stage == nullptr) {
        // No stage to sit on: the visit still counts once the guest is seated.
        on_drink_finished(visit_);
        return;
    }
    const uint64_t visit = visit_;
    // Connected before sit(), so the signal is caught even if the stage emits it during that call.
    // The later steps keep the same order.
    stage->stool_ready.connect(this, [this, visit] { on_stool_ready(visit); }, engine::ConnectMode::ONE_SHOT);
    stage->sit();
}

void BarMenu::on_stool_ready(uint64_t visit) {
    if (visit != visit_ || host_ == nullptr || host_->stage() == nullptr) return;
    BarStage* stage = host_->stage();
    stage->house_drink_ready.connect(this, [this, visit] { on_drink_ready(visit); }, engine::ConnectMode::ONE_SHOT);
    stage->serve_house_drink();
}

void BarMenu::on_drink_ready(uint64_t visit) {
    if (visit != visit_ || host_ == nullptr || host_->stage() == nullptr) return;
    BarStage* stage = host_->stage();
    stage->house_drink_finished.connect(this, [this, visit] { on_drink_finished(visit); },
                                        engine::ConnectMode::ONE_SHOT);
    stage->chug_house_drink();
}

void BarMenu::on_drink_finished(uint64_t visit) {
    if (visit != visit_ || host_ == nullptr) return;
    // Cleared before the claim, so a repeated finish with this serial cannot claim twice, and
    // is_visit_running() is already false when the host refreshes.
    visit_ = 0;
    const ActionResult answer = host_->career().claim_house_treat(guest_, visit_month_, visit_week_);
    host_->refresh();
    say(answer.get("line", "").to_string());
}

// Only the serial is dropped. The stage is not told to stop, and its pending handlers stay
// connected until they fire and find no match.
void BarMenu::cancel_stool() { visit_ = 0; }

}  // namespace vostrel
