/*
 * Checks a seeded random generator, the process-wide source that can be swapped for a scope, a
 * scripted source and a text hash. Seeded generators are compared with fixed tables, because the
 * seed or state alone decides what they draw. Range and bias rules are checked by counting many
 * draws, again from fixed seeds, so a run repeats exactly. The scripted source answers draws from
 * a list, which lets a test spell out the draws a caller makes and their order.
 */
#include "engine/core/rng.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scripted_rng.hpp"

namespace {

constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();

// These numbers are stored in saves and must never change. The randi stream is the reference PCG32 with
// seed 42 on the stream whose increment is Rng::INCREMENT.
TEST(Rng, SeedGivesPinnedDraws) {
    // Each table below gets a generator of its own, so every one is compared from the first draw
    // after seeding and none depends on how many draws another used.
    const uint32_t want_randi[] = {0xc2f57bd6u, 0x6b07c4a9u, 0x72b7b29bu, 0x44215383u, 0xf5af5eadu,
                                   0x68beb632u, 0xcbc7312cu, 0xd5efc7d7u, 0x7aec0808u, 0xff133ab5u};
    engine::Rng a(42);
    for (uint32_t want : want_randi) EXPECT_EQ(a.randi(), want);

    // A roll scales the raw draw instead of taking a remainder: 0xc2f57bd6 is about 0.7616 of
    // 2^32, times 100 gives 76.2, and adding the low bound 1 to 76 gives 77.
    const int64_t want_dice[] = {77, 42, 45, 27, 96, 41, 80, 84, 49, 100};
    engine::Rng b(42);
    for (int64_t want : want_dice) EXPECT_EQ(b.randi_range(1, 100), want);

    // Each real is the raw draw at the same place in the first table divided by 2^32. A double
    // holds that without rounding, so exact comparison is right here.
    const double want_randf[] = {0.7615582845173776,  0.41808728338219225, 0.4481155041139573,
                                 0.2661335177253932,  0.9597071812022477,  0.4091600296087563,
                                 0.7960081798955798,  0.8356900119688362,  0.48016405291855335,
                                 0.996387166203931};
    engine::Rng c(42);
    for (double want : want_randf) EXPECT_EQ(c.randf(), want);

    const int64_t want_signed[] = {1, -2, 4, 4, 2, -4, -2, 4, 1, -5};
    engine::Rng d(2024);
    for (int64_t want : want_signed) EXPECT_EQ(d.randi_range(5, -5), want);  // reversed bounds swap

    const int64_t want_wide[] = {773486971035, 20986278243, 759078687746};  // spans above 32 bits
    engine::Rng e(42);
    for (int64_t want : want_wide) EXPECT_EQ(e.randi_range(0, 1000000000000), want);

    // The shuffle goes down from the last index. At i=9 the draw 0.7616 * 10 picks 7, which puts 7
    // last; at i=8, 0.418 * 9 picks 3, which puts 3 before it.
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    engine::Rng f(42);
    f.shuffle(order);
    EXPECT_EQ(order, (std::vector<int>{6, 0, 4, 9, 2, 5, 1, 8, 3, 7}));
}

TEST(Rng, SeedAndStateRestartAndResumeTheStream) {
    engine::Rng a(7);
    for (int i = 0; i < 5; ++i) a.randi();
    // The state is taken five draws in, so resuming has to work from the middle of a stream and
    // not just from a fresh seed.
    const uint64_t saved = a.state();
    std::vector<int64_t> first;
    for (int i = 0; i < 10; ++i) first.push_back(a.randi_range(-1000, 1000));

    engine::Rng b(99);
    b.set_state(saved);
    std::vector<int64_t> resumed;
    for (int i = 0; i < 10; ++i) resumed.push_back(b.randi_range(-1000, 1000));
    EXPECT_EQ(resumed, first);

    b.seed(7);
    engine::Rng fresh(7);
    EXPECT_EQ(b.state(), fresh.state());
    EXPECT_EQ(b.randi(), fresh.randi());

    // Every bit of the seed matters.
    EXPECT_NE(engine::Rng(1).randi(), engine::Rng(1 + (uint64_t{1} << 32)).randi());
    // Bits 32 and 63 are the ones tried: a seed cut to 32 bits would turn both of these large
    // seeds into 1 and give equal draws.
    EXPECT_NE(engine::Rng(1).randi(), engine::Rng(1 + (uint64_t{1} << 63)).randi());
}

TEST(Rng, RandiRangeStaysInsideAndReachesBothEnds) {
    // ends_reachable is false where 2000 draws can't be expected to hit both ends. The wide cases
    // sit around the edges of the arithmetic: 2^32 values, one more than that, and the full 64-bit
    // range, whose count of values doesn't fit in 64 bits.
    struct Case { int64_t from, to; bool ends_reachable; };
    const Case cases[] = {
        {1, 6, true},           {0, 1, true},         {-3, 3, true},          {-10, -7, true},
        {5, 5, true},           {-1, -1, true},       {9, 2, true},           {0, 0xFFFFFFFF, false},
        {INT32_MIN, INT32_MAX, false}, {0, 0x100000000, false}, {I64_MIN, I64_MAX, false},
        {I64_MAX - 2, I64_MAX, true},  {I64_MIN, I64_MIN + 2, true}, {I64_MIN, 0, false},
    };
    engine::Rng rng(123);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " .. " + std::to_string(c.to));
        const int64_t low = std::min(c.from, c.to);
        const int64_t high = std::max(c.from, c.to);
        std::set<int64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int64_t value = rng.randi_range(c.from, c.to);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            seen.insert(value);
        }
        if (c.ends_reachable) {
            EXPECT_EQ(seen.count(low), 1u);
            EXPECT_EQ(seen.count(high), 1u);
        } else {
            // Even the narrowest wide case has 2^32 values, so 2000 draws should hardly ever
            // repeat; the limit leaves room for a few repeats.
            EXPECT_GT(seen.size(), 1990u);  // a wide range: draws must not collapse onto few values
        }
    }
}

