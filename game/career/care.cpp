/*
 * Carries out the care of a monster: meals, naps, praise and scolding, chance events, remarks,
 * mail and free time. Free functions hold the rules, turning ids and numbers into table rows,
 * amounts and words; the GameState methods join them with the dice and the clock and change shared
 * values such as fatigue, stress, spoil, fear, nature and momentum. A nap starts in rest_begin,
 * can be looked at through rest_preview and is settled by rest_end from the stored start time.
 * Momentum gathered by meals, naps and praise can turn into peak form when a nap ends.
 */
#include "game/career/care.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "game/career/game_state.hpp"
#include "game/career/genetics.hpp"
#include "game/career/training.hpp"

namespace vostrel {

namespace {

using engine::Dictionary;
using engine::Variant;

// An event's id and its text, whose slots are filled in order by weekly_event.
struct EventLine {
    std::string_view id;
    std::string_view line;
};

// The slots must fit what weekly_event passes: name and gold for coins, name and stat for spurt. A
// new event that only shows text needs a row here and a place in weekly_event_pool, but no branch
// of its own.
constexpr std::array<EventLine, 9> WEEKLY_EVENT_LINES = {{
    {"coins", "%s dug something out of the pasture -- a pouch of %d G!"},
    {"sun", "A warm, lazy spell. %s dozed in the sun and looks refreshed."},
    {"rain", "%s played out in the rain and wore itself out."},
    {"butterfly", "%s spent hours chasing butterflies across the field."},
    {"nightmare", "%s had a nightmare and slept badly."},
    {"mischief", "The little one knocked the feed barrels over again. It seems very pleased."},
    {"spurt", "%s is shooting up -- its %s grew all on its own!"},
    {"aches", "%s is moving slowly today. Age is catching up with it."},
    {"nap", "%s napped in the barn for a while, snoring like a kettle."},
}};

}  // namespace

// ---- rules ----

std::string_view weekly_event_line(std::string_view id) {
    // An unknown id gives an empty view, which weekly_event takes to mean that nothing happens.
    for (const EventLine& row : WEEKLY_EVENT_LINES)
        if (row.id == id) return row.line;
    return {};
}

// An unknown id gives nullptr, which feed turns into a refusal.
const FoodInfo* food_info(std::string_view id) {
    for (const FoodInfo& food : FOODS)
        if (food.id == id) return &food;
    return nullptr;
}

// Falls back to the id itself when the food is unknown or has no menu name, so there is something
// to show for any non-empty id.
std::string food_display_name(std::string_view id) {
    const FoodInfo* food = food_info(id);
    if (food != nullptr && !food->menu_name.empty()) return std::string(food->menu_name);
    return std::string(id);
}

// An unlisted species still gets both keys, so feed can read them without checking that they
// exist.
engine::Dictionary taste_of(std::string_view species) {
    for (const SpeciesTaste& row : SPECIES_TASTE)
        if (row.species == species) return engine::Dictionary{{"likes", row.likes}, {"hates", row.hates}};
    return engine::Dictionary{{"likes", ""}, {"hates", ""}};
}

// Fatigue relief of a full rest: 25 at house level 0, 55 at level 2. Naps scale it by their
// length, while rest takes it whole.
double nap_fatigue_relief(int64_t house_level) {
    return 25.0 + 15.0 * static_cast<double>(house_level);
}

double nap_stress_relief(int64_t house_level) {
    return 30.0 + 5.0 * static_cast<double>(house_level);
}

// Goes in steps instead of growing with time: nothing for a short nap, then 28 + 8 per house level
// (44 at level 2), and a flat 65 for a dream nap in any house.
double nap_strain_relief(int64_t house_level, int64_t seconds) {
    if (seconds >= NAP_DREAM_SECONDS) return 65.0;
    if (seconds >= REST_MIN_SECONDS) return 28.0 + 8.0 * static_cast<double>(house_level);
    return 0.0;
}

// Tested from the longest down, because a long nap also passes the shorter thresholds.
std::string_view nap_stage(int64_t seconds) {
    if (seconds >= NAP_DREAM_SECONDS) return "Deep REM Dream";
    if (seconds >= REST_MIN_SECONDS) return "Sound Sleep";
    if (seconds >= NAP_CATNAP_SECONDS) return "Light Catnap";
    return "Dozing off";
}

// Works out what ending the nap now would bring, changing nothing. Relief is capped by the fatigue
// and stress present: halfway through at house level 0 the nap is worth 12.5, but a fatigue of 10
// shows 10. Below the catnap threshold both stay 0, since rest_end grants nothing there either.
NapPreview nap_preview(int64_t seconds, double fatigue, double stress, int64_t house_level) {
    // Reaches 1.0 at REST_MIN_SECONDS, so sleeping on adds no further fatigue or stress relief.
    // The casts prevent an integer division, which would give 0 for every shorter nap.
    const double frac =
        engine::clamp(static_cast<double>(seconds) / static_cast<double>(REST_MIN_SECONDS), 0.0, 1.0);
    int64_t fatigue_off = 0;
    int64_t stress_off = 0;
    if (seconds >= NAP_CATNAP_SECONDS) {
        fatigue_off = engine::round_half_away(std::min(fatigue, nap_fatigue_relief(house_level) * frac));
        stress_off = engine::round_half_away(std::min(stress, nap_stress_relief(house_level) * frac));
    }
    return engine::Dictionary{{"seconds", seconds},
                              {"frac", frac},
                              {"stage", nap_stage(seconds)},
                              {"sound", seconds >= REST_MIN_SECONDS},
                              {"rem", seconds >= NAP_DREAM_SECONDS},
                              {"fatigue", fatigue_off},
                              {"stress", stress_off}};
}

// Repeating an entry raises its odds: a baby's pool has 7 entries, two of them mischief, so that
// event has 2 chances in 7. The stage names must match those of stage_for.
std::vector<std::string_view> weekly_event_pool(std::string_view stage) {
    std::vector<std::string_view> pool = {"coins", "sun", "rain", "butterfly", "nightmare"};
    if (stage == "baby") pool.insert(pool.end(), {"mischief", "mischief"});
    if (stage == "adolescent") pool.insert(pool.end(), {"spurt", "spurt"});
    if (stage == "old") pool.insert(pool.end(), {"aches", "nap"});
    return pool;
}

// A cheerful house hides low stress but not high: at stress 30 it turns Settled into Happy, at
// stress 60 the word stays Restless.
std::string_view mood_word_for(double stress, bool house_cheer) {
    if (stress >= 75.0) return "Frayed";
    if (stress >= 50.0) return "Restless";
    if (house_cheer) return "Happy";
    if (stress >= 25.0) return "Settled";
    return "Calm";
}

// The bands mirror each other around zero, and a value on a boundary takes the word farther from
// Even: 15 is Good-natured, -15 is Ornery and -50 is Mean.
std::string_view nature_word_for(double nature) {
    if (nature >= 50.0) return "Gentle";
    if (nature >= 15.0) return "Good-natured";
    if (nature > -15.0) return "Even";
    if (nature > -50.0) return "Ornery";
    return "Mean";
}

// A lopsided pair is named before the average is looked at, so only a balanced one can be Devoted:
// spoil 90 with fear 70 is Spoiled, while 70 with 60 averages 65 and is Devoted.
std::string_view bond_word_for(double fear, double spoil) {
    if (fear < 25.0 && spoil < 25.0) return "Aloof";
    if (spoil - fear > 15.0) return "Spoiled";
    if (fear - spoil > 15.0) return "Timid";
    if ((fear + spoil) / 2.0 >= 60.0) return "Devoted";
    return "Steady";
}

// Changes a plain a to z only, independent of the locale; an empty word comes back empty.
std::string capitalized(std::string_view word) {
    std::string out(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// Bytes outside A to Z pass through unchanged, so UTF-8 letters in a name stay whole.
std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// ---- GameState: feeding ----

Dictionary GameState::taste() const {
    return taste_of(species);
}

std::string GameState::food_display_name(std::string_view food_id) {
    // The qualifier is needed: without it the member's own name would be found first and the
    // method would call itself.
    return vostrel::food_display_name(food_id);
}

// All refusals come before the first change, so a refused meal costs nothing and saves nothing.
// Otherwise the price is paid, the taste decides the mood, the food's own effects follow, and the
// game is saved once.
ActionResult GameState::feed(const std::string& food_name) {
    const FoodInfo* food = food_info(food_name);
    if (food == nullptr) return action_line(false, CARE_UNKNOWN);
    if (has_no_active_monster()) return action_line(false, CARE_NO_MONSTER);
    if (money < food->cost) return action_line(false, FEED_SHORT_GOLD);

    money -= food->cost;
    // Added to fatigue at the end, so a negative value is what rests the monster. A food with -20
    // gives -25 when loved and -10 when hated.
    double relief = food->fatigue;
    const Dictionary likes = taste();
    const std::string name = monster_display_name();
    const std::string dish = lower_case(vostrel::food_display_name(food->id));
    std::string mood;
    std::string line;
    if (likes.get("likes").to_string() == food->id) {
        mood = "loved";
        relief -= 5.0;
        spoil = shifted(spoil, 6.0);
        stress = shifted(stress, -10.0);
        nature = shifted_nature(nature, 1.0);
        strain = shifted(strain, -6.0);
        // Capped at exactly MOMENTUM_FULL because rest_end tests for equality; filling it here
        // does not start peak form yet.
        momentum = std::min<int64_t>(MOMENTUM_FULL, momentum + 12);
        earn_longevity_days(2);
        line = engine::strf(FEED_LOVED, name, dish);
    } else if (likes.get("hates").to_string() == food->id) {
        mood = "hated";
        relief *= 0.5;
        spoil = shifted(spoil, -4.0);
        stress = shifted(stress, 8.0);
        nature = shifted_nature(nature, -1.0);
        line = engine::strf(FEED_HATED, name, dish);
    } else {
        mood = "ok";
        stress = shifted(stress, -4.0);
        momentum = std::min<int64_t>(MOMENTUM_FULL, momentum + 5);
        line = engine::strf(FEED_OK, name, dish);
    }
    // Form moves through the same helper as nature, not the one used for fatigue and stress.
    form = shifted_nature(form, food->form_shift);
    fatigue = shifted(fatigue, relief);
    // The dice are thrown only for a food with power, so other meals leave the random sequence
    // untouched.
    if (food->power > 0 && engine::rng().randf() < 0.5) {
        apply_stat("power", 3.0);
        line += FEED_STRONGER;
    }
    // Answers the request that sync_clock raises when a new day begins.
    pending_feed = false;
    save_game();
    ActionResult result = action_line(true, line);
    result.set("mood", mood);
    return result;
}

// ---- GameState: naps ----

bool GameState::is_resting() const {
    return resting_since > 0 && !retired && !species.empty();
}

int64_t GameState::rest_seconds() const {
    if (resting_since <= 0) return 0;
    // A system clock set back during the nap would give a negative length; it counts as 0.
    return std::max<int64_t>(0, now_unix() - resting_since);
}

void GameState::rest_begin() {
    // A nap already under way keeps its start time, so a second call cannot shorten it.
    if (has_no_active_monster() || resting_since > 0) return;
    resting_since = now_unix();
    save_game();
}

NapPreview GameState::rest_preview() const {
    return nap_preview(rest_seconds(), fatigue, stress, house_level);
}

NapResult GameState::rest_end() {
    // The length must be read before resting_since is cleared, as rest_seconds returns 0 from then
    // on.
    const int64_t seconds = rest_seconds();
    resting_since = 0;
    // Too short to count: neither rested nor partial is true. The game is still saved, because the
    // nap itself has ended.
    if (has_no_active_monster() || seconds < NAP_CATNAP_SECONDS) {
        save_game();
        return Dictionary{{"rested", false}, {"partial", false}, {"seconds", seconds},
                          {"fatigue", 0},    {"stress", 0},      {"dream", ""}};
    }
    const double frac =
        engine::clamp(static_cast<double>(seconds) / static_cast<double>(REST_MIN_SECONDS), 0.0, 1.0);
    // Kept so that the result reports the real change in the values, not the nominal relief.
    const double fatigue_before = fatigue;
    const double stress_before = stress;
    fatigue = shifted(fatigue, -nap_fatigue_relief(house_level) * frac);
    stress = shifted(stress, -nap_stress_relief(house_level) * frac);

    std::string dream;
    // A nap that passes both this threshold and the dream threshold gains 14 + 22 = 36 momentum,
    // up to the cap.
    if (seconds >= REST_MIN_SECONDS) momentum = std::min<int64_t>(MOMENTUM_FULL, momentum + 14);
    if (seconds >= NAP_DREAM_SECONDS) {
        momentum = std::min<int64_t>(MOMENTUM_FULL, momentum + 22);
        engine::RandomSource& dice = engine::rng();
        const std::string name = monster_display_name();
        switch (dice.pick_index(3)) {
            case 0: {
                // The stat the monster is best made for; the first of equals wins.
                std::string_view best = Genetics::STAT_KEYS[0];
                // Starts below zero so that any multiplier of zero or more replaces it.
                double best_mult = -1.0;
                for (std::string_view key : Genetics::STAT_KEYS) {
                    const double mult = Genetics::training_aptitude_mult(species, key, genetics_iv);
                    if (mult > best_mult) {
                        best = key;
                        best_mult = mult;
                    }
                }
                const int64_t rise = dice.randi_range(6, 12);
                apply_stat(best, static_cast<double>(rise));
                dream = engine::strf(DREAM_CRAFT, name, capitalized(best), rise);
                break;
            }
            case 1:
                // Raises peak form to at least 3 and never shortens a longer one: 1 becomes 3, 5
                // stays 5.
                peak_left = std::max<int64_t>(peak_left, 3);
                dream = engine::strf(DREAM_PEAK, name);
                break;
            default: {
                // At rank 2 the dream brings 100 + 60 = 160 gold.
                const int64_t gold = 100 + 30 * rank;
                money += gold;
                dream = engine::strf(DREAM_GOLD, name, gold);
                break;
            }
        }
        // Comes with any of the three dreams, within the limits of earn_longevity_days, so an
        // immortal gains nothing here.
        earn_longevity_days(5);
    }
    strain = shifted(strain, -nap_strain_relief(house_level, seconds));
    // Full momentum is spent only when no peak is running. After a peak dream peak_left is at
    // least 3, so the momentum stays full and waits for a later nap.
    if (momentum == MOMENTUM_FULL && peak_left == 0) {
        momentum = 0;
        peak_left = PEAK_FORM_DRILLS;
    }
    save_game();
    // Here rested and partial are opposites, which lets a caller tell a shortened nap from one
    // that did not count.
    return Dictionary{{"rested", seconds >= REST_MIN_SECONDS},
                      {"partial", seconds < REST_MIN_SECONDS},
                      {"seconds", seconds},
                      {"fatigue", engine::round_half_away(fatigue_before - fatigue)},
                      {"stress", engine::round_half_away(stress_before - stress)},
                      {"rem", seconds >= NAP_DREAM_SECONDS},
                      {"dream", dream}};
}

// A whole rest in one step, without the nap clock, leaving strain and momentum alone. It returns
// the nominal relief, not the measured change: at house level 1 that is 40, even if fatigue was
// only 10.
int64_t GameState::rest() {
    if (has_no_active_monster()) return 0;
    const double relief = nap_fatigue_relief(house_level);
    fatigue = shifted(fatigue, -relief);
    stress = shifted(stress, -nap_stress_relief(house_level));
    save_game();
    return engine::round_half_away(relief);
}

// ---- GameState: discipline ----

void GameState::praise(bool for_great) {
    if (has_no_active_monster()) return;
    // Praise for a great result calms more and spoils less than everyday praise, and it alone adds
    // momentum.
    spoil = shifted(spoil, for_great ? 6.0 : 8.0);
    fear = shifted(fear, for_great ? -1.0 : -3.0);
    stress = shifted(stress, for_great ? -6.0 : -4.0);
    nature = shifted_nature(nature, for_great ? 6.0 : 4.0);
    if (for_great) momentum = std::min<int64_t>(MOMENTUM_FULL, momentum + 15);
    // Counted before the unlock check, so that the check runs with this praise included.
    ++praise_count;
    check_special_unlocks();
    save_game();
}

void GameState::scold(bool for_cheat) {
    if (has_no_active_monster()) return;
    // Taken before stress changes below. From stress 60 on a scolding hits harder: fear rises by
    // 12 instead of 8, and stress by 16 whatever the reason.
    const bool frayed = stress >= 60.0;
    fear = shifted(fear, frayed ? 12.0 : 8.0);
    // Scolding for cheating removes far more spoil, 10 against 3, and harms nature slightly less.
    spoil = shifted(spoil, for_cheat ? -10.0 : -3.0);
    stress = shifted(stress, frayed ? 16.0 : (for_cheat ? 6.0 : 8.0));
    nature = shifted_nature(nature, for_cheat ? -4.0 : -5.0);
    ++scold_count;
    // Lets condition_line bring up the scolding during the next two calendar weeks.
    last_scold_week = week_index();
    save_game();
}

void GameState::neutral_response() {
    if (has_no_active_monster()) return;
    stress = shifted(stress, -1.5);
    // Nature drifts one point towards zero, and the band from -1 to 1 is left alone so that a step
    // cannot cross it: 1.5 becomes 0.5, 0.8 stays.
    if (nature > 1.0) {
        nature -= 1.0;
    } else if (nature < -1.0) {
        nature += 1.0;
    }
    save_game();
}

// ---- GameState: ranch events, remarks, mail, free time ----

Dictionary GameState::weekly_event() {
    if (has_no_active_monster()) return {};
    const std::optional<std::string> forced = engine::env().get("VOSTREL_EVENT");
    // A forced event skips both the 22 percent chance and the stage's pool, so a baby's event can
    // be called up at any age. An empty variable counts as not set.
    const bool is_forced = forced && !forced->empty();
    engine::RandomSource& dice = engine::rng();
    std::string id;
    if (is_forced) {
        id = *forced;
    } else {
        if (!(dice.randf() < 0.22)) return {};
        const std::vector<std::string_view> pool = weekly_event_pool(stage());
        id = std::string(pool[dice.pick_index(pool.size())]);
    }
    const std::string_view text = weekly_event_line(id);
    // An unknown forced id ends here, before anything is changed or saved.
    if (text.empty()) return {};

    const std::string name = monster_display_name();
    std::string line;
    // Coins and spurt stand apart because their texts take a second value, which must be drawn
    // before the line is built.
    if (id == "coins") {
        const int64_t gold = dice.randi_range(40, 90);
        money += gold;
        line = engine::strf(text, name, gold);
    } else if (id == "spurt") {
        const std::string_view stat = CAREER_STAT_KEYS[dice.pick_index(CAREER_STAT_KEYS.size())];
        apply_stat(stat, 2.0);
        line = engine::strf(text, name, stat);
    } else {
        // An id without a branch here, such as aches, changes no values but still shows its line.
        if (id == "sun") {
            fatigue = shifted(fatigue, -8.0);
            stress = shifted(stress, -6.0);
        } else if (id == "rain") {
            fatigue = shifted(fatigue, 6.0);
            spoil = shifted(spoil, 2.0);
            stress = shifted(stress, 4.0);
        } else if (id == "butterfly") {
            spoil = shifted(spoil, 4.0);
            stress = shifted(stress, -6.0);
            nature = shifted_nature(nature, 1.0);
        } else if (id == "nightmare") {
            fear = shifted(fear, 4.0);
            stress = shifted(stress, 8.0);
        } else if (id == "mischief") {
            fatigue = shifted(fatigue, 4.0);
            spoil = shifted(spoil, 3.0);
        } else if (id == "nap") {
            fatigue = shifted(fatigue, -10.0);
        }
        line = engine::strf(text, name);
    }
    save_game();
    return Dictionary{{"id", id}, {"line", line}};
}

std::string GameState::condition_line() {
    const int64_t now = now_unix();
    if (species.empty()) return {};
    // Keeps remarks apart in time. The moment is stored only when a line is really given, so a
    // call with nothing to say does not start a new wait.
    if (last_remark_unix_ && now - *last_remark_unix_ < CONDITION_WINDOW_SECONDS) return {};
    // The first rule that fits wins: stress 80 with strain 70 gives rule 1. The numbers start at 1
    // and 0 means silence, so the order must match CONDITION_LINES, which is read at rule - 1.
    int rule = 0;
    if (stress >= 75.0) {
        rule = 1;
    } else if (strain >= 65.0) {
        rule = 2;
    } else if (peak_left > 0) {
        rule = 3;
    } else if (fatigue >= 65.0) {
        rule = 4;
    } else if (stress >= 50.0) {
        rule = 5;
    } else if (week_index() - last_scold_week <= 2 && nature <= -20.0) {
        rule = 6;
    } else if (nature >= 45.0 && praise_count >= 4 && engine::rng().randf() < 0.5) {
        // The throw comes last in the condition, so the dice are used only when the rest holds; a
        // lost throw goes on to the rules below.
        rule = 7;
    } else if (stage() == "old" && engine::rng().randf() < 0.5) {
        rule = 8;
    } else if (fatigue <= 8.0 && stress <= 20.0 && loyalty() >= 55) {
        rule = 9;
    }
    if (rule == 0) return {};
    last_remark_unix_ = now;
    return engine::strf(CONDITION_LINES[static_cast<size_t>(rule - 1)], monster_display_name());
}

ActionResult GameState::open_mail() {
    pending_mail = false;
    engine::RandomSource& dice = engine::rng();
    const std::string_view sender = MAIL_SENDERS[dice.pick_index(MAIL_SENDERS.size())];
    std::string line;
    if (dice.randf() < 0.6) {
        // A draw of 3 at rank 2 gives 60 + 60 + 60 = 180 gold.
        const int64_t gold = 60 + 20 * dice.randi_range(1, 5) + 30 * rank;
        money += gold;
        line = engine::strf(MAIL_GOLD, sender, gold);
    } else {
        fatigue = shifted(fatigue, -18.0);
        spoil = shifted(spoil, 4.0);
        line = engine::strf(MAIL_TREAT, sender, monster_display_name());
    }
    save_game();
    return action_line(true, line);
}

ActionResult GameState::free_time() {
    if (has_no_active_monster()) {
        ActionResult refused = action_line(false, CARE_NO_MONSTER);
        // The refusal carries the extra key as well, so a caller can read it in either case.
        refused.set("extra", "");
        return refused;
    }
    fatigue = shifted(fatigue, -12.0);
    spoil = shifted(spoil, 5.0);
    fear = shifted(fear, -2.0);
    stress = shifted(stress, -18.0);
    nature = shifted_nature(nature, 2.0);
    engine::RandomSource& dice = engine::rng();
    std::string extra;
    if (dice.randf() < 0.3) {
        const std::string_view stat = CAREER_STAT_KEYS[dice.pick_index(CAREER_STAT_KEYS.size())];
        apply_stat(stat, 1.0);
        extra = engine::strf(FREE_TIME_EXTRA, stat);
    }
    // Free time counts as an activity, so it ends here where the other kinds of care call
    // save_game; the stat gain above is applied first.
    activity_done();
    ActionResult result = action_line(true, engine::strf(FREE_TIME_LINE, monster_display_name()));
    result.set("extra", extra);
    return result;
}

// ---- GameState: words ----

std::string GameState::mood_word() const {
    // This and the two methods below only copy a rule's word into a string; the limits are changed
    // in the rule functions.
    return std::string(mood_word_for(stress, house_cheer_active()));
}
std::string GameState::nature_word() const {
    return std::string(nature_word_for(nature));
}
std::string GameState::bond_word() const {
    return std::string(bond_word_for(fear, spoil));
}

}  // namespace vostrel
