/*
 * Turns a locked meter value into a launch and then advances a Flight step by step until a step
 * ends it as holed, splashed or at rest. The only state kept between calls is the caller's Flight
 * and StepClock, so release_launch must come before start_flight, and that before flight_step,
 * once per step that StepClock::take grants. The remaining functions work out what follows an
 * ending: the drop after a splash, or the moves, chain swing and rattle after a catch.
 */
#include "game/discgolf/flight.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace vostrel {

namespace {

constexpr double PI = 3.14159265358979323846;

double horizontal(glm::dvec3 a, glm::dvec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// The table must keep its "mid" row, because the fallback pointer is dereferenced without a check.
const DiscInfo& disc_or_mid(std::string_view id) {
    const DiscInfo* info = disc_info(id);
    return info != nullptr ? *info : *disc_info("mid");
}

double power_factor(double power) { return std::clamp(power / 200.0, 0.3, 1.4); }

// Power 100 gives a factor of 0.5 and so a share of exactly 1.0, leaving the disc's own speed
// unscaled.
double power_share(double power) { return 0.8 + 0.4 * power_factor(power); }

Launch release_launch(const ReleaseInput& in, const DiscInfo& disc) {
    Launch out;
    out.commit = in.late ? 0.92 : in.locked;
    const double error = in.late ? in.aim_error : 0.0;
    out.speed = disc.speed * (0.42 + 0.68 * out.commit) * power_share(in.power);
    const double a = in.aim + error;
    // Aim 0 throws toward -z, and a growing angle turns the throw toward -x.
    out.dir = {-std::sin(a), 0.0, -std::cos(a)};
    out.point = in.hand ? *in.hand : in.lie + glm::dvec3(0.0, 0.42 * in.model_h, 0.0) + 0.8 * out.dir;
    // Both lofts are 2.3 at a commit of 0.5; above it the putt is flatter, below it the putt rises
    // more.
    out.loft = in.basket_dist < PUTT_RANGE ? lerp(1.6, 3.0, out.commit) : lerp(1.0, 3.6, out.commit);
    out.vel = out.dir * out.speed + glm::dvec3(0.0, out.loft, 0.0);
    return out;
}

bool in_rock_zone(const RockHit& rock, glm::dvec3 p) {
    return horizontal(p, rock.at) < rock.radius && p.y < rock.at.y + 1.2 * rock.radius;
}

bool in_catch_zone(glm::dvec3 p, glm::dvec3 b) {
    const double up = p.y - b.y;
    return horizontal(p, b) < CATCH_RADIUS && up > CATCH_LOW && up < CATCH_HIGH;
}

// The flags are matched to rocks by index, so each later flight_step needs the same list in the
// same order.
Flight start_flight(const Launch& launch, const std::vector<RockHit>& rocks) {
    Flight f;
    f.pos = launch.point;
    f.vel = launch.vel;
    f.bank = RELEASE_TILT_DEG * PI / 180.0;
    f.inside.assign(rocks.size(), 0);
    f.ignored.assign(rocks.size(), 0);
    for (size_t i = 0; i < rocks.size(); ++i) f.ignored[i] = in_rock_zone(rocks[i], f.pos) ? 1 : 0;
    return f;
}

StepResult flight_step(Flight& f, const DiscInfo& disc, glm::dvec3 basket, const std::vector<RockHit>& rocks,
                       double dt) {
    StepResult out;
    ++f.steps;
    const double s = glm::length(f.vel);
    // The cap leaves at least 14% of gravity acting, so lift alone can't hold the disc up.
    const double lift = std::clamp(disc.glide * 0.09 * s / disc.speed, 0.0, 0.86);
    f.vel.y -= GRAVITY * (1.0 - lift) * dt;

    // This is the horizontal left of travel: a velocity of (0, 0, -10) gives (-10, 0, 0). A purely
    // vertical flight has no side, hence the zero fallback below.
    glm::dvec3 side(f.vel.z, 0.0, -f.vel.x);
    const double side_len = glm::length(side);
    side = side_len > 1e-12 ? side / side_len : glm::dvec3(0.0);
    const bool turning = s > 0.62 * disc.speed;
    if (turning)
        f.vel += side * (disc.turn * 0.7 * dt);
    else
        f.vel -= side * (disc.fade * 1.0 * dt);

    f.vel *= 1.0 - 0.1 * dt;
    f.pos += f.vel * dt;
    f.spin += 11.0 * dt;
    if (std::hypot(f.vel.x, f.vel.z) > 0.5)
        f.bank = turning ? std::clamp(0.12 * disc.turn, -0.35, 0.35) : std::clamp(-0.12 * disc.fade, -0.35, 0.35);

    // Tested before rocks and ground, so a disc that is in the catch zone after its move is holed
    // even if it also touched either.
    if (in_catch_zone(f.pos, basket)) {
        out.end = FlightEnd::HOLED;
        return out;
    }

    for (size_t i = 0; i < rocks.size() && i < f.inside.size(); ++i) {
        const bool inside = in_rock_zone(rocks[i], f.pos);
        // Without the inside flag the disc would be reflected again on every step it spends in the
        // zone. An ignored rock stays ignored for the whole flight, even if the disc leaves and
        // returns.
        if (inside && f.inside[i] == 0 && f.ignored[i] == 0) {
            f.vel = {-0.15 * f.vel.x, 0.2 * std::abs(f.vel.y), -0.15 * f.vel.z};
            ++f.rock_hits;
            out.rock_hit = true;
            out.rock_at = f.pos;
        }
        f.inside[i] = inside ? 1 : 0;
    }

    const double g = Course::h(f.pos.x, f.pos.z);
    if (f.pos.y <= g + DISC_REST_HEIGHT) {
        f.pos.y = g + DISC_REST_HEIGHT;
        // The pond is checked before the speed, so a fast disc splashes instead of skipping.
        if (Course::in_pond(f.pos.x, f.pos.z)) {
            out.end = FlightEnd::SPLASH;
        } else if (glm::length(f.vel) > SKIP_SPEED) {
            f.vel *= 0.4;
            // Applied after the 0.4 scaling, so the bounce keeps a tenth of the falling speed:
            // (10, -5, 0) becomes (4, 0.5, 0).
            f.vel.y = 0.25 * std::abs(f.vel.y);
            ++f.skips;
            out.skipped = true;
            out.skip_at = f.pos;
        } else {
            out.end = FlightEnd::REST;
        }
    }
    return out;
}

// Time beyond the step cap stays held for later calls: a 0.5 s frame holds 60 steps, runs 30 and
// carries 0.25 s over.
int StepClock::take(double frame_seconds) {
    if (frame_seconds > 0.0) held_ += frame_seconds;
    int steps = 0;
    // A hair of slack, so that a frame of exactly two steps is not one step and a remainder.
    while (held_ >= FLIGHT_STEP - 1e-9 && steps < MAX_FLIGHT_STEPS_PER_FRAME) {
        held_ -= FLIGHT_STEP;
        ++steps;
    }
    // The slack can let the last subtraction dip just under zero.
    if (held_ < 0.0) held_ = 0.0;
    return steps;
}

DropPoint drop_point(glm::dvec3 splash, glm::dvec3 prev_lie) {
    glm::dvec3 dir(prev_lie.x - splash.x, 0.0, prev_lie.z - splash.z);
    double len = glm::length(dir);
    if (len < 1e-9) {
        dir = {splash.x - POND.x, 0.0, splash.z - POND.z};
        len = glm::length(dir);
    }
    dir = len < 1e-9 ? glm::dvec3(0.0, 0.0, 1.0) : dir / len;
    DropPoint out;
    glm::dvec3 p(splash.x, 0.0, splash.z);
    // The walk doesn't stop at the previous lie; it goes on past it if the margin isn't met. The
    // step cap ends it after 200 units at most.
    while (Course::pond_e(p.x, p.z) < DROP_MARGIN && out.steps < DROP_MAX_STEPS) {
        p += dir * DROP_STEP;
        ++out.steps;
    }
    out.at = Course::ground(p);
    return out;
}

std::vector<HolingMove> holing_moves(glm::dvec3 basket, double disc_y) {
    // The catch zone reaches from 0.9 to 4.2 above the basket, so a disc caught at 1.2 is first
    // lifted to 3.0 and then drops through the chains.
    const double ch = std::clamp(disc_y - basket.y, 3.0, 3.9);
    return {
        {basket + glm::dvec3(0.0, ch, 0.0), 0.08},
        {basket + glm::dvec3(0.12, ch - 0.18, 0.06), 0.07},
        {basket + glm::dvec3(-0.08, ch - 0.36, -0.05), 0.08},
        {basket + glm::dvec3(0.0, 2.5, 0.0), 0.32, engine::Trans::BOUNCE, engine::Ease::OUT},
    };
}

double chain_hit(glm::dvec3 pivot, glm::dvec3 approach) {
    glm::dvec3 toward(pivot.x, 0.0, pivot.z);
    const double len = glm::length(toward);
    toward = len > 1e-12 ? toward / len : glm::dvec3(0.0);
    // Chains on the side the disc is heading for swing hardest; those behind it have a negative
    // dot product and get the 0.35 base.
    return std::max(glm::dot(toward, approach), 0.0) * 0.9 + 0.35;
}

glm::dvec3 chain_axis(glm::dvec3 approach) { return {approach.z, 0.0, -approach.x}; }

std::vector<engine::Vector2> chain_sound_frames(engine::RandomSource& random) {
    struct Ping {
        double start, freq, decay;
    };
    Ping pings[9];
    for (Ping& p : pings) {
        // Starts end at 0.42 s of the 0.75 s clip, leaving even the slowest decay about four time
        // constants to fade out.
        p.start = random.randf_range(0.0, 0.42);
        p.freq = random.randf_range(1500.0, 3400.0);
        p.decay = random.randf_range(0.03, 0.08);
    }
    std::vector<engine::Vector2> frames(static_cast<size_t>(CHAIN_SOUND_FRAMES));
    for (int i = 0; i < CHAIN_SOUND_FRAMES; ++i) {
        const double t = static_cast<double>(i) / CHAIN_SOUND_RATE;
        double v = 0.0;
        for (const Ping& p : pings) {
            if (t < p.start) continue;
            const double u = t - p.start;
            v += std::sin(2.0 * PI * p.freq * u) * std::exp(-u / p.decay) * 0.22;
        }
        v += random.randf_range(-1.0, 1.0) * 0.05 * std::exp(-t / 0.18);
        const float sample = static_cast<float>(v);
        frames[static_cast<size_t>(i)] = engine::Vector2(sample, sample);
    }
    return frames;
}

// The hole is a zero-based index into HOLES and isn't range-checked here.
double basket_dist_from(glm::dvec3 p, int hole) {
    const PointXZ b = HOLES[static_cast<size_t>(hole)].basket;
    return std::hypot(p.x - b.x, p.z - b.z);
}

}  // namespace vostrel
