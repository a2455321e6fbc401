/*
 * Buying and using things on a career is tested here: discs, supplies, drinks and their stash, the
 * house treat, cards and upgrades. A few plain tests read the price and item tables; the rest act
 * on a monster from the ranch fixture. Most groups first run a list of refusals through one shared
 * check, which demands the exact answer and an unchanged state and save. They then make the
 * purchase with just enough gold, so that a wrong price shows up as a wrong balance, and count the
 * saves.
 */
#include "game/career/shops.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "addons/vostrel_bar/bar_drinks.hpp"
#include "addons/vostrel_cards/monster_cards.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/career/ranch_fixture.hpp"

namespace vostrel {
namespace {

using career_test::RanchTest;
using engine::Array;
using engine::Dictionary;
using engine::Variant;
using Prepare = std::function<void(GameState&)>;
using Action = std::function<ActionResult(GameState&)>;

// ---- rules ----

TEST(ShopRules, UpgradeCostsClimbToTheTopLevel) {
    // The argument is the level held now, so 400 pays for the step from 1 to 2.
    EXPECT_EQ(barn_upgrade_cost_at(1), 400);
    EXPECT_EQ(barn_upgrade_cost_at(2), 1000);
    // At the top level the cost is 0, and so it is for levels outside the table. A 0 therefore
    // means that there is no upgrade, not that it is free.
    EXPECT_EQ(barn_upgrade_cost_at(3), 0);
    EXPECT_EQ(house_upgrade_cost_at(1), 300);
    EXPECT_EQ(house_upgrade_cost_at(2), 800);
    EXPECT_EQ(house_upgrade_cost_at(3), 0);
    EXPECT_EQ(barn_upgrade_cost_at(0), 0);
    EXPECT_EQ(house_upgrade_cost_at(7), 0);
}

TEST(ShopRules, ItemInfoKnowsShopAndPrizeSupplies) {
    EXPECT_EQ(
        item_info_record("mint"),
        (Dictionary{{"name", "Mint Leaf"},
                    {"price", 120},
                    {"desc", "A cool broad leaf from the high meadow. Melts a hard day right off the mind."},
                    {"effect", "Stress -40, Fatigue -10"}}));
    // A prize has a record to show but no price key, so a caller must test for the key before
    // reading it.
    const Dictionary prize = item_info_record("champion_whetstone");
    EXPECT_EQ(prize.get("name"), engine::Variant("Champion's Whetstone"));
    EXPECT_FALSE(prize.has("price"));
    EXPECT_TRUE(item_info_record("elixir").empty());
    // The two lookups differ on purpose: shop_item covers what can be bought, any_item also covers
    // what can only be won.
    EXPECT_EQ(shop_item("champion_whetstone"), nullptr);
    EXPECT_NE(any_item("champion_whetstone"), nullptr);
}

TEST(ShopRules, DiscsHaveTheirFlightNumbersAndPrices) {
    ASSERT_NE(disc_info("driver"), nullptr);
    EXPECT_EQ(disc_info("driver")->name, "Hawkscream");
    EXPECT_DOUBLE_EQ(disc_info("driver")->fade, 3.6);
    EXPECT_EQ(disc_info("mid")->price, 0);
    EXPECT_EQ(disc_info("putter")->price, 220);
    EXPECT_EQ(disc_info("frisbee"), nullptr);
}

// ---- purchases and uses on a career ----

class ShopTest : public RanchTest {
public:
    // The answer is a whole ActionResult, so the same list serves replies with a line and replies
    // with a message.
    struct Refusal {
        const char* name;
        Prepare setup;
        Action action;
        ActionResult answer;
    };

