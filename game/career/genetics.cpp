// Sections:
//   ---- reading records ----
//   ---- tables ----
//   ---- aptitude ----
//   ---- individual values ----
//   ---- finishes, rhythms, specials ----
//   ---- form and mastery ----
//   ---- move numbers ----
//   ---- DNA, rarity and price ----
//   ---- fusion ----
//   ---- names and export ----
#include "game/career/genetics.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/crypto.hpp"
#include "game/career/species.hpp"

namespace vostrel {

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Variant;

namespace {

// ---- reading records ----
// Records come from saves and from other players; a key that is missing or holds the wrong kind of value
// takes the rule's default, and no value, however large, can overflow the arithmetic.

constexpr int64_t WHOLE_LIMIT = 1'000'000'000'000LL;
// A missing IV counts as 15, close to the middle of 0..31, so it never moves a grade:
// effective_grade steps only at 28 and above or at 3 and below.
constexpr int64_t MISSING_IV = 15;

// This limit leaves room for the sums and products further down: a rank held at 10^12 and
// multiplied by 420 and then by 145 in the price is about 6 x 10^16, while int64_t reaches about
// 9.2 x 10^18.
int64_t bounded(int64_t value) {
    return std::clamp(value, -WHOLE_LIMIT, WHOLE_LIMIT);
}

// Rounds half away from zero into the bounded range; NaN counts as 0.
int64_t rounded(double value) {
    // NaN has to leave before the clamp, which would pass it on, because converting NaN to an
    // integer is undefined behaviour.
    if (std::isnan(value)) return 0;
    const double limit = static_cast<double>(WHOLE_LIMIT);
    // The clamp comes before the conversion, since a double outside the range of int64_t, infinity
    // included, has no defined integer value.
    return static_cast<int64_t>(std::round(std::clamp(value, -limit, limit)));
}

// Cuts toward zero into the bounded range; NaN counts as 0.
int64_t truncated(double value) {
    if (std::isnan(value)) return 0;
    const double limit = static_cast<double>(WHOLE_LIMIT);
    return static_cast<int64_t>(std::trunc(std::clamp(value, -limit, limit)));
}

// std::clamp keeps a NaN; here it falls to the low end.
double clamped(double value, double lo, double hi) {
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
}

// Returns null when the key is missing, so each reader below tests the pointer before it looks at
// the kind of value.
const Variant* lookup(const Dictionary& record, std::string_view key) {
    return record.find(Variant(key));
}

// The number is not bounded here, so a stored infinity or NaN comes through as it is. Callers that
// compute with it pass the result through rounded or clamped, which both deal with those values.
double real_or(const Dictionary& record, std::string_view key, double fallback) {
    const Variant* value = lookup(record, key);
    return value != nullptr && value->is_number() ? value->to_real() : fallback;
}

// Accepts any number, whole or real, and holds it within WHOLE_LIMIT. The fallback itself is
// returned unbounded.
int64_t whole_or(const Dictionary& record, std::string_view key, int64_t fallback) {
    const Variant* value = lookup(record, key);
    return value != nullptr && value->is_number() ? bounded(value->to_int()) : fallback;
}

// Only a missing or null value takes the fallback. A value of another kind is turned into text, so
// a species stored as the number 5 reads as "5" and simply matches no table row.
std::string text_or(const Dictionary& record, std::string_view key, std::string_view fallback) {
    const Variant* value = lookup(record, key);
    if (value == nullptr || value->is_null()) return std::string(fallback);
    return value->is_string() ? value->as_string() : value->to_string();
}

// A value of the wrong kind reads as an empty dictionary, and the readers applied to it then give
// every key its own default.
Dictionary dictionary_or_empty(const Dictionary& record, std::string_view key) {
    const Variant* value = lookup(record, key);
    return value != nullptr && value->is_dictionary() ? value->as_dictionary() : Dictionary();
}

Array array_or_empty(const Dictionary& record, std::string_view key) {
    const Variant* value = lookup(record, key);
    return value != nullptr && value->is_array() ? value->as_array() : Array();
}

// Only the length counts: entries are not checked for their kind, for known ids or for repeats.
int64_t count_of(const Dictionary& record, std::string_view key) {
    const Variant* value = lookup(record, key);
    return value != nullptr && value->is_array() ? static_cast<int64_t>(value->as_array().size()) : 0;
}

// The value is bounded but not held to 0..31. Grade steps, totals and the DNA text use it as
// stored, so code that needs the usual range must clamp it, as training_aptitude_mult does.
int64_t iv_of(const Dictionary& ivs, std::string_view stat_key) {
    return whole_or(ivs, stat_key, MISSING_IV);
}

Variant key_of(std::string_view text) {
    return Variant(std::string(text));
}

// Splits 0xRRGGBB into channels of 0..1 with full alpha. For example 0xff5f55 gives red 255/255 =
// 1.0, green 95/255, about 0.373, and blue 85/255, about 0.333.
Color color_of(uint32_t rgb) {
    return Color{static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                 static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
                 1.0f};
}

std::string lower_ascii(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), is_space);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), is_space).base();
    // For text that is all spaces the forward search ends at end() and the backward one at
    // begin(), so first is not below last and the result is empty rather than a reversed range.
    return first < last ? std::string(first, last) : std::string();
}

// Linear search by id, null when no row matches. The tables it searches are static, so the pointer
// stays valid; each caller decides what an unknown id means.
template <class Row, size_t N>
const Row* row_for(const std::array<Row, N>& table, std::string_view id) {
    for (const Row& row : table)
        if (row.id == id) return &row;
    return nullptr;
}

// The position found here is also the column in both species tables: the letter in grades and the
// number in values. Changing the order of STAT_KEYS therefore means reordering those columns too.
int stat_index(std::string_view stat_key) {
    for (size_t i = 0; i < Genetics::STAT_KEYS.size(); ++i)
        if (Genetics::STAT_KEYS[i] == stat_key) return static_cast<int>(i);
    return -1;
}

// The index is shared by GRADES, GRADE_MULT and GRADE_COLORS, so the three must keep the same
// order. An unknown grade gives -1, which callers must catch before they use it as an index.
int grade_index(std::string_view grade) {
    for (size_t i = 0; i < Genetics::GRADES.size(); ++i)
        if (Genetics::GRADES[i] == grade) return static_cast<int>(i);
    return -1;
}

const SpeciesAptitudeRow* aptitude_row(std::string_view species_id) {
    for (const SpeciesAptitudeRow& row : Genetics::SPECIES_APTITUDES)
        if (row.species == species_id) return &row;
    return nullptr;
}

