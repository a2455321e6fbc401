// The town's buying places: Fergus's odds and ends, Quimble's disc shack, the ranch upgrades, and the
// hand-offs to the card shop and the exchange. Every price, limit and refusal is the career's: the
// overlay shows the career's tables, calls one career operation and has the keeper say its line.
//
// Index: ---- odds and ends ---- ---- disc shack ---- ---- upgrades ---- ---- card shop and exchange ----
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/color.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/career/shops.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/transition.hpp"
#include "game/kit/ui_style.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_market/market_menu.hpp"
#include "game/town/town.hpp"
#include "game/town/town_ui.hpp"

namespace vostrel {

namespace {

using engine::Color;

constexpr Color HEADER{0.95f, 0.85f, 0.55f, 1};
constexpr Color QTY_COLOR{0.95f, 0.93f, 0.84f, 1};

// Looks an item up by id in the career's table and returns the row itself, not a copy. An unknown
// id gives null, which callers must test.
const ItemInfo* item_row(const std::string& id) {
    for (const ItemInfo& row : ITEMS)
        if (row.id == id) return &row;
    return nullptr;
}

// The same lookup for discs, with null for an unknown id.
const DiscInfo* disc_row(const std::string& id) {
    for (const DiscInfo& row : DISCS)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace

// ---- odds and ends ----

void TownUi::show_store_menu() {
    // The confirmation screen turns the cut-in on; coming back to the list turns it off again.
    if (DialogueBox* box = dlg()) box->player_cutin(false);
    clear_menu();
    column_label("Odds & Ends", 18, HEADER);
    for (const ItemInfo& row : ITEMS) {
        // Each button gets its own copy of the id, since its callbacks run long after this loop
        // has ended.
        const std::string id(row.id);
        engine::Button* button =
            column_button(fmt::format("{}  {}G", row.name, row.price), [this, id] { on_pick_item(id); });
        // Greyed when the money does not cover a single piece. The list is rebuilt after each
        // purchase, so this test is made again with the new balance.
        button->set_disabled(state().money < row.price);
        button->mouse_entered.connect(this, [this, id] { item_hover(id); });
    }
    column_button("Leave", [this] { leave_shop(); });
}

// Opens the item's card with its effect line and no bars. The prop comes from the town; without
// one the card still opens, with nothing built in its preview.
void TownUi::item_hover(const std::string& id) {
    const ItemInfo* row = item_row(id);
    if (row == nullptr) return;
    open_card(std::string(row->name), fmt::format("{} G", row->price), std::string(row->desc),
              {std::string(row->effect)}, {}, [this, id](engine::Node3D& preview) {
                  if (Town* root = town()) root->build_item_prop(id, &preview);
              });
}

// A fresh pick starts at one piece. The arrows call show_item_confirm directly instead, which is
// how the chosen quantity survives their rebuilds.
void TownUi::on_pick_item(const std::string& id) {
    qty_ = 1;
    show_item_confirm(id);
}

// Builds the whole quantity screen from qty_. The arrows change qty_ and build it anew, so the
// figure, the price and the greyed arrows all come from one value.
void TownUi::show_item_confirm(const std::string& id) {
    const ItemInfo* row = item_row(id);
    if (row == nullptr) return;
    // Opens the card here as well, so it matches the picked item even if the button was pressed
    // without a hover.
    item_hover(id);
    clear_menu();
    // The most that can be picked is what the money buys, held within 1 to 5. At a price of 40,
    // 130 gold gives 3 and 1000 gold gives 25, cut to 5; 10 gold gives 0, raised to 1. The price
    // test avoids dividing by zero, and a free item gets 5.
    const int64_t most = std::clamp<int64_t>(row->price > 0 ? state().money / row->price : 5, 1, 5);
    // The limit depends on the present money, so the kept quantity is fitted to it on each build.
    qty_ = static_cast<int>(std::clamp<int64_t>(qty_, 1, most));
    column_label(std::string(row->name), 20, HEADER);
    column_label(fmt::format("Stored: {}  /  Give from ranch Items", state().item_count(id)), 16,
                 ui_style().CREAM_DIM);
    auto row_node = std::make_unique<engine::HBoxContainer>("Quantity");
    row_node->separation = 10;
    engine::HBoxContainer* qrow = menu_box()->add_child(std::move(row_node));
    std::unique_ptr<engine::Button> less = ui_style().button("<", 20, engine::Vector2(60, 44));
    // At one piece the arrow is greyed, so a press cannot take the quantity to 0.
    less->set_disabled(qty_ <= 1);
    less->pressed.connect(this, [this, id] {
        qty_ -= 1;
        // Building the screen clears the row this arrow belongs to, so it waits until the press
        // has been handled.
        call_deferred([this, id] { show_item_confirm(id); });
    });
    qrow->add_child(std::move(less));
    std::unique_ptr<engine::Label> figure =
        ui_style().label(fmt::format("{}", qty_), 26, engine::HorizontalAlignment::CENTER, QTY_COLOR);
    figure->custom_minimum_size.x = 52;
    figure->set_name("Qty");
    qrow->add_child(std::move(figure));
    std::unique_ptr<engine::Button> more = ui_style().button(">", 20, engine::Vector2(60, 44));
    more->set_disabled(qty_ >= most);
    more->pressed.connect(this, [this, id] {
        qty_ += 1;
        call_deferred([this, id] { show_item_confirm(id); });
    });
    qrow->add_child(std::move(more));
    // The caption shows the total, so three pieces at 40 read "Buy  (120G)". The purchase itself
    // passes only the id and the quantity, and the career works out the charge.
    column_button(fmt::format("Buy  ({}G)", row->price * qty_), [this, id] { do_buy_item(id); });
    column_button("Back", [this] { show_store_menu(); });
    if (DialogueBox* box = dlg()) box->player_cutin(true);
}

// Makes one career purchase and has Fergus say the answer's line, whether it is a sale or a
// refusal. The money display and the list are renewed only after he has spoken.
void TownUi::do_buy_item(const std::string& id) {
    clear_menu();
    const ActionResult answer = state().buy_item(id, qty_);
    say_then({answer.get("line", "").to_string()}, "fergus", [this] {
        refresh();
        show_store_menu();
    });
}

// ---- disc shack ----

void TownUi::show_disc_shack_choices() {
    close_plate();
    if (DialogueBox* box = dlg()) box->player_cutin(false);
    clear_menu();
    if (Town* root = town()) root->hide_prop();
    column_button("Play Disc Golf", [this] { enter_disc_golf(); });
    column_button("Shop", [this] { show_shop_menu(); });
    column_button("Leave", [this] { leave_shop(); });
}

void TownUi::show_shop_menu() {
    if (DialogueBox* box = dlg()) box->player_cutin(false);
    clear_menu();
    column_label("Discs", 18, HEADER);
    for (const DiscInfo& row : DISCS) {
        const std::string id(row.id);
        // A disc is bought once: an owned one shows OWNED in place of its price, has no action and
        // is greyed whatever the money.
        const bool owned = state().owns_disc(id);
        engine::Button* button = column_button(
            fmt::format("{}  {}", row.name, owned ? std::string("OWNED") : fmt::format("{}G", row.price)),
            owned ? std::function<void()>() : [this, id] { on_pick_disc(id); });
        button->set_disabled(owned || state().money < row.price);
        button->mouse_entered.connect(this, [this, id] { disc_hover(id); });
    }
    column_button("Back", [this] { show_disc_shack_choices(); });
}

void TownUi::disc_hover(const std::string& id) {
    const DiscInfo* row = disc_row(id);
    if (row == nullptr) return;
    // Ownership is asked at each hover, not remembered from when the list was built.
    const bool owned = state().owns_disc(id);
    // Each bar is the disc's figure divided by the full length of its scale: a speed of 9 gives 9
    // / 18 = 0.5 and a fade of 1 gives 1 / 4 = 0.25. The divisors are doubles so that whole
    // figures keep their fraction. open_card clamps the results.
    open_card(std::string(row->name), owned ? std::string("OWNED") : fmt::format("{} G", row->price),
              std::string(row->desc), {},
              {{"Speed", row->speed / 18.0}, {"Glide", row->glide / 6.0}, {"Turn", row->turn / 2.0},
               {"Fade", row->fade / 4.0}},
              [this, id](engine::Node3D& preview) {
                  if (Town* root = town()) root->build_disc_prop(id, &preview);
              });
}

// The disc's confirmation. It has no quantity row, since a disc already owned cannot be picked
// from the list.
void TownUi::on_pick_disc(const std::string& id) {
    const DiscInfo* row = disc_row(id);
    if (row == nullptr) return;
    disc_hover(id);
    clear_menu();
    column_label(std::string(row->name), 20, HEADER);
    column_button(fmt::format("Buy  ({}G)", row->price), [this, id] { do_buy_disc(id); });
    column_button("Back", [this] { show_shop_menu(); });
    if (DialogueBox* box = dlg()) box->player_cutin(true);
}

// Follows the item purchase: one career call, then Quimble's line for either outcome, then the
// refreshed display and the list, where a bought disc now reads OWNED.
void TownUi::do_buy_disc(const std::string& id) {
    const ActionResult answer = state().buy_disc(id);
    clear_menu();
    say_then({answer.get("line", "").to_string()}, "quim", [this] {
        refresh();
        show_shop_menu();
    });
}

// ---- upgrades ----

void TownUi::enter_upgrades() {
    clear_menu();
    close_plate();
    if (Town* root = town()) root->hide_prop();
    column_label("Ranch Upgrades", 22, HEADER);
    const int64_t barn = state().barn_level;
    // At the top level the button has no action. Its caption spells out "Lv.3", so a change to
    // TOP_UPGRADE_LEVEL needs a change to this text and the house's.
    engine::Button* barn_button =
        barn >= TOP_UPGRADE_LEVEL
            ? column_button("Barn  Lv.3 (MAX)", nullptr)
            : column_button(fmt::format("Upgrade Barn -> Lv.{}  ({}G)", barn + 1, state().barn_upgrade_cost()),
                            [this] { do_upgrade_barn(); });
    // The level test comes first, so at the top level this line does not ask for the cost of a
    // further upgrade.
    barn_button->set_disabled(barn >= TOP_UPGRADE_LEVEL || state().money < state().barn_upgrade_cost());
    barn_button->mouse_entered.connect(this, [this] {
        // Read at hover time. The plate's foot turns it into the bonus: level 1 gives (1 - 1) * 25
        // = +0%, and level 3 gives +50%. The figure is worked out here only for display, so it
        // must be kept in step with the career's rule.
        const int64_t level = state().barn_level;
        open_plate(fmt::format("Training Barn  \u00b7  Lv.{}", level), engine::hex_color("7ee08f"),
                   level == 1 ? "Rebuilds the barn in river-stone masonry, fresh golden honey-cedar board-and-batten, "
                                "and a burnished copper standing-seam roof with glowing mullioned windows."
                              : "Master-grade timber rafters, reinforced training rigs, and peak airflow for champion "
                                "drills.",
                   fmt::format("+25% stat gains per barn level (current: +{}%)", (level - 1) * 25));
    });
    const int64_t house = state().house_level;
    engine::Button* house_button =
        house >= TOP_UPGRADE_LEVEL
            ? column_button("House  Lv.3 (MAX)", nullptr)
            : column_button(fmt::format("Upgrade House -> Lv.{}  ({}G)", house + 1, state().house_upgrade_cost()),
                            [this] { do_upgrade_house(); });
    house_button->set_disabled(house >= TOP_UPGRADE_LEVEL || state().money < state().house_upgrade_cost());
    house_button->mouse_entered.connect(this, [this] {
        open_plate(fmt::format("Ranch House  \u00b7  Lv.{}", state().house_level), engine::hex_color("86b4ff"),
                   "Warmer bedding and quieter nights make every barn nap go further.",
                   "Deeper Fatigue, Stress & Strain recovery during live rest.");
    });
    column_button("Back to square", [this] { leave_shop(); });
    if (DialogueBox* box = dlg()) box->player_cutin(true);
}

// Shows the result of a finished upgrade, waits for Sable's lines and then reopens the upgrade
// menu. The lines are taken by value because the task outlives the call that started it.
engine::Task TownUi::upgrade_lines(std::vector<std::string> lines) {
    refresh();
    clear_menu();
    close_plate();
    co_await engine::until(say_then(std::move(lines), "sable", nullptr));
    enter_upgrades();
}

void TownUi::do_upgrade_barn() {
    // When the career refuses, nothing is said; the menu is just built again from the current
    // state.
    if (!state().upgrade_barn()) {
        enter_upgrades();
        return;
    }
    // Read after the upgrade, so this is the new level. Reaching 2 has its own lines about the
    // rebuilt barn; any other level gets the general ones with the number filled in.
    const int64_t level = state().barn_level;
    if (level == 2)
        upgrade_lines({"The masons and carpenters just finished laying river stone, golden honey-cedar boards, and a "
                       "new copper roof on your barn!",
                       "Your Barn is now Level 2 -- head back to the ranch to see the renovation, and enjoy +25% "
                       "stronger training gains!"});
    else
        upgrade_lines({"The crew's already hauling master-grade timber out to the ranch!",
                       fmt::format("Your Barn is now Level {} -- drills will land noticeably harder.", level)});
}

// The same steps as the barn, with one set of lines for every level; the level is read after the
// upgrade and so names the new one.
void TownUi::do_upgrade_house() {
    if (!state().upgrade_house()) {
        enter_upgrades();
        return;
    }
    upgrade_lines({"Fresh hearthstone and bedding delivered to the ranch!",
                   fmt::format("Your House is now Level {} -- barn rest recovers even more fatigue, stress, and "
                               "strain.",
                               state().house_level)});
}

// ---- card shop and exchange ----

void TownUi::enter_card_shop() {
    clear_menu();
    close_plate();
    // The add-on brings its own screen, so the overlay's column is hidden, not just emptied.
    if (engine::VBoxContainer* column = menu_box()) column->hide();
    if (Town* root = town()) {
        root->hide_prop();
        root->shop_view("cards", true);
    }
    // The loader comes from the transition shell. Without a shell the card shop is given a null
    // loader.
    const Transition* shell = Transition::of(tree());
    auto made = std::make_unique<CardShopMenu>(state(), shell != nullptr ? shell->loader() : nullptr);
    // Deferred: the shop emits `closed` from its own button, and leaving frees it.
    made->closed.connect(this, [this] { call_deferred([this] { leave_shop(); }); });
    // Purchases happen while the shop stays open, so the overlay refreshes on each one instead of
    // waiting for the shop to close.
    made->purchased.connect(this, [this] { refresh(); });
    // The overlay owns the menu as its child; card_shop_ is only a weak reference to it.
    card_shop_ = engine::Weak<engine::Control>(add_child(std::move(made)));
}

// Opens the exchange in the same way as the card shop, but without a shop view or a loader.
void TownUi::enter_market() {
    clear_menu();
    close_plate();
    if (engine::VBoxContainer* column = menu_box()) column->hide();
    if (Town* root = town()) root->hide_prop();
    auto made = std::make_unique<MarketMenu>(state());
    // Deferred for the same reason as in the card shop: leaving must not free the menu while it is
    // still emitting.
    made->closed.connect(this, [this] { call_deferred([this] { leave_shop(); }); });
    made->purchased.connect(this, [this] { refresh(); });
    // The exchange shares card_shop_ with the card shop, so card_shop() returns whichever of the
    // two was opened last, while it lives.
    card_shop_ = engine::Weak<engine::Control>(add_child(std::move(made)));
}

}  // namespace vostrel