    // Each refusal on a fresh monster: its exact answer, no field changed, nothing written.
    void expect_refusals(const std::vector<Refusal>& refusals) {
        // The setup is saved first and the counter reset after it, so that any later write belongs
        // to the action. Without that save the stored text would lag behind the setup. The monster
        // and the ranch are captured separately, because one snapshot does not stand for both.
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.name);
            GameState& s = monster();
            r.setup(s);
            s.save_game();
            state_->saves = 0;
            const std::string before = saved();
            const Dictionary record = s.monster_snapshot();
            const Dictionary ranch = ranch_fields(s);
            EXPECT_EQ(r.action(s), r.answer);
            EXPECT_EQ(s.monster_snapshot(), record);
            EXPECT_EQ(ranch_fields(s), ranch);
            EXPECT_EQ(state_->saves, 0);
            // The counter tells whether a save ran; this comparison tells whether the stored text
            // itself changed.
            EXPECT_EQ(saved(), before);
        }
    }

    // Reads the keys from RANCH_FIELDS, so a field added to that list is compared here without a
    // change to the tests.
    static Dictionary ranch_fields(const GameState& s) {
        Dictionary out;
        for (std::string_view key : RANCH_FIELDS) out.set(key, s.field(key));
        return out;
    }
};

ActionResult refused(std::string_view line) {
    return action_line(false, line);
}
// For refusals that the fresh monster already meets.
const Prepare NOTHING = [](GameState&) {};

TEST_F(ShopTest, DiscPurchases) {
    // The unknown disc is asked for with plenty of gold, so only the id can be the reason. The
    // putter costs 220, so 219 is one short.
    expect_refusals({
        {"the starting disc", NOTHING, [](GameState& s) { return s.buy_disc("mid"); },
         refused("That one is already in the bag.")},
        {"a disc the shack does not know", [](GameState& s) { s.money = 100000; },
         [](GameState& s) { return s.buy_disc("frisbee"); }, refused("Never heard of it.")},
        {"a gold short", [](GameState& s) { s.money = 219; },
         [](GameState& s) { return s.buy_disc("putter"); }, refused("We cannot afford that yet.")},
    });

    GameState& s = monster();
    EXPECT_TRUE(s.owns_disc("mid"));
    EXPECT_FALSE(s.owns_disc("putter"));
    s.money = 220;
    EXPECT_EQ(s.buy_disc("putter"), action_line(true, "Featherweight is in the bag!"));
    EXPECT_EQ(s.money, 0);
    // A bought disc is added behind the starting one, and the comparison includes that order.
    EXPECT_EQ(s.discs_owned, (Array{Variant("mid"), Variant("putter")}));
    EXPECT_EQ(state_->saves, 1);
}

TEST_F(ShopTest, SupplyPurchases) {
    const Action one_mint = [](GameState& s) { return s.buy_item("mint"); };
    const char* no_room = "There is no room for that many. Use some supplies first.";
    // The cases pin the order of the checks. The whetstone with quantity 0 and no gold is refused
    // for its id, and mint with quantity 0 and no gold for its quantity, so the id comes first,
    // then the room, then the purse. Two mints cost 240, so 239 is one short.
    expect_refusals({
        {"an id off the shelf", NOTHING, [](GameState& s) { return s.buy_item("elixir"); },
         refused("Never heard of it.")},
        {"the prize whetstone is not for sale", [](GameState& s) { s.money = 0; },
         [](GameState& s) { return s.buy_item("champion_whetstone", 0); }, refused("Never heard of it.")},
        {"a quantity of 0", [](GameState& s) { s.money = 0; },
         [](GameState& s) { return s.buy_item("mint", 0); }, refused(no_room)},
        {"a negative quantity", NOTHING, [](GameState& s) { return s.buy_item("mint", -3); },
         refused(no_room)},
        {"more than a stock holds", [](GameState& s) { s.money = 1000000; },
         [](GameState& s) { return s.buy_item("mint", 1000); }, refused(no_room)},
        {"a full stock",
         [](GameState& s) {
             // 999 is the most a stock holds, so a single mint more has no room.
             s.item_stock = Dictionary{{"mint", 999}};
         },
         one_mint, refused(no_room)},
        {"a gold short", [](GameState& s) { s.money = 239; },
         [](GameState& s) { return s.buy_item("mint", 2); },
         refused("Your purse says no. The purse is the boss here.")},
    });

    GameState& s = monster();
    // The largest purchase that fits, paid to the last coin: 999 * 120 = 119880.
    s.money = 999 * 120;
    EXPECT_EQ(
        s.buy_item("mint", 999),
        action_line(true, "Mint Leaf x999 packed for the ranch. Open Items to give one to your monster."));
    EXPECT_EQ(s.money, 0);
    EXPECT_EQ(s.item_count("mint"), 999);
    s.money = 1000;
    // The gold would cover one more mint, so the refusal is for lack of room, and it costs
    // nothing.
    EXPECT_EQ(s.buy_item("mint"), refused(no_room));
    EXPECT_TRUE(s.buy_item("whet").get("ok").to_bool());
    EXPECT_EQ(s.item_stock, (Dictionary{{"mint", 999}, {"whet", 1}}));
    // The whetstone took 320 of the 1000.
    EXPECT_EQ(s.money, 680);
    // Two purchases went through, and the refused one between them added no save.
    EXPECT_EQ(state_->saves, 2);
}

