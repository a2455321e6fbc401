/*
 * Draws one page of career operations at a time into a shared row container and turns each press
 * into a call on the career. build() makes the fixed frame once, then show_page() empties rows_
 * and lets a fill function add the chosen page's rows. Row actions run deferred and mostly end in
 * answer(), which shows the result and either redraws the page or reloads the ranch. Exchange
 * listings live in a cache outside the menu, so the exchange page and the shrine's studs show the
 * same offers.
 */
#include "addons/vostrel_market/market_menu.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "addons/vostrel_market/market_catalog.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"
#include "game/career/calendar.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "game/career/species.hpp"
#include "game/kit/panel_skin.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"
#include "game/kit/ui_style.hpp"

namespace vostrel {

namespace {

using engine::Dictionary;
using engine::HorizontalAlignment;
using engine::Vector2;

// listings() picks a name with i % 6, so that number and the count of names here must stay equal.
const char* const SELLERS[] = {"Marrow Creek Ranch", "Old Tannery Stables", "Wren & Daughters", "Hollow Oak Farm",
                               "The Lantern Circus", "Brindle Hill"};

// The day's listings, kept for the run: made again only when the date changes.
struct ListingCache {
    std::string date;
    // Holds bought listings too; listings() leaves them out of what it returns.
    std::vector<Dictionary> listings;
};

// One instance serves each menu opened during the run, so closing and reopening the market keeps
// the day's offers.
ListingCache& cache() {
    static ListingCache c;
    return c;
}

// An entry without a record is named from an empty dictionary.
std::string entry_name(const Dictionary& entry) {
    return Genetics::display_record_name(entry.get("record", Dictionary{}).as_dictionary());
}

}  // namespace

MarketMenu::MarketMenu(GameState& state, bool on_ranch)
    : Control("MarketMenu"), state_(state), on_ranch_(on_ranch) {
    // Takes mouse input over the whole control, so that presses between the buttons don't reach
    // what is drawn behind.
    mouse_filter = engine::MouseFilter::STOP;
}

// The order matters: show_page() uses home_switch_ and rows_, which are null until build() has
// run.
void MarketMenu::ready() {
    build();
    show_page(Page::MARKET);
}

// Makes the day's offers when the cached date differs from today's, then filters them against the
// purchased ids on each call. The cache itself is not trimmed, so a purchase removes a listing
// from view without rerolling or renumbering the others.
std::vector<Dictionary> MarketMenu::listings() {
    ListingCache& c = cache();
    const std::string today = date_key(engine::clock().local_date());
    if (c.date != today) {
        c.date = today;
        c.listings.clear();
        // Only validity and rarity count here, not the belt, so the exchange can offer a species
        // the market does not yet sell.
        std::vector<std::string> pool;
        for (const MarketRow& row : Market::ROWS)
            if (Species::is_valid(row.id) && !Market::is_rare(row.id)) pool.emplace_back(row.id);
        const std::string key = today;
        for (int i = 0; i < LISTING_COUNT && !pool.empty(); ++i) {
            // The drawn species stays in the pool, so one day can list the same species twice.
            const std::string species = pool[static_cast<size_t>(engine::rng().randi_range(0, static_cast<int64_t>(pool.size()) - 1))];
            Dictionary record = state_.new_monster_record(species, "exchange");
            // The floor of 300 matters only for a cheap new row, since the lowest price in the
            // pool's rows is now 600. Worked example: a hare at 1000 with a roll of 7 is priced
            // 1350, opens at a bid of 675, has a buyout of 1650 and a stud fee of 450. The fee's
            // own floor of 250 applies below a price of 750.
            const int64_t base = std::max<int64_t>(300, Market::price(species));
            const int64_t price = base + 50 * engine::rng().randi_range(0, 8);
            // The id joins the date and the position, so it stays the same all day; purchases and
            // bids are looked up by it.
            Dictionary listing{{"listing_id", engine::strf("EX-%s-%d", key, i)},
                               {"price", price},
                               {"record", std::move(record)},
                               {"seller", SELLERS[i % 6]},
                               {"current_bid", price / 2},
                               {"buyout", price + 300},
                               {"stud_fee", std::max<int64_t>(250, price / 3)}};
            c.listings.push_back(std::move(listing));
        }
    }
    std::vector<Dictionary> open;
    for (const Dictionary& listing : c.listings)
        if (!state_.exchange_purchased_ids.get(listing.get("listing_id", ""), false).to_bool()) open.push_back(listing);
    return open;
}

// ---- frame ----

void MarketMenu::build() {
    // Builds the frame from top to bottom: title, tabs, scrolling rows, message. Only the contents
    // of rows_ are replaced later, so the tabs and the last message outlive a page change.
    const StyleSheet& style = ui_style();
    auto panel = std::make_unique<engine::PanelContainer>("Panel");
    panel->panel = style.panel(0.94f, style.BRASS, 2, 6, 14.0f);
    panel_ = add_child(std::move(panel));
    auto column = std::make_unique<engine::VBoxContainer>("Column");
    column->separation = 8;
    engine::VBoxContainer* col = panel_->add_child(std::move(column));
    col->add_child(style.label("The Vuziz Iradoduv", 26, HorizontalAlignment::LEFT, style.BRASS_BRIGHT));
    auto tabs = std::make_unique<engine::HBoxContainer>("Tabs");
    tabs->separation = 6;
    engine::HBoxContainer* t = col->add_child(std::move(tabs));
    const std::pair<const char*, Page> pages[] = {{"Market", Page::MARKET},
                                                  {"Sell & Trade", Page::SELL},
                                                  {"Exchange", Page::EXCHANGE},
                                                  {"Fusion Shrine", Page::FUSION},
                                                  {"My Listings", Page::LISTINGS}};
    for (const auto& [text, which] : pages) {
        engine::Button* tab = t->add_child(style.button(text, 16, Vector2(0, 36)));
        // The page is captured by value because the pages array ends with build(), while the
        // button's handler lives on.
        const Page p = which;
        tab->pressed.connect(this, [this, p] { call_deferred([this, p] { show_page(p); }); });
    }
    // Made without text; show_page() sets both its wording and whether it is visible.
    home_switch_ = t->add_child(style.button("", 16, Vector2(0, 36)));
    home_switch_->pressed.connect(this, [this] { set_take_home(!take_home_); });
    engine::Button* close = t->add_child(style.button("Close", 16, Vector2(90, 36)));
    close->pressed.connect(this, [this] { closed.emit(); });
    auto scroll = std::make_unique<engine::ScrollContainer>("Scroll");
    scroll->horizontal_scroll_mode = engine::ScrollMode::DISABLED;
    scroll->size_flags_vertical = engine::SIZE_EXPAND_FILL;
    engine::ScrollContainer* s = col->add_child(std::move(scroll));
    auto rows = std::make_unique<engine::VBoxContainer>("Rows");
    rows->separation = 4;
    rows->size_flags_horizontal = engine::SIZE_EXPAND_FILL;
    rows_ = s->add_child(std::move(rows));
    std::unique_ptr<engine::Label> msg = style.label("", 17, HorizontalAlignment::LEFT, style.CREAM);
    msg->autowrap = true;
    message_ = col->add_child(std::move(msg));
    lay_out();
}

void MarketMenu::lay_out() { PanelSkin::cover_window(*this, *panel_, laid_out_for_); }

// Lays the panel out again each frame. It relies on panel_, so build() has to come first.
void MarketMenu::process(double /*delta*/) { lay_out(); }

// Switching on has no effect while the career does not allow taking a monster home. The page is
// drawn again so that the switch shows the outcome.
void MarketMenu::set_take_home(bool on) {
    take_home_ = on && state_.can_take_home_now();
    show_page(page_);
}

// Freed rows stay in the container until the queue is worked off, so they are hidden first;
// otherwise old and new rows would show together.
void MarketMenu::clear_rows() {
    for (engine::Node* child : rows_->children()) {
        if (auto* c = dynamic_cast<engine::Control*>(child)) c->hide();
        child->queue_free();
    }
}

// An empty action gives a button that does nothing when pressed. The returned pointer is valid
// only until the next clear_rows(), so don't keep it across a page change.
engine::Button* MarketMenu::row_button(const std::string& text, std::function<void()> action) {
    std::unique_ptr<engine::Button> button = ui_style().button(text, 18, Vector2(0, 40));
    button->alignment = HorizontalAlignment::LEFT;
    // Deferred: a press redraws the page, which frees this row.
    if (action) button->pressed.connect(this, [this, action] { call_deferred(action); });
    return rows_->add_child(std::move(button));
}

void MarketMenu::row_label(const std::string& text, int size) {
    rows_->add_child(ui_style().label(text, size, HorizontalAlignment::LEFT, ui_style().CREAM_DIM));
}

// Returns the first match in tree order, or null. Rows waiting to be freed are skipped, since just
// after a redraw an old row can carry the same text as its replacement. Tabs and the Close button
// lie outside rows_ and are not found.
engine::Button* MarketMenu::find_button(const std::string& text) const {
    engine::Button* found = nullptr;
    rows_->walk([&](engine::Node& n) {
        auto* b = dynamic_cast<engine::Button*>(&n);
        if (found == nullptr && b != nullptr && b->is_visible() && !b->is_queued_for_deletion() && b->text() == text)
            found = b;
    });
    return found;
}

// The message is set first and lies outside rows_, so it survives the redraw. take_home_ is read
// before show_page() has a chance to switch it off. Callers pass may_fill_active for operations
// that can bring in a monster: buying, trading and fusing.
void MarketMenu::answer(const Dictionary& result, bool may_fill_active) {
    message_->set_text(result.get("message", "").to_string());
    const bool ok = result.get("ok", false).to_bool();
    if (ok) purchased.emit();
    if (ok && may_fill_active && on_ranch_ && take_home_) {
        // The ranch comes back with the new monster and the exchange open.
        state_.ranch_open_exchange = true;
        // The reload takes the place of the redraw, hence the early return.
        if (Transition* shell = Transition::of(tree())) shell->reload();
        return;
    }
    show_page(page_);
}

// Serves both to change the page and to redraw the current one. Permission to take a monster home
// is asked again each time, because the operation just done may have changed it; a switch left on
// is then turned off before the rows are filled.
void MarketMenu::show_page(Page page) {
    page_ = page;
    if (!state_.can_take_home_now()) take_home_ = false;
    home_switch_->set_visible(state_.can_take_home_now());
    home_switch_->set_text(take_home_ ? "Take home: ON" : "Take home: OFF");
    clear_rows();
    switch (page) {
        case Page::MARKET: fill_market(); break;
        case Page::SELL: fill_sell(); break;
        case Page::EXCHANGE: fill_exchange(); break;
        case Page::FUSION: fill_fusion(); break;
        case Page::LISTINGS: fill_listings(); break;
    }
}

// ---- pages ----

void MarketMenu::fill_market() {
    row_label(fmt::format("Your purse: {} G", state_.money));
    for (const MarketRow& row : Market::ROWS) {
        const std::string id(row.id);
        if (!state_.market_unlocked(id)) continue;
        const bool rare = Market::is_rare(id);
        if (rare && state_.rare_claimed(id)) continue;
        const std::string text = rare ? fmt::format("{}  FREE", Species::display_name(id))
                                      : fmt::format("{}  {}G", Species::display_name(id), Market::price(id));
        row_button(text, [this, id] { answer(state_.market_buy(id, take_home_), true); });
    }
}

// Has two states on one page: with trade_entry_ inside the list it shows what that monster can be
// traded for, otherwise the sell and trade rows. An index left over from a longer list falls
// through to the second state and is reset to -1.
void MarketMenu::fill_sell() {
    const engine::Array entries = state_.market_offerables();
    if (trade_entry_ >= 0 && trade_entry_ < static_cast<int>(entries.size())) {
        const Dictionary entry = entries[static_cast<size_t>(trade_entry_)].as_dictionary();
        row_label(fmt::format("Trade {} for:", entry_name(entry)), 18);
        for (const MarketRow& row : Market::ROWS) {
            const std::string id(row.id);
            if (!state_.market_unlocked(id) || Market::is_rare(id)) continue;
            row_button(fmt::format("{}  {}G", Species::display_name(id), Market::price(id)), [this, entry, id] {
                // Cleared before answer() redraws, or the page would come back offering trades for
                // whichever monster now holds that index.
                trade_entry_ = -1;
                answer(state_.market_trade(entry, id, take_home_), true);
            });
        }
        row_button("Back", [this] {
            trade_entry_ = -1;
            show_page(Page::SELL);
        });
        return;
    }
    trade_entry_ = -1;
    if (entries.empty()) row_label("No monster the market could take.");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Dictionary entry = entries[i].as_dictionary();
        const int64_t value = state_.market_value(entry.get("record", Dictionary{}).as_dictionary());
        // Selling captures the entry and not its index, so a list that shifts cannot turn the sale
        // onto a neighbour. The trade row below needs only the index, as the page it opens looks
        // the entry up again.
        row_button(fmt::format("Sell {}  ({}G)", entry_name(entry), value),
                   [this, entry] { answer(state_.market_sell(entry)); });
        const int index = static_cast<int>(i);
        row_button(fmt::format("Trade {}", entry_name(entry)), [this, index] {
            trade_entry_ = index;
            show_page(Page::SELL);
        });
    }
}

