// The belt ladder: rank 0 (White) to 5 (Black), its colours and its labels. A monster's rank only rises.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vostrel {

inline constexpr std::array<std::string_view, 6> BELTS = {"White", "Yellow", "Green", "Blue", "Red", "Black"};
// RGB hex of each belt, rank for rank.
inline constexpr std::array<std::string_view, 6> BELT_COLORS = {"e8e3d7", "ebc954", "65af79",
                                                                "649cde", "df6b68", "292d37"};
constexpr int64_t TOP_BELT = static_cast<int64_t>(BELTS.size()) - 1;

// "Yellow Belt" for 1; a level outside the ladder takes its nearest end.
std::string belt_label(int64_t level);

}  // namespace vostrel
