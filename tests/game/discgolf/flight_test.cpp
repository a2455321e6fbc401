/*
 * Checks the disc flight without a scene: release_launch turns meter, power, aim and lie into a
 * launch, start_flight makes a Flight from it, and flight_step is called until it reports an end.
 * Most tests go through throw_from and fly_out, so a changed constant in the flight code moves
 * many expected numbers at once. Other tests set a Flight's position and velocity by hand to
 * isolate one rule, such as the drift or a ground contact. The rest cover the helpers around a
 * flight: the step clock, the drop after a splash, the holing moves and the chain sound.
 */
#include "game/discgolf/flight.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/rng.hpp"
#include "game/discgolf/rules.hpp"

namespace vostrel {
namespace {

const DiscInfo& MID = disc_or_mid("mid");

// A throw of the mid disc at power 100 from a lie toward the hole's basket, as the round makes it.
ReleaseInput throw_from(glm::dvec3 lie, int hole, double locked) {
    // lateness, aim error and hand position keep their defaults here; a test that needs them sets
    // them on the returned value.
    ReleaseInput in;
    in.locked = locked;
    in.lie = lie;
    in.power = 100;
    const glm::dvec3 b = Course::ground(HOLES[static_cast<size_t>(hole)].basket);
    in.aim = toward_yaw(lie, b);
    in.basket_dist = basket_dist_from(lie, hole);
    return in;
}

// An end of NONE after fly_out means the step cap ran out while the disc was still moving.
struct Thrown {
    Flight flight;
    FlightEnd end = FlightEnd::NONE;
};

// Flies a launch to its end with the course's own rocks. The cap turns a flight that never ends
// into a failed check instead of a hang; at the default step of 1/120 s, 20000 steps are more than
// two and a half minutes of flight.
Thrown fly_out(const Launch& launch, const DiscInfo& disc, int hole, int max_steps = 20000,
               double dt = FLIGHT_STEP) {
    const std::vector<RockHit>& rocks = Course::rocks();
    Thrown t{start_flight(launch, rocks)};
    const glm::dvec3 b = Course::basket_ground(hole);
    while (t.end == FlightEnd::NONE && t.flight.steps < max_steps)
        t.end = flight_step(t.flight, disc, b, rocks, dt).end;
    return t;
}

TEST(DiscFlightRelease, TheWorkedLaunches) {
    const glm::dvec3 tee = Course::tee_ground(0);
    // The expected speeds fit 12.5 * (0.42 + 0.68 * locked): a lock of 40/48 gives 12.5 * 0.98667
    // = 12.3333. The loft fits 1.0 + 2.6 * locked, here 3.1667. Speed is the horizontal part alone
    // and loft the vertical part, which is why they reappear unchanged in vel.z and vel.y.
    const Launch drive = release_launch(throw_from(tee, 0, 40.0 / 48.0), MID);
    EXPECT_NEAR(drive.speed, 12.3333, 5e-5);
    EXPECT_NEAR(drive.loft, 3.1667, 5e-5);
    EXPECT_NEAR(drive.vel.x, 0.0, 1e-12);
    EXPECT_NEAR(drive.vel.y, 3.1667, 5e-5);
    EXPECT_NEAR(drive.vel.z, -12.3333, 5e-5);
    EXPECT_NEAR(drive.point.x, 0.0, 1e-12);
    EXPECT_NEAR(drive.point.y, 2.1669, 5e-5);
    EXPECT_NEAR(drive.point.z, -0.8, 1e-12);

    // 10.82 m is inside the 13 m putting range, so the loft follows the other line, 1.6 + 1.4 *
    // locked: 0.75 gives 2.65. The speed rule is the same as for the drive, 12.5 * 0.93 = 11.625.
    const glm::dvec3 near_lie = Course::ground(glm::dvec3(0, 0, -26 + 10.82));
    const Launch putt = release_launch(throw_from(near_lie, 0, 36.0 / 48.0), MID);
    EXPECT_NEAR(putt.speed, 11.625, 1e-9);
    EXPECT_NEAR(putt.loft, 2.65, 1e-9);

    // At meter 0: 0.42 of the speed times the power share, loft 1.0, or 1.6 within 13 m.
    const Launch slack = release_launch(throw_from(tee, 0, 0.0), MID);
    EXPECT_NEAR(slack.speed, 0.42 * 12.5, 1e-12);
    EXPECT_DOUBLE_EQ(slack.loft, 1.0);
    EXPECT_DOUBLE_EQ(release_launch(throw_from(near_lie, 0, 0.0), MID).loft, 1.6);

    // A hand disc is where the release starts.
    ReleaseInput held = throw_from(tee, 0, 0.5);
    held.hand = glm::dvec3(0.3, 2.0, -0.1);
    EXPECT_EQ(release_launch(held, MID).point, glm::dvec3(0.3, 2.0, -0.1));
}

TEST(DiscFlightRelease, PowerShare) {
    struct Case {
        double power, share;
    };
    // The share is flat at 0.92 up to power 60, then grows by 0.002 a point: 100 gives 0.92 + 40 *
    // 0.002 = 1.0 and 280 gives 1.36, where it stops growing. Power 0 and 400 check both flat
    // ends.
    for (const Case& c : {Case{0, 0.92}, {60, 0.92}, {100, 1.0}, {280, 1.36}, {400, 1.36}}) {
        SCOPED_TRACE(c.power);
        EXPECT_NEAR(power_share(c.power), c.share, 1e-12);
    }
}

TEST(DiscFlightRelease, LateLaunchesAsTheTopOfPerfectWithAnAimError) {
    const glm::dvec3 tee = Course::tee_ground(0);
    const Launch top = release_launch(throw_from(tee, 0, 0.92), MID);
    ReleaseInput late = throw_from(tee, 0, 0.97);
    late.late = true;
    late.aim_error = 0.09;
    const Launch l = release_launch(late, MID);
    EXPECT_DOUBLE_EQ(l.speed, top.speed);
    EXPECT_DOUBLE_EQ(l.loft, top.loft);
    // The throw faces -z, and a positive yaw error turns it toward -x, hence the minus sign.
    EXPECT_NEAR(l.dir.x, -std::sin(0.09), 1e-12);
    // Not LATE: the error is ignored.
    ReleaseInput plain = throw_from(tee, 0, 0.92);
    plain.aim_error = 0.09;
    EXPECT_EQ(release_launch(plain, MID).dir, top.dir);
}

TEST(DiscFlightStep, OneStepFromTheFirstTee) {
    const Launch launch = release_launch(throw_from(Course::tee_ground(0), 0, 40.0 / 48.0), MID);
    Flight f = start_flight(launch, Course::rocks());
    const double s = glm::length(f.vel);
    // The full speed, from both parts of the launch: sqrt(12.3333² + 3.1667²) = 12.7334. The ratio
    // checked next is worked out in the test from the disc's numbers, so a changed glide or speed
    // in the disc table shows up there before the step results do.
    EXPECT_NEAR(s, 12.73338, 5e-6);
    EXPECT_NEAR(std::clamp(MID.glide * 0.09 * s / MID.speed, 0.0, 0.86), 0.458402, 5e-7);
    flight_step(f, MID, Course::basket_ground(0), Course::rocks());
    EXPECT_NEAR(f.vel.x, -0.003497, 5e-7);
    EXPECT_NEAR(f.vel.y, 3.105404, 5e-7);
    EXPECT_NEAR(f.vel.z, -12.323056, 5e-7);
    // The position moves by the velocity after its update, not before: -0.8 - 12.323056 / 120 =
    // -0.902692. Swapping the two updates would shift each landing spot that these tests and the
    // scene test expect.
    EXPECT_NEAR(f.pos.x, -0.000029, 5e-7);
    EXPECT_NEAR(f.pos.y, 2.192794, 5e-7);
    EXPECT_NEAR(f.pos.z, -0.902692, 5e-7);
}

TEST(DiscFlightStep, TheWholeFirstDrive) {
    const Launch launch = release_launch(throw_from(Course::tee_ground(0), 0, 40.0 / 48.0), MID);
    const Thrown t = fly_out(launch, MID, 0);
    EXPECT_EQ(t.end, FlightEnd::REST);
    EXPECT_EQ(t.flight.skips, 2);
    // 159 steps of 1/120 s are 1.325 s in the air and on the ground, both skips included.
    EXPECT_EQ(t.flight.steps, 159);
    EXPECT_NEAR(t.flight.pos.x, -0.295, 0.0005);
    EXPECT_NEAR(t.flight.pos.y, 0.685, 0.0005);
    EXPECT_NEAR(t.flight.pos.z, -15.182, 0.0005);
    EXPECT_NEAR(basket_dist_from(t.flight.pos, 0), 10.82, 0.005);
}

// The scene test's scripted round flown by these functions alone, as the round chains its lies: its
// strokes (2, 3 and 5) hold at any fixed step from 1/60 to 1/240 s, so they rest on the flight, not on
// the step it is computed at.
TEST(DiscFlightStep, TheScriptedRoundKeepsItsStrokesAtAnyStep) {
    struct Throw {
        int k;              // meter frames at 1/60 s: the lock is k / 48
        double turn = 0.0;  // added to the aim toward the basket
    };
    // One row a hole, one entry a throw. The third hole has four throws but counts five strokes,
    // because its first throw ends in the pond. The turn of -20 * AIM_SPEED / 60 stands for the 20
    // frames that the scene test holds A.
    const std::vector<std::vector<Throw>> script = {
        {{40}, {36}},
        {{43}, {38}, {30}},
        {{32}, {32, -20 * AIM_SPEED / 60.0}, {36}, {36}},
    };
    for (const double dt : {1.0 / 60, 1.0 / 90, 1.0 / 120, 1.0 / 180, 1.0 / 240}) {
        SCOPED_TRACE(1.0 / dt);
        std::vector<int> strokes;
        for (int hole = 0; hole < 3; ++hole) {
            glm::dvec3 lie = Course::tee_ground(hole);
            glm::dvec3 prev_lie = lie;
            int count = 0;
            FlightEnd last = FlightEnd::NONE;
            for (const Throw& t : script[static_cast<size_t>(hole)]) {
                ++count;
                ReleaseInput in = throw_from(lie, hole, t.k / 48.0);
                in.aim += t.turn;
                const Thrown out = fly_out(release_launch(in, MID), MID, hole, 20000, dt);
                last = out.end;
                if (last == FlightEnd::SPLASH) {
                    // The penalty stroke. prev_lie stays as it was, since the drop is searched
                    // from the splash toward it.
                    ++count;
                    lie = drop_point(out.flight.pos, prev_lie).at;
                } else if (last == FlightEnd::REST) {
                    // prev_lie must take the old lie before lie is overwritten, or a later splash
                    // would be dropped toward the spot it was thrown from instead of the one
                    // before.
                    prev_lie = lie;
                    lie = Course::ground(out.flight.pos);
                }
            }
            EXPECT_EQ(last, FlightEnd::HOLED) << "hole " << hole + 1;
            strokes.push_back(count);
        }
        EXPECT_EQ(strokes, (std::vector<int>{2, 3, 5}));
    }
}

TEST(DiscFlightStep, CarriesFromTheFirstTee) {
    struct Case {
        int k;
        double carry;
    };
    for (const Case& c : {Case{20, 8.1}, {30, 11.2}, {40, 15.2}, {44, 17.1}}) {
        SCOPED_TRACE(c.k);
        const Launch launch = release_launch(throw_from(Course::tee_ground(0), 0, c.k / 48.0), MID);
        const Thrown t = fly_out(launch, MID, 0);
        EXPECT_EQ(t.end, FlightEnd::REST);
        // The first tee stands at x = 0, z = 0, so the distance from the origin is the carry. It
        // runs to the resting place, skips included: for k = 40 that is hypot(0.295, 15.182),
        // about 15.2.
        EXPECT_NEAR(std::hypot(t.flight.pos.x, t.flight.pos.z), c.carry, 0.06);
    }
}

TEST(DiscFlightStep, PuttersNeverDriftLeftAndEveryDiscFadesBelowTheTurnSpeed) {
    const DiscInfo& putter = disc_or_mid("putter");
    const Launch launch = release_launch(throw_from(Course::tee_ground(0), 0, 0.9), putter);
    Flight f = start_flight(launch, Course::rocks());
    double least_x = 0.0;
    for (int i = 0; i < 400; ++i) {
        if (flight_step(f, putter, Course::basket_ground(0), Course::rocks()).end != FlightEnd::NONE) break;
        least_x = std::min(least_x, f.vel.x);
    }
    EXPECT_GE(least_x, 0.0);

    // Flying toward -z, left is -x: at 0.62 of the speed number the mid fades right, just above it turns left.
    const auto drift = [](double speed) {
        // A single step high above the ground, with the basket far off and no rocks, starting
        // without sideways speed: the sign of vel.x afterwards comes from the disc's own drift.
        Flight g;
        g.pos = glm::dvec3(0, 30, 0);
        g.vel = glm::dvec3(0, 0, -speed);
        flight_step(g, MID, glm::dvec3(0, -50, 500), {});
        return g.vel.x;
    };
    // The mid's speed number is 12.5, and 0.62 * 12.5 = 7.75. Exactly at the limit the disc still
    // fades; the turn needs more than that.
    EXPECT_GT(drift(7.75), 0.0);
    EXPECT_LT(drift(7.76), 0.0);
}

TEST(DiscFlightStep, TheCatchZoneHasStrictBounds) {
    const glm::dvec3 b(0, 0, 0);
    struct Case {
        glm::dvec3 p;
        bool caught;
    };
    // With the basket at the origin the points are plain offsets: the horizontal distance must be
    // below 1.7 and the height between 0.9 and 4.2, each limit itself being outside. The fourth
    // point has a good height and fails on z alone, so both horizontal axes count.
    const Case cases[] = {
        {{0, 2, 0}, true},    {{1.69, 2, 0}, true},  {{1.7, 2, 0}, false}, {{0, 1.7, 1.7}, false},
        {{0, 0.9, 0}, false}, {{0, 0.91, 0}, true},  {{0, 4.2, 0}, false}, {{0, 4.19, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << ", " << c.p.z);
        EXPECT_EQ(in_catch_zone(c.p, b), c.caught);
    }
}

TEST(DiscFlightStep, GroundContacts) {
    // A zero-length step leaves the velocity as it is, so the contact alone decides.
    const auto contact = [](glm::dvec3 at, glm::dvec3 vel, Flight& f) {
        // Starting 0.05 below the ground forces a contact. The y of the given spot is not used.
        f.pos = glm::dvec3(at.x, Course::h(at.x, at.z) - 0.05, at.z);
        f.vel = vel;
        return flight_step(f, MID, Course::basket_ground(0), {}, 0.0);
    };
    Flight f;
    StepResult r = contact({0, 0, -10}, {0, 0, -4}, f);
    EXPECT_EQ(r.end, FlightEnd::REST);
    EXPECT_DOUBLE_EQ(f.pos.y, Course::h(0, -10) + 0.12);

    // Same spot and forward speed as before, but with a downward part of 1, so the total is about
    // 4.12 instead of 4, and the disc skips. The skip keeps 0.4 of the forward speed, -4 to -1.6,
    // and turns -1 downward into 0.1 upward.
    r = contact({0, 0, -10}, {0, -1, -4}, f);
    EXPECT_EQ(r.end, FlightEnd::NONE);
    EXPECT_TRUE(r.skipped);
    EXPECT_NEAR(f.vel.y, 0.1, 1e-12);
    EXPECT_NEAR(f.vel.z, -1.6, 1e-12);

    // At the pond's centre a contact faster than the one that just skipped still ends the flight:
    // water is decided ahead of a skip. At 5.6 to the side the contact counts as ground again.
    r = contact({0, 0, -84}, {0, -1, -9}, f);
    EXPECT_EQ(r.end, FlightEnd::SPLASH);
    r = contact({5.6, 0, -84}, {0, 0, -1}, f);
    EXPECT_EQ(r.end, FlightEnd::REST);
}

TEST(DiscFlightRocks, ARockReflectsOnceAndLeavesTheDiscToGravity) {
    // Thrown hard at the big rock of the third hole from 8 m out.
    const RockHit& rock = Course::rocks()[4];
    const glm::dvec3 lie = Course::ground(rock.at + glm::dvec3(-5.0, 0, 6.0));
    // Filled by hand because throw_from would aim at the basket, and this throw has to meet the
    // rock.
    ReleaseInput in;
    in.locked = 1.0;
    in.lie = lie;
    in.power = 100;
    in.aim = toward_yaw(lie, rock.at);
    in.basket_dist = basket_dist_from(lie, 2);
    const Thrown t = fly_out(release_launch(in, MID), MID, 2);
    EXPECT_EQ(t.flight.rock_hits, 1);
    EXPECT_NE(t.end, FlightEnd::NONE);
    EXPECT_LT(t.flight.steps * FLIGHT_STEP, 1.5);

    // From a lie inside the zone the rock does not count for that throw.
    const glm::dvec3 inside = Course::ground(rock.at + glm::dvec3(0.5, 0, 0.5));
    // Aim and basket distance stay those of the first throw; the lie alone changes.
    in.lie = inside;
    const Launch out = release_launch(in, MID);
    // The zone is tested at the release point, which lies ahead of the lie. If that point were
    // already outside, the zero hits below would say nothing about the exemption.
    ASSERT_TRUE(in_rock_zone(rock, out.point));
    const Thrown u = fly_out(out, MID, 2);
    EXPECT_EQ(u.flight.rock_hits, 0);
    EXPECT_NE(u.end, FlightEnd::NONE);
    EXPECT_LT(u.flight.steps * FLIGHT_STEP, 2.1);
}

TEST(DiscFlightRocks, RandomThrowsFromRandomLiesAllEnd) {
    engine::Rng random(20260916);
    const char* discs[] = {"putter", "mid", "fairway", "driver"};
    double longest = 0.0;
    for (int i = 0; i < 1000; ++i) {
        const int hole = static_cast<int>(random.randi_range(0, 2));
        // The area takes in the pond, so some throws can start from over the water.
        const glm::dvec3 lie = Course::ground(glm::dvec3(random.randf_range(-30, 30), 0, random.randf_range(-115, 10)));
        const DiscInfo& disc = disc_or_mid(discs[random.randi_range(0, 3)]);
        ReleaseInput in;
        in.locked = random.randf();
        in.late = judge(in.locked) == Timing::LATE;
        in.aim_error = random.randf_range(-0.09, 0.09);
        in.aim = random.randf_range(-3.2, 3.2);
        in.power = random.randf_range(0, 300);
        in.lie = lie;
        in.basket_dist = basket_dist_from(lie, hole);
        // One step more than 3 s allows. A flight that ends on step 361 passes the first check and
        // then fails the 3.0 s limit, while a longer one fails at once with its index in the
        // trace.
        const Thrown t = fly_out(release_launch(in, disc), disc, hole, 3 * 120 + 1);
        SCOPED_TRACE(i);
        ASSERT_NE(t.end, FlightEnd::NONE);
        longest = std::max(longest, t.flight.steps * FLIGHT_STEP);
    }
    EXPECT_LE(longest, 3.0);
}

TEST(DiscFlightClock, WholeStepsFromFrameTime) {
    StepClock clock;
    // Steps are 1/120 s. Time short of a whole step is carried over: the first 1/240 s gives
    // nothing and the second completes a step.
    EXPECT_EQ(clock.take(1.0 / 60.0), 2);
    EXPECT_EQ(clock.take(1.0 / 240.0), 0);
    EXPECT_EQ(clock.take(1.0 / 240.0), 1);
    EXPECT_EQ(clock.take(1.0 / 10.0), 12);
    EXPECT_EQ(clock.take(1.0), 30);  // at most 30 a frame
    // A full second is worth 120 steps, of which 30 were handed out. If the other 90 outlived the
    // reset, the next call would return more than 0.
    clock.reset();
    EXPECT_EQ(clock.take(1.0 / 240.0), 0);
}

TEST(DiscFlightStep, NoStepMovesFarEnoughToMissTheBasket) {
    // The fastest launch there is: the driver at a full meter and the highest power share.
    ReleaseInput in = throw_from(Course::tee_ground(0), 0, 1.0);
    // Past 280 the power share stays at 1.36, so 400 gives the top speed.
    in.power = 400;
    const Launch launch = release_launch(in, disc_or_mid("driver"));
    EXPECT_LE(glm::length(launch.vel) * FLIGHT_STEP, 0.221);
    // The catch zone is tested at the end of a step, so a long step could jump over it. Staying
    // below a tenth of its diameter leaves several tests on a pass through the middle.
    EXPECT_LT(glm::length(launch.vel) * FLIGHT_STEP, 2.0 * CATCH_RADIUS / 10.0);
}

TEST(DiscFlightSplash, TheDropPointSearch) {
    // prev_lie on the bank: one fixed direction, so no back and forth.
    DropPoint d = drop_point(glm::dvec3(0, 0, -84), glm::dvec3(0, 0, -79.8));
    // The search moves 0.5 a step, 11 * 0.5 = 5.5 from z = -84 to -78.5, and so runs past prev_lie
    // at -79.8. Aiming at prev_lie anew on each step would swing around that point, which is still
    // too close to the water.
    EXPECT_EQ(d.steps, 11);
    EXPECT_NEAR(d.at.z, -78.5, 1e-9);
    EXPECT_DOUBLE_EQ(d.at.y, Course::h(0, -78.5));
    // The splash at prev_lie: out from the pond's centre.
    d = drop_point(glm::dvec3(2, 0, -84), glm::dvec3(2, 0, -84));
    // Splash and prev_lie coincide here, so there is no direction between them to normalise; the
    // search needs this fallback, and the one for the centre below, to avoid dividing by zero.
    EXPECT_GT(d.at.x, 2.0);
    EXPECT_DOUBLE_EQ(d.at.z, -84.0);
    EXPECT_GE(Course::pond_e(d.at.x, d.at.z), DROP_MARGIN);
    // Both at the centre: +z.
    d = drop_point(glm::dvec3(0, 0, -84), glm::dvec3(0, 0, -84));
    EXPECT_GT(d.at.z, -84.0);
    EXPECT_DOUBLE_EQ(d.at.x, 0.0);
}

TEST(DiscFlightHoling, TheMovesAndTheChains) {
    const glm::dvec3 b(1, 0.5, -20);
    // The second argument is a world height, while the limits are relative to the basket's foot:
    // 5.0 above it is held to 3.9, and 1.0 above it is raised to 3.0.
    const std::vector<HolingMove> moves = holing_moves(b, b.y + 5.0);
    ASSERT_EQ(moves.size(), 4u);
    double secs = 0.0;
    for (const HolingMove& m : moves) secs += m.secs;
    EXPECT_NEAR(secs, 0.55, 1e-12);
    EXPECT_EQ(moves[0].to, b + glm::dvec3(0, 3.9, 0));  // the chain height is held to 3.0..3.9
    EXPECT_EQ(moves[3].to, b + glm::dvec3(0, 2.5, 0));
    EXPECT_EQ(moves[3].trans, engine::Trans::BOUNCE);
    EXPECT_EQ(holing_moves(b, b.y + 1.0)[0].to, b + glm::dvec3(0, 3.0, 0));

    for (const glm::dvec3 approach : {glm::dvec3(0, 0, -1), glm::normalize(glm::dvec3(1, -3, 1))}) {
        double most = 0.0;
        for (int k = 0; k < 12; ++k) {
            const double a = 2.0 * 3.14159265358979 * k / 12;
            // Twelve points, 30 degrees apart on a circle of 0.42, stand for the chains. Each must
            // swing at least 0.35, even on the side facing away from the approach.
            const double hit = chain_hit(glm::dvec3(0.42 * std::cos(a), 3.75, 0.42 * std::sin(a)), approach);
            EXPECT_GE(hit, 0.35);
            EXPECT_LE(hit, 1.25 + 1e-12);
            most = std::max(most, hit);
        }
        EXPECT_GT(most, 0.35);
    }
    // This chain lies exactly along the flight direction from the centre, which gives the largest
    // swing.
    EXPECT_DOUBLE_EQ(chain_hit(glm::dvec3(0, 3.75, -0.42), glm::dvec3(0, 0, -1)), 1.25);
    // Not normalised: a steep drop swings the chains less.
    EXPECT_LT(glm::length(chain_axis(glm::normalize(glm::dvec3(0, -3, -1)))), 1.0);
}

TEST(DiscFlightHoling, TheChainSound) {
    engine::Rng random(7);
    const std::vector<engine::Vector2> frames = chain_sound_frames(random);
    ASSERT_EQ(frames.size(), 16537u);
    float loudest = 0.0f;
    for (const engine::Vector2& f : frames) {
        // Both channels carry the same sample, so checking x for loudness covers y as well.
        ASSERT_EQ(f.x, f.y);
        loudest = std::max(loudest, std::abs(f.x));
    }
    // The lower bound rules out a silent buffer. The upper one leaves room for peaks above 1.0.
    EXPECT_GT(loudest, 0.05f);
    EXPECT_LT(loudest, 2.5f);
}

}  // namespace
}  // namespace vostrel