// A plain modulo reduction favours low values most when the span is 3/4 of the raw range: it would put half
// the draws in the lowest third instead of a third.
TEST(Rng, RandiRangeIsUnbiasedForAwkwardSpans) {
    engine::Rng rng(5);
    const int draws = 30000;
    int low32 = 0;
    int low64 = 0;
    const int64_t third32 = int64_t{1} << 30;
    const uint64_t third64 = uint64_t{1} << 62;
    for (int i = 0; i < draws; ++i) {
        if (rng.randi_range(0, 3 * third32 - 1) < third32) ++low32;
        // The upper bound is I64_MIN + 3 * 2^62 - 1, which is 2^62 - 1. The sum is done unsigned
        // because 3 * 2^62 alone is too large for int64_t.
        const int64_t wide = rng.randi_range(I64_MIN, static_cast<int64_t>(static_cast<uint64_t>(I64_MIN) +
                                                                           3 * third64 - 1));
        // The distance from the low end can exceed I64_MAX, so it is taken in unsigned arithmetic,
        // where it can't overflow.
        if (static_cast<uint64_t>(wide) - static_cast<uint64_t>(I64_MIN) < third64) ++low64;
    }
    // With 30000 draws the chance spread of this share is about 0.003, so 0.02 passes a fair
    // reduction and still catches a share of one half.
    EXPECT_NEAR(low32 / double(draws), 1.0 / 3.0, 0.02);
    EXPECT_NEAR(low64 / double(draws), 1.0 / 3.0, 0.02);
}

TEST(Rng, RealsStayInTheirInterval) {
    engine::Rng rng(77);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double unit = rng.randf();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
        sum += unit;
        const double ranged = rng.randf_range(-2.5, 4.0);
        ASSERT_GE(ranged, -2.5);
        ASSERT_LT(ranged, 4.0);
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    // Equal bounds leave an empty half-open interval; the answer is then the bound itself.
    EXPECT_EQ(rng.randf_range(3.0, 3.0), 3.0);
}

