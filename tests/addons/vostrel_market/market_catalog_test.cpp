/*
 * Holds the market's table against the species registry: the same rares, one row for each
 * catalogue species, and a belt and price for everything on the roster. Belts run from 0 to 5, and
 * a species that is not sold answers -1.
 */
#include "addons/vostrel_market/market_catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/career/species.hpp"

namespace vostrel {
namespace {

bool is_registry_rare(std::string_view id) {
    return std::find(Species::RARE.begin(), Species::RARE.end(), id) != Species::RARE.end();
}

TEST(Market, RaresAgreeWithTheSpeciesRegistry) {
    for (const SpeciesEntry& entry : Species::CATALOG) {
        SCOPED_TRACE(std::string(entry.id));
        EXPECT_EQ(Market::is_rare(entry.id), is_registry_rare(entry.id));
    }
    // Ids are matched exactly, so a capital letter or a trailing space is enough to make one
    // unknown.
    for (std::string_view id : {"", "Postlurk", "postlurk ", "vanguard", "unknown"}) {
        SCOPED_TRACE(std::string(id));
        EXPECT_FALSE(Market::is_rare(id));
    }
}

TEST(Market, RowsCoverTheCatalogueOnce) {
    std::set<std::string_view> ids;
    for (const MarketRow& row : Market::ROWS) {
        SCOPED_TRACE(std::string(row.id));
        EXPECT_TRUE(Species::is_valid(row.id));
        // `insert` reports false for an id already in the set. With valid ids, no repeats and the
        // catalogue's size, no species can be absent.
        EXPECT_TRUE(ids.insert(row.id).second) << "listed twice";
    }
    EXPECT_EQ(ids.size(), Species::CATALOG_SIZE);
}

TEST(Market, EveryRosterSpeciesIsSoldFromABeltAtAPrice) {
    for (std::string_view id : Species::ORDER) {
        SCOPED_TRACE(std::string(id));
        EXPECT_GE(Market::belt_for(id), 0);
        EXPECT_LE(Market::belt_for(id), 5);
        EXPECT_GT(Market::price(id), 0);
    }
    for (std::string_view id : Species::RARE) EXPECT_EQ(Market::belt_for(id), -1) << id;
    EXPECT_EQ(Market::belt_for("mossback"), -1);
    EXPECT_EQ(Market::belt_for("vanguard"), -1);
    // An unknown id costs 0, so a price of 0 does not mean free.
    EXPECT_EQ(Market::price("vanguard"), 0);
    EXPECT_EQ(Market::belt_for(""), -1);
}

TEST(Market, ANewWhiteBeltRanchHasSomethingToAdopt) {
    int at_white = 0;
    // Belt 0 is the white belt, and at least three roster species must be open to it.
    for (std::string_view id : Species::ORDER)
        if (Market::belt_for(id) == 0) ++at_white;
    EXPECT_GE(at_white, 3);

    ASSERT_FALSE(Market::STARTERS.empty());
    for (std::string_view id : Market::STARTERS) {
        SCOPED_TRACE(std::string(id));
        EXPECT_TRUE(Species::is_valid(id));
        EXPECT_FALSE(Market::is_rare(id));
        EXPECT_EQ(Market::belt_for(id), 0);
    }
}

}  // namespace
}  // namespace vostrel
