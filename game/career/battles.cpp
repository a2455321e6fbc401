// GameState's daily board, battle profiles, battles, cups, belts, prizes and species unlocks.
#include <algorithm>
#include <string>

#include "addons/vostrel_bar/bar_drinks.hpp"
#include "addons/vostrel_market/market_catalog.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "game/career/battle_profile.hpp"
#include "game/career/belts.hpp"
#include "game/career/cup.hpp"
#include "game/career/daily_schedule.hpp"
#include "game/career/game_state.hpp"
#include "game/career/item_stock.hpp"
#include "game/career/shops.hpp"
#include "game/career/species.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

constexpr double CONDITION_MAX = 100.0;
constexpr int64_t FAME_MAX = 100;
constexpr double MAIL_CHANCE = 0.35;
constexpr double HOUSE_CHEER_GUTS = 1.05;
constexpr double CLOCKWORK_STRESS = 75.0;

// A negative delta lowers the value; the result stays within 0 to 100, so 95 raised by 16 is 100.
double raised(double value, double delta) {
    return engine::clamp(value + delta, 0.0, CONDITION_MAX);
}

int64_t raised_fame(int64_t fame, int64_t delta) {
    return engine::clamp(fame + delta, int64_t{0}, FAME_MAX);
}

// The fallback covers a missing key or a value that isn't a string; an empty string that is
// present is returned as it is.
std::string text_of(const Dictionary& record, const char* key, const std::string& fallback = "") {
    const Variant* value = record.find(key);
    return value != nullptr && value->is_string() ? value->as_string() : fallback;
}

void add_trophy(Array& trophies, const std::string& title) {
    // Titles stay unique and in the order they were first won, so winning the same card again adds
    // nothing.
    if (std::find(trophies.begin(), trophies.end(), Variant(title)) == trophies.end())
        trophies.push_back(title);
}

// One belt up for a won official card; the card's name, or the new belt's label, joins the trophies and is
// answered as the title.
std::string promote(GameState& state, const Dictionary& card) {
    // The rank must rise before rank_label is asked, or the promotion would name the old belt. At
    // TOP_BELT the rank stays, yet rank_wins is still reset and a promotion is still set.
    state.rank = std::min(state.rank + 1, TOP_BELT);
    state.unlock_rank_species();
    state.rank_wins = 0;
    state.pending_promotion = state.rank_label();
    const std::string title = text_of(card, "name", state.pending_promotion);
    add_trophy(state.trophies, title);
    return title;
}

Dictionary date_or_today(const Dictionary& date) {
    return date.empty() ? DailySchedule::today() : date;
}

}  // namespace

// ---- daily board ----

Array GameState::daily_battle_cards(const Dictionary& date) const {
    return DailySchedule::battle_cards(date_or_today(date), rank, FOE_NAMES, BELTS);
}

Array GameState::daily_disc_events(const Dictionary& date) const {
    return DailySchedule::disc_events(date_or_today(date), rank);
}

std::string GameState::board_key(const Dictionary& card) {
    // The vostrel:: prefix is needed here and in the other wrappers of the same name: without it
    // the member would find itself first and not the free function.
    return vostrel::board_key(card);
}

bool GameState::board_card_won(const Dictionary& card) const {
    const std::string key = board_key(card);
    // A card without a key never counts as won, whatever the board holds.
    return !key.empty() && board_won.has(key);
}

void GameState::mark_board_won(const Dictionary& card) {
    vostrel::mark_board_won(board_won, card);
}

Array GameState::battle_cards_for(int64_t y, int64_t m, int64_t w) const {
    return DailySchedule::week_battle_cards(y, m, w, rank);
}

Array GameState::battle_cards() const {
    return battle_cards_for(year, month, week);
}

Array GameState::disc_events_for(int64_t y, int64_t m, int64_t w) const {
    return DailySchedule::week_disc_events(y, m, w, rank);
}

bool GameState::tournament_week() const {
    return week == 4;
}

// ---- battle profiles ----

Dictionary GameState::profile_for_record(const Dictionary& rec) {
    return vostrel::profile_for_record(rec);
}

