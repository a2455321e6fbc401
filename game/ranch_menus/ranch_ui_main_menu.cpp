// The main menu and the panels it hands off to: the data view, the items menu, the exchange and the
// upgrade menu.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addons/vostrel_items/items_menu.hpp"
#include "addons/vostrel_ranch/monster_status.hpp"
#include "addons/vostrel_ranch/type_menu.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/ui_style.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

// ---- main menu ----

void RanchUi::show_main_menu() {
    // The command column is built anew on each call, so the choice of set and its captions follow
    // the career state at this moment. The sequences_ tests sit inside the handlers instead and
    // run at the press, so a column built before a sequence starts still ignores presses while it
    // runs.
    dlg_->player_cutin(false);
    clear_menu();
    camera("idle");
    menu_box_->hide();
    std::vector<MenuAction> actions;
    float width = 220.0f;
    // A retired monster on view gets no Training, Rest, Battle or Town. In the other set Training,
    // Rest and Town ask entry_refused(), while the remaining commands look at sequences_ alone.
    if (!gs().retired) {
        actions = {
            {"Training",
             [this] {
                 if (!entry_refused()) show_train_menu();
             }},
            {"Rest",
             [this] {
                 if (!entry_refused()) on_rest();
             }},
            {"Battle",
             [this] {
                 if (sequences_ == 0) show_battle_menu();
             }},
            {"Town",
             [this] {
                 if (!entry_refused()) go_to_town("");
             }},
            {"Data",
             [this] {
                 if (sequences_ == 0) toggle_stats();
             }},
            {"Items",
             [this] {
                 if (sequences_ == 0) show_items();
             }},
            {"Retire",
             [this] {
                 if (sequences_ == 0) show_retire_menu();
             }},
        };
    } else {
        // This set's captions are longer, so the column takes 260 instead of 220. The same width
        // moves the left offset below.
        width = 260.0f;
        actions = {
            {"Monster Data",
             [this] {
                 if (sequences_ == 0) toggle_stats();
             }},
            {"Items",
             [this] {
                 if (sequences_ == 0) show_items();
             }},
            {"Retire",
             [this] {
                 if (sequences_ == 0) show_retire_menu();
             }},
            {gs().active_monster_backup.empty() ? "Raise a new monster" : "Return to active monster",
             [this] { visit_last_entry(); }},
        };
    }
    // A type_menu factory in the services takes precedence; without one the stock TypeMenu is
    // built. Both get the same setup and placement.
    std::unique_ptr<TypeMenu> menu =
        services_.parts.type_menu ? services_.parts.type_menu() : std::make_unique<TypeMenu>();
    menu->setup(std::move(actions), nullptr, 26, width);
    // Where the command column stands: the top right, the ranch's home view framed to its left.
    menu->set_anchors(1, 0, 1, 0);
    // Offsets count from the top right corner: at width 220 the left edge is at -238 and the right
    // at -18, which leaves an 18 margin. Growth toward BEGIN sends any extra width to the left,
    // not off the screen.
    menu->set_offsets(-width - 18.0f, 16.0f, -18.0f, 16.0f);
    menu->grow_horizontal = engine::GrowDirection::BEGIN;
    main_menu_ = add_child(std::move(menu));
}

// Leaves the retired monster's visit. With a backup the active monster comes back, without one the
// slot is cleared for a new choice; the career state has to change before the reload, because the
// new scene starts from it.
void RanchUi::visit_last_entry() {
    if (sequences_ > 0) return;
    if (!gs().active_monster_backup.empty()) {
        gs().return_to_active();
    } else {
        gs().clear_monster();
    }
    if (services_.scenes != nullptr) services_.scenes->reload();
}

void RanchUi::toggle_stats() {
    if (data_open()) {
        on_data_closed();
        return;
    }
    if (exclusive_view_up()) return;
    MonsterStatus* view = data_view_.get();
    // Leaving here, before anything is closed, keeps the main menu up when there is no data view
    // to show.
    if (view == nullptr) return;
    close_items();
    close_main_menu();
    menu_box_->hide();
    // On top of the overlay's other children.
    engine::NodePtr held = remove_child(view);
    // Ownership passes through `held` and back to the overlay, so the raw `view` pointer stays
    // good for the calls below.
    add_child(std::move(held));
    view->show();
    view->show_page(0);
    camera("data");
    refresh();
}