void MarketMenu::fill_exchange() {
    for (const Dictionary& listing : listings()) {
        const Dictionary record = listing.get("record", Dictionary{}).as_dictionary();
        const std::string name = Genetics::display_record_name(record);
        const std::string id = listing.get("listing_id", "").to_string();
        row_label(fmt::format("{}  --  {}  ({})", name, Species::display_name(record.get("species", "").to_string()),
                              listing.get("seller", "").to_string()),
                  17);
        const int64_t price = listing.get("price", 0).to_int();
        // A bid recorded under this id replaces the listing's opening bid. With an opening bid of
        // 675 and none recorded, the row offers 675 + 150 = 825, and pressing it bids exactly
        // that.
        const int64_t standing = state_.exchange_bids.get(id, listing.get("current_bid", price)).to_int();
        const int64_t minimum = standing + 150;
        row_button(fmt::format("Buy {}  ({}G)", name, price),
                   [this, listing] { answer(state_.exchange_buy_listing(listing, take_home_), true); });
        row_button(fmt::format("Bid on {}  (min {}G)", name, minimum), [this, listing, minimum] {
            answer(state_.exchange_place_bid(listing, minimum));
        });
        row_button(fmt::format("Ghost spar {}", name), [this, listing] { ghost_spar(listing); });
    }
}

