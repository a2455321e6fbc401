// The item stock rule: which supplies the ranch can hold and how many of each, applied to any value that
// claims to be an item stock (the save file's included).
#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"

namespace vostrel {

constexpr int64_t ITEM_STOCK_LIMIT = 999;

// A cleaned copy: each shop item then each prize item whose count is a whole number (an int, not a real)
// above 0, capped at ITEM_STOCK_LIMIT, in that order; {} for a value that is not a Dictionary.
engine::Dictionary clean_item_stock(const engine::Variant& value);

}  // namespace vostrel