TEST(Rng, RandomizeDiffersBetweenGenerators) {
    engine::Rng a;
    engine::Rng b;
    a.randomize();
    b.randomize();
    EXPECT_NE(a.state(), b.state());
}

TEST(Rng, ShufflesAndPicksThroughRandiRangeFromTheLastIndex) {
    // Three values feed the shuffle of four items, which needs no draw for index 0, and the fourth
    // feeds pick_index.
    engine::ScriptedRng script{0, 2, 0, 1};
    std::vector<std::string> items = {"a", "b", "c", "d"};
    script.shuffle(items);  // i=3 swaps with 0, i=2 stays, i=1 swaps with 0
    EXPECT_EQ(items, (std::vector<std::string>{"b", "d", "c", "a"}));
    EXPECT_EQ(script.pick_index(items.size()), 1u);
    EXPECT_EQ(script.pick_index(0), 0u);  // nothing to pick: no draw
    script.expect_exhausted();
}

TEST(Rng, ScopedRngReplacesAndRestoresTheProcessSource) {
    engine::RandomSource* original = &engine::rng();
    {
        engine::ScriptedRng script{4};
        // The script is declared before the scope that installs it, so the scope ends first and
        // the process source doesn't point at a dead script.
        engine::ScopedRng outer(script);
        EXPECT_EQ(&engine::rng(), &script);
        {
            engine::ScopedRng inner(42);
            EXPECT_EQ(engine::rng().randi(), 0xc2f57bd6u);
        }
        // The script's single value is still there, so the draw inside the inner scope went to the
        // seeded generator and not to the script.
        EXPECT_EQ(engine::rng().randi_range(1, 6), 4);
    }
    EXPECT_EQ(&engine::rng(), original);
}

TEST(ScriptedRng, AnswersWithListedValuesWhateverTheCall) {
    engine::ScriptedRng script{7, 0.25, 3, 1.5, int64_t{1} << 40, 0xFFFFFFFFu};
    EXPECT_EQ(script.randi_range(1, 6), 7);  // no range mapping: the listed value is the answer
    EXPECT_EQ(script.randf(), 0.25);
    EXPECT_EQ(script.randf_range(0.0, 10.0), 3.0);
    EXPECT_EQ(script.randf_range(-1.0, 1.0), 1.5);
    EXPECT_EQ(script.randi_range(0, I64_MAX), int64_t{1} << 40);
    EXPECT_EQ(script.remaining(), 1u);
    EXPECT_EQ(script.randi(), 0xFFFFFFFFu);
    script.expect_exhausted();
}

TEST(ScriptedRng, FailsTheTestOnAnExtraDrawOrLeftovers) {
    engine::ScriptedRng script{1};
    EXPECT_EQ(script.randi_range(1, 6), 1);
    int64_t extra = -1;
    // The macro catches the failure that the extra draw reports and checks its message, so this
    // test passes only if that failure is raised.
    EXPECT_NONFATAL_FAILURE(extra = script.randi_range(3, 9), "unexpected draw randi_range(3, 9)");
    EXPECT_EQ(extra, 3);  // harmless: inside the asked range
    double real = -1;
    EXPECT_NONFATAL_FAILURE(real = script.randf(), "unexpected draw randf()");
    EXPECT_EQ(real, 0.0);

    engine::ScriptedRng leftover{1, 2};
    leftover.randi();
    EXPECT_NONFATAL_FAILURE(leftover.expect_exhausted(), "1 of 2 listed values were never drawn");
}

TEST(TextHash, MatchesPinnedValues) {
    struct Case { std::string text; uint32_t want; };
    const Case cases[] = {
        {"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u},
        {"\xc2\xb7\xc3\x97\xe2\x80\x94\xe2\x98\x85", 0x1f34cc3fu},  // "·×—★": bytes, not characters
        {"ember_drake", 0xe76a4e0au},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The case with bytes above 0x7f also guards against sign extension: where char is signed,
        // mixing such a byte in without going through an unsigned type would change the hash.
        EXPECT_EQ(engine::text_hash(c.text), c.want);
    }
}

}  // namespace
