// GameState's monster market and exchange: buying, selling and trading with the market, buying and bidding
// on others' listings, stud fusion at the shrine, the player's own listings and the activity log.
#include <algorithm>
#include <cctype>
#include <string>

#include "addons/vostrel_cards/monster_cards.hpp"
#include "addons/vostrel_market/market_catalog.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "game/career/calendar.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "game/career/species.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

// Templates for strf: the arguments at each call must match the %s and %d in number and order, so
// a reworded message has to keep its placeholders in place.
constexpr std::string_view NOT_ON_SHELVES = "That one isn't on the shelves yet.";
constexpr std::string_view RARE_TAKEN = "You've already taken in your %s.";
constexpr std::string_view NEED_MORE = "You need %d more G.";
constexpr std::string_view BOUGHT = "%s %s.";
constexpr std::string_view HOME_ON_RANCH = "is home on your ranch";
constexpr std::string_view WAITING_IN_PASTURE = "is waiting in your Back Pasture";
constexpr std::string_view NOT_BOUGHT =
    "The market only buys raised monsters with at least one win. Rares and limited monsters aren't for sale.";
constexpr std::string_view SOLD = "Sold for %d G.";
constexpr std::string_view MONSTER_GONE = "That monster isn't on your ranch anymore.";
constexpr std::string_view NO_RARE_TRADE = "Rares can't be traded for.";
constexpr std::string_view NOT_TAKEN_IN_TRADE =
    "The market only takes raised monsters with at least one win in trade.";
constexpr std::string_view NEED_DIFFERENCE = "You need %d more G to cover the difference.";
// The second %s takes GOLD_BACK when the market owes change and an empty string otherwise, which
// is why no space stands before it.
constexpr std::string_view TRADED = "Traded for %s%s.";
constexpr std::string_view GOLD_BACK = " (%d G back)";
constexpr std::string_view LISTING_GONE = "This listing is no longer available.";
constexpr std::string_view BAD_PRICE = "Invalid listing price.";
constexpr std::string_view NEED_MORE_SHORT = "Need %d more G.";
constexpr std::string_view MALFORMED = "Malformed monster record.";
constexpr std::string_view ACQUIRED = "Acquired from %s for %d G on The Vuziz Iradoduv";
constexpr std::string_view LISTING_BOUGHT = "%s %s!";
constexpr std::string_view MOVED_ONTO_RANCH = "moved onto your ranch";
constexpr std::string_view ARRIVED_IN_PASTURE = "arrived in your Back Pasture";
constexpr std::string_view AUCTION_CLOSED = "Auction has closed.";
constexpr std::string_view MINIMUM_BID = "Minimum bid is %d G.";
constexpr std::string_view NEED_IN_PURSE = "Need %d more G in your purse.";
constexpr std::string_view HIGH_BID = "High bid of %d G placed! Bid %d G to win immediately.";
constexpr std::string_view NEED_SHRINE_FEE = "Need %d more G for the Fusion Shrine fee.";
constexpr std::string_view PICK_PARENT = "Pick a parent monster from your ranch or pasture first.";
constexpr std::string_view CHILD_BORN = "Gen-%d %s (%s) born and %s!";
constexpr std::string_view ARRIVED_ON_RANCH = "arrived on your ranch";
constexpr std::string_view SELECT_MONSTER = "Select a monster first.";
constexpr std::string_view PRICE_RANGE = "Set a price between 200 G and 999,999 G.";
constexpr std::string_view ALREADY_LISTED = "That monster is already listed on the Exchange.";
constexpr std::string_view LISTED = "Listed %s on The Vuziz Iradoduv for %d G.";
constexpr std::string_view REMOVED = "Removed %s from The Vuziz Iradoduv.";
constexpr std::string_view LISTING_NOT_FOUND = "Listing not found.";

