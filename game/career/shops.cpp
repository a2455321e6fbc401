#include "game/career/shops.hpp"

namespace vostrel {

namespace {

int64_t upgrade_cost(const std::array<int64_t, 2>& costs, int64_t level) {
    if (level < 1 || level >= TOP_UPGRADE_LEVEL) return 0;
    return costs[static_cast<size_t>(level - 1)];
}

}  // namespace

// ---- rules ----

const DiscInfo* disc_info(std::string_view id) {
    for (const DiscInfo& disc : DISCS)
        if (disc.id == id) return &disc;
    return nullptr;
}

const ItemInfo* shop_item(std::string_view id) {
    for (const ItemInfo& item : ITEMS)
        if (item.id == id) return &item;
    return nullptr;
}

const ItemInfo* any_item(std::string_view id) {
    if (const ItemInfo* item = shop_item(id)) return item;
    for (const ItemInfo& item : PRIZE_ITEMS)
        if (item.id == id) return &item;
    return nullptr;
}

engine::Dictionary item_info_record(std::string_view id) {
    if (const ItemInfo* item = shop_item(id))
        return engine::Dictionary{
            {"name", item->name}, {"price", item->price}, {"desc", item->desc}, {"effect", item->effect}};
    if (const ItemInfo* item = any_item(id))
        return engine::Dictionary{{"name", item->name}, {"desc", item->desc}, {"effect", item->effect}};
    return {};
}

int64_t barn_upgrade_cost_at(int64_t level) {
    return upgrade_cost(BARN_UPGRADE_COSTS, level);
}
int64_t house_upgrade_cost_at(int64_t level) {
    return upgrade_cost(HOUSE_UPGRADE_COSTS, level);
}

}  // namespace vostrel
