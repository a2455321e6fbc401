// School: the syllabus of the town school (one technique per range, two of them asking for a temperament),
// the tuition and the chance that a week teaches something. GameState::school_block and school_week
// (school.cpp) judge an enrolment and hold the week.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/variant.hpp"

namespace vostrel {

struct SchoolTechnique {
    int64_t range = 0;  // 1 to 4, close to far
    std::string_view name;
    double cost = 0.0;  // guts
    double damage = 0.0;
    int64_t hit = 0;  // percent
    std::string_view poster;
    std::optional<double> nature_min;  // the nature must be at least this
    std::optional<double> nature_max;  // the nature must be at most this
    std::string_view needs;            // the temperament, as the refusal words it
};

// By range.
inline constexpr std::array<SchoolTechnique, 4> SCHOOL_MOVES = {{
    {1, "Suplex Especial", 14.0, 19.0, 85, "The close-in classic. Grab, lift, geometry does the rest.",
     std::nullopt, std::nullopt, ""},
    {2, "Nacho Grande Slam", 22.0, 28.0, 74, "Two steps, full tonnage. The crowd learns to duck.",
     std::nullopt, std::nullopt, ""},
    {3, "Chip Toss Volley", 17.0, 22.0, 80, "Crisp, salted, aerodynamically unfair.", 10.0, std::nullopt,
     "a playful heart"},
    {4, "Molten Queso Beam", 30.0, 36.0, 62, "The forbidden fondue. Pim signs a waiver first.", std::nullopt,
     -10.0, "a mean streak"},
}};

constexpr int64_t SCHOOL_TUITION = 350;
constexpr double SCHOOL_SMART_SCALE = 999.0;
constexpr double SCHOOL_FATIGUE = 22.0;
constexpr double SCHOOL_STRESS = 12.0;
constexpr double SCHOOL_GRADUATION_SMART = 6.0;
// The stats a school week exercises, each draw picking one of them.
inline constexpr std::array<std::string_view, 4> SCHOOL_DRILL_STATS = {"power", "skill", "speed", "defense"};

inline constexpr std::string_view SCHOOL_DOOR_LINE =
    "This monster fights at close, middle and throwing range.";
inline constexpr std::string_view SCHOOL_SOUR_LINE = "Too sour for that one, amigo. It needs %s.";
inline constexpr std::string_view SCHOOL_SWEET_LINE = "Too sweet for that one, amigo. It needs %s.";
inline constexpr std::string_view SCHOOL_TUITION_LINE =
    "Tuition is %dG. The school runs on cheese, not charity.";

// The technique of a range, or nullptr for a range without one.
const SchoolTechnique* school_technique(int64_t range);
// The row as it is kept in learned_moves: {name, cost, damage, hit, poster} and, for a technique with a
// temperament, nature_min or nature_max with needs; {} for a range without one.
engine::Dictionary school_technique_record(int64_t range);
// Why a monster of that species and nature cannot learn the technique of range r; "" when it can (also for a
// range without a technique).
std::string school_block_for(std::string_view species, double nature, int64_t range);
// clamp(0.5 + smart / 999 x 0.35 - fatigue before the week / 400, 0.15, 0.9).
double school_learn_chance(double smart, double fatigue_before);

}  // namespace vostrel