constexpr std::string_view EXCHANGE_SELLER = "@Exchange";
constexpr std::string_view OWN_SELLER = "@YourRanch";
// Used only for a listing that has no standing bid, no current_bid and no price.
constexpr int64_t DEFAULT_CURRENT_BID = 500;
constexpr int64_t BID_STEP = 150;
// Added to the current bid when a listing names no buyout: a current bid of 1000 is then won
// outright at 1900.
constexpr int64_t RESERVE_MARGIN = 900;
constexpr int64_t DEFAULT_STUD_FEE = 450;
constexpr int64_t ASK_MIN = 200;
constexpr int64_t ASK_MAX = 999999;
// Floor for the stud fee worked out from a sale price; a sixth of the price passes it only above
// 1500 G.
constexpr int64_t STUD_FEE_MIN = 250;
constexpr int64_t ACTIVITY_ROWS = 30;
// Stands in for the catalog price of a species priced at 0 or less, so such a monster still has a
// base value of 300 G.
constexpr int64_t UNPRICED_VALUE = 600;
// Wins past this add nothing to the value, which holds the wins part to 50 x 20 = 1000 G.
constexpr int64_t VALUED_WINS_MAX = 50;

// The fallback covers a missing or null key only: an empty string comes back empty, and a value of
// another type is turned into text.
std::string text_of(const Dictionary& record, const char* key, const std::string& fallback = "") {
    const Variant* value = record.find(key);
    if (value == nullptr || value->is_null()) return fallback;
    return value->is_string() ? value->as_string() : value->to_string();
}

// Returns a copy, so callers can fill in or change the result without touching the listing or
// entry it came from. A missing key or a value of another type gives an empty Dictionary, which
// callers test for.
Dictionary dictionary_of(const Dictionary& record, const char* key) {
    const Variant* value = record.find(key);
    return value != nullptr && value->is_dictionary() ? value->as_dictionary() : Dictionary{};
}

// A listing's number, or fallback when the key is missing.
int64_t number_or(const Dictionary& listing, const char* key, int64_t fallback) {
    // A value that is not a number counts as missing too, so a text price falls back like an
    // absent one.
    const Variant* value = listing.find(key);
    return value != nullptr && value->is_number() ? value->to_int() : fallback;
}

std::string today_key() {
    return date_key(engine::clock().local_date());
}

// Callers return this before they change any state, so a refusal leaves gold, monsters and
// listings as they were.
ActionResult refuse(std::string_view message) {
    return action_message(false, message);
}

std::string upper(std::string text) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// ---- market ----

Array GameState::market_offerables() const {
    Array entries;
    // The active monster is offered only while the slot is filled and no retirement, backup or
    // farewell stands in the way. Its index of -1 marks that it is not a pasture row.
    if (!species.empty() && !retired && active_monster_backup.empty() && !pending_farewell)
        entries.push_back(Dictionary{{"where", "active"}, {"index", -1}, {"record", monster_snapshot()}});
    // The index is the row at the time of the call. Removing a monster shifts the rows after it,
    // so the methods below find a pasture monster again by its individual_id and do not read the
    // index.
    for (size_t i = 0; i < retired_monsters.size(); ++i)
        if (retired_monsters[i].is_dictionary())
            entries.push_back(
                Dictionary{{"where", "pasture"}, {"index", i}, {"record", retired_monsters[i]}});
    return entries;
}

// An occupied slot does not matter here, since market_place moves the monster in it to the
// pasture.
bool GameState::can_take_home_now() const {
    return !retired && active_monster_backup.empty() && !pending_farewell;
}

// Zero means the market does not buy the monster, and market_sell and market_trade refuse on it. A
// monster that passes the checks has at least one win, so wins alone add 20 G or more.
int64_t GameState::market_value(const Dictionary& record) const {
    const std::string species_id = text_of(record, "species");
    const std::string kind = text_of(record, "collection_kind", "standard");
    const int64_t wins = record.get("battles_won", 0).to_int();
    if (Market::is_rare(species_id) || kind == "limited" || kind == "unique" || wins <= 0) return 0;
    const int64_t price = Market::price(species_id);
    // Half the catalog price, 250 G per rank and 20 G per counted win. A price of 1200, rank 1 and
    // 60 wins give 600 + 250 + 1000 = 1850 G. An odd price loses its half to whole-number
    // division.
    return (price > 0 ? price : UNPRICED_VALUE) / 2 + 250 * record.get("rank", 0).to_int() +
           20 * std::min(wins, VALUED_WINS_MAX);
}