// Fills the battle card and both return flags before the scene change, so they are in place when
// the battle scene starts. The listing's full record goes along as ghost_record; no purchase or
// bid is made.
void MarketMenu::ghost_spar(const Dictionary& listing) {
    const Dictionary record = listing.get("record", Dictionary{}).as_dictionary();
    const std::string name = Genetics::display_record_name(record);
    state_.pending_battle = Dictionary{{"kind", "exhibition"},
                                       {"name", engine::strf("Ghost Spar: %s", name)},
                                       {"arena", "stone"},
                                       {"species", record.get("species", "").to_string()},
                                       {"foe_name", name},
                                       {"ghost_spar", true},
                                       {"ghost_record", record}};
    state_.from_ranch = true;
    state_.ghost_return_exchange = true;
    if (Transition* shell = Transition::of(tree())) shell->go(SCENE_BATTLE);
}

void MarketMenu::fill_fusion() {
    const engine::Array entries = state_.market_offerables();
    if (entries.empty()) {
        row_label("Bring a monster to the shrine first.");
        return;
    }
    // The empty list has returned above, which keeps the upper bound from being -1. A choice of 3
    // with two monsters left becomes 1.
    fuse_entry_ = std::clamp(fuse_entry_, 0, static_cast<int>(entries.size()) - 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string mark = index == fuse_entry_ ? "> " : "";
        row_button(mark + entry_name(entries[i].as_dictionary()), [this, index] {
            fuse_entry_ = index;
            show_page(Page::FUSION);
        });
    }
    const Dictionary mine = entries[static_cast<size_t>(fuse_entry_)].as_dictionary();
    row_label("Studs:", 18);
    for (const Dictionary& listing : listings()) {
        const Dictionary record = listing.get("record", Dictionary{}).as_dictionary();
        // The stud rows hold the monster marked when the page was drawn; choosing another redraws
        // the page and so replaces them.
        row_button(fmt::format("Fuse with {}  ({}G)", Genetics::display_record_name(record),
                               listing.get("stud_fee", 0).to_int()),
                   [this, mine, listing] { answer(state_.exchange_fuse_with_stud(mine, listing, take_home_), true); });
    }
}