Dictionary GameState::battle_profile() const {
    // Works on a fresh profile, so the changes below never reach the career's stats. They stack by
    // multiplication, in this order: the drink's perk, the house cheer, then the immortal kind's
    // penalty.
    Dictionary profile =
        profile_from_stats(stats, fatigue, form, fame, specials, learned_moves, move_uses, finish);
    profile = BarDrinks::apply(profile, battle_perk());
    if (house_cheer_active()) profile.set("guts", profile.get("guts").to_real() * HOUSE_CHEER_GUTS);
    auto scale = [&profile](const char* key, double factor) {
        profile.set(key, profile.get(key).to_real() * factor);
    };
    // hp gets its own helper to stay a whole number: 214 at 0.85 is 181.9, stored as 182.
    auto scale_hp = [&profile](double factor) {
        profile.set("hp", static_cast<double>(engine::round_half_away(profile.get("hp").to_real() * factor)));
    };
    // pale_echo pays its penalty in every battle, clockwork_vow only from stress 75 up; below that
    // its profile is unchanged.
    if (immortal_kind == "pale_echo") {
        scale_hp(0.85);
        scale("guts", 0.88);
    } else if (immortal_kind == "clockwork_vow" && stress >= CLOCKWORK_STRESS) {
        scale_hp(0.82);
        scale("damage", 0.8);
        scale("guts", 0.82);
    }
    return profile;
}

Dictionary GameState::foe_profile(const Dictionary& card) {
    return vostrel::foe_profile(card);
}

// This and the four getters after it use stats, fatigue and form alone. Drinks, house cheer and
// immortal penalties are left out, so hp, damage and guts here can differ from those in
// battle_profile.
double GameState::battle_hp() const {
    return profile_from_stats(stats, fatigue, form).get("hp").to_real();
}

double GameState::battle_damage_scale() const {
    return profile_from_stats(stats, fatigue, form).get("damage").to_real();
}

double GameState::battle_guard_scale() const {
    return profile_from_stats(stats, fatigue, form).get("guard").to_real();
}

double GameState::battle_hit_bonus() const {
    return profile_from_stats(stats, fatigue, form).get("hit").to_real();
}

double GameState::battle_guts_rate() const {
    return profile_from_stats(stats, fatigue, form).get("guts").to_real();
}

// ---- battles and cups ----

std::string GameState::belt_label(int64_t level) const {
    // A negative level stands for the current rank.
    return vostrel::belt_label(level < 0 ? rank : level);
}

std::string GameState::belt_color() const {
    // The clamp keeps the index in range, provided BELT_COLORS has an entry for each rank from 0
    // to TOP_BELT.
    return std::string(BELT_COLORS[static_cast<size_t>(engine::clamp(rank, int64_t{0}, TOP_BELT))]);
}

std::string GameState::rank_label() const {
    return belt_label();
}

void GameState::enter_battle(const Dictionary& card) {
    if (retired) return;
    pending_battle = card;
    // Dropped before the kind is known, so an unfinished cup can't carry over into a battle that
    // isn't part of one.
    cup = {};
    const std::string kind = text_of(card, "kind");
    if (kind != "official" && kind != "prize") return;
    const Variant* card_seed = card.find("seed");
    // Without a numeric seed the calendar gives one: year 2, month 3, week 4 makes 2034, the same
    // for any such card of that week.
    const int64_t seed = card_seed != nullptr && card_seed->is_number() ? card_seed->to_int()
                                                                        : year * 1000 + month * 10 + week;
    cup = new_cup(card, seed, rank, monster_display_name(), species);
    // Replaces the cup's own card in pending_battle with the card of the round to fight.
    cup_point_battle();
}

bool GameState::cup_active() const {
    return !cup.empty();
}

void GameState::cup_point_battle() {
    if (!cup_active()) return;
    Dictionary card = cup_round_card(cup);
    // When the cup has no card to offer, pending_battle keeps what it had.
    if (!card.empty()) pending_battle = std::move(card);
}