const SpeciesBaseStatsRow* base_stats_row(std::string_view species_id) {
    for (const SpeciesBaseStatsRow& row : Genetics::SPECIES_BASE_STATS)
        if (row.species == species_id) return &row;
    return nullptr;
}

// The species' letter for the stat; "C" when the species or the stat has none.
std::string_view species_grade(std::string_view species_id, std::string_view stat_key) {
    const SpeciesAptitudeRow* row = aptitude_row(species_id);
    const int stat = stat_index(stat_key);
    if (row == nullptr || stat < 0) return "C";
    // Takes one letter by position: for vesper, "CDSAAC" at index 2 is "S". The view points into
    // the static table, so it may be returned and kept.
    return row->grades.substr(static_cast<size_t>(stat), 1);
}

// A species without a row gets 100 for the first stat and 85 for the other five, 525 in all. The
// index is not checked and must be below the number of stats.
double base_stat(std::string_view species_id, size_t stat) {
    const SpeciesBaseStatsRow* row = base_stats_row(species_id);
    if (row != nullptr) return row->values[stat];
    return stat == 0 ? 100.0 : 85.0;
}

bool is_rare_species(std::string_view species_id) {
    return std::find(Species::RARE.begin(), Species::RARE.end(), species_id) != Species::RARE.end();
}

// A uniform index in [0, size) from one draw; a source that answers outside the range is held inside it.
size_t pick(engine::RandomSource& rng, size_t size) {
    // The range includes both ends, hence size - 1. The size must be at least 1, because the clamp
    // below needs a high bound that is not under its low bound.
    const int64_t drawn = rng.randi_range(0, static_cast<int64_t>(size) - 1);
    return static_cast<size_t>(std::clamp<int64_t>(drawn, 0, static_cast<int64_t>(size) - 1));
}

}  // namespace

// ---- tables ----

// clang-format off
constinit const std::array<SpeciesAptitudeRow, 25> Genetics::SPECIES_APTITUDES = {{
    // life, power, smart, skill, speed, defense
    {"vesper", "CDSAAC"},
    {"spirit_puppet", "CCASBD"},
    {"traveller", "BBBABA"},
    {"ghost_armor", "AACBDS"},
    {"lamp_spirit", "CDSABC"},
    {"haunted_armor", "SSDCES"},
    {"door", "SBBCDS"},
    {"cairn", "SABDES"},
    {"haunt", "CCABAC"},
    {"kettlewisp", "BCSABC"},
    {"hare", "CBCASD"},
    {"sproingo", "BBDBSC"},
    {"champ", "ASDBBB"},
    {"hatter", "CDSSBD"},
    {"spectre", "CBAAAD"},
    {"sasquatch", "SSECCA"},
    {"chefghost", "BBAACB"},
    {"golem", "SSCDES"},
    {"purrbot", "CBBSAC"},
    {"patchpaw", "BACAAC"},
    {"mossback", "SACCDA"},
    {"postlurk", "BBASAB"},
    {"coppershade", "BASASC"},
    {"filament", "CBSAAD"},
    {"bellwraith", "BCSABB"},
}};

// Rows are found by id, so their order is free, but a species needs a row here and in
// SPECIES_APTITUDES. Without the first it falls back to 100 and 85s, without the second to "C" in
// every stat.
constinit const std::array<SpeciesBaseStatsRow, 25> Genetics::SPECIES_BASE_STATS = {{
    //                  life   power  smart  skill  speed  defense
    {"vesper",        {{95.0,  65.0,  135.0, 115.0, 115.0, 75.0}}},
    {"spirit_puppet", {{90.0,  80.0,  115.0, 130.0, 100.0, 65.0}}},
    {"traveller",     {{115.0, 100.0, 100.0, 115.0, 95.0,  110.0}}},
    {"ghost_armor",   {{125.0, 120.0, 85.0,  100.0, 65.0,  135.0}}},
    {"lamp_spirit",   {{90.0,  65.0,  140.0, 115.0, 105.0, 75.0}}},
    {"haunted_armor", {{145.0, 140.0, 65.0,  85.0,  50.0,  145.0}}},
    {"door",          {{140.0, 100.0, 95.0,  85.0,  65.0,  140.0}}},
    {"cairn",         {{145.0, 125.0, 95.0,  75.0,  50.0,  145.0}}},
    {"haunt",         {{95.0,  85.0,  115.0, 105.0, 110.0, 80.0}}},
    {"kettlewisp",    {{105.0, 80.0,  135.0, 115.0, 95.0,  80.0}}},
    {"hare",          {{90.0,  95.0,  85.0,  120.0, 145.0, 65.0}}},
    {"sproingo",      {{105.0, 95.0,  70.0,  105.0, 140.0, 80.0}}},
    {"champ",         {{130.0, 140.0, 65.0,  105.0, 100.0, 105.0}}},
    {"hatter",        {{85.0,  65.0,  140.0, 135.0, 105.0, 65.0}}},
    {"spectre",       {{90.0,  100.0, 115.0, 120.0, 115.0, 70.0}}},
    {"sasquatch",     {{150.0, 145.0, 55.0,  85.0,  85.0,  120.0}}},
    {"chefghost",     {{110.0, 100.0, 115.0, 115.0, 85.0,  100.0}}},
    {"golem",         {{160.0, 145.0, 75.0,  70.0,  45.0,  150.0}}},
    {"purrbot",       {{95.0,  95.0,  100.0, 135.0, 115.0, 80.0}}},
    {"patchpaw",      {{110.0, 115.0, 80.0,  115.0, 120.0, 85.0}}},
    {"mossback",      {{145.0, 125.0, 85.0,  85.0,  70.0,  125.0}}},
    {"postlurk",      {{115.0, 105.0, 125.0, 140.0, 120.0, 100.0}}},
    {"coppershade",   {{115.0, 120.0, 140.0, 125.0, 140.0, 95.0}}},
    {"filament",      {{95.0,  100.0, 135.0, 115.0, 115.0, 70.0}}},
    {"bellwraith",    {{110.0, 85.0,  140.0, 120.0, 100.0, 105.0}}},
}};
// clang-format on

constinit const std::array<FinishRow, 6> Genetics::FINISHES = {{
    {"classic", "Classic Coat", 66, 0, 66.0, 0xffffff, 0xe9dcc0, 0.0, "Standard"},
    {"weathered_moss", "Meadow Patina", 14, 70, 14.0, 0xdcebd9, 0x82d88e, 0.05, "Uncommon"},
    {"gilded_trim", "Gilded Brass", 9, 150, 9.0, 0xfff1d2, 0xf0c766, 0.24, "Rare"},
    {"porcelain_glaze", "Delft Porcelain", 6, 230, 6.0, 0xe2eeff, 0x7cc7ff, 0.14, "Epic"},
    {"starlit_patina", "Starlit Aether", 4, 320, 4.0, 0xe9dcff, 0xc795ff, 0.22, "Mythic"},
    {"void_prism", "Prismatic Foil", 1, 460, 1.0, 0xd8fff8, 0x5bf2e6, 0.34, "1/1 Unique"},
}};

