// Disc flight as pure functions of the round's numbers, the disc's flight numbers and the course: the
// launch from a locked meter value, the fixed flight step with its catch zone, rocks, skips and the pond,
// the drop point after a splash, the holing moves and the chain rattle. The scene calls these and copies
// the results onto its nodes; everything here is double precision.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/easing.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/variant.hpp"
#include "game/career/shops.hpp"
#include "game/discgolf/course.hpp"

namespace vostrel {

constexpr double GRAVITY = 13.0;
// Within this distance of the basket a throw is a putt: a flatter loft, and the camera stays behind.
constexpr double PUTT_RANGE = 13.0;
// The flight runs in fixed steps so that the result does not depend on the frame rate.
constexpr double FLIGHT_STEP = 1.0 / 120.0;
constexpr int MAX_FLIGHT_STEPS_PER_FRAME = 30;
constexpr double RELEASE_TILT_DEG = 8.0;
constexpr double DISC_REST_HEIGHT = 0.12;
constexpr double SKIP_SPEED = 4.0;
constexpr double CATCH_RADIUS = 1.7;
constexpr double CATCH_LOW = 0.9;
constexpr double CATCH_HIGH = 4.2;
constexpr double DROP_MARGIN = 1.35;
constexpr double DROP_STEP = 0.5;
constexpr int DROP_MAX_STEPS = 400;
constexpr double DEFAULT_MODEL_HEIGHT = 3.5;
constexpr engine::Color ROCK_PUFF{0.75f, 0.72f, 0.66f, 0.6f};
constexpr engine::Color DUST_PUFF{0.8f, 0.74f, 0.6f, 0.5f};

// The disc's row for an id; the mid disc for one the shack does not know.
const DiscInfo& disc_or_mid(std::string_view id);

// The monster's power over 200, held to 0.3..1.4.
double power_factor(double power);
// The share of the disc's speed the monster gives: 0.92 to 1.36.
double power_share(double power);

struct ReleaseInput {
    double locked = 0.0;     // the meter value at the press
    bool late = false;       // LATE: thrown as 0.92 with an aim error
    double aim_error = 0.0;  // drawn by the caller for a LATE release, else ignored
    double aim = 0.0;
    double power = 100.0;
    glm::dvec3 lie{0.0};
    double basket_dist = 0.0;  // from the lie
    std::optional<glm::dvec3> hand;  // where the disc in the hand is, if there is one
    double model_h = DEFAULT_MODEL_HEIGHT;
};

struct Launch {
    double commit = 0.0;
    double speed = 0.0;  // launch speed along the direction
    double loft = 0.0;   // upward launch speed
    glm::dvec3 dir{0.0};
    glm::dvec3 vel{0.0};
    glm::dvec3 point{0.0};
};

Launch release_launch(const ReleaseInput& in, const DiscInfo& disc);

enum class FlightEnd { NONE, HOLED, SPLASH, REST };

struct Flight {
    glm::dvec3 pos{0.0};
    glm::dvec3 vel{0.0};
    // The drawn orientation: a turn about the vertical, then a bank about the disc's own z.
    double spin = 0.0;
    double bank = 0.0;
    int steps = 0;
    int skips = 0;
    int rock_hits = 0;
    std::vector<char> inside;   // per rock: the disc was in its zone after the last step
    std::vector<char> ignored;  // per rock: its zone held the release point, so it does not count
};

// What one step did besides moving the disc.
struct StepResult {
    FlightEnd end = FlightEnd::NONE;
    bool rock_hit = false;
    bool skipped = false;
    glm::dvec3 rock_at{0.0};  // where the rock puff rises
    glm::dvec3 skip_at{0.0};  // where the dust puff rises
};

// Whether p lies in a rock's hit zone.
bool in_rock_zone(const RockHit& rock, glm::dvec3 p);
// Whether a disc at p is caught by the basket whose ground point is b.
bool in_catch_zone(glm::dvec3 p, glm::dvec3 b);

Flight start_flight(const Launch& launch, const std::vector<RockHit>& rocks);
// One fixed step: lift, turn or fade, drag, move and spin, bank; then the catch zone, the rocks and the
// ground. A rock reflects the disc once as it enters the rock's zone and leaves it to gravity inside.
StepResult flight_step(Flight& f, const DiscInfo& disc, glm::dvec3 basket, const std::vector<RockHit>& rocks,
                       double dt = FLIGHT_STEP);

// Frame time in, whole fixed steps out. Cleared at each release; what is left when a flight ends is dropped.
class StepClock {
public:
    void reset() { held_ = 0.0; }
    // Adds the frame's time and answers how many whole steps to run now (at most 30).
    int take(double frame_seconds);

private:
    double held_ = 0.0;
};

// Where the thrower drops after a splash: along one line, from the splash toward prev_lie (or out from
// the pond's centre when they coincide, or +z), in half-metre steps until clear of the bank's margin.
struct DropPoint {
    glm::dvec3 at{0.0};  // on the course height
    int steps = 0;
};
DropPoint drop_point(glm::dvec3 splash, glm::dvec3 prev_lie);

// The holing: four straight moves into the basket and down to b + 2.5 up, 0.55 s in all.
struct HolingMove {
    glm::dvec3 to{0.0};
    double secs = 0.0;
    engine::Trans trans = engine::Trans::LINEAR;
    engine::Ease ease = engine::Ease::IN_OUT;
};
std::vector<HolingMove> holing_moves(glm::dvec3 basket, double disc_y);
// How hard the chain at this pivot (relative to the basket's axis) swings: 0.35 to 1.25.
double chain_hit(glm::dvec3 pivot, glm::dvec3 approach);
// The axis the chains swing about: not normalised, so a steep drop swings them less.
glm::dvec3 chain_axis(glm::dvec3 approach);
constexpr double CHAIN_SWING_DEG = 28.0;

// The chain rattle: int(22,050 x 0.75) stereo frames of nine pings and a decaying hiss, both channels alike.
constexpr int CHAIN_SOUND_RATE = 22050;
constexpr int CHAIN_SOUND_FRAMES = static_cast<int>(CHAIN_SOUND_RATE * 0.75);
std::vector<engine::Vector2> chain_sound_frames(engine::RandomSource& random);

// Horizontal distance from p to the hole's basket table point.
double basket_dist_from(glm::dvec3 p, int hole);

}  // namespace vostrel