void GameState::cup_round_done(bool player_won) {
    if (!cup_active()) return;
    // Changes only the cup; pending_battle still holds the fought card until cup_point_battle is
    // called.
    decide_cup_round(cup, player_won, engine::rng());
}

int64_t GameState::cup_wins(int64_t idx) const {
    return vostrel::cup_wins(cup, idx);
}

int64_t GameState::cup_placement() const {
    return vostrel::cup_placement(cup);
}

std::string GameState::tournament_reward_text(const Dictionary& card) {
    // The text matches the payout in cup_finish: a disc already owned is paid out at its price.
    if (const DiscInfo* disc = disc_info(text_of(card, "reward_disc")))
        return engine::strf("%s disc (owned: +%dG)", disc->name, disc->price);
    if (text_of(card, "reward_item") == "champion_whetstone")
        return "Champion's Whetstone: stored in Items; give for Power +8";
    return "";
}

void GameState::finish_booking() {
    // Read before activity_done, so the choice rests on the state the booking began with. The
    // extra save is for a retired monster or an empty slot.
    const bool activity_saves = !retired && !species.empty();
    activity_done();
    if (!activity_saves) save_game();
}

void GameState::cup_finish() {
    // An early call changes nothing, and the cup goes on until its round reaches CUP_ROUND_COUNT.
    if (!cup_active() || cup.get("round").to_int() < CUP_ROUND_COUNT) return;
    const int64_t place = cup_placement();
    const bool won = place == 1;
    // The place and the card are taken out before the cup is cleared, as the payout below needs
    // both. With the cup gone, a second call stops at the first test and can't pay again.
    const Dictionary card = cup.get("card").as_dictionary();
    cup = {};
    pending_battle = {};

    if (won) {
        ++battles_won;
        money += card.get("prize", 0).to_int();
        if (const DiscInfo* disc = disc_info(text_of(card, "reward_disc"))) {
            const Variant id(std::string(disc->id));
            if (std::find(discs_owned.begin(), discs_owned.end(), id) != discs_owned.end()) {
                money += disc->price;
            } else {
                discs_owned.push_back(id);
            }
        }
        if (text_of(card, "reward_item") == "champion_whetstone") {
            // The stock is cleaned before it is read, so the count below comes from a tidied
            // dictionary. At ITEM_STOCK_LIMIT the count stays put and the extra whetstone is lost.
            item_stock = clean_item_stock(Variant(item_stock));
            const int64_t held = item_stock.get("champion_whetstone", 0).to_int();
            item_stock.set("champion_whetstone", std::min(held + 1, ITEM_STOCK_LIMIT));
        }
        if (text_of(card, "kind") == "official") {
            // promote has to run before the provenance line, which reads the pending_promotion it
            // sets.
            const std::string title = promote(*this, card);
            record_provenance("CUP_WIN", engine::strf("Won %s \u00b7 Earned %s", title, pending_promotion));
        } else {
            const std::string title = text_of(card, "name", "Tournament");
            add_trophy(trophies, title);
            record_provenance("CUP_WIN", engine::strf("Won %s", title));
        }
        fame = raised_fame(fame, 8);
        check_special_unlocks();
        pending_mail = true;
        mark_board_won(card);
    }
    engine::log_info("[cup] {} finished in place {}", text_of(card, "name", "Tournament"), place);
    // The strain of the week is the same for any place; only the rewards above depend on winning.
    fatigue = raised(fatigue, 16.0);
    finish_booking();
}