TEST_F(ShopTest, StockCountsReadTheCleanedStock) {
    GameState& s = monster();
    // None of these entries is a plain valid count. A fraction type, a negative number, an unknown
    // id and a number held as text all read as 0, while a count above the limit reads as 999. The
    // same rules apply when a purchase rewrites the stock.
    s.item_stock = Dictionary{{"mint", 2.0}, {"honey", 1500}, {"root", -1}, {"elixir", 5}, {"oil", "3"}};
    EXPECT_EQ(s.item_count("mint"), 0);
    EXPECT_EQ(s.item_count("honey"), 999);
    EXPECT_EQ(s.item_count("root"), 0);
    EXPECT_EQ(s.item_count("elixir"), 0);
    EXPECT_EQ(s.item_count("oil"), 0);
    // A purchase cleans the stock it adds to.
    EXPECT_TRUE(s.buy_item("root").get("ok").to_bool());
    // Root had -1, which counts as 0, so buying one leaves 1. The entries that read as 0 are gone,
    // and honey is cut to 999.
    EXPECT_EQ(s.item_stock, (Dictionary{{"honey", 999}, {"root", 1}}));
}

TEST_F(ShopTest, GivingSupplies) {
    struct Case {
        const char* id;
        const char* line;
        double stress, fatigue, spoil, fear, nature, power;
        int64_t lifespan;
    };
    // The columns hold the values after the gift, not the changes. Stress and fatigue start at 50,
    // spoil and fear at 20, nature at 0 and power at 100. Mint therefore gives 50 - 40 = 10 for
    // stress and 50 - 10 = 40 for fatigue, and bitter root raises stress by 6 to 56.
    const Case cases[] = {
        {"mint", "The Haunt received Mint Leaf. One mint leaf. Watch the shoulders come down off the ears.",
         10, 40, 20, 20, 0, 100, 1800},
        {"honey", "The Haunt received Honey Jar. The good jar. Do not let it see where I keep the rest.", 42,
         50, 28, 20, 2, 100, 1800},
        {"root", "The Haunt received Bitter Root. Bitter root. It will pull a face. The face is the point.",
         56, 50, 20, 28, -3, 100, 1800},
        {"whet", "The Haunt received Whetstone. A fine stone. Mind your fingers, and its temper.", 50, 50, 20,
         20, 0, 106, 1800},
        {"champion_whetstone", "The Haunt received Champion's Whetstone. A champion's edge. Power +8.", 50,
         50, 20, 20, 0, 108, 1800},
        {"oil", "The Haunt received Nut Oil. Nut oil. I only ever stock a little. Spend it well.", 50, 50, 20,
         20, 0, 100, 1804},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GameState& s = monster();
        s.stress = 50.0;
        s.fatigue = 50.0;
        // Two are held, so the count of 1 below shows that exactly one was used up.
        s.item_stock = Dictionary{{c.id, 2}};
        EXPECT_EQ(s.use_item(c.id), action_line(true, c.line));
        EXPECT_DOUBLE_EQ(s.stress, c.stress);
        EXPECT_DOUBLE_EQ(s.fatigue, c.fatigue);
        EXPECT_DOUBLE_EQ(s.spoil, c.spoil);
        EXPECT_DOUBLE_EQ(s.fear, c.fear);
        EXPECT_DOUBLE_EQ(s.nature, c.nature);
        EXPECT_DOUBLE_EQ(s.stats.get("power").to_real(), c.power);
        EXPECT_EQ(s.lifespan_weeks, c.lifespan);
        // The 4 that nut oil adds go straight into lifespan_weeks, and the separate bonus stays
        // untouched.
        EXPECT_EQ(s.lifespan_bonus_days, 0);
        EXPECT_EQ(s.item_count(c.id), 1);
        EXPECT_EQ(state_->saves, 1);
    }

    GameState& s = monster();
    // 9996 + 6 would be 10002, so power stops at its limit of 9999.
    s.stats.set("power", 9996.0);
    // Mint takes 40, which is more than there is, so stress stops at 0.
    s.stress = 20.0;
    s.item_stock = Dictionary{{"whet", 1}, {"mint", 1}};
    EXPECT_TRUE(s.use_item("whet").get("ok").to_bool());
    EXPECT_DOUBLE_EQ(s.stats.get("power").to_real(), 9999.0);
    // Using the last one removes its key rather than leaving a count of 0.
    EXPECT_EQ(s.item_stock, (Dictionary{{"mint", 1}}));
    EXPECT_EQ(s.item_count("whet"), 0);
    EXPECT_TRUE(s.use_item("mint").get("ok").to_bool());
    EXPECT_DOUBLE_EQ(s.stress, 0.0);
}

