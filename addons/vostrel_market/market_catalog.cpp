#include "addons/vostrel_market/market_catalog.hpp"

namespace vostrel {

namespace {

const MarketRow* find_row(std::string_view id) {
    for (const MarketRow& row : Market::ROWS)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace

// Six cheap species open a White Belt ranch; each belt adds a few dearer ones. The mossback is never on the
// shelves but keeps a price, so that one arriving from the exchange can still be valued.
constinit const std::array<MarketRow, 25> Market::ROWS = {{
    {"haunt", 0, 600},          {"sproingo", 0, 650},       {"kettlewisp", 0, 700},
    {"patchpaw", 0, 700},       {"purrbot", 0, 750},        {"hare", 0, 1000},
    {"champ", 1, 900},          {"chefghost", 1, 900},      {"hatter", 1, 950},
    {"golem", 1, 1000},         {"spectre", 2, 1300},       {"sasquatch", 2, 1300},
    {"door", 2, 1350},          {"cairn", 2, 1400},         {"lamp_spirit", 3, 1700},
    {"spirit_puppet", 3, 1700}, {"haunted_armor", 3, 1800}, {"ghost_armor", 3, 1800},
    {"filament", 4, 2200},      {"traveller", 4, 2200},     {"bellwraith", 4, 2300},
    {"vesper", 5, 3000},        {"mossback", -1, 1200},     {"postlurk", -1, 0},
    {"coppershade", -1, 0},
}};

bool Market::is_rare(std::string_view id) {
    return id == "postlurk" || id == "coppershade";
}

int Market::price(std::string_view id) {
    const MarketRow* row = find_row(id);
    return row == nullptr ? 0 : row->price;
}

int Market::belt_for(std::string_view id) {
    const MarketRow* row = find_row(id);
    return row == nullptr ? -1 : row->belt;
}

}  // namespace vostrel
