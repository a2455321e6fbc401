// Shops: the flying discs of the disc shack, the supplies of the odds-and-ends shop (and the one prize
// supply) with what each does to a monster, the barn and house upgrade costs, and every answer of a purchase
// or use. GameState's shop operations (shops.cpp) sell and use them; drinks and cards come from the bar and
// card catalogues.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

struct DiscInfo {
    std::string_view id;
    std::string_view name;
    double speed = 0.0;  // the flight numbers disc golf flies
    double glide = 0.0;
    double turn = 0.0;
    double fade = 0.0;
    std::string_view desc;
    int64_t price = 0;  // gold
};

// The discs of the disc shack with their flight numbers and prices, so no separate DISC_PRICES table.
inline constexpr std::array<DiscInfo, 4> DISCS = {{
    {"putter", "Featherweight", 9.0, 4.0, 0.0, 1.0, "Slow and true. What it aims at, it hits.", 220},
    {"mid", "Meadowlark", 12.5, 5.0, 0.6, 2.0, "The all-rounder. A gentle S and an honest landing.", 0},
    {"fairway", "Kestrel", 14.0, 5.0, 1.0, 2.5, "Long and honest. Holds a line, then leans home.", 360},
    {"driver", "Hawkscream", 17.5, 4.5, 1.9, 3.6, "Maximum distance, minimum apology. It WILL fade hard.",
     480},
}};

// What giving one supply does to the monster, beside its line.
struct ItemInfo {
    std::string_view id;
    std::string_view name;
    int64_t price = 0;  // 0 for a prize, which the shop does not sell
    std::string_view desc;
    std::string_view effect;  // as the shop words it
    double stress = 0.0;
    double fatigue = 0.0;
    double spoil = 0.0;
    double fear = 0.0;
    double nature = 0.0;
    double power = 0.0;
    int64_t lifespan_days = 0;
    std::string_view line;  // the keeper's word when it is given
};

// The shop's supplies, in shop order. Nut oil's effect text says weeks, but the life span counts days: it
// adds 4 days.
inline constexpr std::array<ItemInfo, 5> ITEMS = {{
    {"mint", "Mint Leaf", 120, "A cool broad leaf from the high meadow. Melts a hard day right off the mind.",
     "Stress -40, Fatigue -10", -40.0, -10.0, 0.0, 0.0, 0.0, 0.0, 0,
     "One mint leaf. Watch the shoulders come down off the ears."},
    {"honey", "Honey Jar", 150, "Amber, slow, and entirely too sweet. Monsters forgive a lot for a spoonful.",
     "Spoil +8, Stress -8, sweetens the nature", -8.0, 0.0, 8.0, 0.0, 2.0, 0.0, 0,
     "The good jar. Do not let it see where I keep the rest."},
    {"root", "Bitter Root", 140,
     "Sharp on the tongue and sharper on the attitude. Builds respect for the hand that feeds.",
     "Fear +8, Stress +6, sours the nature", 6.0, 0.0, 0.0, 8.0, -3.0, 0.0, 0,
     "Bitter root. It will pull a face. The face is the point."},
    {"whet", "Whetstone", 320, "River-worn and true. Claws honed on it come away meaner.", "Power +6", 0.0,
     0.0, 0.0, 0.0, 0.0, 6.0, 0, "A fine stone. Mind your fingers, and its temper."},
    {"oil", "Nut Oil", 500, "The old remedy, pressed the old way. A little more time with the ones we love.",
     "Lifespan +4 weeks", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 4,
     "Nut oil. I only ever stock a little. Spend it well."},
}};

// Supplies that are only won.
inline constexpr std::array<ItemInfo, 1> PRIZE_ITEMS = {{
    {"champion_whetstone", "Champion's Whetstone", 0,
     "A prize from the tournament ring. Save it for the monster you want to train.", "Power +8", 0.0, 0.0,
     0.0, 0.0, 0.0, 8.0, 0, "A champion's edge. Power +8."},
}};