// Compares ids, because an entry is a copy that may have outlived its monster. An entry without an
// id can't be matched and is treated as stale, as is one whose "where" is neither "active" nor
// "pasture".
bool GameState::market_entry_current(const Dictionary& entry) const {
    const std::string where = text_of(entry, "where");
    const std::string id = text_of(dictionary_of(entry, "record"), "individual_id");
    if (id.empty()) return false;
    if (where == "active") return !retired && !species.empty() && individual_id == id;
    if (where == "pasture") return pasture_row_of(id) >= 0;
    return false;
}

// Reads the monster as it is now, so wins or ranks gained since the entry was made count in the
// price. For "active" it returns whatever is in the slot without comparing ids, so call
// market_entry_current first.
Dictionary GameState::market_entry_record(const Dictionary& entry) const {
    if (text_of(entry, "where") == "active") return monster_snapshot();
    const int64_t row = pasture_row_of(text_of(dictionary_of(entry, "record"), "individual_id"));
    return row >= 0 ? retired_monsters[static_cast<size_t>(row)].as_dictionary() : Dictionary{};
}

// Removes the monster for good and pays nothing; the callers have read its value beforehand, since
// it can't be looked up afterwards. Like market_entry_record, it trusts the caller to have checked
// the entry.
void GameState::market_take(const Dictionary& entry) {
    if (text_of(entry, "where") == "active") {
        clear_monster(false);
        return;
    }
    const int64_t row = pasture_row_of(text_of(dictionary_of(entry, "record"), "individual_id"));
    if (row >= 0) retired_monsters.erase(retired_monsters.begin() + row);
}

// Puts a new monster in the active slot or the pasture and returns the record as placed. Callers
// that go on using the monster need the returned record, since its id may differ from the one
// passed in.
Dictionary GameState::market_place(Dictionary record, bool home) {
    // A listing may carry the id of a monster the ranch already owns (a copy of one of the player's own
    // listings, or two listings of one monster): filed under that id it would replace the other.
    auto owned = [this](const std::string& id) {
        // An empty id counts as owned so that a record without one is given a fresh id below.
        if (id.empty()) return true;
        if (!species.empty() && individual_id == id) return true;
        if (text_of(active_monster_backup, "individual_id") == id) return true;
        return pasture_row_of(id) >= 0;
    };
    if (owned(text_of(record, "individual_id"))) {
        // A generated id goes through the same test and is drawn again until no monster on the
        // ranch has it.
        std::string fresh = new_individual_id();
        while (owned(fresh)) fresh = new_individual_id();
        record.set("individual_id", fresh);
        // The id is part of what the DNA hash is made from, so the old hash would no longer match
        // the record.
        record.set("dna_hash", Genetics::compute_dna_hash(record));
    }

    // Asking for home is not enough: with a retired monster in the slot or a backup held, the new
    // one goes to the pasture instead.
    if (home && !retired && active_monster_backup.empty()) {
        if (!species.empty()) {
            // The pasture files monsters by id, so the outgoing monster must have one before its
            // snapshot is stored. Storing comes before restore_monster, which puts the new monster
            // in its place.
            if (individual_id.empty()) individual_id = new_individual_id();
            store_pasture(monster_snapshot());
        }
        restore_monster(record);
        // Set after restore_monster, so these values stand whatever the record carried.
        retired = false;
        clock_day = local_day();
        resting_since = 0;
        return monster_snapshot();
    }
    store_pasture(record);
    record.set("retired", true);
    return record;
}

ActionResult GameState::market_buy(const std::string& id, bool home) {
    if (!Species::is_valid(id) || !market_unlocked(id)) return refuse(NOT_ON_SHELVES);
    const std::string name = Species::display_name(id);
    // A rare costs nothing but can be taken once: the story flag set here records the claim. Other
    // species can be bought as often as the gold allows.
    if (Market::is_rare(id)) {
        if (rare_claimed(id)) return refuse(engine::strf(RARE_TAKEN, name));
        story_flags.set("market_claimed_" + id, true);
    } else {
        const int64_t price = Market::price(id);
        if (money < price) return refuse(engine::strf(NEED_MORE, price - money));
        money -= price;
    }
    market_place(new_monster_record(id, "market"), home);
    save_game();
    return action_message(
        true, engine::strf(BOUGHT, name, home && can_take_home_now() ? HOME_ON_RANCH : WAITING_IN_PASTURE));
}

