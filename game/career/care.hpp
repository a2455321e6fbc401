// Care between drills: the food truck's menu and each species' taste, the real-time nap with its stages,
// reliefs and deep dream, the weekly ranch events, the condition remarks, the mail, and the words for mood,
// nature and bond. GameState's care operations (care.cpp) apply them to the active monster.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace vostrel {

struct FoodInfo {
    std::string_view id;
    int64_t cost = 0;      // gold
    double fatigue = 0.0;  // the relief, as a negative change
    int64_t power = 0;     // above 0: a chance of strength
    std::string_view title;
    std::string_view menu_name;  // "" when the id is the name
    double form_shift = 0.0;
    std::string_view desc;
};

// In menu order.
inline constexpr std::array<FoodInfo, 7> FOODS = {{
    {"Potato", 0, -5.0, 0, "Ember-Baked Potato", "", -6.0,
     "Buried in the ashes since morning. Split it open and it steams."},
    {"Tendies", 180, -14.0, 0, "Chicken Tendies", "", 6.0,
     "Golden, crisp, and gone in seconds. Nobody turns these down."},
    {"Lollipop", 90, -8.0, 0, "Swirl Lollipop", "", 3.0,
     "Pure spoilage on a stick. Does little, but wins hearts."},
    {"Tablet", 120, -12.0, 0, "Key Lime Pie", "Key Lime Pie", -3.0,
     "Lisbet's homemade key lime pie. She loves it so much, she saves herself a slice."},
    {"Meat", 300, -18.0, 1, "Roasted Turkey Leg", "Turkey Leg", 9.0,
     "Slow-roasted turkey with crisp, browned skin and juicy meat. A monster-sized treat."},
    {"Spaghetti", 220, -16.0, 0, "Farmhouse Tangle", "", 7.0,
     "A steaming bowl from the ranch kitchen. Warms them to the toes."},
    {"Sushi", 260, -15.0, 0, "Riverside Roll", "", -5.0,
     "Fresh-cut rolls, salmon and avocado. A rare delicacy out here."},
}};

struct SpeciesTaste {
    std::string_view species;
    std::string_view likes;
    std::string_view hates;
};

inline constexpr std::array<SpeciesTaste, 25> SPECIES_TASTE = {{
    {"vesper", "Tablet", "Sushi"},
    {"spirit_puppet", "Lollipop", "Sushi"},
    {"traveller", "Tablet", "Sushi"},
    {"lamp_spirit", "Tablet", "Sushi"},
    {"haunted_armor", "Meat", "Lollipop"},
    {"ghost_armor", "Tablet", "Sushi"},
    {"door", "Tablet", "Sushi"},
    {"cairn", "Potato", "Lollipop"},
    {"haunt", "Lollipop", "Tendies"},
    {"kettlewisp", "Lollipop", "Meat"},
    {"hare", "Potato", "Meat"},
    {"sproingo", "Lollipop", "Tablet"},
    {"champ", "Meat", "Lollipop"},
    {"hatter", "Tablet", "Potato"},
    {"spectre", "Lollipop", "Potato"},
    {"sasquatch", "Tendies", "Tablet"},
    {"chefghost", "Spaghetti", "Lollipop"},
    {"golem", "Tablet", "Lollipop"},
    {"purrbot", "Tendies", "Potato"},
    {"patchpaw", "Tendies", "Tablet"},
    {"mossback", "Potato", "Lollipop"},
    {"postlurk", "Tendies", "Sushi"},
    {"coppershade", "Tablet", "Meat"},
    {"filament", "Tendies", "Sushi"},
    {"bellwraith", "Lollipop", "Meat"},
}};

// {seconds, frac, stage, sound, rem, fatigue, stress}: a running nap so far, with its relief if it ended now.
using NapPreview = engine::Dictionary;
// {rested, partial, seconds, fatigue, stress, rem, dream}: how a nap ended; a nap that gave nothing has no
// rem.
using NapResult = engine::Dictionary;

// The length of a full nap, in seconds.
constexpr int64_t REST_MIN_SECONDS = 120;
constexpr int64_t NAP_CATNAP_SECONDS = 10;  // below this a nap gives nothing
constexpr int64_t NAP_DREAM_SECONDS = 300;
constexpr int64_t CONDITION_WINDOW_SECONDS = 600;

