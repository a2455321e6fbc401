/*
 * Holds the menu and package tables and the pure functions over them; no state is kept between
 * calls. A perk reaches a fighter in two steps: active() tests owner and week, while apply() tests
 * neither, so a perk has to pass through active() first. The {} that active() gives for a perk out
 * of force makes apply() return the profile unchanged, so a caller needs no branch between them.
 */
#include "addons/vostrel_bar/bar_drinks.hpp"

#include <algorithm>

#include "engine/core/math.hpp"

namespace vostrel {

// Priced against a cup purse of 300 to 600 G: a week's edge costs about a tenth of a win.
constinit const std::array<DrinkInfo, 4> BarDrinks::DRINKS = {{
    {"apple_soda", "Orchard Apple Soda", 60,
     "Cold, crisp and a little too sweet. Gets the legs bouncing again.",
     "Guts recovery +8% in battles this week", "guts", 1.08, 0.0},
    {"berry_focus", "Berry Focus", 90, "Dark berries and a bitter finish. The eyes go sharp and stay there.",
     "Hit +5 in battles this week", "hit", 1.0, 5.0},
    {"ginger_brew", "Ginger Brew", 120,
     "Hot ginger over ice in a copper mug. Puts a little fire behind a punch.",
     "Damage +6% in battles this week", "damage", 1.06, 0.0},
    {"root_fizz", "Root Fizz", 80, "The house mug: root beer with a foam cap you could stand a spoon in.",
     "Damage taken -5% in battles this week", "guard", 0.95, 0.0},
}};

// The can gets cheaper with size: a soda is 60 G singly, 55 in the carrier (220 / 4) and about 48
// in the carton (1150 / 24).
constinit const std::array<DrinkPackage, 4> BarDrinks::PACKAGES = {{
    {"apple_soda", 4, 220},
    {"apple_soda", 24, 1150},
    {"berry_focus", 4, 330},
    {"berry_focus", 24, 1730},
}};

// Searches DRINK_IDS, whereas drink() searches DRINKS, so a new drink has to go into both tables.
bool BarDrinks::is_drink(std::string_view id) {
    return std::find(DRINK_IDS.begin(), DRINK_IDS.end(), id) != DRINK_IDS.end();
}

const DrinkInfo* BarDrinks::drink(std::string_view id) {
    for (const DrinkInfo& info : DRINKS)
        if (info.id == id) return &info;
    return nullptr;
}

// Quantity must match exactly: 5 cans of apple_soda gives -1, which must not be used as a price.
int64_t BarDrinks::package_price(std::string_view id, int64_t quantity) {
    for (const DrinkPackage& package : PACKAGES)
        if (package.id == id && package.quantity == quantity) return package.price;
    return -1;
}

engine::Dictionary BarDrinks::clean_stock(const engine::Variant& value) {
    engine::Dictionary clean;
    if (!value.is_dictionary()) return clean;
    const engine::Dictionary& stash = value.as_dictionary();
    for (std::string_view id : DRINK_IDS) {
        const engine::Variant* cans = stash.find(id);
        // A real number of cans is dropped, not rounded. For example, {"berry_focus": 30,
        // "ginger_brew": 0} becomes {"berry_focus": 24}.
        if (cans == nullptr || !cans->is_int() || cans->to_int() <= 0) continue;
        clean.set(id, std::min(cans->to_int(), STOCK_LIMIT));
    }
    return clean;
}

engine::Dictionary BarDrinks::active(const engine::Dictionary& perk, std::string_view owner, int64_t week) {
    const engine::Variant* id = perk.find("id");
    const engine::Variant* perk_owner = perk.find("owner");
    const engine::Variant* perk_week = perk.find("week");
    if (id == nullptr || !id->is_string() || !is_drink(id->as_string())) return {};
    // An empty owner is refused first, or it would match a perk whose own owner is empty.
    if (owner.empty() || perk_owner == nullptr || !perk_owner->is_string() ||
        perk_owner->as_string() != owner)
        return {};
    if (perk_week == nullptr || !perk_week->is_int() || perk_week->to_int() != week) return {};
    return perk;
}

engine::Dictionary BarDrinks::apply(const engine::Dictionary& profile, const engine::Dictionary& perk) {
    engine::Dictionary out = profile;
    const engine::Variant* id = perk.find("id");
    const DrinkInfo* info = id != nullptr && id->is_string() ? drink(id->as_string()) : nullptr;
    if (info == nullptr) return out;
    engine::Variant* value = out.find(info->profile_key);
    if (value == nullptr || !value->is_number()) return out;
    // An int hit of 70 with berry_focus gives 70 * 1.0 + 5 = 75; an int damage of 50 with
    // ginger_brew gives 53.
    const double changed = value->to_real() * info->factor + info->bonus;
    // An int stays an int, so that a record's types survive the perk.
    *value = value->is_int() ? engine::Variant(engine::round_half_away(changed)) : engine::Variant(changed);
    return out;
}

}  // namespace vostrel