ActionResult GameState::market_sell(const Dictionary& entry) {
    // A stale entry (sold already, or the slot holds another monster now) must neither pay twice nor take
    // the wrong monster; the live record, not the entry's copy, is what is sold.
    if (!market_entry_current(entry)) return refuse(MONSTER_GONE);
    // The value is taken before market_take, which removes the monster it is worked out from.
    const int64_t value = market_value(market_entry_record(entry));
    if (value == 0) return refuse(NOT_BOUGHT);
    market_take(entry);
    money += value;
    save_game();
    return action_message(true, engine::strf(SOLD, value));
}

// Swaps a raised monster for a new one, with gold settling the difference either way. The refusals
// all come before market_take, so a trade the player can't afford leaves the monster where it was.
ActionResult GameState::market_trade(const Dictionary& entry, const std::string& id, bool home) {
    if (!Species::is_valid(id) || !market_unlocked(id) || Market::is_rare(id)) return refuse(NO_RARE_TRADE);
    if (!market_entry_current(entry)) return refuse(MONSTER_GONE);
    const int64_t credit = market_value(market_entry_record(entry));
    if (credit == 0) return refuse(NOT_TAKEN_IN_TRADE);
    const int64_t price = Market::price(id);
    // Only a shortfall has to be covered. A credit of 1000 against a price of 1400 leaves 400
    // owed; against a price of 700 it leaves nothing owed.
    const int64_t owed = std::max<int64_t>(0, price - credit);
    if (money < owed) return refuse(engine::strf(NEED_DIFFERENCE, owed - money));

    const bool was_active = text_of(entry, "where") == "active";
    market_take(entry);
    // One signed sum serves both directions: 1000 - 1400 takes 400 G from the purse, and 1000 -
    // 700 pays 300 G back.
    money += credit - price;
    // Trading away the active monster leaves the slot open, so the newcomer is asked home even
    // when home is false.
    market_place(new_monster_record(id, "market"), home || was_active);
    save_game();
    const std::string tail = credit > price ? engine::strf(GOLD_BACK, credit - price) : "";
    return action_message(true, engine::strf(TRADED, Species::display_name(id), tail));
}

// ---- exchange ----

ActionResult GameState::exchange_buy_listing(const Dictionary& listing, bool home) {
    // A listing without an id could not be marked as purchased, so it is refused together with
    // those already bought.
    const std::string listing_id = text_of(listing, "listing_id");
    if (listing_id.empty() || exchange_purchased_ids.get(listing_id).to_bool()) return refuse(LISTING_GONE);
    const int64_t price = number_or(listing, "price", 0);
    if (price <= 0) return refuse(BAD_PRICE);
    if (money < price) return refuse(engine::strf(NEED_MORE_SHORT, price - money));
    Dictionary record = dictionary_of(listing, "record");
    if (record.empty() || !Species::is_valid(text_of(record, "species"))) return refuse(MALFORMED);

    // Works on the copy taken from the listing, and must come before the provenance append below,
    // which makes no check of its own.
    ensure_record_genetics(record);
    money -= price;
    // This mark is what makes a second purchase or a later bid on the same listing fail.
    exchange_purchased_ids.set(listing_id, true);
    const std::string seller = text_of(listing, "seller", std::string(EXCHANGE_SELLER));
    record["provenance"].as_array().push_back(Dictionary{
        {"date", today_key()}, {"event", "SALE"}, {"note", engine::strf(ACQUIRED, seller, price)}});

    // Name and species are read here because the record is moved into market_place just below and
    // can't be used after that.
    const std::string name = Genetics::display_record_name(record);
    const std::string species_id = text_of(record, "species");
    market_place(std::move(record), home);
    record_exchange_activity("SALE", name, species_id, price, "You <- " + seller);
    save_game();
    return action_message(true,
                          engine::strf(LISTING_BOUGHT, name,
                                       home && can_take_home_now() ? MOVED_ONTO_RANCH : ARRIVED_IN_PASTURE));
}