// The percentages and limits in these texts are for display only. rhythm_drill_mult holds its own
// numbers, so both places must change together. The first row also stands in for unknown ids in
// rhythm_info.
constinit const std::array<RhythmRow, 5> Genetics::RHYTHMS = {{
    {"steady", "Steady Heart", "Consistent drill yields in any weather or hour."},
    {"sprinter", "Fresh Sprinter", "+16% drill gains while Fatigue stays under 30."},
    {"late_surge", "Late Bloomer", "+18% drill gains once this monster reaches 5+ career wins."},
    {"night_owl", "Night Owl", "+16% drill gains when training in the evening or at night."},
    {"dawn_riser", "Dawn Riser", "+16% drill gains when training in the morning hours."},
}};

// This table holds only texts and colours. Rarity and price count how many specials a record has,
// not which ones, so a new row here changes no score.
constinit const std::array<SpecialRow, 6> Genetics::SPECIALS = {{
    {"fury", "Fury", "FURY", 0xff5f55, "Below 25% HP: +25% outgoing damage and +15% Guts drain.",
     "Born from an Ornery/Mean nature and gritty comeback victories."},
    {"iron_heart", "Iron Heart", "IRON HEART", 0xffd06e,
     "Once per match, survives a lethal blow with 1 HP remaining.",
     "Awakens from Devoted Loyalty (78+) and steady Praise."},
    {"guts_surge", "Guts Surge", "GUTS SURGE", 0x62dfd6,
     "Dodging an attack boosts Guts recovery by 1.8x for 4 seconds.",
     "Unlocked through high Speed training or Disc Golf wins."},
    {"deadeye", "Deadeye", "DEADEYE", 0xc39bff,
     "After any miss, your next move gains +20% Hit and +15% Crit.",
     "Unlocked by cultivating sharp Smart & Skill together."},
    {"crowd_favorite", "Crowd Favorite", "SHOWBOAT", 0xff9b4a,
     "Critical hits drain +10 bonus Guts and fire up the crowd.",
     "Earned through Fame from Cups and Fergus's Open Mic."},
    {"stonewall", "Stonewall", "STONEWALL", 0x86b4ff,
     "22% chance on heavy/launch strikes to halve damage and hold ground.",
     "Earned through high Defense and a Sturdy/Heavy physique."},
}};

// The minimums must rise from row to row, because rarity_tier keeps the last row whose minimum the
// score reaches. The first row starts at 0, so every score finds a tier.
constinit const std::array<RarityTierRow, 6> Genetics::RARITY_TIERS = {{
    {"Standard", 0, 0x9aa3b2, 0x1a202c},
    {"Uncommon", 140, 0x7ee08f, 0x17291f},
    {"Rare", 280, 0x64a6ff, 0x15243b},
    {"Epic", 440, 0xc78bff, 0x27193a},
    {"Mythic", 620, 0xffb85c, 0x332112},
    {"1/1 Unique", 820, 0x5cf5e8, 0x102d30},
}};

// ---- aptitude ----

Dictionary Genetics::species_aptitudes(std::string_view species_id) {
    Dictionary out;
    // These are the species' own letters, before any IV moves them; effective_grade gives the
    // letter an individual really has.
    for (std::string_view key : STAT_KEYS) out.set(key_of(key), std::string(species_grade(species_id, key)));
    return out;
}

Dictionary Genetics::species_base_stats(std::string_view species_id) {
    Dictionary out;
    for (size_t i = 0; i < STAT_KEYS.size(); ++i) out.set(key_of(STAT_KEYS[i]), base_stat(species_id, i));
    return out;
}

double Genetics::grade_multiplier(std::string_view grade) {
    const int index = grade_index(grade);
    // An unknown grade neither helps nor hurts: its factor is 1.0.
    return index < 0 ? 1.0 : GRADE_MULT[static_cast<size_t>(index)];
}

Color Genetics::grade_color(std::string_view grade) {
    const int index = grade_index(grade);
    // An unknown grade takes the colour of "C". This relies on "C" staying in GRADES, since
    // otherwise the -1 would be cast to a huge index.
    return color_of(GRADE_COLORS[static_cast<size_t>(index < 0 ? grade_index("C") : index)]);
}

std::string Genetics::effective_grade(std::string_view species_id, std::string_view stat_key,
                                      const Dictionary& ivs) {
    int index = grade_index(species_grade(species_id, stat_key));
    if (index < 0) index = grade_index("C");
    // IVs of 4 to 27 leave the species' letter alone, 28 and more move it one place along GRADES,
    // and 3 or less move it one place back.
    const int64_t iv = iv_of(ivs, stat_key);
    // One step at most, and never past either end.
    if (iv >= 28 && index < static_cast<int>(GRADES.size()) - 1) {
        ++index;
    } else if (iv <= 3 && index > 0) {
        --index;
    }
    return std::string(GRADES[static_cast<size_t>(index)]);
}

double Genetics::training_aptitude_mult(std::string_view species_id, std::string_view stat_key,
                                        const Dictionary& ivs) {
    // The grade step reads the raw IV; only the spark clamps it.
    const double iv = static_cast<double>(std::clamp<int64_t>(iv_of(ivs, stat_key), 0, 31));
    // The spark runs in a straight line from 0.92 at IV 0 to 1.14 at IV 31; a missing IV of 15
    // gives about 1.026. An IV of 28 or more can therefore count twice, once through the grade
    // step and once here.
    return grade_multiplier(effective_grade(species_id, stat_key, ivs)) * (0.92 + iv / 31.0 * 0.22);
}

// ---- individual values ----

Dictionary Genetics::roll_ivs(engine::RandomSource& rng, int floor_val, int ceil_val) {
    Dictionary out;
    // Draws once per stat in STAT_KEYS order. With a seeded source the order decides which stat
    // gets which number, so reordering the keys or adding a draw would change what
    // deterministic_ivs returns for the same text.
    for (std::string_view key : STAT_KEYS) out.set(key_of(key), rng.randi_range(floor_val, ceil_val));
    return out;
}

Dictionary Genetics::deterministic_ivs(std::string_view seed_str) {
    std::string seed_text(seed_str);
    seed_text += "|ivs";
    // A local generator seeded from the text gives the same IVs for the same text on each call,
    // and leaves the shared engine::rng() where it was.
    engine::Rng seeded(engine::text_hash(seed_text));
    // With a range of 6 to 30 a rebuilt set never loses a grade step, though 28 to 30 can still
    // gain one.
    return roll_ivs(seeded, 6, 30);
}