// The weekly ranch events, in the order of their table.
inline constexpr std::array<std::string_view, 9> WEEKLY_EVENT_IDS = {
    "coins", "sun", "rain", "butterfly", "nightmare", "mischief", "spurt", "aches", "nap"};

inline constexpr std::array<std::string_view, 4> MAIL_SENDERS = {
    "a fan in the cheap seats", "the cup steward", "an admirer who signs only 'M.'",
    "the arena's pie vendor"};

// ---- texts ----

inline constexpr std::string_view FEED_SHORT_GOLD = "We cannot afford that today.";
inline constexpr std::string_view FEED_LOVED = "%s LOVES %s! It cleaned the bowl and looked for more.";
inline constexpr std::string_view FEED_HATED = "%s grimaced... it does not care for %s.";
inline constexpr std::string_view FEED_OK = "%s ate the %s.";
inline constexpr std::string_view FEED_STRONGER = "  It looks a little stronger!";
// The refusals of care that has nobody to care for, and of a food that is not on the truck.
inline constexpr std::string_view CARE_NO_MONSTER = "Choose a monster at the ranch first.";
inline constexpr std::string_view CARE_UNKNOWN = "Never heard of it.";

inline constexpr std::string_view DREAM_CRAFT = "Deep Dream: %s dreamed of mastering its craft (%s +%d)!";
inline constexpr std::string_view DREAM_PEAK = "Deep Dream: %s woke glowing with Peak Form energy!";
inline constexpr std::string_view DREAM_GOLD =
    "Deep Dream: %s woke refreshed and uncovered a lucky %d G under the hay!";

inline constexpr std::string_view MAIL_GOLD = "A parcel from %s -- %dG tucked in the wrapping!";
inline constexpr std::string_view MAIL_TREAT =
    "A parcel from %s -- a home-baked treat! %s devours it. Fatigue eased.";

inline constexpr std::string_view FREE_TIME_LINE = "%s spent the afternoon playing across the pasture.";
inline constexpr std::string_view FREE_TIME_EXTRA = "All that romping toughened it up a little  (%s +1).";

// The condition remarks, rule 1 to 9.
inline constexpr std::array<std::string_view, 9> CONDITION_LINES = {
    "%s is frayed to the bone. Push again and something will give.",
    "%s is carrying deep training strain. A full barn sleep will clear the aches.",
    "%s is IN THE ZONE! Every drill lands sharper right now.",
    "%s is worn thin. A rest would do more than any drill.",
    "%s seems restless lately. A long nap in the barn wouldn't hurt.",
    "%s still remembers that scolding. There's a hard look in those eyes now.",
    "%s is turning into a real sweetheart. Maybe too sweet for the ring.",
    "%s moves a little slower these days... but the eyes are bright.",
    "%s is very well.",
};

// ---- rules ----

// The menu row, or nullptr for an id not on the truck.
const FoodInfo* food_info(std::string_view id);
// The menu name, or the id itself when the food has none (also for an id not on the truck).
std::string food_display_name(std::string_view id);
// {likes, hates} of a species; both "" for a species without a row.
engine::Dictionary taste_of(std::string_view species);

// The relief of a full nap at a house level: fatigue 25 + 15h, stress 30 + 5h.
double nap_fatigue_relief(int64_t house_level);
double nap_stress_relief(int64_t house_level);
// The strain a finished nap takes off: 0 below 120 s, 28 + 8h from there, 65 from 300 s.
double nap_strain_relief(int64_t house_level, int64_t seconds);
// "Dozing off", "Light Catnap", "Sound Sleep" or "Deep REM Dream".
std::string_view nap_stage(int64_t seconds);
// The nap after that many seconds, for the monster's current fatigue and stress.
NapPreview nap_preview(int64_t seconds, double fatigue, double stress, int64_t house_level);

// The ids a weekly event is drawn from for a life stage ("baby", "adolescent", "adult", "old").
std::vector<std::string_view> weekly_event_pool(std::string_view stage);
// The event's line; "" for an id outside the table.
std::string_view weekly_event_line(std::string_view id);

std::string_view mood_word_for(double stress, bool house_cheer);
std::string_view nature_word_for(double nature);
std::string_view bond_word_for(double fear, double spoil);

// "power" -> "Power".
std::string capitalized(std::string_view word);
// ASCII letters in lower case.
std::string lower_case(std::string_view text);

}  // namespace vostrel
