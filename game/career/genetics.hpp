// Monster genetics: the inborn character of a monster (aptitude grades, IVs, coat finish, drill rhythm,
// battle specials, body form, move mastery, withering and sharpness) and what monsters are compared and
// traded by (DNA hash, rarity, market price, fusion and the collectible record). Stateless: tables and pure
// rules over plain monster records; only the rolls and fusion draw random numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/rng.hpp"
#include "engine/core/variant.hpp"

namespace vostrel {

struct FinishRow {
    std::string_view id;
    std::string_view label;
    int weight = 0;  // weight of the finish roll
    int rarity_pts = 0;
    double supply_pct = 0.0;  // share of all monsters, in percent
    uint32_t tint = 0;        // RGB hex
    uint32_t rim = 0;         // RGB hex
    double metallic = 0.0;    // metal added to the model's materials
    std::string_view tier_hint;
};

struct RhythmRow {
    std::string_view id;
    std::string_view label;
    std::string_view desc;
};

struct SpecialRow {
    std::string_view id;
    std::string_view name;
    std::string_view banner;  // the "short" word of the battle banner
    uint32_t color = 0;       // RGB hex
    std::string_view desc;
    std::string_view hint;
};

struct SpeciesAptitudeRow {
    std::string_view species;
    std::string_view grades;  // six letters in STAT_KEYS order
};

struct SpeciesBaseStatsRow {
    std::string_view species;
    std::array<double, 6> values;  // STAT_KEYS order
};

struct RarityTierRow {
    std::string_view name;
    int min = 0;
    uint32_t color = 0;  // RGB hex, text
    uint32_t bg = 0;     // RGB hex, background
};

class Genetics {
public:
    Genetics() = delete;

    // The genetics order of the six stats: every per-stat draw, the IVs in the DNA hash and every per-stat
    // record made here follow it (the career's own stats record lists them differently).
    static constexpr std::array<std::string_view, 6> STAT_KEYS = {"life",  "power", "smart",
                                                                  "skill", "speed", "defense"};

    // Weakest first.
    static constexpr std::array<std::string_view, 6> GRADES = {"E", "D", "C", "B", "A", "S"};
    static constexpr std::array<double, 6> GRADE_MULT = {0.74, 0.86, 1.0, 1.16, 1.34, 1.56};
    static constexpr std::array<uint32_t, 6> GRADE_COLORS = {0x8e949c, 0xa9b7c4, 0xefe9da,
                                                             0x7ee08f, 0x62dfd6, 0xffd06e};

    static const std::array<SpeciesAptitudeRow, 25> SPECIES_APTITUDES;
    static const std::array<SpeciesBaseStatsRow, 25> SPECIES_BASE_STATS;

    // In roll order.
    static const std::array<FinishRow, 6> FINISHES;
    static const std::array<RhythmRow, 5> RHYTHMS;
    static const std::array<SpecialRow, 6> SPECIALS;

    // Landed uses at which mastery tiers 1, 2 and 3 begin.
    static constexpr std::array<int, 3> MASTERY_TIER_USES = {12, 30, 60};
    // A move whose name holds one of these cuts sharper.
    static constexpr std::array<std::string_view, 9> SHARP_WORDS = {
        "slash", "claw", "kick", "beam", "strike", "pierce", "bolt", "spark", "knell"};

    static const std::array<RarityTierRow, 6> RARITY_TIERS;
    static constexpr std::string_view COLLECTIBLE_SCHEMA = "vostrel.collectible.v1";

    // ---- aptitude ----

    // Stat key to grade letter in STAT_KEYS order; all "C" for a species without a row.
    static engine::Dictionary species_aptitudes(std::string_view species_id);
    // Stat key to real starting value in STAT_KEYS order; life 100, others 85 for a species without a row.
    static engine::Dictionary species_base_stats(std::string_view species_id);
    // 1.0 for anything but a grade letter.
    static double grade_multiplier(std::string_view grade);
    // The "C" colour for anything but a grade letter.
    static engine::Color grade_color(std::string_view grade);
    // One step up at IV 28 or more, one down at 3 or less (a missing IV counts 15).
    static std::string effective_grade(std::string_view species_id, std::string_view stat_key,
                                       const engine::Dictionary& ivs = {});
    // The drill multiplier: the effective grade's multiplier times the IV spark 0.92 + IV / 31 x 0.22.
    static double training_aptitude_mult(std::string_view species_id, std::string_view stat_key,
                                         const engine::Dictionary& ivs = {});