int64_t Genetics::iv_total(const Dictionary& ivs) {
    int64_t total = 0;
    // Missing stats add 15 each, so an empty dictionary totals 90, not 0.
    for (std::string_view key : STAT_KEYS) total += iv_of(ivs, key);
    return total;
}

std::string Genetics::iv_rating_label(const Dictionary& ivs) {
    // 186 is six stats at 31. The labels therefore start at totals of 159 for Prodigy, 131 for
    // Gifted and 97 for Solid; a set with no stored values totals 90 and is Humble.
    const double share = static_cast<double>(iv_total(ivs)) / 186.0;
    if (share >= 0.85) return "Prodigy";
    if (share >= 0.7) return "Gifted";
    if (share >= 0.52) return "Solid";
    return "Humble";
}

// ---- finishes, rhythms, specials ----

std::string Genetics::roll_finish(engine::RandomSource& rng, double bonus_luck) {
    const auto weight_of = [bonus_luck](const FinishRow& row) {
        // Luck scales every weight except classic's, so it lowers the share of plain coats while
        // the coloured ones keep their proportions to each other. The plain weights sum to 100. At
        // luck 1.0 the sum is 66 + 34 x 2 = 134 and classic falls from 66 % to about 49 %.
        return row.id == "classic" ? static_cast<double>(row.weight) : row.weight * (1.0 + bonus_luck);
    };
    double sum = 0.0;
    for (const FinishRow& row : FINISHES) sum += weight_of(row);
    // The draw is scaled by the actual sum, because luck changes the total and the weights no
    // longer add up to 100.
    const double drawn = rng.randf() * sum;
    double running = 0.0;
    for (const FinishRow& row : FINISHES) {
        running += weight_of(row);
        // Each row owns the stretch of the sum that its weight adds. Without luck a draw of 70
        // passes classic at 66 and stops at weathered_moss, whose stretch ends at 80.
        if (running >= drawn) return std::string(row.id);
    }
    // Reached when no running sum meets the draw, for instance with a NaN luck, where every
    // comparison is false.
    return "classic";
}

std::string Genetics::roll_rhythm(engine::RandomSource& rng) {
    // Each rhythm is equally likely. Luck and parents play no part, so a fused child's rhythm is
    // always a fresh draw.
    return std::string(RHYTHMS[pick(rng, RHYTHMS.size())].id);
}

Dictionary Genetics::finish_info(std::string_view finish_id) {
    const FinishRow* row = row_for(FINISHES, finish_id);
    // An unknown id is shown as the classic coat. This agrees with rarity_score, which gives such
    // an id no points, the same as classic.
    if (row == nullptr) row = &FINISHES[0];
    return Dictionary{{"label", std::string(row->label)}, {"weight", row->weight},
                      {"rarity_pts", row->rarity_pts},    {"supply_pct", row->supply_pct},
                      {"tint", color_of(row->tint)},      {"rim", color_of(row->rim)},
                      {"metallic", row->metallic},        {"tier_hint", std::string(row->tier_hint)}};
}

Dictionary Genetics::rhythm_info(std::string_view rhythm_id) {
    const RhythmRow* row = row_for(RHYTHMS, rhythm_id);
    // An unknown rhythm is described as steady, in line with rhythm_drill_mult, which gives it the
    // plain factor 1.0.
    if (row == nullptr) row = &RHYTHMS[0];
    return Dictionary{{"label", std::string(row->label)}, {"desc", std::string(row->desc)}};
}

Dictionary Genetics::special_info(std::string_view special_id) {
    const SpecialRow* row = row_for(SPECIALS, special_id);
    if (row == nullptr) return Dictionary();
    return Dictionary{{"name", std::string(row->name)},
                      {"short", std::string(row->banner)},
                      {"color", color_of(row->color)},
                      {"desc", std::string(row->desc)},
                      {"hint", std::string(row->hint)}};
}

double Genetics::rhythm_drill_mult(std::string_view rhythm_id, double fatigue, int64_t wins, int hour) {
    // The limit is strict: fatigue 29.9 earns the bonus and 30.0 does not.
    if (rhythm_id == "sprinter") return fatigue < 30.0 ? 1.16 : 1.0;
    if (rhythm_id == "late_surge") return wins >= 5 ? 1.18 : 1.0;
    // The night window runs over midnight, hours 18 to 23 and 0 to 4, which is why it joins its
    // tests with "or". The morning window takes over at 5 and ends before 12, so hours 12 to 17
    // favour neither rhythm.
    if (rhythm_id == "night_owl") return hour >= 18 || hour < 5 ? 1.16 : 1.0;
    if (rhythm_id == "dawn_riser") return hour >= 5 && hour < 12 ? 1.16 : 1.0;
    return 1.0;
}

// ---- form and mastery ----

std::string Genetics::form_word(double form) {
    // The order of the tests sets the bands. The outer words include their limits: -55 is Wiry,
    // -22 is Lean, 22 is already Sturdy and 55 is Plump, so Athletic lies strictly between -22 and
    // 22.
    if (form <= -55.0) return "Wiry";
    if (form <= -22.0) return "Lean";
    if (form < 22.0) return "Athletic";
    if (form < 55.0) return "Sturdy";
    return "Plump";
}

Dictionary Genetics::form_battle_mods(double form) {
    // Form becomes a factor of -1 to 1 that moves all four values in the same direction. Form 50
    // gives evade -3.75, guts 0.95, guard 0.945 and knockback 0.89; form -100 gives +7.5, 1.1,
    // 1.11 and 1.22.
    const double f = clamped(form, -100.0, 100.0) / 100.0;
    return Dictionary{{"evade_add", -7.5 * f},
                      {"guts_mult", 1.0 - 0.1 * f},
                      {"guard_mult", 1.0 - 0.11 * f},
                      {"knockback_mult", 1.0 - 0.22 * f}};
}

int Genetics::mastery_tier(int64_t uses) {
    // Counts how many thresholds the uses have reached, so the result runs from 0 to the number of
    // entries in MASTERY_TIER_USES. Stars, damage and hit bonus all build on this count.
    int tier = 0;
    for (int from : MASTERY_TIER_USES)
        if (uses >= from) ++tier;
    return tier;
}

std::string Genetics::mastery_stars(int64_t uses) {
    std::string stars;
    for (int i = 0; i < mastery_tier(uses); ++i) stars += "\u2605";
    return stars;
}

