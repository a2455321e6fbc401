/*
 * Walks the two item tables and looks each id up in the given value, so unknown ids drop out, as
 * do reals, zeros and negatives, and a count of 1200 becomes 999.
 */
#include "game/career/item_stock.hpp"

#include <algorithm>

#include "game/career/shops.hpp"

namespace vostrel {

engine::Dictionary clean_item_stock(const engine::Variant& value) {
    engine::Dictionary clean;
    if (!value.is_dictionary()) return clean;
    const engine::Dictionary& stock = value.as_dictionary();
    auto keep = [&](const ItemInfo& item) {
        const engine::Variant* count = stock.find(item.id);
        if (count == nullptr || !count->is_int() || count->to_int() <= 0) return;
        clean.set(item.id, std::min(count->to_int(), ITEM_STOCK_LIMIT));
    };
    for (const ItemInfo& item : ITEMS) keep(item);
    for (const ItemInfo& item : PRIZE_ITEMS) keep(item);
    return clean;
}

}  // namespace vostrel
