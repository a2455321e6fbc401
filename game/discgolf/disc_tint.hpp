// The colours and class words of the four discs: one table for the disc golf props and the HUD, and for
// any other place that shows a disc (the town's disc shack).
#pragma once

#include <array>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

struct DiscLook {
    std::string_view id;
    engine::Color tint;
    std::string_view class_name;  // the HUD's word for the disc's class
};

inline constexpr std::array<DiscLook, 4> DISC_LOOKS = {{
    {"putter", {0.35f, 0.72f, 0.55f, 1}, "PUTTER"},
    {"mid", {0.92f, 0.42f, 0.25f, 1}, "MIDRANGE"},
    {"fairway", {0.9f, 0.82f, 0.32f, 1}, "FAIRWAY"},
    {"driver", {0.35f, 0.45f, 0.85f, 1}, "DISTANCE"},
}};

inline constexpr engine::Color OTHER_DISC_TINT{0.9f, 0.5f, 0.3f, 1};

// The disc's colour; OTHER_DISC_TINT for any other id.
constexpr engine::Color disc_tint(std::string_view id) {
    for (const DiscLook& look : DISC_LOOKS)
        if (look.id == id) return look.tint;
    return OTHER_DISC_TINT;
}

// "PUTTER", "MIDRANGE", "FAIRWAY", "DISTANCE"; "" for any other id.
constexpr std::string_view disc_class_name(std::string_view id) {
    for (const DiscLook& look : DISC_LOOKS)
        if (look.id == id) return look.class_name;
    return "";
}

}  // namespace vostrel