double Genetics::mastery_damage_mult(int64_t uses) {
    // One entry per tier, tier 0 included, and the index is not checked. MASTERY_TIER_USES may
    // therefore hold at most three thresholds unless this list grows with it.
    constexpr std::array<double, 4> MULT = {1.0, 1.06, 1.12, 1.18};
    return MULT[static_cast<size_t>(mastery_tier(uses))];
}

int Genetics::mastery_hit_bonus(int64_t uses) {
    return 2 * mastery_tier(uses);
}

// ---- move numbers ----

int64_t Genetics::move_withering(const Dictionary& move) {
    const Variant* own = lookup(move, "wither");
    // A number stored on the move wins over the formula and skips the 6..34 limits; it is only
    // bounded. Any other kind of value is ignored and the formula applies.
    if (own != nullptr && own->is_number()) return bounded(own->to_int());
    const double cost = real_or(move, "cost", 15.0);
    const double damage = real_or(move, "damage", 15.0);
    const double range = real_or(move, "range", 1.0);
    // Cost weighs more than twice as much as damage. Cost 20, damage 40 and range 3 give 11 + 10 =
    // 21, then 4 for range, 25 in all. A move with none of these keys gives 8.25 + 3.75 = 12.
    int64_t value = rounded(cost * 0.55 + damage * 0.25);
    if (range >= 3.0) value += 4;
    return std::clamp<int64_t>(value, 6, 34);
}

int64_t Genetics::move_sharpness(const Dictionary& move) {
    const Variant* own = lookup(move, "sharpness");
    // As with withering, a stored number is taken as it is, without the limits at the end.
    if (own != nullptr && own->is_number()) return bounded(own->to_int());
    // Every move starts at 7, and the missing-key defaults of cost 15 and hit 75 add nothing. A
    // move of cost 24 and hit 85 with a sharp word in its name gets 7 + 6 + 3 + 5 = 21.
    int64_t value = 7;
    if (real_or(move, "cost", 15.0) >= 24.0) value += 6;
    if (real_or(move, "hit", 75.0) >= 85.0) value += 3;
    // The name is lowered before the search, so the entries in SHARP_WORDS must be lower case to
    // match.
    const std::string name = lower_ascii(text_or(move, "name", ""));
    for (std::string_view word : SHARP_WORDS) {
        if (name.find(word) != std::string::npos) {
            value += 5;
            // One word is enough. Without the break a name with two sharp words would collect the
            // bonus twice.
            break;
        }
    }
    return std::clamp<int64_t>(value, 5, 28);
}

// ---- DNA, rarity and price ----

std::string Genetics::compute_dna_hash(const Dictionary& record) {
    // The hash covers the id, species, finish, generation and IVs, and nothing that a career
    // changes, such as stats or nickname. Changing the order of the parts, a default or STAT_KEYS
    // would give existing records a different hash. Missing IVs enter as 15.
    const Dictionary ivs = dictionary_or_empty(record, "genetics_iv");
    // The bars between the parts keep neighbours apart; without them "ab" followed by "c" would
    // produce the same text as "a" followed by "bc".
    std::string text = text_or(record, "individual_id", "");
    text += "|" + text_or(record, "species", "");
    text += "|" + text_or(record, "finish", "classic");
    text += fmt::format("|{}", whole_or(record, "generation", 0));
    for (std::string_view key : STAT_KEYS) text += fmt::format("|{}", iv_of(ivs, key));

    std::string digest = engine::sha256_hex(text);
    if (digest.size() < 8) return "";  // the digest library failed (it logs); the repair retries later
    for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only the first eight hex digits are kept: a digest that starts with 9f3ac01b becomes
    // VO-9F3A-C01B.
    return "VO-" + digest.substr(0, 4) + "-" + digest.substr(4, 4);
}

int64_t Genetics::total_stats(const Dictionary& record) {
    const Dictionary stats = dictionary_or_empty(record, "stats");
    int64_t total = 0;
    // Each stat is rounded before it is added, so 80.4 and 80.4 count as 160, not 161. A missing
    // stat counts as 0 here, while fusion_compatibility compares it as 80.
    for (std::string_view key : STAT_KEYS) total += rounded(real_or(stats, key, 0.0));
    return total;
}

int Genetics::rarity_score(const Dictionary& record) {
    const std::string kind = text_or(record, "collection_kind", "standard");
    const std::string species = text_or(record, "species", "");
    const Dictionary ivs = dictionary_or_empty(record, "genetics_iv");

    // Points are summed in 64 bits because a record's rank may be as large as WHOLE_LIMIT; they
    // shrink to int only after the final clamp.
    int64_t points = 0;
    if (kind == "unique") {
        points += 420;
    } else if (kind == "limited") {
        points += 240;
    }
    if (is_rare_species(species)) points += 180;
    const FinishRow* finish = row_for(FINISHES, text_or(record, "finish", "classic"));
    // An unknown finish adds nothing instead of failing, and classic adds 0 through its own row.
    if (finish != nullptr) points += finish->rarity_pts;
    // The IV share is worth up to 160 points. A total of 93 is half of 186 and gives 80; six
    // missing IVs total 90 and give 77.
    points += rounded(clamped(static_cast<double>(iv_total(ivs)) / 186.0, 0.0, 1.0) * 160.0);
    for (std::string_view key : STAT_KEYS) {
        // This uses the letter after the IV step, so a high IV can pay twice: in the share above
        // and by lifting a grade to A or S.
        const std::string grade = effective_grade(species, key, ivs);
        if (grade == "S") {
            points += 28;
        } else if (grade == "A") {
            points += 12;
        }
    }
    // Specials stop paying after four (220 points) and trophies after five (200), so long lists
    // cannot outweigh the rest.
    points += 55 * std::min<int64_t>(count_of(record, "specials"), 4);
    points += 40 * std::min<int64_t>(count_of(record, "trophies"), 5);
    // Rank has no cap of its own, only the final clamp, and a negative rank takes points away.
    points += 24 * whole_or(record, "rank", 0);
    const int64_t generation = whole_or(record, "generation", 0);
    // Generation 1 adds 30 and generation 4 or later 120; 0 and negative values add nothing.
    if (generation >= 1) points += 30 * std::min<int64_t>(generation, 4);
    // For example, a limited gilded_trim record with an IV total of 93, two specials and rank 2
    // collects 240 + 150 + 80 + 110 + 48 = 628, before any species or grade points. The result
    // always lies between 20 and 1000.
    return static_cast<int>(std::clamp<int64_t>(points, 20, 1000));
}