TEST_F(ShopTest, GivingSuppliesRefusals) {
    const Action give_mint = [](GameState& s) { return s.use_item("mint"); };
    // Cases that test another reason start from this stock, so that an empty shelf cannot be what
    // refuses them. They capture it by value and call it before their own change.
    const Prepare held = [](GameState& s) { s.item_stock = Dictionary{{"mint", 3}}; };
    expect_refusals({
        {"none held", NOTHING, give_mint, refused("You have none of this item left.")},
        {"an id nobody sells",
         [](GameState& s) {
             // The stock has an entry, but an id outside the item tables counts as none held.
             s.item_stock = Dictionary{{"elixir", 3}};
         },
         [](GameState& s) { return s.use_item("elixir"); }, refused("You have none of this item left.")},
        {"no monster",
         [held](GameState& s) {
             held(s);
             s.clear_monster();
         },
         give_mint, refused("Choose a monster at the ranch first.")},
        {"the farewell is due",
         [held](GameState& s) {
             held(s);
             // A monster whose farewell is due gets the same answer as no monster at all. Drinks
             // have no such rule.
             s.pending_farewell = true;
         },
         give_mint, refused("Choose a monster at the ranch first.")},
        {"a cup is running",
         [held](GameState& s) {
             // Any record in cup means a tournament is running.
             held(s);
             s.cup = Dictionary{{"round", 1}};
         },
         give_mint, refused("Finish your tournament before giving items.")},
    });
}

