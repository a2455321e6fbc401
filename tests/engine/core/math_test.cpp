/*
 * Checks the numeric helpers at the inputs where the obvious formula goes wrong: ties, huge
 * values, NaN, division by zero and reversed edges.
 */
#include "engine/core/math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(Math, RoundHalfAwayFromZero) {
    struct Case { double in; int64_t want; };
    // Adding 0.5 and rounding down would fail two rows: 0.49999999999999994 would become 1, and
    // 4503599627370497 would end in 498. Values out of range stop at the int64_t limits.
    const Case cases[] = {{0.5, 1}, {-0.5, -1}, {2.5, 3}, {-2.5, -3}, {1.49, 1}, {-1.49, -1}, {0.0, 0},
                          {0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497}, {1e300, INT64_MAX},
                          {-1e300, INT64_MIN}, {std::nan(""), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(engine::round_half_away(c.in), c.want);
    }
    static_assert(engine::round_half_away(-3.5) == -4);
}

TEST(Math, IntegerDivisionTruncatesAndRemainderKeepsTheLeftSign) {
    struct Case { int64_t a, b, quotient, remainder; };
    // Division by zero and INT64_MIN / -1 are undefined for the plain operators, so the helpers
    // must catch both before dividing.
    const Case cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {6, 3, 2, 0},
                          {5, 0, 0, 0}, {INT64_MIN, -1, INT64_MIN, 0}, {0, 5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(engine::div_trunc(c.a, c.b), c.quotient);
        EXPECT_EQ(engine::mod_trunc(c.a, c.b), c.remainder);
    }
}

TEST(Math, ClampLerpAndSmoothstep) {
    EXPECT_EQ(engine::clamp(150, 0, 100), 100);
    EXPECT_EQ(engine::clamp(-3.5, 0, 100), 0.0);
    EXPECT_EQ(engine::clamp(int64_t{40}, 1, 9999), 40);
    EXPECT_DOUBLE_EQ(engine::lerp(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(engine::lerp(10, 20, 1.5), 25.0);   // not clamped

    struct Case { double edge0, edge1, x, want; };
    // With t = 0.25 the curve t * t * (3 - 2t) gives 0.0625 * 2.5 = 0.15625. Reversed edges turn x
    // = 0.25 into t = 0.75, hence 0.84375. Equal edges make a step that is already 1 at the edge.
    const Case cases[] = {{0, 1, -1, 0}, {0, 1, 0, 0}, {0, 1, 0.5, 0.5}, {0, 1, 0.25, 0.15625}, {0, 1, 1, 1},
                          {0, 1, 2, 1}, {2, 4, 3, 0.5}, {1, 0, 0.25, 0.84375}, {1, 1, 0.5, 0}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edge0 << ", " << c.edge1 << ", " << c.x);
        EXPECT_DOUBLE_EQ(engine::smoothstep(c.edge0, c.edge1, c.x), c.want);
    }
}
