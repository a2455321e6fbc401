/*
 * Checks the noise by its properties rather than by stored values: the same seed repeats, samples
 * stay within -1 to 1, neighbours differ little, and the row and tile versions agree with what
 * they promise. NoiseRows is held to exact equality with sample(), while the tile is judged by the
 * size of its grey steps.
 */
#include "engine/render/noise.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GradientNoise, SameSeedSameValuesOtherSeedOthers) {
    const GradientNoise a(7, 0.02), b(7, 0.02), c(8, 0.02);
    int differing = 0;
    for (int i = 0; i < 200; ++i) {
        const double x = i * 3.7, y = i * 1.3;
        EXPECT_EQ(a.sample(x, y), b.sample(x, y));
        if (a.sample(x, y) != c.sample(x, y)) ++differing;
    }
    // Up to nine of the 200 samples may match by chance.
    EXPECT_GT(differing, 190);
}

TEST(GradientNoise, StaysInRangeAndUsesIt) {
    for (int octaves : {1, 3, 5}) {
        SCOPED_TRACE(octaves);
        const GradientNoise noise(31, 0.05, octaves);
        // Each bound starts at the opposite end of the range, so the samples pull them apart.
        double low = 1, high = -1, sum = 0;
        const int n = 200;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // One step is 1.7 * 0.05 = 0.085 of a cell, so a row of 200 crosses about 17 cells
                // at the base frequency.
                const double v = noise.sample(x * 1.7, y * 1.7);
                ASSERT_GE(v, -1.0);
                ASSERT_LE(v, 1.0);
                low = std::min(low, v);
                high = std::max(high, v);
                sum += v;
            }
        }
        // Centred on 0 and spread well beyond a half of the range either way.
        EXPECT_NEAR(sum / (n * n), 0.0, 0.1);
        EXPECT_LT(low, -0.5);
        EXPECT_GT(high, 0.5);
    }
}

TEST(GradientNoise, ZeroAtLatticePointsAndSmoothBetween) {
    const GradientNoise noise(3, 1.0, 1);
    EXPECT_NEAR(noise.sample(5.0, 9.0), 0.0, 1e-12);
    // Neighbouring samples a hundredth of a cell apart differ by little: no seams inside or across cells.
    for (int i = 0; i < 400; ++i) {
        // 400 steps of 0.01 cover four cells, borders included.
        const double x = i * 0.01;
        EXPECT_LT(std::fabs(noise.sample(x + 0.01, 2.3) - noise.sample(x, 2.3)), 0.05) << x;
    }
}

TEST(GradientNoise, RowsGiveExactlyThePointValues) {
    const GradientNoise noise(17, 0.02, 4);
    struct Case {
        double sx, sy;
    };
    for (const Case& c : {Case{1, 1}, Case{6, 0.5}, Case{3, 3}}) {
        NoiseRows rows(noise, 300, c.sx, c.sy);
        // Row 511 lies beyond the width of 300, so rows are not bounded by it.
        for (int y : {0, 1, 37, 299, 511}) {
            const double* row = rows.row(y);
            for (int x = 0; x < 300; ++x) ASSERT_EQ(row[x], noise.sample(c.sx * x, c.sy * y)) << x << "," << y;
        }
    }
}

TEST(TileableNoise, OppositeEdgesMeetAndSeedsRepeat) {
    const int size = 64;
    const Image image = make_tileable_noise_image(size, 11, 0.05, 4);
    ASSERT_EQ(image.width(), size);
    ASSERT_EQ(image.format(), ImageFormat::RGB8);
    EXPECT_EQ(image.data(), make_tileable_noise_image(size, 11, 0.05, 4).data());
    EXPECT_NE(image.data(), make_tileable_noise_image(size, 12, 0.05, 4).data());
    auto grey = [&](int x, int y) { return static_cast<int>(image.data()[(y * size + x) * 3]); };
    // Across the wrap from the last column to the first, the step is as small as between inner columns.
    int wrap_step = 0, inner_step = 0;
    for (int y = 0; y < size; ++y) {
        wrap_step = std::max(wrap_step, std::abs(grey(size - 1, y) - grey(0, y)));
        // y serves as the column here, which works because the image is square.
        wrap_step = std::max(wrap_step, std::abs(grey(y, size - 1) - grey(y, 0)));
        for (int x = 0; x + 1 < size; ++x) inner_step = std::max(inner_step, std::abs(grey(x + 1, y) - grey(x, y)));
    }
    EXPECT_LE(wrap_step, inner_step + 2);
    const uint8_t* p = image.data().data();
    // Equal channels are what lets grey() read only the first one.
    for (int i = 0; i < size * size; ++i) ASSERT_TRUE(p[i * 3] == p[i * 3 + 1] && p[i * 3] == p[i * 3 + 2]);
    EXPECT_TRUE(make_tileable_noise_image(0, 1, 0.05, 3).is_empty());
}

}  // namespace
}  // namespace engine
