// The market catalogue: which species the monster market sells, from which belt on, and at what price, and
// the starters a new ranch may always adopt. The career's market rules and the species picker read it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vostrel {

struct MarketRow {
    std::string_view id;
    int belt = -1;  // the belt rank from which the market sells it; -1 when it never does
    int price = 0;  // gold; 0 when the market sets no price
};

class Market {
public:
    Market() = delete;

    // Every species of the game, roster species by the belt that opens them.
    static const std::array<MarketRow, 25> ROWS;
    // The species picker's choice when the career has unlocked none.
    static constexpr std::array<std::string_view, 3> STARTERS = {"haunt", "hare", "sproingo"};

    // The two species that are given away once each, never bought back or traded for.
    static bool is_rare(std::string_view id);
    // The market's gold price of a species; 0 for the rares and for an unknown id.
    static int price(std::string_view id);
    // The belt rank 0..5 from which the species is sold; -1 for a species never sold and an unknown id.
    static int belt_for(std::string_view id);
};

}  // namespace vostrel
