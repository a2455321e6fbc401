/*
 * Sells discs, supplies, drinks, drink packages, monster cards and building levels for gold, and
 * applies supplies, drinks and the house treat to the current monster. Free functions look up
 * catalogue rows; the GameState actions make their checks first and answer with a refusal before
 * anything changes, then take the gold or stock, alter the state and save. The block methods hold
 * the shared refusals and return an empty string when the action may go ahead. Stocks are read
 * through a cleaning step, changed as a local copy and written back whole. For a retired monster,
 * the pasture row must be stored again before the save.
 */
#include "game/career/shops.hpp"

#include <algorithm>
#include <string>

#include "addons/vostrel_bar/bar_drinks.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/core/format.hpp"
#include "engine/core/math.hpp"
#include "game/career/game_state.hpp"
#include "game/career/item_stock.hpp"
#include "game/career/training.hpp"

namespace vostrel {

namespace {

using engine::Dictionary;
using engine::Variant;

// Turns a level into a table slot: for the barn, level 1 reads 400 and level 2 reads 1000, while
// level 3 or anything below 1 answers 0 before an index is formed. The index stays in bounds only
// while TOP_UPGRADE_LEVEL is one more than the table's length, so raising the top level means
// adding a cost.
int64_t upgrade_cost(const std::array<int64_t, 2>& costs, int64_t level) {
    if (level < 1 || level >= TOP_UPGRADE_LEVEL) return 0;
    return costs[static_cast<size_t>(level - 1)];
}

// Takes one of the id out of a cleaned stock, dropping the key when none is left; answers what is left.
int64_t take_one(Dictionary& stock, const std::string& id) {
    // Callers must have checked that at least one is held, as item_block and stored_drink_block
    // do. Holding 3 stores 2; holding 1 gives 0 and removes the key, so no zero entry stays
    // behind.
    const int64_t left = stock.get(id).to_int() - 1;
    if (left > 0) {
        stock.set(id, left);
    } else {
        stock.erase(id);
    }
    return left;
}

// Raises one of the state's building levels for its cost and saves; false, changing nothing, at the top
// level or short of gold.
bool buy_next_level(GameState& state, int64_t& level, int64_t cost) {
    // A cost of 0 is how upgrade_cost marks a level that cannot be raised, so it has to refuse
    // here. Level 0 passes the first test and is stopped by the second, instead of rising for
    // nothing.
    if (level >= TOP_UPGRADE_LEVEL || cost <= 0 || state.money < cost) return false;
    state.money -= cost;
    ++level;
    state.save_game();
    return true;
}

}  // namespace

// ---- rules ----

const DiscInfo* disc_info(std::string_view id) {
    for (const DiscInfo& disc : DISCS)
        if (disc.id == id) return &disc;
    return nullptr;
}

const ItemInfo* shop_item(std::string_view id) {
    for (const ItemInfo& item : ITEMS)
        if (item.id == id) return &item;
    return nullptr;
}

// Tries the shop's table before the prizes, so an id present in both would resolve to the shop
// row.
const ItemInfo* any_item(std::string_view id) {
    if (const ItemInfo* item = shop_item(id)) return item;
    for (const ItemInfo& item : PRIZE_ITEMS)
        if (item.id == id) return &item;
    return nullptr;
}

engine::Dictionary item_info_record(std::string_view id) {
    if (const ItemInfo* item = shop_item(id))
        return engine::Dictionary{
            {"name", item->name}, {"price", item->price}, {"desc", item->desc}, {"effect", item->effect}};
    // Shop items have returned by now, so what any_item finds here is a prize, and its record
    // carries no price key.
    if (const ItemInfo* item = any_item(id))
        return engine::Dictionary{{"name", item->name}, {"desc", item->desc}, {"effect", item->effect}};
    return {};
}

int64_t barn_upgrade_cost_at(int64_t level) {
    return upgrade_cost(BARN_UPGRADE_COSTS, level);
}
int64_t house_upgrade_cost_at(int64_t level) {
    return upgrade_cost(HOUSE_UPGRADE_COSTS, level);
}

// ---- GameState: discs ----

bool GameState::owns_disc(std::string_view id) const {
    return std::find(discs_owned.begin(), discs_owned.end(), Variant(id)) != discs_owned.end();
}

ActionResult GameState::buy_disc(const std::string& id) {
    // An id the shack does not know has no price: it must not come free.
    const DiscInfo* disc = disc_info(id);
    if (disc == nullptr) return action_line(false, SHOP_UNKNOWN);
    // Ownership is tested before gold, so a player who is short of gold still hears that the disc
    // is already in the bag.
    if (owns_disc(id)) return action_line(false, DISC_OWNED);
    if (money < disc->price) return action_line(false, DISC_SHORT_GOLD);
    money -= disc->price;
    discs_owned.push_back(Variant(id));
    save_game();
    return action_line(true, engine::strf(DISC_BOUGHT, disc->name));
}

// ---- GameState: supplies ----

Dictionary GameState::item_info(std::string_view id) {
    return item_info_record(id);
}

// Counts from a cleaned copy and leaves the stored stock as it is; an id without an entry counts
// as 0.
int64_t GameState::item_count(std::string_view id) const {
    return clean_item_stock(item_stock).get(id, 0).to_int();
}

ActionResult GameState::buy_item(const std::string& id, int64_t quantity) {
    const ItemInfo* item = shop_item(id);
    if (item == nullptr) return action_line(false, SHOP_UNKNOWN);
    const int64_t held = item_count(id);
    // The order matters: quantity is bounded on its own before it is added to held or multiplied
    // by the price, so an enormous request is refused without overflowing either sum. A request
    // for zero or a negative number gets the same answer, which also keeps a negative quantity
    // from paying gold out.
    if (quantity < 1 || quantity > ITEM_STOCK_LIMIT || held + quantity > ITEM_STOCK_LIMIT)
        return action_line(false, ITEM_NO_ROOM);
    if (money < item->price * quantity) return action_line(false, ITEM_SHORT_GOLD);
    money -= item->price * quantity;
    Dictionary stock = clean_item_stock(item_stock);
    // Stores the new total, not the amount bought: holding 2 and buying 3 writes 5.
    stock.set(id, held + quantity);
    item_stock = clean_item_stock(stock);
    save_game();
    return action_line(true, engine::strf(ITEM_BOUGHT, item->name, quantity));
}

// An unknown id and an empty stock share one answer. An empty result promises use_item a catalogue
// row and at least one in stock, so the first test must stay if others are added.
std::string GameState::item_block(std::string_view id) const {
    if (any_item(id) == nullptr || item_count(id) < 1) return std::string(ITEM_NONE_LEFT);
    if (species.empty() || pending_farewell) return std::string(ITEM_NO_MONSTER);
    if (!cup.empty()) return std::string(ITEM_IN_CUP);
    return {};
}

ActionResult GameState::use_item(const std::string& id) {
    const std::string block = item_block(id);
    if (!block.empty()) return action_line(false, block);
    // Cannot be null here, because item_block has already refused ids that any_item does not find.
    const ItemInfo* item = any_item(id);
    Dictionary stock = clean_item_stock(item_stock);
    take_one(stock, id);
    item_stock = std::move(stock);

    // The meters stop at 0 and 100 and the nature at -100 and 100, so part of an effect can be
    // lost: mint given at stress 30 and fatigue 5 brings both to 0, not to -10 and -5.
    stress = shifted(stress, item->stress);
    fatigue = shifted(fatigue, item->fatigue);
    spoil = shifted(spoil, item->spoil);
    fear = shifted(fear, item->fear);
    nature = shifted_nature(nature, item->nature);
    // Power is a career stat rather than a meter, so it goes through apply_stat and its own
    // limits. The life span below is a plain addition without a cap.
    if (item->power != 0.0) apply_stat("power", item->power);
    lifespan_weeks += item->lifespan_days;
    // A visitor's pasture row is the monster: the change must reach it.
    if (retired) store_pasture(monster_snapshot());
    save_game();
    return action_line(true, engine::strf(ITEM_GIVEN, monster_display_name(), item->name, item->line));
}

// ---- GameState: drinks ----

std::string GameState::drink_block(std::string_view id, bool check_money) const {
    const DrinkInfo* drink = BarDrinks::drink(id);
    if (drink == nullptr) return std::string(DRINK_OFF_MENU);
    if (species.empty()) return std::string(DRINK_NO_MONSTER);
    if (!cup.empty()) return std::string(DRINK_IN_CUP);
    // Compares with the perk in force for this monster this week, so a different drink is still
    // allowed and replaces the current one in serve_drink.
    if (battle_perk().get("id") == Variant(id)) return std::string(DRINK_ALREADY);
    if (check_money && money < drink->cost) return std::string(DRINK_SHORT_GOLD);
    return {};
}

ActionResult GameState::buy_drink(const std::string& id) {
    const std::string block = drink_block(id);
    if (!block.empty()) return action_line(false, block);
    const DrinkInfo* drink = BarDrinks::drink(id);
    // The gold is taken before serve_drink because that call does the saving; taken afterwards,
    // the payment would be missing from the save.
    money -= drink->cost;
    serve_drink(id);
    return action_line(true, engine::strf(DRINK_SERVED, monster_display_name(), drink->name));
}

void GameState::serve_drink(std::string_view id) {
    // The id must exist before the perk is built, since the perk records it as owner and
    // battle_perk later hands individual_id over beside the perk.
    if (individual_id.empty()) individual_id = new_individual_id();
    drink_perk = Dictionary{{"id", id}, {"owner", individual_id}, {"week", week_index()}};
    if (retired) store_pasture(monster_snapshot());
    save_game();
}

int64_t GameState::drink_count(std::string_view id) const {
    return BarDrinks::clean_stock(drink_stock).get(id, 0).to_int();
}

std::string GameState::drink_package_block(std::string_view id, int64_t quantity) const {
    // A price below zero means this drink is not sold in this quantity. Testing it first also
    // means the sum below uses only a quantity that is on offer.
    const int64_t price = BarDrinks::package_price(id, quantity);
    if (price < 0) return std::string(PACKAGE_OFF_MENU);
    if (drink_count(id) + quantity > BarDrinks::STOCK_LIMIT) return std::string(PACKAGE_FULL);
    if (money < price) return std::string(PACKAGE_SHORT_GOLD);
    return {};
}

ActionResult GameState::buy_drink_package(const std::string& id, int64_t quantity) {
    const std::string block = drink_package_block(id, quantity);
    if (!block.empty()) return action_line(false, block);
    Dictionary stash = BarDrinks::clean_stock(drink_stock);
    stash.set(id, drink_count(id) + quantity);
    // Gold and stash both change before the single save, so the save holds the cans together with
    // their payment.
    drink_stock = BarDrinks::clean_stock(stash);
    money -= BarDrinks::package_price(id, quantity);
    save_game();
    return action_line(
        true, engine::strf(PACKAGE_BOUGHT, quantity, BarDrinks::drink(id)->name, quantity == 1 ? "" : "s"));
}

std::string GameState::stored_drink_block(std::string_view id) const {
    if (drink_count(id) < 1) return std::string(STASH_EMPTY);
    return drink_block(id, false);
}

ActionResult GameState::use_stored_drink(const std::string& id) {
    const std::string block = stored_drink_block(id);
    if (!block.empty()) return action_line(false, block);
    Dictionary stash = BarDrinks::clean_stock(drink_stock);
    const int64_t left = take_one(stash, id);
    // The reduced stash must be in place before serve_drink, which saves; otherwise the save would
    // still hold the can that was just drunk.
    drink_stock = std::move(stash);
    serve_drink(id);
    return action_line(true,
                       engine::strf(STASH_SERVED, monster_display_name(), BarDrinks::drink(id)->name, left));
}

Dictionary GameState::battle_perk() const {
    if (species.empty()) return {};
    return BarDrinks::active(drink_perk, individual_id, week_index());
}

// ---- GameState: the house treat ----

int64_t GameState::house_month() const {
    // Numbers months in one running count so that the same month of two years differs: month 5 of
    // year 2 is 29 and month 5 of year 3 is 41.
    return year * 12 + month;
}

// Checks the presence and type of the three fields before reading the owner, so a damaged or empty
// record counts as no treat. The month and week may be read as integers once this is true. A
// monster without an id owns nothing, even if the record's owner is empty too.
bool GameState::owns_house_treat() const {
    const Variant* owner = house_treat.find("owner");
    const Variant* treat_month = house_treat.find("month");
    const Variant* treat_week = house_treat.find("week");
    return owner != nullptr && owner->is_string() && treat_month != nullptr && treat_month->is_int() &&
           treat_week != nullptr && treat_week->is_int() && !individual_id.empty() &&
           owner->as_string() == individual_id;
}

bool GameState::house_cheer_active() const {
    return !species.empty() && owns_house_treat() && house_treat.get("week").to_int() == week_index();
}

ActionResult GameState::claim_house_treat(const std::string& guest, int64_t visit_month, int64_t visit_week) {
    // An empty guest matches a monster without an id: that is nobody's visit.
    if (species.empty() || guest.empty() || guest != individual_id || visit_month != house_month() ||
        visit_week != week_index())
        return action_line(false, TREAT_STALE);
    if (!cup.empty()) return action_line(false, TREAT_IN_CUP);
    // A treat lasts for the week it was claimed in but blocks this monster for the whole month.
    // The refusal tells the two apart: still cheered this week, or used up until next month. A
    // record owned by another monster does not block.
    if (owns_house_treat() && house_treat.get("month").to_int() == house_month())
        return action_line(false, house_cheer_active() ? TREAT_ACTIVE : TREAT_NEXT_MONTH);
    house_treat = Dictionary{{"owner", individual_id}, {"month", house_month()}, {"week", week_index()}};
    if (retired) store_pasture(monster_snapshot());
    save_game();
    return action_line(true, TREAT_CLAIMED);
}

// ---- GameState: cards ----

int64_t GameState::card_count(std::string_view id) const {
    return MonsterCards::clean_stock(card_stock).get(id, 0).to_int();
}

ActionResult GameState::buy_monster_card(const std::string& id) {
    if (!MonsterCards::is_card(id)) return action_message(false, CARD_NOT_IN_SET);
    const int64_t held = card_count(id);
    // At the limit the refusal comes before the gold check, so held + 1 never exceeds COPY_LIMIT.
    if (held >= MonsterCards::COPY_LIMIT) return action_message(false, CARD_ENOUGH);
    if (money < MonsterCards::PRICE)
        return action_message(false, engine::strf(CARD_SHORT_GOLD, MonsterCards::PRICE));
    Dictionary binder = MonsterCards::clean_stock(card_stock);
    binder.set(id, held + 1);
    card_stock = MonsterCards::clean_stock(binder);
    money -= MonsterCards::PRICE;
    save_game();
    return action_message(true, engine::strf(CARD_BOUGHT, MonsterCards::title(id)));
}

// ---- GameState: upgrades ----

int64_t GameState::barn_upgrade_cost() const {
    return barn_upgrade_cost_at(barn_level);
}
int64_t GameState::house_upgrade_cost() const {
    return house_upgrade_cost_at(house_level);
}

bool GameState::upgrade_barn() {
    // The cost is worked out from the current level before the call raises it, so a barn going
    // from 1 to 2 pays 400, not 1000.
    return buy_next_level(*this, barn_level, barn_upgrade_cost());
}

bool GameState::upgrade_house() {
    return buy_next_level(*this, house_level, house_upgrade_cost());
}

}  // namespace vostrel