Dictionary Genetics::rarity_tier(const Dictionary& record) {
    const RarityTierRow* tier = &RARITY_TIERS[0];
    if (text_or(record, "collection_kind", "standard") == "unique") {
        tier = &RARITY_TIERS.back();
    } else {
        // The last row is reserved for unique records: a score alone stops at the row before it.
        const int score = rarity_score(record);
        // Each row reached replaces the one before. A score of 500 passes 0, 140, 280 and 440 and
        // stays at Epic; even 1000 ends at Mythic.
        for (size_t i = 0; i + 1 < RARITY_TIERS.size(); ++i)
            if (score >= RARITY_TIERS[i].min) tier = &RARITY_TIERS[i];
    }
    return Dictionary{{"name", std::string(tier->name)},
                      {"min", tier->min},
                      {"color", color_of(tier->color)},
                      {"bg", color_of(tier->bg)}};
}

int64_t Genetics::estimated_market_price(const Dictionary& record) {
    // Score, stats, rank, wins and specials add to a base of 550. Wins stop counting at 60, but
    // here specials have no cap, unlike in rarity_score, which they also raise.
    const std::string kind = text_or(record, "collection_kind", "standard");
    // Whole-number arithmetic, so that x 0.45, x 1.45 and x 2.4 cut exactly where the decimals say.
    int64_t base = 550 + 8 * static_cast<int64_t>(rarity_score(record)) + total_stats(record) * 45 / 100 +
                   420 * whole_or(record, "rank", 0) +
                   35 * std::min<int64_t>(whole_or(record, "battles_won", 0), 60) +
                   380 * count_of(record, "specials");
    // The edition factor applies to the whole sum, before rounding. A sum of 4370 becomes 6336 for
    // a limited record and 10488 for a unique one.
    if (kind == "limited") {
        base = base * 145 / 100;
    } else if (kind == "unique") {
        base = base * 24 / 10;
    }
    // Rounds to the nearest 50 and never goes under 400. The sums above end at 4350 for a standard
    // record (4370 / 50 = 87.4, so 87), 6350 for limited and 10500 for unique.
    return std::max<int64_t>(rounded(static_cast<double>(base) / 50.0) * 50, 400);
}

// ---- fusion ----

Dictionary Genetics::fusion_compatibility(const Dictionary& parent_a, const Dictionary& parent_b) {
    const Dictionary stats_a = dictionary_or_empty(parent_a, "stats");
    const Dictionary stats_b = dictionary_or_empty(parent_b, "stats");
    double difference = 0.0;
    for (std::string_view key : STAT_KEYS)
        difference += std::fabs(real_or(stats_a, key, 80.0) - real_or(stats_b, key, 80.0));
    // The floor of 200 rules out a division by zero when neither parent has stats, and keeps tiny
    // totals from turning a small difference into full contrast.
    const double mean_total =
        std::max(200.0, static_cast<double>(total_stats(parent_a) + total_stats(parent_b)) / 2.0);
    // Contrast is the summed gap between the stats, relative to the parents' mean total. A gap of
    // 120 with totals of 600 each gives 0.2, which lifts the score from 50 to 57.
    const double contrast = clamped(difference / mean_total, 0.0, 1.0);

    double score = 50.0 + 35.0 * contrast;
    // Two parents of the same species reach at most 50 + 35 - 16 + 8 = 77, so the top band at 85
    // needs two species. With a coloured coat such a pair needs a contrast of about 0.26, without
    // one about 0.49.
    score += text_or(parent_a, "species", "") != text_or(parent_b, "species", "") ? 18.0 : -16.0;
    if (text_or(parent_a, "finish", "classic") != "classic" ||
        text_or(parent_b, "finish", "classic") != "classic")
        score += 8.0;
    score = clamped(score, 15.0, 100.0);

    // The label reads the unrounded score; every later test reads the rounded one.
    std::string label = "Chancy";
    uint32_t color = 0xe4b491;
    if (score >= 85.0) {
        label = "Mythic Resonance";
        color = 0xffd06e;
    } else if (score >= 68.0) {
        label = "Great Match";
        color = 0x7ee08f;
    } else if (score >= 48.0) {
        label = "Fair Blend";
        color = 0x62dfd6;
    }
    // At 84.6 the label is "Great Match" but the score returned is 85, and fuse_records then
    // grants the top IV bonus.
    return Dictionary{{"score", rounded(score)}, {"label", label}, {"color", color_of(color)}};
}

namespace {

// The IVs a parent passes on: its own, or for a record that never had any, the repair's stable ones.
Dictionary parent_ivs(const Dictionary& parent, std::string_view fallback_id) {
    // The test is for the key, not for its contents. A record that has the key with a broken value
    // reads as empty and passes on 15s; only a record without the key gets generated IVs.
    if (parent.has(Variant("genetics_iv"))) return dictionary_or_empty(parent, "genetics_iv");
    std::string id = text_or(parent, "individual_id", "");
    // The fallback gives a parent without an id a fixed seed. fuse_records passes "a" and "b", so
    // two such parents do not end up with the same IVs.
    if (id.empty()) id = std::string(fallback_id);
    return Genetics::deterministic_ivs(id);
}

bool owns_card(const Dictionary& card_stock, const Variant& card_id) {
    const Variant* copies = card_stock.find(card_id);
    // At least one whole copy is needed; 0.5 or a value that is not a number does not count as
    // owned.
    return copies != nullptr && copies->is_number() && copies->to_real() >= 1.0;
}

// Finish luck from the binder: the species' base card, and each of its alternate editions owned.
double card_luck(const Dictionary& card_stock, const std::string& species) {
    double luck = 0.0;
    if (owns_card(card_stock, Variant(species))) luck += 0.45;
    // The underscore keeps species with a shared beginning apart: "haunt_" does not match
    // "haunted_armor". Only string keys can match.
    const std::string edition_prefix = species + "_";
    for (const auto& [card_id, copies] : card_stock) {
        if (!card_id.is_string()) continue;
        const std::string& id = card_id.as_string();
        if (id.compare(0, edition_prefix.size(), edition_prefix) != 0) continue;
        // Only editions the catalogue knows; a stray id in an unchecked binder brings no luck.
        if (!MonsterCards::is_alternate(id) || MonsterCards::base_id(id) != species) continue;
        // The number of copies does not matter, only which editions are owned. The base card and
        // two editions give 0.45 + 2 x 1.25 = 2.95, which cuts classic's chance in roll_finish to
        // about 33 %.
        if (owns_card(card_stock, card_id)) luck += 1.25;
    }
    return luck;
}

std::string today_text() {
    const engine::Date today = engine::clock().local_date();
    return fmt::format("{:04d}-{:02d}-{:02d}", today.year, today.month, today.day);
}

Dictionary parent_ref(const Dictionary& parent) {
    std::string uid = text_or(parent, "dna_hash", "");
    // A record without a stored hash gets one computed now, so the child can still point to it.
    // The text stays empty if the digest fails.
    if (uid.empty()) uid = Genetics::compute_dna_hash(parent);
    return Dictionary{{"uid", uid},
                      {"name", Genetics::display_record_name(parent)},
                      {"species", text_or(parent, "species", "")}};
}

}  // namespace

