// DNA hash, rarity, market price, fusion and the collectible record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "game/career/genetics.hpp"
#include "tests/game/career/record_helpers.hpp"
#include "tests/support/scripted_rng.hpp"

namespace vostrel {
namespace {

using career_test::hex;
using career_test::keys_of;
using engine::Array;
using engine::Dictionary;
using engine::ScriptedRng;
using engine::ScriptedValue;
using engine::Variant;

// A monster of the species at its base stats, classic and standard, with the given keys set over that.
Dictionary monster(const std::string& species, const Dictionary& extra = {}) {
    // No IVs, id or DNA hash are set, which matters to the callers: rarity counts each missing IV
    // as 15, while fusion derives stable IVs for such a parent. Tests that need fixed IVs must
    // pass genetics_iv themselves.
    Dictionary record{{"species", species},
                      {"stats", Genetics::species_base_stats(species)},
                      {"finish", "classic"},
                      {"collection_kind", "standard"}};
    // A key that is already there is replaced whole, so passing "stats" drops the species' base
    // stats instead of merging with them.
    for (const auto& [key, value] : extra) record.set(key, value);
    return record;
}

// The arguments follow the stat order used everywhere else, so a row of six numbers can be read
// against the draws of a fusion script.
Dictionary ivs(int life, int power, int smart, int skill, int speed, int defense) {
    return Dictionary{{"life", life},   {"power", power}, {"smart", smart},
                      {"skill", skill}, {"speed", speed}, {"defense", defense}};
}

// The fusion draws: six IV offsets, then whatever the case draws, then the life span and the rhythm pick.
std::vector<ScriptedValue> fusion_script(std::vector<ScriptedValue> middle,
                                         std::vector<ScriptedValue> tail = {4000, 0},
                                         std::vector<ScriptedValue> offsets = {0, 0, 0, 0, 0, 0}) {
    // The order of the parts is the order in which fuse_records draws, and a script has to match
    // it exactly. The default tail is a life span of 4000 and rhythm 0, which is steady. When the
    // finish is numbered, the edition draw goes between those two, so such cases pass their own
    // tail.
    std::vector<ScriptedValue> script = offsets;
    script.insert(script.end(), middle.begin(), middle.end());
    script.insert(script.end(), tail.begin(), tail.end());
    return script;
}

Dictionary fuse_scripted(const Dictionary& a, const Dictionary& b, std::vector<ScriptedValue> script,
                         const Dictionary& card_stock = {}) {
    // fuse_records takes no random source, so the script is installed as the process-wide one for
    // the length of this call. The exhaustion check makes each fusion test also a test of how many
    // draws are made: a skipped draw leaves a value over and fails even when the child looks
    // right.
    ScriptedRng rng(std::move(script));
    engine::ScopedRng scoped(rng);
    Dictionary child = Genetics::fuse_records(a, b, card_stock, "2031-05-06");
    rng.expect_exhausted();
    return child;
}

const std::regex DNA_FORM("VO-[0-9A-F]{4}-[0-9A-F]{4}");

// ---- DNA hash ----

TEST(GeneticsDna, HashOfTheWorkedExample) {
    const Dictionary bare{{"individual_id", "abc"}, {"species", "haunt"}};
    EXPECT_EQ(Genetics::compute_dna_hash(bare), "VO-5DE6-5096");
    // Spelling out the defaults changes nothing: classic, generation 0, every IV 15 (a real 15.0 too).
    Dictionary spelled = bare;
    // Only three IVs are spelled out; the other three are still missing and count 15. If the hash
    // told a missing value from its default, records that mean the same monster would get
    // different ids.
    spelled.set("finish", "classic");
    spelled.set("generation", 0);
    spelled.set("genetics_iv", Dictionary{{"life", 15}, {"power", 15.0}, {"smart", 15}});
    EXPECT_EQ(Genetics::compute_dna_hash(spelled), "VO-5DE6-5096");
}

TEST(GeneticsDna, HashFollowsIdentityAndGenesOnly) {
    const Dictionary base = monster("haunt", {{"individual_id", "0123456789abcdef0123456789abcdef"},
                                              {"generation", 1},
                                              {"genetics_iv", ivs(12, 20, 30, 4, 9, 31)}});
    const std::string hash = Genetics::compute_dna_hash(base);
    EXPECT_TRUE(std::regex_match(hash, DNA_FORM)) << hash;

    // The last field says whether the changed record must hash differently from the base. Numbers
    // are compared by value, so generation 1.0 and an IV of 12.0 keep the hash. The stored
    // dna_hash is not an input either, which lets a finished record be hashed again with the same
    // result.
    struct Change {
        const char* key;
        Variant value;
        bool changes;
    };
    const Change changes[] = {
        {"individual_id", "0123456789abcdef0123456789abcdee", true},
        {"species", "cairn", true},
        {"finish", "gilded_trim", true},
        {"generation", 2, true},
        {"genetics_iv", ivs(12, 20, 30, 4, 9, 30), true},
        {"genetics_iv",
         Dictionary{
             {"life", 12.0}, {"power", 20}, {"smart", 30}, {"skill", 4}, {"speed", 9}, {"defense", 31}},
         false},
        {"generation", 1.0, false},
        {"stats", Dictionary{{"life", 999.0}}, false},
        {"nickname", "Bo", false},
        {"rank", 3, false},
        {"dna_hash", "VO-0000-0000", false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.to_string());
        // Starts from the base again for each row, so a change that must not matter cannot hide
        // behind an earlier one.
        Dictionary changed = base;
        changed.set(c.key, c.value);
        EXPECT_EQ(Genetics::compute_dna_hash(changed) != hash, c.changes);
    }
}

// ---- rarity and price ----

TEST(GeneticsRarity, WorkedExamples) {
    struct Case {
        const char* what;
        Dictionary record;
        int score;
        const char* tier;
        int64_t price;
    };
    // Prices are rounded to the nearest 50. The empty record scores 77 from its six IVs of 15 and
    // costs 550 + 8 x 77 = 1166, so 1150. The haunt adds 265 for its stats: 550 + 8 x 101 + 265 =
    // 1623, so 1600.
    const Case cases[] = {
        {"haunt at base stats", monster("haunt"), 101, "Standard", 1600},
        {"limited coppershade",
         monster("coppershade", {{"collection_kind", "limited"},
                                 {"finish", "gilded_trim"},
                                 {"genetics_iv", ivs(20, 31, 28, 10, 25, 4)}}),
         768, "Mythic", 10200},
        {"empty record", Dictionary{}, 77, "Standard", 1150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Genetics::rarity_score(c.record), c.score);
        EXPECT_EQ(Genetics::rarity_tier(c.record).get("name"), Variant(c.tier));
        EXPECT_EQ(Genetics::estimated_market_price(c.record), c.price);
    }
}

TEST(GeneticsRarity, TierBoundaries) {
    struct Case {
        const char* what;
        Dictionary record;
        int score;
        const char* tier;
    };
    // Uncommon starts at 140 and Mythic at 620, and the rows on either side of a bound differ by a
    // single IV point. Epic covers at least 445 to 619, as the last row shows. Only the collection
    // kind makes a record 1/1 Unique: a standard monster held at the cap of 1000 stays Mythic,
    // while a unique one at the floor keeps its tier. That row would be 77 + 420 - 30 x 24 = -223
    // and is held at 20.
    const Case cases[] = {
        // An unknown species is all "C", and 27 never lifts a grade: the IV share alone moves the score.
        {"139", Dictionary{{"genetics_iv", ivs(27, 27, 27, 27, 27, 27)}}, 139, "Standard"},
        {"140", Dictionary{{"genetics_iv", ivs(28, 27, 27, 27, 27, 27)}}, 140, "Uncommon"},
        {"619",
         Dictionary{{"collection_kind", "limited"},
                    {"finish", "starlit_patina"},
                    {"genetics_iv", ivs(9, 12, 12, 12, 12, 12)}},
         619, "Epic"},
        {"620",
         Dictionary{{"collection_kind", "limited"},
                    {"finish", "starlit_patina"},
                    {"genetics_iv", ivs(10, 12, 12, 12, 12, 12)}},
         620, "Mythic"},
        {"standard at the cap",
         monster("coppershade", {{"finish", "void_prism"},
                                 {"genetics_iv", ivs(31, 31, 31, 31, 31, 31)},
                                 {"specials", Array{"fury", "deadeye", "stonewall", "iron_heart"}}}),
         1000, "Mythic"},
        {"unique at the floor", Dictionary{{"collection_kind", "unique"}, {"rank", -30}}, 20, "1/1 Unique"},
        {"unknown finish counts as classic", Dictionary{{"finish", "gold"}}, 77, "Standard"},
        {"rank, trophies and generations",
         Dictionary{{"rank", 2}, {"trophies", Array{"a", "b", "c", "d", "e", "f", "g"}}, {"generation", 6}},
         77 + 48 + 200 + 120, "Epic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Genetics::rarity_score(c.record), c.score);
        const Dictionary tier = Genetics::rarity_tier(c.record);
        EXPECT_EQ(tier.get("name"), Variant(c.tier));
        EXPECT_EQ(keys_of(tier), (std::vector<std::string>{"name", "min", "color", "bg"}));
    }
    // The unique tier carries a min of 820 although this record scores far less, so min must not
    // be used to decide whether a record belongs to that tier.
    EXPECT_EQ(
        Genetics::rarity_tier(Dictionary{{"collection_kind", "unique"}}),
        (Dictionary{{"name", "1/1 Unique"}, {"min", 820}, {"color", hex(0x5cf5e8)}, {"bg", hex(0x102d30)}}));
}

TEST(GeneticsRarity, SpecialsPastFourAddToPriceOnly) {
    const Dictionary four{{"specials", Array{"fury", "iron_heart", "guts_surge", "deadeye"}}};
    const Dictionary six{
        {"specials", Array{"fury", "iron_heart", "guts_surge", "deadeye", "crowd_favorite", "stonewall"}}};
    // Each special is worth 55 points and only the first four count, giving 220 in both cases. The
    // price adds 380 per special without that limit, so the two records differ by 760 before
    // rounding.
    EXPECT_EQ(Genetics::rarity_score(four), 77 + 220);
    EXPECT_EQ(Genetics::rarity_score(six), 77 + 220);
    EXPECT_EQ(Genetics::estimated_market_price(four), 4450);  // 550 + 8 x 297 + 4 x 380 = 4446
    EXPECT_EQ(Genetics::estimated_market_price(six), 5200);   // 4446 + 2 x 380 = 5206
}

TEST(GeneticsRarity, PriceCountsBeltsWinsAndEditions) {
    // 550 + 8 x 101 + 265 + 420 x 2 + 35 x 60 (wins capped) = 4563, before the edition factor.
    const Dictionary veteran = monster("haunt", {{"rank", 2}, {"battles_won", 75}});
    // Two ranks add 2 x 24 = 48 to the score, which the price then counts eightfold on top of the
    // 420 for each belt.
    EXPECT_EQ(Genetics::rarity_score(veteran), 101 + 48);
    // With the score of 149 this is 550 + 1192 + 265 + 840 + 2100 = 4947. The integer step (4947 +
    // 25) / 50 x 50 rounds it to 4950.
    const int64_t base = 550 + 8 * 149 + 265 + 840 + 2100;
    EXPECT_EQ(Genetics::estimated_market_price(veteran), (base + 25) / 50 * 50);
    Dictionary unique = veteran;
    unique.set("collection_kind", "unique");
    // Being unique pays twice: the score rises by 420 and the whole sum is multiplied by 2.4. The
    // sum 8307 x 24 / 10 gives 19936 in integers, which rounds to 19950. Multiplying first keeps
    // the fraction out until the last division.
    const int64_t unique_base = (550 + 8 * (149 + 420) + 265 + 840 + 2100) * 24 / 10;
    EXPECT_EQ(Genetics::estimated_market_price(unique), (unique_base + 25) / 50 * 50);
    // A stats-less record that is not a monster at all still has a floor.
    EXPECT_EQ(Genetics::estimated_market_price(Dictionary{{"rank", -100}}), 400);
}

// ---- fusion compatibility ----

TEST(GeneticsFusion, CompatibilityWorkedExamples) {
    // The score is made of 50, plus up to 35 for how far the stats lie apart, plus 18 for
    // different species, plus 8 when a coat is coloured. For this pair the stats give 15, so 50 +
    // 18 + 15 = 83.
    const Dictionary great = Genetics::fusion_compatibility(monster("haunt"), monster("cairn"));
    EXPECT_EQ(keys_of(great), (std::vector<std::string>{"score", "label", "color"}));
    EXPECT_EQ(great, (Dictionary{{"score", 83}, {"label", "Great Match"}, {"color", hex(0x7ee08f)}}));

    // Two equal monsters have no stat distance, and a shared species costs points instead of
    // adding 18, so the pair falls to 34, below the starting 50.
    EXPECT_EQ(Genetics::fusion_compatibility(monster("haunt"), monster("haunt")),
              (Dictionary{{"score", 34}, {"label", "Chancy"}, {"color", hex(0xe4b491)}}));

    // 50 + 35 + 18 + 8 is held at 100.
    const Dictionary far_a = monster("golem", {{"finish", "void_prism"}});
    const Dictionary far_b{{"species", "hare"}, {"stats", ivs(1, 1, 1, 1, 1, 1)}};
    EXPECT_EQ(Genetics::fusion_compatibility(far_a, far_b),
              (Dictionary{{"score", 100}, {"label", "Mythic Resonance"}, {"color", hex(0xffd06e)}}));

    // A missing stat differs as 80 but totals as 0: defense 80 against nothing, over a mean total of 200.
    EXPECT_EQ(
        Genetics::fusion_compatibility(Dictionary{{"species", "a"}, {"stats", Dictionary{}}},
                                       Dictionary{{"species", "b"}, {"stats", ivs(80, 80, 80, 80, 80, 0)}})
            .get("score"),
        Variant(82));
}

// Differs by 94.86 in life over a mean total of 200: 68 + 16.6 = 84.6, labelled below 85, answered 85.
Dictionary near_resonance_a() {
    // The mean of the two totals is only 47.43 here, but it is not taken below 200, so the stat
    // part is 94.86 / 200 x 35 = 16.6. The IV record is present and empty on purpose: each IV then
    // counts 15, where a missing record would bring in derived IVs.
    return Dictionary{{"species", "haunt"},
                      {"stats", Dictionary{{"life", 94.86},
                                           {"power", 0.0},
                                           {"smart", 0.0},
                                           {"skill", 0.0},
                                           {"speed", 0.0},
                                           {"defense", 0.0}}},
                      {"genetics_iv", Dictionary{}}};
}
Dictionary near_resonance_b() {
    return Dictionary{{"species", "cairn"},
                      {"stats", Dictionary{{"life", 0.0},
                                           {"power", 0.0},
                                           {"smart", 0.0},
                                           {"skill", 0.0},
                                           {"speed", 0.0},
                                           {"defense", 0.0}}},
                      {"genetics_iv", Dictionary{}}};
}

TEST(GeneticsFusion, LabelReadsTheUnroundedScore) {
    // Two roundings meet here: the label and its colour are chosen from 84.6 and the score is
    // rounded afterwards. The answer can therefore show 85 beside a label that belongs below 85,
    // and the two must not be derived from each other.
    EXPECT_EQ(Genetics::fusion_compatibility(near_resonance_a(), near_resonance_b()),
              (Dictionary{{"score", 85}, {"label", "Great Match"}, {"color", hex(0x7ee08f)}}));
}

TEST(GeneticsFusion, RoundedScoreDecidesEveryFusionBonus) {
    // At an answered 85: IV bonus 4, finish luck +0.6 (a draw of 0.86 reaches porcelain only with it), and a
    // porcelain child of such a match is limited.
    const Dictionary child = fuse_scripted(near_resonance_a(), near_resonance_b(), fusion_script({0.86}));
    // Mean 15, offset 0 and the bonus 4 give 19. A decision based on 84.6 would give the smaller
    // Great Match bonus of 2, and so 17.
    EXPECT_EQ(child.get("genetics_iv"), Variant(ivs(19, 19, 19, 19, 19, 19)));
    EXPECT_EQ(child.get("finish"), Variant("porcelain_glaze"));
    EXPECT_EQ(child.get("collection_kind"), Variant("limited"));
    // The history note takes over the label, so it says Great Match even though the child received
    // the bonuses of a score of 85.
    EXPECT_EQ(child.get("provenance").as_array().at(0).as_dictionary().get("note"),
              Variant("Born at Fusion Shrine (The Haunt \u00d7 Cairn \u00b7 Great Match)"));
}

// ---- fuse_records ----

const std::vector<std::string> CHILD_KEYS = {"species",
                                             "sub_lineage",
                                             "nickname",
                                             "stats",
                                             "age_weeks",
                                             "lifespan_weeks",
                                             "rank",
                                             "rank_wins",
                                             "fear",
                                             "spoil",
                                             "fatigue",
                                             "stress",
                                             "strain",
                                             "momentum",
                                             "peak_left",
                                             "form",
                                             "fame",
                                             "nature",
                                             "battles_won",
                                             "battles_lost",
                                             "learned_moves",
                                             "move_uses",
                                             "specials",
                                             "trophies",
                                             "scold_count",
                                             "praise_count",
                                             "last_scold_week",
                                             "pending_feed",
                                             "pending_stage",
                                             "pending_promotion",
                                             "pending_farewell",
                                             "retired",
                                             "individual_id",
                                             "collection_kind",
                                             "edition_number",
                                             "edition_max",
                                             "genetics_iv",
                                             "finish",
                                             "rhythm",
                                             "origin",
                                             "generation",
                                             "parents",
                                             "provenance",
                                             "drink_perk",
                                             "house_treat",
                                             "dna_hash"};

TEST(GeneticsFusion, ChildHasEveryKeyInOrderWithItsValue) {
    // This parent gives the species, the base stats and the move uses. It has a stored DNA hash,
    // while the other parent has none, so both ways of naming a parent are covered below.
    const Dictionary a = monster("haunt", {{"individual_id", "aaaa"},
                                           {"genetics_iv", ivs(10, 20, 30, 31, 5, 15)},
                                           {"form", 40.0},
                                           {"nature", 30.0},
                                           {"generation", 2},
                                           {"move_uses", Dictionary{{"jab", 10}, {"hook", 1}, {"bolt", 5.0}}},
                                           {"dna_hash", "VO-AAAA-0001"}});
    // The padded nickname, the nature above the limit and the used move each test something that
    // must be trimmed, held back or left out of the child.
    const Dictionary b = monster("cairn", {{"individual_id", "bbbb"},
                                           {"genetics_iv", ivs(20, 21, 30, 31, 3, 16)},
                                           {"form", 100.0},
                                           {"nature", 130.0},
                                           {"generation", 1},
                                           {"nickname", "  Rocky "},
                                           {"move_uses", Dictionary{{"beam", 50}}}});
    // Copies for the check at the end that a fusion leaves both parents as they were.
    const Dictionary a_before = a, b_before = b;
    // Offsets 0, 1, 4, 4, -2, -1; the finish roll 0.5 (classic); life span 4321; rhythm pick 2.
    const Dictionary child = fuse_scripted(a, b, fusion_script({0.5}, {4321, 2}, {0, 1, 4, 4, -2, -1}));

    // Key order is checked on its own against the full list, so adding, dropping or moving a field
    // of the child needs a matching change here.
    EXPECT_EQ(keys_of(child), CHILD_KEYS);
    // The id takes none of the scripted draws, so its value cannot be predicted. Only its form of
    // 32 small hex digits is checked, and it is read back for the expected record.
    const std::string id = child.get("individual_id").as_string();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    // Hashing the finished child again must give the stored value. That works only if the hash was
    // taken after id, IVs, finish and generation were settled.
    EXPECT_EQ(child.get("dna_hash").as_string(), Genetics::compute_dna_hash(child));
    EXPECT_TRUE(std::regex_match(child.get("dna_hash").as_string(), DNA_FORM));

    Dictionary expected;
    expected.set("species", "haunt");
    expected.set("sub_lineage", "cairn");
    expected.set("nickname", "");
    // The haunt's base plus 16 % of the parents' mean above it: life 95 + 0.16 x 25, defense 80 + 0.16
    // x 32.5.
    expected.set("stats", Dictionary{{"life", 99.0},
                                     {"power", 88.0},
                                     {"smart", 115.0},
                                     {"skill", 105.0},
                                     {"speed", 110.0},
                                     {"defense", 85.0}});
    expected.set("age_weeks", 0);
    expected.set("lifespan_weeks", 4321);
    expected.set("rank", 0);
    expected.set("rank_wins", 0);
    expected.set("fear", 22.0);
    expected.set("spoil", 22.0);
    expected.set("fatigue", 0.0);
    expected.set("stress", 8.0);
    expected.set("strain", 0.0);
    expected.set("momentum", 15);
    expected.set("peak_left", 0);
    expected.set("form", 35.0);  // (40 + 100) x 0.25
    expected.set("fame", 5);
    expected.set("nature", 60.0);  // (30 + 130) x 0.5, held at 60
    expected.set("battles_won", 0);
    expected.set("battles_lost", 0);
    expected.set("learned_moves", Dictionary{});
    // Only A's moves are carried, at 0.6 of their uses: 10 becomes 6 and 5.0 becomes 3. The hook
    // with a single use is dropped, and B's beam does not appear although it has 50 uses.
    expected.set("move_uses", Dictionary{{"jab", 6}, {"bolt", 3}});
    expected.set("specials", Array{});
    expected.set("trophies", Array{});
    expected.set("scold_count", 0);
    expected.set("praise_count", 0);
    expected.set("last_scold_week", -99);
    expected.set("pending_feed", false);
    expected.set("pending_stage", "");
    expected.set("pending_promotion", "");
    expected.set("pending_farewell", false);
    // The child starts as retired, so code that looks for active monsters must not count it until
    // something changes this.
    expected.set("retired", true);
    expected.set("individual_id", id);
    expected.set("collection_kind", "standard");
    expected.set("edition_number", 0);
    expected.set("edition_max", 0);
    // Means 15, 21 (20.5), 30, 31, 4, 16 (15.5), plus the offsets and the Great Match bonus 2, held in 6..31.
    expected.set("genetics_iv", ivs(17, 24, 31, 31, 6, 17));
    expected.set("finish", "classic");
    expected.set("rhythm", "late_surge");
    expected.set("origin", "fusion_shrine");
    // One more than the higher generation of the parents: max(2, 1) + 1.
    expected.set("generation", 3);
    // A parent's stored DNA hash is used as its uid; without one it is computed from the record.
    // The name is the display name, so B appears with its trimmed nickname.
    expected.set(
        "parents",
        Array{Dictionary{{"uid", "VO-AAAA-0001"}, {"name", "The Haunt"}, {"species", "haunt"}},
              Dictionary{{"uid", Genetics::compute_dna_hash(b)}, {"name", "Rocky"}, {"species", "cairn"}}});
    // The note names the species and not the individuals: B is Cairn here although the parents
    // entry above calls it Rocky.
    expected.set(
        "provenance",
        Array{Dictionary{{"date", "2031-05-06"},
                         {"event", "FUSED"},
                         {"note", "Born at Fusion Shrine (The Haunt \u00d7 Cairn \u00b7 Great Match)"}}});
    expected.set("drink_perk", Dictionary{});
    expected.set("house_treat", Dictionary{});
    expected.set("dna_hash", child.get("dna_hash"));
    EXPECT_EQ(child, expected);

    // A change written through to a parent would alter a monster the player still owns, so both
    // records must come out equal to their copies.
    EXPECT_EQ(a, a_before);
    EXPECT_EQ(b, b_before);
}

TEST(GeneticsFusion, StatsCarryOnlyWhatRisesAboveTheBase) {
    // Power lies below the haunt's 85 in both parents and four stats are missing, while life is
    // high in one parent only. This separates the three ways a stat can be inherited.
    const Dictionary a = monster("haunt", {{"stats", Dictionary{{"life", 300.0}, {"power", 10.0}}}});
    const Dictionary b = monster("haunt", {{"stats", Dictionary{{"life", 95.0}, {"power", 10.0}}}});
    const Dictionary child = fuse_scripted(a, b, fusion_script({0.0}));
    const Dictionary stats = child.get("stats").as_dictionary();
    // The mean of 300 and 95 is 197.5, which is 102.5 above the base; 16 % of that is 16.4, and
    // 111.4 rounds to 111.
    EXPECT_EQ(stats.get("life"), Variant(111.0));   // 95 + 0.16 x 102.5
    EXPECT_EQ(stats.get("power"), Variant(85.0));   // below the base carries nothing
    EXPECT_EQ(stats.get("smart"), Variant(115.0));  // missing values count as the base
    // A child of a species without a table row starts from life 100, others 85.
    const Dictionary odd =
        fuse_scripted(Dictionary{{"species", "seraph"}}, Dictionary{}, fusion_script({0.0}));
    EXPECT_EQ(odd.get("stats"), Variant(Dictionary{{"life", 100.0},
                                                   {"power", 85.0},
                                                   {"smart", 85.0},
                                                   {"skill", 85.0},
                                                   {"speed", 85.0},
                                                   {"defense", 85.0}}));
    // The second parent is an empty record, and a parent without a species counts as a haunt in a
    // fusion.
    EXPECT_EQ(odd.get("sub_lineage"), Variant("haunt"));
}

TEST(GeneticsFusion, FinishDrawsOnlyForColouredParents) {
    struct Case {
        const char* what;
        const char* finish_a;
        const char* finish_b;
        std::vector<ScriptedValue> draws;
        const char* want;
    };
    // A coloured coat of A is inherited on a draw below 0.55 and one of B on a draw below 0.45;
    // the bound itself misses. B is asked only after A has failed, and the weighted roll comes
    // last. A classic parent is skipped without a draw, so the number of draws depends on the
    // coats: three when both are coloured and miss, one when both are classic.
    const Case cases[] = {
        {"A passes its coat", "gilded_trim", "classic", {0.54}, "gilded_trim"},
        {"A misses, B is classic: roll", "gilded_trim", "classic", {0.55, 0.0}, "classic"},
        {"A passes, B is not asked", "gilded_trim", "porcelain_glaze", {0.1}, "gilded_trim"},
        {"A misses, B passes", "gilded_trim", "porcelain_glaze", {0.6, 0.44}, "porcelain_glaze"},
        {"both miss: roll", "gilded_trim", "porcelain_glaze", {0.6, 0.45, 0.7}, "weathered_moss"},
        {"A is classic and not asked", "classic", "porcelain_glaze", {0.2}, "porcelain_glaze"},
        {"both classic: roll only", "classic", "classic", {0.7}, "weathered_moss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Dictionary child =
            fuse_scripted(monster("haunt", {{"finish", c.finish_a}}),
                          monster("haunt", {{"finish", c.finish_b}}), fusion_script(c.draws));
        EXPECT_EQ(child.get("finish"), Variant(c.want));
    }
}

TEST(GeneticsFusion, SpecialsJoinByChanceUntilThree) {
    // The pool is A's four specials followed by B's two new ones, six in all, since deadeye is
    // already in it. Each gets its own draw, in this order, until the child has three.
    const Dictionary a =
        monster("haunt", {{"specials", Array{"fury", "iron_heart", "guts_surge", "deadeye"}}});
    const Dictionary b = monster("cairn", {{"specials", Array{"deadeye", "crowd_favorite", "stonewall"}}});
    // Finish roll, then fury misses at exactly 0.48 and the next three join; nothing more is drawn.
    Dictionary child = fuse_scripted(a, b, fusion_script({0.0, 0.48, 0.47, 0.0, 0.2}));
    // The fourth special draw fills the third place, so crowd_favorite and stonewall are not
    // tried. Another draw after that would move the life span and rhythm values in the script.
    EXPECT_EQ(child.get("specials"), Variant(Array{"iron_heart", "guts_surge", "deadeye"}));

    // The pool drops repeats and keeps A's first.
    const Dictionary a2 = monster("haunt", {{"specials", Array{"fury"}}});
    const Dictionary b2 = monster("cairn", {{"specials", Array{"stonewall", "fury"}}});
    // The pool is fury and stonewall, so after the finish roll there are just two draws; counting
    // fury twice would ask for a third.
    child = fuse_scripted(a2, b2, fusion_script({0.0, 0.1, 0.9}));
    EXPECT_EQ(child.get("specials"), Variant(Array{"fury"}));
}

TEST(GeneticsFusion, EditionAndCollectionKindFollowFinishAndScore) {
    struct Case {
        const char* what;
        const char* species_b;
        const char* finish_a;
        std::vector<ScriptedValue> tail;  // life span, edition when drawn, rhythm
        const char* kind;
        int edition, edition_max;
    };
    // A numbered edition depends on the finish alone: starlit and void children draw a number out
    // of 100 whatever the match. The limited kind needs a score of at least 85 and a porcelain,
    // starlit or void coat. Gilded stays standard even in a good match, and porcelain can be
    // limited without having a number.
    const Case cases[] = {
        // haunt x haunt with a coloured coat scores 42; haunt x cairn 91.
        {"starlit under 85", "haunt", "starlit_patina", {3840, 42, 4}, "standard", 42, 100},
        {"starlit at 85 or more", "cairn", "starlit_patina", {3840, 100, 4}, "limited", 100, 100},
        {"void at 85 or more", "cairn", "void_prism", {4800, 1, 4}, "limited", 1, 100},
        {"porcelain at 85 or more", "cairn", "porcelain_glaze", {3840, 4}, "limited", 0, 0},
        {"porcelain under 85", "haunt", "porcelain_glaze", {3840, 4}, "standard", 0, 0},
        {"gilded at 85 or more", "cairn", "gilded_trim", {3840, 4}, "standard", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 0.1 is below 0.55, so A's coat is inherited and no finish roll follows. This fixes
        // the finish of each row without using its weight.
        const Dictionary child = fuse_scripted(monster("haunt", {{"finish", c.finish_a}}),
                                               monster(c.species_b), fusion_script({0.1}, c.tail));
        EXPECT_EQ(child.get("finish"), Variant(c.finish_a));
        EXPECT_EQ(child.get("collection_kind"), Variant(c.kind));
        EXPECT_EQ(child.get("edition_number"), Variant(c.edition));
        EXPECT_EQ(child.get("edition_max"), Variant(c.edition_max));
        // The first value of the tail is the life span with or without an edition draw, and it is
        // stored as drawn.
        EXPECT_EQ(child.get("lifespan_weeks"), Variant(c.tail.front().int_value));
        EXPECT_EQ(child.get("rhythm"), Variant("dawn_riser"));
    }
}

TEST(GeneticsFusion, CardLuckComesFromTheSpeciesCards) {
    struct Case {
        const char* what;
        Dictionary binder;
        double luck;
    };
    // Owning the base card of A's species is worth 0.45 and an alternate 1.25, and the two add up.
    // Further copies bring nothing more, but an entry with count 0 does not count. B's species is
    // a cairn here, so the row with five cairn cards shows that only the first parent's cards
    // matter.
    const Case cases[] = {
        {"empty binder", {}, 0.0},
        {"base card", {{"door", 1}}, 0.45},
        {"base card and its alternate", {{"door", 1}, {"door_pop_comic", 2}}, 0.45 + 1.25},
        {"alternate alone", {{"door_pop_comic", 1}}, 1.25},
        {"no copies left", {{"door", 0}, {"door_pop_comic", 0}}, 0.0},
        {"another species' cards", {{"cairn", 5}, {"lamp_spirit_rain_woodblock", 1}}, 0.0},
        {"an edition the catalogue does not know", {{"door_unapproved", 3}}, 0.0},
    };
    // door x cairn at base stats scores 71: no resonance luck. The classic band ends at 66 / (66 + 34 (1 +
    // luck)).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Turns the expected luck into the draw at which classic ends, for example 66 / (66 + 34 x
        // 1.45) = 0.572 for a base card. The two draws just beside this point pin the luck itself:
        // a slightly different value would move the edge past one of them.
        const double classic_end = 66.0 / (66.0 + 34.0 * (1.0 + c.luck));
        const Dictionary below =
            fuse_scripted(monster("door"), monster("cairn"), fusion_script({classic_end - 1e-9}), c.binder);
        const Dictionary above =
            fuse_scripted(monster("door"), monster("cairn"), fusion_script({classic_end + 1e-9}), c.binder);
        EXPECT_EQ(below.get("finish"), Variant("classic"));
        EXPECT_EQ(above.get("finish"), Variant("weathered_moss"));
    }

    // A resonant match adds 0.6 on top: haunt x gilded cairn scores 91; B's 45 % draw misses first.
    const double classic_end = 66.0 / (66.0 + 34.0 * 1.6);
    // The coat goes on B to lift the score from 83 to 91 while costing a single inheritance draw,
    // which 0.45 misses exactly. The next value is then the finish roll that shows the luck.
    const Dictionary b = monster("cairn", {{"finish", "gilded_trim"}});
    EXPECT_EQ(fuse_scripted(monster("haunt"), b, fusion_script({0.45, classic_end - 1e-9})).get("finish"),
              Variant("classic"));
    EXPECT_EQ(fuse_scripted(monster("haunt"), b, fusion_script({0.45, classic_end + 1e-9})).get("finish"),
              Variant("weathered_moss"));
}

TEST(GeneticsFusion, ParentsWithoutIvsUseTheirStableIvs) {
    const Dictionary a = monster("haunt", {{"individual_id", "p1"}});
    const Dictionary b = monster("cairn");
    const Dictionary ivs_a = Genetics::deterministic_ivs("p1");
    // A parent with an id derives its IVs from that id. The second parent has none, and the seed
    // "b" stands in for it, so its IVs are the same in each run.
    const Dictionary ivs_b = Genetics::deterministic_ivs("b");
    const Dictionary child = fuse_scripted(a, b, fusion_script({0.0}));
    Dictionary want;
    for (std::string_view key : Genetics::STAT_KEYS) {
        const Variant k{std::string(key)};
        // The sum is divided as a real number to keep the half, which std::round takes upwards: 41
        // / 2 = 20.5 becomes 21. Integer division would lose a point for each odd sum.
        const double mean = static_cast<double>(ivs_a.get(k).to_int() + ivs_b.get(k).to_int()) / 2.0;
        // The added 2 is the bonus for the Great Match score of 83, and the scripted offsets are
        // 0. Holding the result in 6 to 31 comes last, as in a fusion, so a strong pair cannot
        // pass 31.
        want.set(k, std::clamp<int64_t>(static_cast<int64_t>(std::round(mean)) + 2, 6, 31));
    }
    EXPECT_EQ(child.get("genetics_iv"), Variant(want));

    // A parent whose IV record exists but is empty counts 15 per stat instead.
    const Dictionary empty_ivs =
        fuse_scripted(monster("haunt", {{"genetics_iv", Dictionary{}}}),
                      monster("cairn", {{"genetics_iv", Dictionary{}}}), fusion_script({0.0}));
    // 15 plus offset 0 plus the bonus 2. The difference between a missing IV record and an empty
    // one has to survive saving and loading, or the children change.
    EXPECT_EQ(empty_ivs.get("genetics_iv"), Variant(ivs(17, 17, 17, 17, 17, 17)));
}

TEST(GeneticsFusion, HistoryDateDefaultsToToday) {
    // One minute before midnight and a single-digit month and day: the date must come from the
    // installed clock, stay on the 9th and be padded with zeros.
    engine::FakeClock clock(2031, 2, 9, 23, 59);
    engine::ScopedClock scoped_clock(clock);
    ScriptedRng rng(fusion_script({0.0}));
    engine::ScopedRng scoped(rng);
    const Dictionary child = Genetics::fuse_records(monster("haunt"), monster("cairn"));
    EXPECT_EQ(child.get("provenance").as_array().at(0).as_dictionary().get("date"), Variant("2031-02-09"));
}

// ---- names and export ----

TEST(GeneticsNames, DisplayRecordName) {
    struct Case {
        Dictionary record;
        const char* name;
    };
    // A nickname is trimmed first, tabs included, and one that is blank after that gives way to
    // the species name. A record without a species is called Vesper, while a species that is set
    // but unknown becomes Monster.
    const Case cases[] = {
        {{{"nickname", "  Bo \t"}, {"species", "cairn"}}, "Bo"},
        {{{"nickname", "   "}, {"species", "cairn"}}, "Cairn"},
        {{{"species", "haunt"}}, "The Haunt"},
        {{}, "Vesper"},
        {{{"species", "seraph"}}, "Monster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Variant(c.record).to_string());
        EXPECT_EQ(Genetics::display_record_name(c.record), c.name);
    }
}

TEST(GeneticsCollectible, RecordKeysInOrderWithNullCustody) {
    // Optional fields such as origin, rhythm and sub_lineage are left out so that the export has
    // to fill in their defaults. The life IV of 28 and the defense IV of 2 each move a grade.
    const Dictionary record = monster(
        "haunt",
        {{"individual_id", "abc"},
         {"nickname", "Wisp"},
         {"genetics_iv", ivs(28, 15, 15, 15, 15, 2)},
         {"dna_hash", "VO-1234-ABCD"},
         {"rank", 2},
         {"battles_won", 7},
         {"battles_lost", 3},
         {"fame", 41},
         {"form", 12.5},
         {"nature", -3.0},
         {"specials", Array{"fury"}},
         {"trophies", Array{"Spring Cup"}},
         {"provenance", Array{Dictionary{{"date", "2031-01-01"}, {"event", "BORN"}, {"note", "n"}}}},
         {"parents", Array{Dictionary{{"uid", "VO-0000-0001"}, {"name", "X"}, {"species", "door"}}}}});
    const Dictionary meta = Genetics::to_collectible_metadata(record, "Tobin");
    EXPECT_EQ(keys_of(meta),
              (std::vector<std::string>{"schema", "uid", "individual_id", "name", "collection",
                                        "immutable_traits", "dynamic_career", "provenance", "custody"}));
    EXPECT_EQ(meta.get("schema"), Variant("vostrel.collectible.v1"));
    // The stored hash is passed on unchanged and not computed again, so a record keeps the uid it
    // was given.
    EXPECT_EQ(meta.get("uid"), Variant("VO-1234-ABCD"));
    EXPECT_EQ(meta.get("individual_id"), Variant("abc"));
    EXPECT_EQ(meta.get("name"), Variant("Wisp"));
    EXPECT_EQ(meta.get("collection"), Variant(Dictionary{{"tier", "standard"},
                                                         {"rarity_tier", "Uncommon"},
                                                         {"rarity_score", Genetics::rarity_score(record)},
                                                         {"edition_number", 0},
                                                         {"edition_max", 0}}));
    // The exported aptitudes are the effective grades and not the species table: the haunt's C in
    // life becomes B at IV 28, and its C in defense becomes D at IV 2. Missing fields appear as
    // generation 0, adopted, steady and an empty sub_lineage.
    EXPECT_EQ(meta.get("immutable_traits"), Variant(Dictionary{{"species", "haunt"},
                                                               {"sub_lineage", ""},
                                                               {"generation", 0},
                                                               {"origin", "adopted"},
                                                               {"finish", "classic"},
                                                               {"rhythm", "steady"},
                                                               {"aptitudes", Dictionary{{"life", "B"},
                                                                                        {"power", "C"},
                                                                                        {"smart", "A"},
                                                                                        {"skill", "B"},
                                                                                        {"speed", "A"},
                                                                                        {"defense", "D"}}},
                                                               {"genetics_iv", ivs(28, 15, 15, 15, 15, 2)},
                                                               {"parents", record.get("parents")}}));
    // Several names differ from the record: rank is exported as belt, and battles_won and
    // battles_lost as wins and losses. A reader of the export must use the new names.
    EXPECT_EQ(meta.get("dynamic_career"), Variant(Dictionary{{"stats", record.get("stats")},
                                                             {"belt", 2},
                                                             {"wins", 7},
                                                             {"losses", 3},
                                                             {"fame", 41},
                                                             {"form", 12.5},
                                                             {"nature", -3.0},
                                                             {"specials", Array{"fury"}},
                                                             {"trophies", Array{"Spring Cup"}}}));
    EXPECT_EQ(meta.get("provenance"), record.get("provenance"));
    // The last three fields are present with null values, so a reader finds the same keys for a
    // locally held record.
    EXPECT_EQ(meta.get("custody"), Variant(Dictionary{{"mode", "local_vault"},
                                                      {"owner", "Tobin"},
                                                      {"chain", Variant()},
                                                      {"algorand_asa_id", Variant()},
                                                      {"wallet", Variant()}}));
    EXPECT_TRUE(meta.get("custody").as_dictionary().get("wallet").is_null());
}

TEST(GeneticsCollectible, RecordWithoutIvsShowsItsStableIvsButScoresAsStored) {
    // With an id but no IV record, the export has to derive the IVs from the id, so repeated
    // exports of the same monster agree.
    const Dictionary record = monster("vesper", {{"individual_id", "abc"}});
    const Dictionary meta = Genetics::to_collectible_metadata(record);
    const Dictionary stable = Genetics::deterministic_ivs("abc");
    const Dictionary traits = meta.get("immutable_traits").as_dictionary();
    EXPECT_EQ(traits.get("genetics_iv"), Variant(stable));
    // Grades and IVs in one export must match, so the aptitudes are expected to come from the
    // derived IVs and not from the 15 assumed for missing ones.
    for (std::string_view key : Genetics::STAT_KEYS) {
        const Variant k{std::string(key)};
        EXPECT_EQ(traits.get("aptitudes").as_dictionary().get(k),
                  Variant(Genetics::effective_grade("vesper", key, stable)));
    }
    // The score reads the record itself, every IV 15.
    EXPECT_EQ(meta.get("collection").as_dictionary().get("rarity_score"),
              Variant(Genetics::rarity_score(record)));
    // Without a stored hash the uid is computed from the record as it stands, where the missing
    // IVs count 15; the derived IVs shown in the traits do not enter it.
    EXPECT_EQ(meta.get("uid"), Variant(Genetics::compute_dna_hash(record)));
    EXPECT_EQ(meta.get("custody").as_dictionary().get("owner"), Variant("LocalRanch"));
    EXPECT_EQ(meta.get("name"), Variant("Vesper"));
}

}  // namespace
}  // namespace vostrel
