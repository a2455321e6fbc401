#include "game/career/shops.hpp"

#include <gtest/gtest.h>

namespace vostrel {
namespace {

using engine::Dictionary;

// ---- rules ----

TEST(ShopRules, UpgradeCostsClimbToTheTopLevel) {
    EXPECT_EQ(barn_upgrade_cost_at(1), 400);
    EXPECT_EQ(barn_upgrade_cost_at(2), 1000);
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
    const Dictionary prize = item_info_record("champion_whetstone");
    EXPECT_EQ(prize.get("name"), engine::Variant("Champion's Whetstone"));
    EXPECT_FALSE(prize.has("price"));
    EXPECT_TRUE(item_info_record("elixir").empty());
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

}  // namespace
}  // namespace vostrel