// Builds a new record and leaves both parents unchanged. The order of the parents matters:
// species, base stats and move practice come from A, and A's finish and specials are tried first.
// The random steps share one generator, so adding, removing or moving a draw changes every later
// result for the same seed.
Dictionary Genetics::fuse_records(const Dictionary& parent_a, const Dictionary& parent_b,
                                  const Dictionary& card_stock, std::string_view date_str) {
    engine::RandomSource& rng = engine::rng();
    const std::string species_a = text_or(parent_a, "species", "vesper");
    const std::string species_b = text_or(parent_b, "species", "haunt");

    // 1. Compatibility.
    const Dictionary compatibility = fusion_compatibility(parent_a, parent_b);
    const int64_t score = compatibility.get("score").to_int();
    const std::string label = compatibility.get("label").as_string();
    // Works on the rounded score: 85 and above adds 4 to every IV, 68 to 84 adds 2, anything lower
    // nothing.
    const int64_t iv_bonus = score >= 85 ? 4 : (score >= 68 ? 2 : 0);

    // 2. IVs: the parents' mean, a draw of -2..4 per stat, and the match bonus.
    const Dictionary ivs_a = parent_ivs(parent_a, "a");
    const Dictionary ivs_b = parent_ivs(parent_b, "b");
    Dictionary child_ivs;
    for (std::string_view key : STAT_KEYS) {
        // Halves round up for positive values, so parents with 20 and 21 give a mean of 21.
        const int64_t mean = rounded(static_cast<double>(iv_of(ivs_a, key) + iv_of(ivs_b, key)) / 2.0);
        const int64_t iv = mean + bounded(rng.randi_range(-2, 4)) + iv_bonus;
        // A mean of 21 with a draw of -2 and a bonus of 4 gives 23, while a mean of 31 with 4 and
        // 4 would be 39 and is held at 31. The low end of 6 means a child never loses a grade step
        // to its IV.
        child_ivs.set(key_of(key), std::clamp<int64_t>(iv, 6, 31));
    }

    // 3. Stats: the species' base plus 16 % of how far the parents' mean rises above it.
    const Dictionary stats_a = dictionary_or_empty(parent_a, "stats");
    const Dictionary stats_b = dictionary_or_empty(parent_b, "stats");
    Dictionary child_stats;
    for (size_t i = 0; i < STAT_KEYS.size(); ++i) {
        // A's species sets the base for both parents, and a missing stat reads as that base, so it
        // pulls the mean neither up nor down.
        const double base = base_stat(species_a, i);
        const double mean =
            (real_or(stats_a, STAT_KEYS[i], base) + real_or(stats_b, STAT_KEYS[i], base)) / 2.0;
        // Weak parents cost the child nothing, because a mean under the base carries 0. With a
        // base of 95 and parents at 200 and 150, the mean of 175 carries 0.16 x 80 = 12.8 and the
        // child gets 108.
        const double carry = std::max(0.0, 0.16 * (mean - base));
        child_stats.set(key_of(STAT_KEYS[i]),
                        static_cast<double>(std::clamp<int64_t>(rounded(base + carry), 1, 9999)));
    }

    // 4. Finish: a coloured parent may pass its coat on; a draw is taken only for such a parent.
    const std::string finish_a = text_or(parent_a, "finish", "classic");
    const std::string finish_b = text_or(parent_b, "finish", "classic");
    std::string finish;
    // The finish test stands first so that a classic parent uses no draw. With two coloured
    // parents A's coat passes in 55 % of cases, B's in 0.45 x 0.45, about 20 %, and the remaining
    // 25 % or so go to a fresh roll.
    if (finish_a != "classic" && rng.randf() < 0.55) finish = finish_a;
    if (finish.empty() && finish_b != "classic" && rng.randf() < 0.45) finish = finish_b;
    if (finish.empty()) {
        // Card luck and the bonus for a top match matter only here, when no parent passed its coat
        // on. The roll may still come out classic.
        double luck = card_luck(card_stock, species_a);
        if (score >= 85) luck += 0.6;
        finish = roll_finish(rng, luck);
    }

    // 5. Specials: A's then B's without repeats, each joining by chance while the child has fewer than 3.
    Array pool;
    // A special that both parents have enters the pool once, so it gets one chance, not two.
    // Listing A's first matters, because a full child stops the loop before later entries are
    // tried.
    for (const Dictionary* parent : {&parent_a, &parent_b})
        for (const Variant& special : array_or_empty(*parent, "specials"))
            if (std::find(pool.begin(), pool.end(), special) == pool.end()) pool.push_back(special);
    Array specials;
    for (const Variant& special : pool) {
        if (specials.size() >= 3) break;
        if (rng.randf() < 0.48) specials.push_back(special);
    }

    // Move uses: A's practice carries over in part; B's does not.
    Dictionary move_uses;
    for (const auto& [move, uses] : dictionary_or_empty(parent_a, "move_uses")) {
        if (!uses.is_number()) continue;
        // Whole counts use 3/5 in integer arithmetic, bounded first so that the product cannot
        // overflow: 7 uses give 21 / 5 = 4. Real counts are floored after x 0.6, and NaN ends as
        // 0.
        const int64_t kept =
            uses.is_int() ? bounded(uses.to_int()) * 3 / 5 : truncated(std::floor(uses.to_real() * 0.6));
        // Counts that shrink to 0 are left out, so a move used once by the parent does not appear
        // at all.
        if (kept > 0) move_uses.set(move, kept);
    }

    // The two rarest coats bring a numbered edition at any score. "limited" also needs a score of
    // 85 and accepts porcelain_glaze too, so a child can be numbered yet standard, or limited
    // without a number.
    const bool editioned = finish == "starlit_patina" || finish == "void_prism";
    const bool limited = score >= 85 && (finish == "porcelain_glaze" || editioned);

    // 6. The rest of the record, drawing in key order: life span, edition, rhythm.
    Dictionary child;
    child.set("species", species_a);
    // Names B's species only when it differs from A's; a child of two parents of one species has
    // an empty sub-lineage.
    child.set("sub_lineage", species_b != species_a ? species_b : std::string());
    child.set("nickname", "");
    child.set("stats", std::move(child_stats));
    child.set("age_weeks", 0);
    // The bounds work out to 3840 and 4800 weeks.
    child.set("lifespan_weeks", rng.randi_range(80 * 48, 100 * 48));
    child.set("rank", 0);
    child.set("rank_wins", 0);
    child.set("fear", 22.0);
    child.set("spoil", 22.0);
    child.set("fatigue", 0.0);
    child.set("stress", 8.0);
    child.set("strain", 0.0);
    child.set("momentum", 15);
    child.set("peak_left", 0);
    // The sum times 0.25 is half the parents' mean: forms of 40 and 60 give 25. The result is then
    // held to -35..35, so a child starts nearer the middle than extreme parents.
    child.set("form",
              clamped((real_or(parent_a, "form", 0.0) + real_or(parent_b, "form", 0.0)) * 0.25, -35.0, 35.0));
    child.set("fame", 5);
    // Nature takes the full mean, not half of it, and is held to -60..60.
    child.set("nature", clamped((real_or(parent_a, "nature", 0.0) + real_or(parent_b, "nature", 0.0)) * 0.5,
                                -60.0, 60.0));
    child.set("battles_won", 0);
    child.set("battles_lost", 0);
    child.set("learned_moves", Dictionary());
    child.set("move_uses", std::move(move_uses));
    child.set("specials", std::move(specials));
    child.set("trophies", Array());
    child.set("scold_count", 0);
    child.set("praise_count", 0);
    child.set("last_scold_week", -99);
    child.set("pending_feed", false);
    child.set("pending_stage", "");
    child.set("pending_promotion", "");
    child.set("pending_farewell", false);
    child.set("retired", true);
    child.set("individual_id", engine::random_hex(16));
    child.set("collection_kind", limited ? "limited" : "standard");
    // A draw is spent only on an edition that has a number. int64_t{0} gives both arms of the
    // choice the same type.
    child.set("edition_number", editioned ? rng.randi_range(1, 100) : int64_t{0});
    child.set("edition_max", editioned ? 100 : 0);
    child.set("genetics_iv", std::move(child_ivs));
    child.set("finish", finish);
    child.set("rhythm", roll_rhythm(rng));
    child.set("origin", "fusion_shrine");
    // One more than the higher parent: generations 0 and 2 give 3. A missing value counts as 0, so
    // a child is at least generation 1 unless a parent holds negative values on both sides.
    child.set("generation",
              std::max(whole_or(parent_a, "generation", 0), whole_or(parent_b, "generation", 0)) + 1);
    // 7. Parent references.
    child.set("parents", Array{parent_ref(parent_a), parent_ref(parent_b)});
    const std::string note =
        fmt::format("Born at Fusion Shrine ({} \u00d7 {} \u00b7 {})", Species::display_name(species_a),
                    Species::display_name(species_b), label);
    // The caller's date text is stored unchecked; the local clock is read only when it is empty.
    child.set("provenance",
              Array{Dictionary{{"date", date_str.empty() ? today_text() : std::string(date_str)},
                               {"event", "FUSED"},
                               {"note", note}}});
    child.set("drink_perk", Dictionary());
    child.set("house_treat", Dictionary());
    // 8. The child's own DNA, over the finished record.
    child.set("dna_hash", compute_dna_hash(child));
    return child;
}

