// The bar's drink catalogue: the drinks on the menu with their price and battle perk, the can packages for
// the ranch stash, the stash rule, and when a served drink's perk is in force and what it does to a fighter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

// One drink of the menu. The perk multiplies one fighter profile number by `factor`, or adds `bonus` to it.
struct DrinkInfo {
    std::string_view id;
    std::string_view name;
    int64_t cost = 0;  // whole gold for one serving
    std::string_view desc;
    std::string_view effect;       // the perk as the menu words it
    std::string_view profile_key;  // the FighterProfile key the perk changes
    double factor = 1.0;
    double bonus = 0.0;
};

// A package of cans sold for the stash.
struct DrinkPackage {
    std::string_view id;
    int64_t quantity = 0;
    int64_t price = 0;
};

class BarDrinks {
public:
    BarDrinks() = delete;

    // The drinks on the menu, in menu order.
    static constexpr std::array<std::string_view, 4> DRINK_IDS = {"apple_soda", "berry_focus", "ginger_brew",
                                                                  "root_fizz"};
    // The most cans of one drink the stash holds: a case.
    static constexpr int64_t STOCK_LIMIT = 24;

    // In DRINK_IDS order.
    static const std::array<DrinkInfo, 4> DRINKS;
    // Only the canned drinks come in packages: a four-can carrier and a 24-can carton.
    static const std::array<DrinkPackage, 4> PACKAGES;

    static bool is_drink(std::string_view id);
    // The menu row, or nullptr for an id not on the menu.
    static const DrinkInfo* drink(std::string_view id);
    // The gold price of a package of that many cans; -1 when no such package is on the menu.
    static int64_t package_price(std::string_view id, int64_t quantity);
    // A cleaned copy of any value as a stash: each drink on the menu with a whole number of cans (an int)
    // above 0, capped at STOCK_LIMIT, in menu order; {} for a value that is not a Dictionary.
    static engine::Dictionary clean_stock(const engine::Variant& value);
    // The perk ({id, owner, week}) when it is in force for that owner in that week: a drink on the menu,
    // served to this non-empty individual id, in this very week. Else {}.
    static engine::Dictionary active(const engine::Dictionary& perk, std::string_view owner, int64_t week);
    // The profile with the perk laid over it. Only a key the profile already has is changed, and every key
    // stays; an empty or unknown perk gives the profile unchanged.
    static engine::Dictionary apply(const engine::Dictionary& profile, const engine::Dictionary& perk);
};

}  // namespace vostrel
