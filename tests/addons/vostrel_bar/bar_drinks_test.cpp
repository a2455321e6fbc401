/*
 * Checks the rules behind the bar: which drinks and package sizes have a price, which stored cans
 * survive cleaning, when a weekly perk counts, and what it does to a fight profile. The functions
 * under test are static and work on dictionaries built in each test, so the tests share no state
 * and can run in any order. Cleaned stock and perks are mostly compared as whole dictionaries,
 * which also catches a key too many.
 */
#include "addons/vostrel_bar/bar_drinks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vostrel {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

// A base profile mixing reals, integers, arrays, dictionaries and a string, so that a perk which
// disturbs an unrelated entry of any of these kinds shows up.
Dictionary profile() {
    return Dictionary{{"learned", Dictionary()},
                      {"move_uses", Dictionary()},
                      {"hp", 200.0},
                      {"damage", 1.0},
                      {"guard", 0.9},
                      {"hit", 2.0},
                      {"evade", 1.0},
                      {"guts", 8.0},
                      {"crit_bonus", 3},
                      {"form", 0.0},
                      {"fame", 0},
                      {"specials", Array()},
                      {"finish", "classic"}};
}

// Keeps the dictionary's iteration order, so comparing two results checks the order of the keys as
// well as their names.
std::vector<std::string> keys_of(const Dictionary& d) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : d) keys.push_back(key.to_string());
    return keys;
}

TEST(BarDrinks, TheTownsDrinksAreOnTheMenuWithAPrice) {
    for (std::string_view id : {"apple_soda", "berry_focus", "ginger_brew", "root_fizz"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(BarDrinks::is_drink(id));
        const DrinkInfo* info = BarDrinks::drink(id);
        // An assertion rather than an expectation, because the next lines read through the
        // pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->name.empty());
        EXPECT_GT(info->cost, 0);
    }
    EXPECT_FALSE(BarDrinks::is_drink("milk"));
    EXPECT_EQ(BarDrinks::drink(""), nullptr);
}

TEST(BarDrinks, PackagesExistOnlyForCannedDrinksInTheirSizes) {
    EXPECT_GT(BarDrinks::package_price("apple_soda", 4), 0);
    EXPECT_GT(BarDrinks::package_price("berry_focus", 24), 0);
    // A carton is cheaper per can than a carrier, and a carrier cheaper than single servings.
    const int64_t single = BarDrinks::drink("apple_soda")->cost;
    EXPECT_LT(BarDrinks::package_price("apple_soda", 4), 4 * single);
    // The price per can compared without division: P24/24 < P4/4 is the same as P24*4 < P4*24, and
    // integer division would round the difference away.
    EXPECT_LT(BarDrinks::package_price("apple_soda", 24) * 4, BarDrinks::package_price("apple_soda", 4) * 24);
    // A negative price is the refusal. Zero, a negative count and sizes between or beyond the
    // packages all receive it.
    for (int64_t quantity : {0, 1, 3, 5, 25, -4})
        EXPECT_LT(BarDrinks::package_price("apple_soda", quantity), 0) << quantity;
    // Ginger brew is on the menu but has no package, so being a drink is not enough to get a price
    // here.
    EXPECT_LT(BarDrinks::package_price("ginger_brew", 4), 0);
    EXPECT_LT(BarDrinks::package_price("milk", 4), 0);
    // The largest package still fits an empty stash.
    for (const DrinkPackage& package : BarDrinks::PACKAGES)
        EXPECT_LE(package.quantity, BarDrinks::STOCK_LIMIT);
}

TEST(BarDrinks, CleanStockKeepsWholeCansOfMenuDrinks) {
    // Two entries survive: 300 sodas are cut to the limit and 2 root fizz stay. The others are
    // dropped for a count stored as a real, a count of zero, or an id that is not on the menu.
    const Dictionary stored = {{"root_fizz", 2},   {"apple_soda", 300}, {"berry_focus", 2.0},
                               {"ginger_brew", 0}, {"milk", 3},         {"root_fizz_x", "4"}};
    const Dictionary before = stored;
    EXPECT_EQ(BarDrinks::clean_stock(stored),
              (Dictionary{{"apple_soda", BarDrinks::STOCK_LIMIT}, {"root_fizz", 2}}));
    EXPECT_EQ(stored, before);
    // A stored value that is not a dictionary at all counts as an empty stash.
    EXPECT_TRUE(BarDrinks::clean_stock(Array{Variant(1)}).empty());
    EXPECT_TRUE(BarDrinks::clean_stock(Variant("apple_soda")).empty());
}

TEST(BarDrinks, APerkIsActiveOnlyForItsOwnerInItsWeek) {
    const std::string owner = "0123456789abcdef0123456789abcdef";
    const Dictionary perk = {{"id", "berry_focus"}, {"owner", owner}, {"week", 100}};
    struct Case {
        const char* why;
        Dictionary perk;
        std::string owner;
        int64_t week;
        bool active;
    };
    // The refused rows each spoil one condition of the first. Two empty owners match each other
    // and are still refused, and week 100.0 is refused although it equals 100 as a number.
    const Case cases[] = {
        {"in force", perk, owner, 100, true},
        {"next week", perk, owner, 101, false},
        {"another monster", perk, "ffffffffffffffffffffffffffffffff", 100, false},
        {"no owner on either side", {{"id", "berry_focus"}, {"owner", ""}, {"week", 100}}, "", 100, false},
        {"a drink off the menu", {{"id", "milk"}, {"owner", owner}, {"week", 100}}, owner, 100, false},
        {"a week stored as a real",
         {{"id", "berry_focus"}, {"owner", owner}, {"week", 100.0}},
         owner,
         100,
         false},
        {"no perk", {}, owner, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Dictionary got = BarDrinks::active(c.perk, c.owner, c.week);
        // A perk in force comes back whole, and one that is not comes back as an empty dictionary,
        // which apply() treats as no change.
        EXPECT_EQ(got, c.active ? c.perk : Dictionary());
    }
}

TEST(BarDrinks, ApplyChangesOneNumberAndKeepsEveryKey) {
    const Dictionary base = profile();
    for (const DrinkInfo& info : BarDrinks::DRINKS) {
        SCOPED_TRACE(info.id);
        const Dictionary out =
            BarDrinks::apply(base, Dictionary{{"id", info.id}, {"owner", "x"}, {"week", 1}});
        EXPECT_EQ(keys_of(out), keys_of(base));
        // Exactly one entry may differ, so a drink with no effect fails here just like one that
        // touches two numbers.
        int changed = 0;
        for (const auto& [key, value] : base)
            if (out.get(key) != value) ++changed;
        EXPECT_EQ(changed, 1);
        // The changed number must be a real whatever type it had before, as the profile holds
        // integers such as crit_bonus too.
        EXPECT_TRUE(out.get(info.profile_key).is_real());
    }
    // Damage goes from 1.0 to 1.06. The perk here is a bare id, so apply() does not check owner or
    // week; active() has to settle that beforehand.
    EXPECT_DOUBLE_EQ(BarDrinks::apply(base, {{"id", "ginger_brew"}}).get("damage").to_real(), 1.06);
    EXPECT_EQ(BarDrinks::apply(base, {}), base);
    EXPECT_EQ(BarDrinks::apply(base, {{"id", "milk"}}), base);
    // A profile without the perk's key gets no new key.
    Dictionary slim = base;
    slim.erase("damage");
    EXPECT_EQ(BarDrinks::apply(slim, {{"id", "ginger_brew"}}), slim);
}

}  // namespace
}  // namespace vostrel