void RanchUi::on_data_closed() {
    close_data();
    show_main_menu();
}

// Works as a toggle: with the items menu already open, a second call closes it.
void RanchUi::show_items() {
    if (training_ || in_spotlight_ || dialogue_up()) return;
    if (items_menu_.get() != nullptr) {
        on_items_closed();
        return;
    }
    // The items menu stands beside the main menu, which toggle_stats closes, so it is rebuilt here
    // when missing. That call sets the camera to "idle", hence the "items" view is chosen last.
    if (main_menu_.get() == nullptr) show_main_menu();
    close_data();
    menu_box_->hide();
    auto menu = std::make_unique<ItemsMenu>(gs());
    menu->closed.connect(this, [this] { on_items_closed(); });
    menu->changed.connect(this, [this] { refresh(); });
    items_menu_ = add_child(std::move(menu));
    camera("items");
}

void RanchUi::on_items_closed() {
    close_items();
    camera("idle");
}

void RanchUi::show_exchange() {
    // training_ blocks the exchange except during a rest, from which it may be opened.
    if (training_ && !gs().is_resting()) return;
    if (in_spotlight_ || dialogue_up()) return;
    clear_menu();
    menu_box_->hide();
    std::unique_ptr<MarketMenuPort> menu =
        services_.parts.market_menu ? services_.parts.market_menu() : std::unique_ptr<MarketMenuPort>();
    if (!menu) {
        // No exchange in this build: the step ends on the main menu (or back in a live nap).
        on_exchange_closed();
        return;
    }
    menu->closed.connect(this, [this] { on_exchange_closed(); });
    menu->purchased.connect(this, [this] { on_exchange_purchased(); });
    // Species and individual are remembered together, so that on_exchange_purchased also notices a
    // change to another individual of the same species.
    exchange_monster_ = gs().species + "/" + gs().individual_id;
    exchange_menu_ = add_child(std::move(menu));
    camera("menu");
}

void RanchUi::on_exchange_purchased() {
    refresh();
    // The ranch cannot swap its actor's body: a purchase that changed the active monster reloads the scene
    // so that the new one stands on it.
    if (gs().species + "/" + gs().individual_id != exchange_monster_ && services_.scenes != nullptr)
        services_.scenes->reload();
}

void RanchUi::on_exchange_closed() {
    close_exchange();
    if (gs().is_resting()) {
        // A nap still awaited in this scene resumes by itself once the exchange is gone.
        if (nap_live_) return;
        // The rest continues with training_ set first, which keeps show_items shut while it runs.
        training_ = true;
        clear_menu();
        rest_live(true);
        return;
    }
    show_main_menu();
    refresh();
}

// Money and prices are read once, as the menu is built. A price equal to the money can still be
// paid: with 500 in hand a cost of 500 is enabled and 501 is disabled. At level 3 the cost is not
// asked for and a disabled MAX button stands in its place.
void RanchUi::show_upgrade_menu() {
    clear_menu();
    const int64_t money = gs().money;
    if (gs().barn_level >= 3) {
        add_button("Barn MAX", [] {})->set_disabled(true);
    } else {
        const int64_t cost = gs().barn_upgrade_cost();
        add_button(engine::strf("Barn %dG", cost), [this] { on_upgrade_barn(); })->set_disabled(money < cost);
    }
    if (gs().house_level >= 3) {
        add_button("House MAX", [] {})->set_disabled(true);
    } else {
        const int64_t cost = gs().house_upgrade_cost();
        add_button(engine::strf("House %dG", cost), [this] { on_upgrade_house(); })->set_disabled(money < cost);
    }
    add_button("Back", [this] { show_main_menu(); });
    dlg_->player_cutin(true);
}

// The career call decides whether the upgrade happens. The message reads the level after it, and
// the buildings are rebuilt to match; a refusal skips both and still returns to the main menu.
void RanchUi::on_upgrade_barn() {
    if (gs().upgrade_barn()) {
        show_result(engine::strf("The barn grew to level %d!", gs().barn_level));
        world().rebuild_buildings();
    }
    show_main_menu();
    refresh();
}

void RanchUi::on_upgrade_house() {
    if (gs().upgrade_house()) {
        show_result(engine::strf("The house grew to level %d!", gs().house_level));
        world().rebuild_buildings();
    }
    show_main_menu();
    refresh();
}

}  // namespace vostrel