void GameState::battle_finished(bool won, const Dictionary& battle_meta) {
    if (retired) return;
    // A copy, since pending_battle is cleared on the next line while the card is still needed for
    // the rewards.
    const Dictionary card = pending_battle;
    pending_battle = {};
    // A spar against a ghost ends here: the pending card is gone, but no win, loss, money, fatigue
    // or booking is counted.
    if (card.get("ghost_spar").to_bool()) return;

    const bool official = text_of(card, "kind") == "official";
    if (won) {
        ++battles_won;
        fame = raised_fame(fame, official ? 6 : 2);
        if (card.empty()) {
            // An online match: the monster's first wins of any kind pay less.
            money += battles_won < 4 ? 300 + 100 * (battles_won - 1) : 600;
        } else {
            money += card.get("prize", 0).to_int();
            if (official) {
                const std::string title = promote(*this, card);
                record_provenance("PROMOTED", engine::strf("Earned %s (%s)", pending_promotion, title));
            } else {
                // Only wins on other cards add up here; an official win has just reset the count
                // in promote.
                ++rank_wins;
            }
        }
        // An official win brings mail for certain and, as || stops early, draws no random number;
        // other wins have a chance of 0.35.
        if (official || engine::rng().randf() < MAIL_CHANCE) pending_mail = true;
        mark_board_won(card);
    } else {
        ++battles_lost;
        strain = raised(strain, battle_meta.get("ko_loss").to_bool() ? 14.0 : 6.0);
    }
    fatigue = raised(fatigue, 12.0);
    stress = raised(stress, won ? 5.0 : 12.0);
    // Runs after the counters, fame and condition are updated, so the check sees the state this
    // battle left.
    check_special_unlocks(battle_meta);
    finish_booking();
}

void GameState::record_move_use(const std::string& move_id) {
    // Uses are counted only for a living slot: with no species, a retired monster or an empty id
    // nothing is stored.
    if (species.empty() || retired || move_id.empty()) return;
    move_uses.set(move_id, move_uses.get(move_id, 0).to_int() + 1);
}

void GameState::discgolf_finished(int64_t strokes, int64_t par, const Dictionary& card) {
    pending_discgolf = {};
    const int64_t under = par - strokes;
    const int64_t purse = card.get("purse", 90).to_int();
    // Each stroke is worth 0.35 of the purse. One over par on a purse of 90 pays 0.65 of it, 58.5,
    // cut to 58; four under reaches the cap of 2.4 and two over the floor of 0.3.
    const double factor = engine::clamp(1.0 + 0.35 * static_cast<double>(under), 0.3, 2.4);
    const int64_t pay = engine::truncate_to_int(static_cast<double>(purse) * factor);
    money += pay;
    engine::log_info("[discgolf] {} strokes on par {}: {} G", strokes, par, pay);

    // The round is paid whoever played it, but only a monster of the active slot is tired or honoured by
    // it: a visitor's fields are a copy that the pasture row replaces when the visit ends.
    if (!retired && !species.empty()) {
        fatigue = raised(fatigue, 5.0);
        spoil = raised(spoil, 2.0);
        // form runs from -100 to 100, so it can't go through raised, which stops at 0.
        form = engine::clamp(form - 4.0, -100.0, 100.0);
        strain = raised(strain, -6.0);
        stress = raised(stress, -8.0);
        // Playing exactly par already counts as a win.
        if (under >= 0) {
            ++discgolf_wins;
            fame = raised_fame(fame, text_of(card, "kind") == "open" ? 3 : 1);
        }
        check_special_unlocks();
    }
    finish_booking();
}

int64_t GameState::best_belt() const {
    // The highest of the current rank, the remembered flag and the retired monsters' ranks, so
    // starting over with a new monster doesn't lower it.
    int64_t best = std::max(rank, story_flags.get("best_belt", 0).to_int());
    for (const Variant& row : retired_monsters)
        if (row.is_dictionary()) best = std::max(best, row.as_dictionary().get("rank", 0).to_int());
    return best;
}

bool GameState::market_unlocked(std::string_view id) const {
    // Rare species follow their own unlock rule and never reach the belt test.
    if (std::find(Species::RARE.begin(), Species::RARE.end(), id) != Species::RARE.end())
        return rare_unlocked(id);
    const int belt = Market::belt_for(id);
    // The test for a negative belt is needed: any best belt would pass the comparison with -1 and
    // unlock the id.
    return belt >= 0 && best_belt() >= belt;
}

bool GameState::rare_claimed(std::string_view id) const {
    return story_flags.get("market_claimed_" + std::string(id)).to_bool();
}

}  // namespace vostrel