constexpr int64_t TOP_UPGRADE_LEVEL = 3;
// The cost of the next level from level 1 and 2.
inline constexpr std::array<int64_t, 2> BARN_UPGRADE_COSTS = {400, 1000};
inline constexpr std::array<int64_t, 2> HOUSE_UPGRADE_COSTS = {300, 800};

// ---- answers ----

inline constexpr std::string_view DISC_OWNED = "That one is already in the bag.";
inline constexpr std::string_view DISC_SHORT_GOLD = "We cannot afford that yet.";
inline constexpr std::string_view DISC_BOUGHT = "%s is in the bag!";
inline constexpr std::string_view SHOP_UNKNOWN = "Never heard of it.";

inline constexpr std::string_view ITEM_NO_ROOM = "There is no room for that many. Use some supplies first.";
inline constexpr std::string_view ITEM_SHORT_GOLD = "Your purse says no. The purse is the boss here.";
inline constexpr std::string_view ITEM_BOUGHT =
    "%s x%d packed for the ranch. Open Items to give one to your monster.";
inline constexpr std::string_view ITEM_NONE_LEFT = "You have none of this item left.";
inline constexpr std::string_view ITEM_NO_MONSTER = "Choose a monster at the ranch first.";
inline constexpr std::string_view ITEM_IN_CUP = "Finish your tournament before giving items.";
inline constexpr std::string_view ITEM_GIVEN = "%s received %s. %s";

inline constexpr std::string_view DRINK_OFF_MENU = "That drink is not on the menu.";
inline constexpr std::string_view DRINK_NO_MONSTER = "Bring your monster along for a drink.";
inline constexpr std::string_view DRINK_IN_CUP = "Finish your tournament before changing drinks.";
inline constexpr std::string_view DRINK_ALREADY = "Already active for this week. No need to buy another.";
inline constexpr std::string_view DRINK_SHORT_GOLD = "Not enough gold for this drink.";
inline constexpr std::string_view DRINK_SERVED = "%s is enjoying %s.";
inline constexpr std::string_view PACKAGE_OFF_MENU = "That package is not on the menu.";
inline constexpr std::string_view PACKAGE_FULL = "Your stash is full for this drink. Use a few cans first.";
inline constexpr std::string_view PACKAGE_SHORT_GOLD = "Not enough gold for this package.";
inline constexpr std::string_view PACKAGE_BOUGHT = "%d %s can%s added to your stash.";
inline constexpr std::string_view STASH_EMPTY = "No cans of this drink in your stash.";
inline constexpr std::string_view STASH_SERVED = "%s is enjoying %s. %d left in your stash.";

inline constexpr std::string_view TREAT_STALE = "Come back with your monster for a fresh visit.";
inline constexpr std::string_view TREAT_IN_CUP =
    "Enjoy the fizz! Finish the tournament before claiming a mood boost.";
inline constexpr std::string_view TREAT_ACTIVE = "Your happy boost is already active this week.";
inline constexpr std::string_view TREAT_NEXT_MONTH = "Your next happy boost is available next month.";
inline constexpr std::string_view TREAT_CLAIMED = "Happy for the week! +5% guts recovery in battles.";

inline constexpr std::string_view CARD_NOT_IN_SET = "That card is not in this set.";
inline constexpr std::string_view CARD_ENOUGH = "Your binder has enough copies of this card.";
inline constexpr std::string_view CARD_SHORT_GOLD = "You need %d G for this card.";
inline constexpr std::string_view CARD_BOUGHT = "%s added to your binder.";

// ---- rules ----

// The disc's row, or nullptr for an id the shack does not know.
const DiscInfo* disc_info(std::string_view id);
// A shop item's row, or nullptr (the prize whetstone included).
const ItemInfo* shop_item(std::string_view id);
// A shop or prize item's row, or nullptr.
const ItemInfo* any_item(std::string_view id);
// {name, price, desc, effect} of a shop item, {name, desc, effect} of a prize; {} for any other id.
engine::Dictionary item_info_record(std::string_view id);
// The cost of the next level; 0 at the top level (and for a level outside 1..3).
int64_t barn_upgrade_cost_at(int64_t level);
int64_t house_upgrade_cost_at(int64_t level);

}  // namespace vostrel