TEST_F(ShopTest, AVisitorKeepsWhatItIsGiven) {
    GameState& s = monster();
    Dictionary guest = s.new_monster_record("cairn");
    const std::string guest_id = guest.get("individual_id").to_string();
    // The id is noted before the visit, so that the row can later be matched to the same guest.
    s.store_pasture(guest);
    s.visit_companion(0);
    ASSERT_TRUE(s.retired);
    s.item_stock = Dictionary{{"honey", 1}};
    // Read after the visit began, so this is the guest's own spoil and not that of the monster
    // that was there before.
    const double spoil = s.spoil;
    EXPECT_TRUE(s.use_item("honey").get("ok").to_bool());
    // The gift has to reach the stored row and not just the fields of the active monster, or it
    // would be lost when the visit ends.
    const Dictionary row = s.retired_monsters.at(0).as_dictionary();
    EXPECT_EQ(row.get("individual_id").to_string(), guest_id);
    EXPECT_DOUBLE_EQ(row.get("spoil").to_real(), spoil + 8.0);
    EXPECT_TRUE(row.get("retired").to_bool());
    // The guest's row is updated in place; a second one would double the monster.
    EXPECT_EQ(s.retired_monsters.size(), 1u);
}

TEST_F(ShopTest, DrinksAtTheBar) {
    const Action berry = [](GameState& s) { return s.buy_drink("berry_focus"); };
    // The price comes from the drinks table, so the gold cases follow a change of price.
    const int64_t cost = BarDrinks::drink("berry_focus")->cost;
    expect_refusals({
        {"a drink off the menu", NOTHING, [](GameState& s) { return s.buy_drink("milk"); },
         refused("That drink is not on the menu.")},
        {"no monster", [](GameState& s) { s.clear_monster(); }, berry,
         refused("Bring your monster along for a drink.")},
        {"a cup is running",
         [](GameState& s) {
             s.cup = Dictionary{{"round", 0}};
         },
         berry, refused("Finish your tournament before changing drinks.")},
        {"already served this week",
         [](GameState& s) {
             // The perk is matched by drink, owner and week. With no gold in the purse, the answer
             // shows that this check comes before the price.
             s.drink_perk =
                 Dictionary{{"id", "berry_focus"}, {"owner", s.individual_id}, {"week", s.week_index()}};
             s.money = 0;
         },
         berry, refused("Already active for this week. No need to buy another.")},
        {"a gold short", [cost](GameState& s) { s.money = cost - 1; }, berry,
         refused("Not enough gold for this drink.")},
    });

    GameState& s = monster();
    s.money = cost;
    s.pending_farewell = true;  // a farewell does not stop a drink
    EXPECT_EQ(s.buy_drink("berry_focus"), action_line(true, "The Haunt is enjoying Berry Focus."));
    EXPECT_EQ(s.money, 0);
    // The perk records who drank and in which week, which is what later decides whether it still
    // counts.
    const Dictionary perk{{"id", "berry_focus"}, {"owner", s.individual_id}, {"week", s.week_index()}};
    EXPECT_EQ(s.drink_perk, perk);
    EXPECT_EQ(s.battle_perk(), perk);
    EXPECT_EQ(state_->saves, 1);

    // There is gold for another one now, so only the running perk can refuse the same drink.
    s.money = 1000;
    EXPECT_EQ(s.buy_drink("berry_focus").get("line").to_string(),
              "Already active for this week. No need to buy another.");
    EXPECT_TRUE(s.buy_drink("ginger_brew").get("ok").to_bool());  // another drink replaces the perk
    EXPECT_EQ(s.battle_perk().get("id").to_string(), "ginger_brew");
    // The next week ends the effect without anything clearing drink_perk, because its recorded
    // week no longer matches.
    s.week += 1;
    EXPECT_TRUE(s.battle_perk().empty());
    EXPECT_TRUE(s.buy_drink("ginger_brew").get("ok").to_bool());  // a new week, the same drink
    EXPECT_EQ(s.drink_perk.get("week").to_int(), s.week_index());
}

