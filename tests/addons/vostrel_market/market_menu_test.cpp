// The exchange's listings: made once a day for the run, each identity distinct, ids by date and row, a
// bought listing no longer shown, new ones when the date changes.
#include <gtest/gtest.h>

#include <set>

#include "addons/vostrel_market/market_menu.hpp"
#include "game/career/species.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace {

class MarketMenuTest : public career_test::CareerTest {};

TEST_F(MarketMenuTest, ListingsAreMadeOnceADayAndABoughtOneIsGone) {
    std::unique_ptr<career_test::TestGameState> state = adopted("cairn");
    vostrel::MarketMenu menu(*state);
    const std::vector<engine::Dictionary> first = menu.listings();
    ASSERT_EQ(first.size(), static_cast<size_t>(vostrel::MarketMenu::LISTING_COUNT));
    std::set<std::string> identities;
    for (size_t i = 0; i < first.size(); ++i) {
        const engine::Dictionary record = first[i].get("record", engine::Dictionary{}).as_dictionary();
        EXPECT_TRUE(vostrel::Species::is_valid(record.get("species", "").to_string()));
        identities.insert(record.get("individual_id", "").to_string());
        EXPECT_EQ(first[i].get("listing_id", "").to_string(), "EX-2020-09-16-" + std::to_string(i));
    }
    EXPECT_EQ(identities.size(), first.size());
    const int64_t ids = state->ids_given;
    EXPECT_EQ(menu.listings(), first);
    EXPECT_EQ(state->ids_given, ids);
    state->exchange_purchased_ids.set(first[2].get("listing_id", ""), true);
    EXPECT_EQ(menu.listings().size(), first.size() - 1);
    clock_.advance_seconds(24 * 3600);
    const std::vector<engine::Dictionary> next = menu.listings();
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next.front().get("listing_id", ""), first.front().get("listing_id", ""));
}

}  // namespace
