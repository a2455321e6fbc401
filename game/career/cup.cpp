/*
 * Runs a cup that lives wholly in one Dictionary held by the caller: new_cup fills it,
 * cup_round_card turns the current round into a battle card, and decide_cup_round records both
 * results and advances the round. Standings are not stored; cup_wins and cup_placement recount
 * them from the marks on each call. A round's card must therefore be read before that round is
 * decided, and the placement is final only after the third decision.
 */
#include "game/career/cup.hpp"

#include "engine/core/format.hpp"
#include "game/career/daily_schedule.hpp"
#include "game/career/species.hpp"

namespace vostrel {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

int64_t wrap(int64_t value, int64_t count) {
    const int64_t rest = value % count;
    return rest < 0 ? rest + count : rest;
}

std::string pair_key(const std::array<int64_t, 2>& pair) {
    return engine::strf("%d-%d", pair[0], pair[1]);
}

// Hands out a reference into the record, or to a shared empty array when the key is missing or
// holds another type, so the caller needs no null check. The reference must not outlive the
// record.
const Array& array_at(const Dictionary& record, const char* key) {
    static const Array empty;
    const Variant* value = record.find(key);
    return value != nullptr && value->is_array() ? value->as_array() : empty;
}

const Dictionary& dictionary_at(const Dictionary& record, const char* key) {
    static const Dictionary empty;
    const Variant* value = record.find(key);
    return value != nullptr && value->is_dictionary() ? value->as_dictionary() : empty;
}

// Entrant 0 carries no tier, but decide_cup_round asks only about the second pair, which never
// holds the player. 1.0 covers a bad index or a tier that is not a number.
double entrant_tier(const Array& entrants, int64_t idx) {
    if (idx < 0 || idx >= static_cast<int64_t>(entrants.size())) return 1.0;
    const Variant* tier = entrants[static_cast<size_t>(idx)].as_dictionary().find("tier");
    return tier != nullptr && tier->is_number() ? tier->to_real() : 1.0;
}

}  // namespace

Dictionary new_cup(const Dictionary& card, int64_t seed, int64_t rank, const std::string& player_name,
                   const std::string& player_species) {
    const double tier = card.get("tier", 1.0).to_real();
    Array entrants;
    entrants.push_back(Dictionary{{"name", player_name}, {"species", player_species}});
    entrants.push_back(Dictionary{{"name", card.get("foe_name", "Contender").to_string()},
                                  {"species", card.get("species", "haunt").to_string()},
                                  {"tier", tier}});
    const auto pool = static_cast<int64_t>(Species::ORDER.size());
    for (int64_t i = 0; i < 2; ++i) {
        // The sum grows far beyond the species list, so wrap brings it back to a valid index.
        const std::string species(
            Species::ORDER[static_cast<size_t>(wrap(seed * 5 + 7 + i * 17 + rank, pool))]);
        entrants.push_back(Dictionary{{"name", foe_name_at(FOE_NAMES, species, seed + 3 * i, "Contender")},
                                      {"species", species},
                                      {"tier", tier * (i == 0 ? 0.92 : 1.01)}});
    }
    return Dictionary{
        {"card", card}, {"round", 0}, {"entrants", std::move(entrants)}, {"marks", Dictionary{}}};
}

Dictionary cup_round_card(const Dictionary& cup) {
    const int64_t round = cup.get("round").to_int();
    const Array& entrants = array_at(cup, "entrants");
    if (round < 0 || round >= CUP_ROUND_COUNT) return Dictionary{};
    const int64_t opponent = CUP_ROUNDS[static_cast<size_t>(round)][0][1];
    if (opponent >= static_cast<int64_t>(entrants.size())) return Dictionary{};
    const Dictionary& foe = entrants[static_cast<size_t>(opponent)].as_dictionary();
    const Dictionary& card = dictionary_at(cup, "card");
    return Dictionary{{"kind", card.get("kind")},
                      {"name", card.get("name")},
                      {"arena", card.get("arena", "stone")},
                      {"species", foe.get("species")},
                      {"foe_name", foe.get("name")},
                      {"tier", foe.get("tier", card.get("tier", 1.0))},
                      {"prize", card.get("prize")},
                      {"cup_round", round}};
}

bool decide_cup_round(Dictionary& cup, bool player_won, engine::RandomSource& rng) {
    const int64_t round = cup.get("round").to_int();
    if (round < 0 || round >= CUP_ROUND_COUNT) return false;
    const auto& pairs = CUP_ROUNDS[static_cast<size_t>(round)];
    const Array entrants = array_at(cup, "entrants");
    Dictionary& marks = cup["marks"].as_dictionary();

    // The key is built from the pair as CUP_ROUNDS lists it, so round 1 writes "0-2", never "2-0".
    marks.set(pair_key(pairs[0]), player_won ? pairs[0][0] : pairs[0][1]);

    const double tier_a = entrant_tier(entrants, pairs[1][0]);
    const double tier_b = entrant_tier(entrants, pairs[1][1]);
    // The odds follow the tiers: contenders at 0.92 and 1.01 of the card's tier give entrant 2 a
    // chance of 0.92 / 1.93, about 0.48. Two zero tiers would divide by zero, hence the even
    // split.
    const double chance_a = tier_a + tier_b > 0.0 ? tier_a / (tier_a + tier_b) : 0.5;
    marks.set(pair_key(pairs[1]), rng.randf() < chance_a ? pairs[1][0] : pairs[1][1]);

    cup.set("round", round + 1);
    return true;
}

int64_t cup_wins(const Dictionary& cup, int64_t idx) {
    int64_t wins = 0;
    for (const auto& entry : dictionary_at(cup, "marks"))
        if (entry.second.is_int() && entry.second.to_int() == idx) ++wins;
    return wins;
}

// Only strictly better entrants push the player down: with 1 win against 3, 1 and 1 the place is
// 2.
int64_t cup_placement(const Dictionary& cup) {
    const int64_t mine = cup_wins(cup, 0);
    int64_t place = 1;
    for (int64_t idx = 1; idx <= 3; ++idx)
        if (cup_wins(cup, idx) > mine) ++place;
    return place;
}

}  // namespace vostrel