TEST_F(ShopTest, ServingGivesTheMonsterAnIdAndReachesAVisitor) {
    GameState& s = monster();
    // A perk needs an owner, so serving a monster without an id must give it one first. The length
    // of 32 shows that a new id was made.
    s.individual_id.clear();
    EXPECT_TRUE(s.buy_drink("root_fizz").get("ok").to_bool());
    EXPECT_EQ(s.individual_id.size(), 32u);
    EXPECT_EQ(s.drink_perk.get("owner").to_string(), s.individual_id);

    // The monster now lives in a pasture row, so the perk must be written there as well as to the
    // active fields.
    s.move_to_pasture();
    EXPECT_TRUE(s.buy_drink("apple_soda").get("ok").to_bool());
    EXPECT_EQ(s.retired_monsters.at(0).as_dictionary().get("drink_perk"), Variant(s.drink_perk));
}

TEST_F(ShopTest, TheStash) {
    // Taken from the menu, so that one coin less is a gold short whatever the price is.
    const int64_t carrier = BarDrinks::package_price("apple_soda", 4);
    expect_refusals({
        {"a mug has no package", NOTHING, [](GameState& s) { return s.buy_drink_package("ginger_brew", 4); },
         refused("That package is not on the menu.")},
        {"no package of that size", NOTHING,
         [](GameState& s) { return s.buy_drink_package("apple_soda", 5); },
         refused("That package is not on the menu.")},
        {"a full stash",
         [](GameState& s) {
             // The stash holds 24 cans of a drink. 21 + 4 = 25 is one too many, and a package is
             // refused whole rather than filled up to the limit.
             s.drink_stock = Dictionary{{"apple_soda", 21}};
         },
         [](GameState& s) { return s.buy_drink_package("apple_soda", 4); },
         refused("Your stash is full for this drink. Use a few cans first.")},
        {"a gold short", [carrier](GameState& s) { s.money = carrier - 1; },
         [](GameState& s) { return s.buy_drink_package("apple_soda", 4); },
         refused("Not enough gold for this package.")},
        {"no can to open", NOTHING, [](GameState& s) { return s.use_stored_drink("apple_soda"); },
         refused("No cans of this drink in your stash.")},
        {"a stored can needs a monster",
         [](GameState& s) {
             // Cans are in stock here, so the missing monster is the only reason left to refuse.
             s.drink_stock = Dictionary{{"apple_soda", 2}};
             s.clear_monster();
         },
         [](GameState& s) { return s.use_stored_drink("apple_soda"); },
         refused("Bring your monster along for a drink.")},
        {"a stored can of this week's drink",
         [](GameState& s) {
             // The perk for this week is already running, so the can is refused and the stock must
             // still hold both.
             s.drink_stock = Dictionary{{"apple_soda", 2}};
             s.drink_perk =
                 Dictionary{{"id", "apple_soda"}, {"owner", s.individual_id}, {"week", s.week_index()}};
         },
         [](GameState& s) { return s.use_stored_drink("apple_soda"); },
         refused("Already active for this week. No need to buy another.")},
    });

    // Packages need no monster and no peace from the cup.
    GameState& s = monster();
    s.clear_monster();
    s.cup = Dictionary{{"round", 2}};
    s.money = carrier;
    EXPECT_EQ(s.buy_drink_package("apple_soda", 4),
              action_line(true, "4 Orchard Apple Soda cans added to your stash."));
    EXPECT_EQ(s.money, 0);
    EXPECT_EQ(s.drink_count("apple_soda"), 4);

    GameState& t = monster();
    // Opening a stored can costs nothing, since it was paid for with its package.
    t.money = 0;
    t.drink_stock = Dictionary{{"apple_soda", 2}};
    EXPECT_EQ(t.use_stored_drink("apple_soda"),
              action_line(true, "The Haunt is enjoying Orchard Apple Soda. 1 left in your stash."));
    EXPECT_EQ(t.battle_perk().get("id").to_string(), "apple_soda");
    // The same drink can be opened again only in a new week; without this step the answer would be
    // that it is already active.
    t.week += 1;
    EXPECT_EQ(t.use_stored_drink("apple_soda").get("line").to_string(),
              "The Haunt is enjoying Orchard Apple Soda. 0 left in your stash.");
    // The last can removes the entry, so the stash is empty and holds no count of 0.
    EXPECT_TRUE(t.drink_stock.empty());
    EXPECT_EQ(t.money, 0);

    t.money = 100000;
    EXPECT_TRUE(t.buy_drink_package("berry_focus", 24).get("ok").to_bool());
    // A package of 24 fits an empty stash exactly.
    EXPECT_EQ(t.drink_count("berry_focus"), BarDrinks::STOCK_LIMIT);
    // The block can be asked for without buying, and it gives the same line that a purchase would.
    EXPECT_EQ(t.drink_package_block("berry_focus", 4),
              "Your stash is full for this drink. Use a few cans first.");
}