// A bid below the reserve is only recorded, with no gold taken; a bid at or above it buys the
// monster at once for the amount bid. Either way the purse must hold the full bid.
ActionResult GameState::exchange_place_bid(const Dictionary& listing, int64_t bid_amount) {
    const std::string listing_id = text_of(listing, "listing_id");
    if (listing_id.empty() || exchange_purchased_ids.get(listing_id).to_bool()) return refuse(AUCTION_CLOSED);
    // The player's own standing bid comes first, then the listing's current_bid, then its price,
    // then the default. With a current_bid of 1000 the next bid must be at least 1150.
    const Variant* standing = exchange_bids.find(listing_id);
    const int64_t current = standing != nullptr ? standing->to_int()
                                                : number_or(listing, "current_bid",
                                                            number_or(listing, "price", DEFAULT_CURRENT_BID));
    const int64_t minimum = current + BID_STEP;
    if (bid_amount < minimum) return refuse(engine::strf(MINIMUM_BID, minimum));
    if (money < bid_amount) return refuse(engine::strf(NEED_IN_PURSE, bid_amount - money));
    const int64_t reserve = number_or(listing, "buyout", current + RESERVE_MARGIN);

    if (bid_amount >= reserve) {
        // The bid stands only if the purchase it wins goes through: a refusal changes nothing.
        const Dictionary bids_before = exchange_bids;
        // Recorded before the purchase because exchange_buy_listing saves the game itself, so that
        // save already holds the winning bid.
        exchange_bids.set(listing_id, bid_amount);
        Dictionary bought = listing;
        // The price is replaced in a copy of the listing, so the purchase charges the bid and not
        // the listed price. The monster goes to the pasture, since home is passed as false.
        bought.set("price", bid_amount);
        ActionResult result = exchange_buy_listing(bought, false);
        if (!result.get("ok").to_bool()) exchange_bids = bids_before;
        return result;
    }

    exchange_bids.set(listing_id, bid_amount);
    const Dictionary record = dictionary_of(listing, "record");
    record_exchange_activity("BID", Genetics::display_record_name(record), text_of(record, "species"),
                             bid_amount, "Your high bid");
    save_game();
    return action_message(true, engine::strf(HIGH_BID, bid_amount, reserve));
}

// Pays the stud fee and places the child; neither parent is removed from where it lives. The
// parents are copies, so genetics filled in here reach neither the ranch nor the listing.
ActionResult GameState::exchange_fuse_with_stud(const Dictionary& my_entry, const Dictionary& stud_listing,
                                                bool home) {
    const int64_t fee = number_or(stud_listing, "stud_fee", DEFAULT_STUD_FEE);
    if (money < fee) return refuse(engine::strf(NEED_SHRINE_FEE, fee - money));
    Dictionary parent_a = dictionary_of(my_entry, "record");
    Dictionary parent_b = dictionary_of(stud_listing, "record");
    if (parent_a.empty() || parent_b.empty()) return refuse(PICK_PARENT);

    ensure_record_genetics(parent_a);
    ensure_record_genetics(parent_b);
    money -= fee;
    Dictionary child = Genetics::fuse_records(parent_a, parent_b,
                                              MonsterCards::clean_stock(Variant(card_stock)), today_key());
    // Generation, species and finish are read before the child is moved into market_place. The
    // activity row uses the returned child, whose id may have been replaced.
    const int64_t generation = child.get("generation", 0).to_int();
    const std::string child_species = text_of(child, "species");
    const std::string finish_label = Genetics::finish_info(text_of(child, "finish")).get("label").to_string();
    child = market_place(std::move(child), home);
    record_exchange_activity("FUSION", Genetics::display_record_name(child), child_species, fee,
                             engine::strf("Gen-%d Shrine Birth", generation));
    save_game();
    ActionResult result = action_message(
        true, engine::strf(CHILD_BORN, generation, Species::display_name(child_species), finish_label,
                           home && can_take_home_now() ? ARRIVED_ON_RANCH : WAITING_IN_PASTURE));
    // Comes after the message is built and hands the caller the child as placed, with its final
    // id.
    result.set("child", std::move(child));
    return result;
}

