/*
 * Pins the easing curves in two ways: a table of exact values at chosen points, and a sweep over
 * the listed curves and modes that checks what they share, namely the end points, the clamping and
 * the middle of the in-out form. The table catches a wrong formula, the sweep a wrong branch or
 * sign near the edges.
 */
#include "engine/core/easing.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::Trans;

TEST(Easing, ValuesAtTheMidpointAndQuarter) {
    struct Case {
        Trans trans;
        Ease ease;
        double t;
        double want;
    };
    // For most curves IN_OUT at 0.25 is half of IN at 0.5: QUAD gives 0.25 / 2 = 0.125. BACK and
    // ELASTIC do not follow this, so their rows need values of their own. Both also leave the
    // range 0 to 1, as BACK OUT does with 1.0876975.
    const Case cases[] = {
        {Trans::LINEAR, Ease::IN, 0.5, 0.5},          {Trans::LINEAR, Ease::OUT, 0.25, 0.25},
        {Trans::QUAD, Ease::IN, 0.5, 0.25},           {Trans::QUAD, Ease::OUT, 0.5, 0.75},
        {Trans::QUAD, Ease::IN_OUT, 0.25, 0.125},     {Trans::CUBIC, Ease::IN, 0.5, 0.125},
        {Trans::CUBIC, Ease::OUT, 0.5, 0.875},        {Trans::QUART, Ease::IN, 0.5, 0.0625},
        {Trans::QUART, Ease::OUT, 0.5, 0.9375},       {Trans::QUINT, Ease::IN, 0.5, 0.03125},
        {Trans::QUINT, Ease::OUT, 0.5, 0.96875},      {Trans::SINE, Ease::IN, 0.5, 0.29289321881345},
        {Trans::SINE, Ease::OUT, 0.5, 0.70710678118655}, {Trans::SINE, Ease::IN_OUT, 0.25, 0.14644660940673},
        {Trans::EXPO, Ease::IN, 0.5, 0.03125},        {Trans::EXPO, Ease::OUT, 0.5, 0.96875},
        {Trans::EXPO, Ease::IN_OUT, 0.25, 0.015625},  {Trans::CIRC, Ease::IN, 0.5, 0.13397459621556},
        {Trans::CIRC, Ease::OUT, 0.5, 0.86602540378444}, {Trans::CIRC, Ease::IN_OUT, 0.25, 0.06698729810778},
        {Trans::BACK, Ease::IN, 0.5, -0.0876975},     {Trans::BACK, Ease::OUT, 0.5, 1.0876975},
        {Trans::BACK, Ease::IN_OUT, 0.25, -0.09968184375}, {Trans::ELASTIC, Ease::IN, 0.5, -0.015625},
        {Trans::ELASTIC, Ease::OUT, 0.5, 1.015625},   {Trans::ELASTIC, Ease::OUT, 0.3, 0.875},
        {Trans::ELASTIC, Ease::IN_OUT, 0.25, 0.01196944442373}, {Trans::BOUNCE, Ease::IN, 0.5, 0.234375},
        {Trans::BOUNCE, Ease::OUT, 0.5, 0.765625},    {Trans::BOUNCE, Ease::OUT, 0.9, 0.988125},
        {Trans::BOUNCE, Ease::IN_OUT, 0.25, 0.1171875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trans " << static_cast<int>(c.trans) << " ease " << static_cast<int>(c.ease)
                                        << " t " << c.t);
        EXPECT_NEAR(engine::ease(c.trans, c.ease, c.t), c.want, 1e-9);
    }
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndInOutPassesTheMiddle) {
    const Trans all[] = {Trans::LINEAR, Trans::QUAD, Trans::CUBIC, Trans::QUART, Trans::QUINT, Trans::SINE,
                         Trans::EXPO,   Trans::CIRC, Trans::BACK,  Trans::ELASTIC, Trans::BOUNCE};
    for (Trans trans : all) {
        for (Ease ease : {Ease::IN, Ease::OUT, Ease::IN_OUT}) {
            SCOPED_TRACE(testing::Message() << "trans " << static_cast<int>(trans) << " ease " << static_cast<int>(ease));
            EXPECT_NEAR(engine::ease(trans, ease, 0.0), 0.0, 1e-12);
            EXPECT_NEAR(engine::ease(trans, ease, 1.0), 1.0, 1e-12);
            // Just inside the ends the curves stay near them: no sign slip or wrong branch at the edges.
            EXPECT_NEAR(engine::ease(trans, ease, 1.0 - 1e-7), 1.0, 1e-3);
            // The slack of 1e-3 is needed by the steepest curve: CIRC OUT at 1e-7 is already about
            // sqrt(2e-7), or 0.00045.
            EXPECT_NEAR(engine::ease(trans, ease, 1e-7), 0.0, 1e-3);
            // Outside [0, 1] the progress is clamped.
            EXPECT_EQ(engine::ease(trans, ease, -0.5), 0.0);
            // Compared exactly: past the end the result is 1.0 itself, also for the curves that
            // overshoot on the way.
            EXPECT_EQ(engine::ease(trans, ease, 1.5), 1.0);
        }
        EXPECT_NEAR(engine::ease(trans, Ease::IN_OUT, 0.5), 0.5, 1e-12);
    }
}

}  // namespace
