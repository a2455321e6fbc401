// The round's own rules, without nodes: the phases, the aim geometry, the timing meter and its windows,
// the words for a hole's result and the scorecard, the score against par, automatic play's power and the
// thrower's walk timing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/rng.hpp"

namespace vostrel {

enum class Phase { AIMING, METER, THROWING, FLYING, WALKING, DONE };

constexpr double AIM_SPEED = 1.4;     // radians per second while A or D is held
constexpr double METER_SPEED = 1.25;  // meter units per second
constexpr double GOOD_LOW = 0.58;     // GOOD is [0.58, 0.8)
constexpr double PERFECT_LOW = 0.8;   // PERFECT is [0.8, 0.92]
constexpr double PERFECT_HIGH = 0.92;
constexpr double AUTO_DELAY = 1.5;
constexpr double RELEASE_DELAY = 0.25;  // from the press to the disc leaving the hand
constexpr double REST_WALK_DELAY = 0.9;
constexpr double SPLASH_WALK_DELAY = 1.4;
constexpr double HOLING_SECONDS = 0.55;
constexpr double NEXT_HOLE_DELAY = 2.3;
constexpr double SCORECARD_FADE = 0.4;
constexpr double RANCH_DELAY = 4.2;  // after the scorecard's fade
constexpr int TOTAL_PAR = 10;

enum class Timing { PERFECT, GOOD, LATE, EARLY };

// The windows, whichever way the needle moves.
Timing judge(double value);
// "PERFECT", "GOOD", "LATE" or "EARLY".
std::string_view timing_name(Timing timing);

// The meter bounces between 0 and 1.
struct Meter {
    double value = 0.0;
    int dir = 1;
    void step(double dt);
};

// For an aim angle a the throw goes along (-sin a, 0, -cos a).
glm::dvec3 aim_dir(double aim);
// The aim angle that points from `from` at `to`: atan2(-dx, -dz).
double toward_yaw(glm::dvec3 from, glm::dvec3 to);

// The hole's call: "ACE!!", "EAGLE!", "BIRDIE!", "PAR", "Bogey" or "+%d".
std::string call_word(int strokes, int par);
// The scorecard's word: "ACE", "eagle", "birdie", "par" or "%+d".
std::string card_word(int strokes, int par);
enum class CardTone { BRIGHT, PLAIN, DIM };
// BRIGHT under par (an ace included), PLAIN at par, DIM over.
CardTone card_tone(int strokes, int par);
// "EVEN PAR", "%d UNDER!" or "%d over".
std::string verdict(int total_strokes, int total_par);
// "E" when even, else the difference with its sign.
std::string score_text(int round_so_far, int par_so_far);

// The automatic throw's power: by the basket's distance, with the short game's random offset.
double auto_power(double dist, engine::RandomSource& random);

// The walk to a new lie: clamp(d / 3.4, 0.5, 3.2) seconds, its clip rate clamp((d / T) / 1.4, 0.5, 1.8).
double walk_seconds(double dist);
double walk_rate(double dist);

}  // namespace vostrel