// ---- names and export ----

std::string Genetics::display_record_name(const Dictionary& record) {
    // Trimming first means that a nickname made only of spaces counts as none, and the species'
    // display name is used.
    const std::string nickname = trimmed(text_or(record, "nickname", ""));
    if (!nickname.empty()) return nickname;
    return Species::display_name(text_or(record, "species", "vesper"));
}

Dictionary Genetics::to_collectible_metadata(const Dictionary& record, std::string_view owner_handle) {
    const std::string species = text_or(record, "species", "");
    // A record without the key exports the same generated IVs on each call, because they depend
    // only on its individual_id.
    const Dictionary ivs = record.has(Variant("genetics_iv"))
                               ? dictionary_or_empty(record, "genetics_iv")
                               : deterministic_ivs(text_or(record, "individual_id", ""));
    Dictionary aptitudes;
    // The exported letters include the IV step, so they can differ from the species' own row.
    for (std::string_view key : STAT_KEYS) aptitudes.set(key_of(key), effective_grade(species, key, ivs));

    std::string uid = text_or(record, "dna_hash", "");
    // A computed uid is only exported; the record is const and does not receive it.
    if (uid.empty()) uid = compute_dna_hash(record);

    // The rarity tier and score are worked out at export, not read from the record, so they follow
    // changes such as a new rank, special or trophy.
    Dictionary collection{{"tier", text_or(record, "collection_kind", "standard")},
                          {"rarity_tier", rarity_tier(record).get("name")},
                          {"rarity_score", rarity_score(record)},
                          {"edition_number", whole_or(record, "edition_number", 0)},
                          {"edition_max", whole_or(record, "edition_max", 0)}};
    Dictionary immutable_traits{{"species", species},
                                {"sub_lineage", text_or(record, "sub_lineage", "")},
                                {"generation", whole_or(record, "generation", 0)},
                                {"origin", text_or(record, "origin", "adopted")},
                                {"finish", text_or(record, "finish", "classic")},
                                {"rhythm", text_or(record, "rhythm", "steady")},
                                {"aptitudes", aptitudes},
                                {"genetics_iv", ivs},
                                {"parents", array_or_empty(record, "parents")}};
    // These values describe the career at the moment of export, and a later export of the same
    // monster may differ. The record's rank appears here under the name "belt".
    Dictionary dynamic_career{
        {"stats", dictionary_or_empty(record, "stats")}, {"belt", whole_or(record, "rank", 0)},
        {"wins", whole_or(record, "battles_won", 0)},    {"losses", whole_or(record, "battles_lost", 0)},
        {"fame", whole_or(record, "fame", 0)},           {"form", real_or(record, "form", 0.0)},
        {"nature", real_or(record, "nature", 0.0)},      {"specials", array_or_empty(record, "specials")},
        {"trophies", array_or_empty(record, "trophies")}};
    // The null entries keep their keys in the export, so a reader finds the same set of custody
    // fields every time. Only the owner comes from the caller.
    Dictionary custody{{"mode", "local_vault"},
                       {"owner", std::string(owner_handle)},
                       {"chain", Variant()},
                       {"algorand_asa_id", Variant()},
                       {"wallet", Variant()}};
    // The four groups are moved into the result and must not be read after this point.
    return Dictionary{{"schema", std::string(COLLECTIBLE_SCHEMA)},
                      {"uid", uid},
                      {"individual_id", text_or(record, "individual_id", "")},
                      {"name", display_record_name(record)},
                      {"collection", std::move(collection)},
                      {"immutable_traits", std::move(immutable_traits)},
                      {"dynamic_career", std::move(dynamic_career)},
                      {"provenance", array_or_empty(record, "provenance")},
                      {"custody", std::move(custody)}};
}

}  // namespace vostrel