    // ---- individual values ----

    // Six whole numbers in [floor_val, ceil_val], drawn in STAT_KEYS order.
    static engine::Dictionary roll_ivs(engine::RandomSource& rng = engine::rng(), int floor_val = 4,
                                       int ceil_val = 31);
    // IVs 6..30 that depend only on seed_str, the same in every run and version (they are stored).
    static engine::Dictionary deterministic_ivs(std::string_view seed_str);
    static int64_t iv_total(const engine::Dictionary& ivs);
    // "Prodigy", "Gifted", "Solid" or "Humble" by the share of the greatest total.
    static std::string iv_rating_label(const engine::Dictionary& ivs);

    // ---- finishes, rhythms, specials ----

    // One weighted draw; luck raises every finish but "classic".
    static std::string roll_finish(engine::RandomSource& rng = engine::rng(), double bonus_luck = 0.0);
    // One uniform pick of five.
    static std::string roll_rhythm(engine::RandomSource& rng = engine::rng());
    // The rows as records; an unknown finish gives "classic", an unknown rhythm "steady", an unknown
    // special {}.
    static engine::Dictionary finish_info(std::string_view finish_id);
    static engine::Dictionary rhythm_info(std::string_view rhythm_id);
    static engine::Dictionary special_info(std::string_view special_id);
    // hour is the local hour 0..23; wins the battles won.
    static double rhythm_drill_mult(std::string_view rhythm_id, double fatigue, int64_t wins, int hour);

    // ---- form and mastery ----

    static std::string form_word(double form);
    // evade_add, guts_mult, guard_mult, knockback_mult.
    static engine::Dictionary form_battle_mods(double form);
    static int mastery_tier(int64_t uses);
    static std::string mastery_stars(int64_t uses);
    static double mastery_damage_mult(int64_t uses);
    static int mastery_hit_bonus(int64_t uses);

    // ---- move numbers ----

    // Guts drained from the defender on a hit: the move's own "wither", else derived from cost, damage and
    // range.
    static int64_t move_withering(const engine::Dictionary& move);
    // Base critical chance in percent: the move's own "sharpness", else derived from cost, hit and name.
    static int64_t move_sharpness(const engine::Dictionary& move);

    // ---- DNA, rarity and price ----

    // "VO-XXXX-XXXX" from the SHA-256 of id, species, finish, generation and the six IVs.
    static std::string compute_dna_hash(const engine::Dictionary& record);
    // The six stats, each rounded, summed.
    static int64_t total_stats(const engine::Dictionary& record);
    // 20..1000.
    static int rarity_score(const engine::Dictionary& record);
    // name, min, color, bg; "unique" records always get the last row, others stop at "Mythic".
    static engine::Dictionary rarity_tier(const engine::Dictionary& record);
    // Gold, a multiple of 50, at least 400.
    static int64_t estimated_market_price(const engine::Dictionary& record);

    // ---- fusion ----

    // score (whole, 15..100), label and color; the label follows the unrounded score.
    static engine::Dictionary fusion_compatibility(const engine::Dictionary& parent_a,
                                                   const engine::Dictionary& parent_b);
    // The child record of a fusion at the shrine; card_stock is the career's binder (card id to copies),
    // date_str the date of its history row (today when empty). The parents are not changed.
    static engine::Dictionary fuse_records(const engine::Dictionary& parent_a,
                                           const engine::Dictionary& parent_b,
                                           const engine::Dictionary& card_stock = {},
                                           std::string_view date_str = "");

    // ---- names and export ----

    // The trimmed nickname, else the species' display name.
    static std::string display_record_name(const engine::Dictionary& record);
    // The collectible record tagged COLLECTIBLE_SCHEMA; built on request, never written out by the game.
    static engine::Dictionary to_collectible_metadata(const engine::Dictionary& record,
                                                      std::string_view owner_handle = "LocalRanch");
};

}  // namespace vostrel