// Offers each monster for sale or as a stud, then lists the player's own listings to cancel, then
// the activity log.
void MarketMenu::fill_listings() {
    const engine::Array entries = state_.market_offerables();
    for (const engine::Variant& v : entries) {
        const Dictionary entry = v.as_dictionary();
        // Asks twice the market value, kept within 200 to 999999: a value of 80 gives 160 and is
        // raised to 200, a value of 600 gives 1200.
        const int64_t ask =
            std::clamp<int64_t>(2 * state_.market_value(entry.get("record", Dictionary{}).as_dictionary()), 200, 999999);
        row_button(fmt::format("List {} for sale  ({}G)", entry_name(entry), ask),
                   [this, entry, ask] { answer(state_.exchange_list_player_monster(entry, ask, "sale")); });
        row_button(fmt::format("Offer {} as a stud  ({}G)", entry_name(entry), ask),
                   [this, entry, ask] { answer(state_.exchange_list_player_monster(entry, ask, "stud")); });
    }
    for (const engine::Variant& v : state_.player_listings) {
        // Entries that are not dictionaries are skipped here and in the log below, so one odd
        // element does not stop the page.
        if (!v.is_dictionary()) continue;
        const Dictionary listing = v.as_dictionary();
        const std::string id = listing.get("listing_id", "").to_string();
        row_button(fmt::format("Cancel {}  ({})", Genetics::display_record_name(listing.get("record", Dictionary{}).as_dictionary()), id),
                   [this, id] { answer(state_.exchange_cancel_listing(id)); });
    }
    row_label("Activity", 18);
    for (const engine::Variant& v : state_.exchange_activity) {
        if (!v.is_dictionary()) continue;
        const Dictionary row = v.as_dictionary();
        row_label(fmt::format("{}  {}  {}G  {}", row.get("kind", "").to_string(), row.get("name", "").to_string(),
                              row.get("price", 0).to_int(), row.get("actor", "").to_string()),
                  14);
    }
}

}  // namespace vostrel