TEST_F(ShopTest, TheHouseTreat) {
    GameState& s = monster();
    s.month = 5;
    s.week = 1;
    const std::string me = s.individual_id;
    // The lambda holds references and reads the month and week at each call, so the later changes
    // to them reach the claim.
    auto claim = [&s, &me] { return s.claim_house_treat(me, s.house_month(), s.week_index()); };
    EXPECT_FALSE(s.house_cheer_active());
    EXPECT_EQ(claim(), action_line(true, "Happy for the week! +5% guts recovery in battles."));
    EXPECT_EQ(s.house_treat,
              (Dictionary{{"owner", me}, {"month", s.house_month()}, {"week", s.week_index()}}));
    EXPECT_TRUE(s.house_cheer_active());
    EXPECT_EQ(s.mood_word(), "Happy");
    // The same week is refused with its own line, before the monthly limit is mentioned.
    EXPECT_EQ(claim(), refused("Your happy boost is already active this week."));
    // The cheer lasts for the week of the claim, but the claim itself is used up for the whole
    // month. In week 2 the mood is back to Calm and a new treat is still refused.
    s.week = 2;
    EXPECT_FALSE(s.house_cheer_active());
    EXPECT_EQ(s.mood_word(), "Calm");
    EXPECT_EQ(claim(), refused("Your next happy boost is available next month."));
    s.month = 6;
    s.week = 1;
    EXPECT_TRUE(claim().get("ok").to_bool());
    // Four claims were made, and only the two accepted ones were saved.
    EXPECT_EQ(state_->saves, 2);
}

TEST_F(ShopTest, HouseTreatRefusals) {
    // A claim carries the guest, month and week of the visit, and a mismatch in any one of them
    // gives this line.
    const char* stale = "Come back with your monster for a fresh visit.";
    expect_refusals({
        {"another guest", NOTHING,
         [](GameState& s) { return s.claim_house_treat("someone-else", s.house_month(), s.week_index()); },
         refused(stale)},
        {"last month's visit", NOTHING,
         [](GameState& s) {
             // Only the month is wrong here; the guest and the week are right.
             return s.claim_house_treat(s.individual_id, s.house_month() - 1, s.week_index());
         },
         refused(stale)},
        {"last week's visit", NOTHING,
         [](GameState& s) {
             // Only the week is wrong here, so a visit does not carry over into the next one.
             return s.claim_house_treat(s.individual_id, s.house_month(), s.week_index() - 1);
         },
         refused(stale)},
        {"no monster", [](GameState& s) { s.clear_monster(); },
         [](GameState& s) { return s.claim_house_treat("", s.house_month(), s.week_index()); },
         refused(stale)},
        {"an empty guest for a monster without an id", [](GameState& s) { s.individual_id.clear(); },
         [](GameState& s) { return s.claim_house_treat("", s.house_month(), s.week_index()); },
         refused(stale)},
        {"a cup is running",
         [](GameState& s) {
             // The visit itself matches in guest, month and week, so the running cup alone refuses
             // it.
             s.cup = Dictionary{{"round", 0}};
         },
         [](GameState& s) { return s.claim_house_treat(s.individual_id, s.house_month(), s.week_index()); },
         refused("Enjoy the fizz! Finish the tournament before claiming a mood boost.")},
    });
}