// Lists a copy of the monster, which stays on the ranch and takes no part in the listing
// afterwards. Later changes to it do not show in the listed record.
ActionResult GameState::exchange_list_player_monster(const Dictionary& entry, int64_t ask_price,
                                                     const std::string& mode) {
    Dictionary record = dictionary_of(entry, "record");
    if (record.empty()) return refuse(SELECT_MONSTER);
    if (ask_price < ASK_MIN || ask_price > ASK_MAX) return refuse(PRICE_RANGE);
    ensure_record_genetics(record);
    // Read after ensure_record_genetics, so the comparison uses the id the listed record will
    // carry. The mode is not compared: a monster listed for sale can't also be listed at stud.
    const std::string id = text_of(record, "individual_id");
    for (const Variant& listing : player_listings)
        if (listing.is_dictionary() &&
            text_of(dictionary_of(listing.as_dictionary(), "record"), "individual_id") == id)
            return refuse(ALREADY_LISTED);

    const std::string name = Genetics::display_record_name(record);
    const std::string species_id = text_of(record, "species");
    // Drawn once, after the last refusal, and stored with the listing, so a refused listing uses
    // up no random number.
    const int64_t watchers = engine::rng().randi_range(2, 14);
    // In "stud" mode the asking price is the fee itself. In other modes the fee is a sixth of the
    // price with a floor: 3000 G gives 500, while 900 G gives 150 and is raised to 250. Name and
    // species were copied above because the record is moved in here.
    player_listings.push_back(
        Dictionary{{"listing_id", "PL-" + upper(id.substr(0, 8))},
                   {"mode", mode},
                   {"seller", OWN_SELLER},
                   {"price", ask_price},
                   {"stud_fee", mode == "stud" ? ask_price : std::max(STUD_FEE_MIN, ask_price / 6)},
                   {"watchers", watchers},
                   {"record", std::move(record)}});
    record_exchange_activity(mode == "sale" ? "LISTED" : "STUD", name, species_id, ask_price,
                             std::string(OWN_SELLER));
    save_game();
    return action_message(true, engine::strf(LISTED, name, ask_price));
}

ActionResult GameState::exchange_cancel_listing(const std::string& listing_id) {
    // Walks from the newest listing back and stops at the first match, so one call removes one
    // listing. Testing before the decrement keeps the unsigned index from wrapping, and an empty
    // list skips the loop.
    for (size_t i = player_listings.size(); i-- > 0;) {
        const Variant& listing = player_listings[i];
        if (!listing.is_dictionary() || text_of(listing.as_dictionary(), "listing_id") != listing_id)
            continue;
        // Copied before the erase, which leaves the listing reference dangling.
        const std::string name =
            Genetics::display_record_name(dictionary_of(listing.as_dictionary(), "record"));
        player_listings.erase(player_listings.begin() + static_cast<std::ptrdiff_t>(i));
        save_game();
        return action_message(true, engine::strf(REMOVED, name));
    }
    return refuse(LISTING_NOT_FOUND);
}

// Adds a row at the front, so the log runs newest first. It does not save; each caller saves the
// game after it.
void GameState::record_exchange_activity(const std::string& kind, const std::string& monster_name,
                                         const std::string& species_id, int64_t price,
                                         const std::string& actor) {
    exchange_activity.insert(exchange_activity.begin(), Dictionary{{"date", today_key()},
                                                                   {"kind", kind},
                                                                   {"name", monster_name},
                                                                   {"species", species_id},
                                                                   {"price", price},
                                                                   {"actor", actor}});
    // The oldest rows are at the back, so cutting the length drops those and keeps the newest 30.
    if (static_cast<int64_t>(exchange_activity.size()) > ACTIVITY_ROWS)
        exchange_activity.resize(static_cast<size_t>(ACTIVITY_ROWS));
}

}  // namespace vostrel