TEST_F(ShopTest, MonsterCards) {
    // Card replies carry a message where the other shops use a line, so the shared helper for
    // refusals does not fit.
    const auto refused_message = [](std::string_view message) { return action_message(false, message); };
    expect_refusals({
        {"a card outside the set", NOTHING,
         [](GameState& s) { return s.buy_monster_card("door_unapproved"); },
         refused_message("That card is not in this set.")},
        {"a full stack",
         [](GameState& s) {
             // 99 copies is the most the binder takes of one card.
             s.card_stock = Dictionary{{"door", 99}};
         },
         [](GameState& s) { return s.buy_monster_card("door"); },
         refused_message("Your binder has enough copies of this card.")},
        {"a gold short", [](GameState& s) { s.money = 74; },
         [](GameState& s) { return s.buy_monster_card("door"); },
         refused_message("You need 75 G for this card.")},
    });

    GameState& s = monster();
    // Exactly two cards at 75, so the balance must end at 0.
    s.money = 150;
    // A full stack of one card does not stop its variant: door and door_pop_comic are counted
    // apart.
    s.card_stock = Dictionary{{"door", 99}};
    EXPECT_EQ(s.buy_monster_card("door_pop_comic"), action_message(true, "Door added to your binder."));
    EXPECT_EQ(s.card_count("door"), 99);
    EXPECT_EQ(s.card_count("door_pop_comic"), 1);
    EXPECT_EQ(s.buy_monster_card("cairn"), action_message(true, "Cairn added to your binder."));
    EXPECT_EQ(s.money, 0);
    // The binder keeps the set's order whatever the order of purchase.
    EXPECT_EQ(s.card_stock, (Dictionary{{"cairn", 1}, {"door", 99}, {"door_pop_comic", 1}}));
    EXPECT_EQ(state_->saves, 2);
}

TEST_F(ShopTest, Upgrades) {
    GameState& s = monster();
    // The exact sum of every step: 400 + 1000 for the barn and 300 + 800 for the house.
    s.money = 1400 + 1100;
    EXPECT_EQ(s.barn_upgrade_cost(), 400);
    EXPECT_TRUE(s.upgrade_barn());
    EXPECT_EQ(s.barn_upgrade_cost(), 1000);
    EXPECT_TRUE(s.upgrade_barn());
    EXPECT_EQ(s.barn_level, 3);
    EXPECT_EQ(s.barn_upgrade_cost(), 0);
    EXPECT_EQ(s.house_upgrade_cost(), 300);
    EXPECT_TRUE(s.upgrade_house());
    EXPECT_EQ(s.house_upgrade_cost(), 800);
    EXPECT_TRUE(s.upgrade_house());
    EXPECT_EQ(s.house_upgrade_cost(), 0);
    EXPECT_EQ(s.money, 0);
    // Each of the four steps saves once.
    EXPECT_EQ(state_->saves, 4);

    // Gold is plentiful now, so the refusal comes from the top level. The cost there is 0, which
    // must not be taken as a purchase that is always affordable.
    s.money = 5000;
    state_->saves = 0;
    EXPECT_FALSE(s.upgrade_barn());
    EXPECT_FALSE(s.upgrade_house());
    EXPECT_EQ(s.money, 5000);
    EXPECT_EQ(state_->saves, 0);

    GameState& poor = monster();
    // One short of the first step at 400. The level, the gold and the save must all stay as they
    // were.
    poor.money = 399;
    EXPECT_FALSE(poor.upgrade_barn());
    EXPECT_EQ(poor.barn_level, 1);
    EXPECT_EQ(poor.money, 399);
    EXPECT_EQ(state_->saves, 0);
}

}  // namespace
}  // namespace vostrel
