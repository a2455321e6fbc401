/*
 * Checks how a comma-separated list of name=value pieces in VOSTREL_ENV is written onto an
 * Environment. A helper installs a fake variable, seeds known settings, runs DevEnv::apply and
 * returns the settings with the log lines it caused. One test covers how values are read for each
 * kind of property, the other malformed pieces, unknown names and an unset variable.
 */
#include "game/kit/devenv.hpp"

#include <gtest/gtest.h>

#include "engine/core/env.hpp"
#include "engine/render/environment.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Environment;

struct Applied {
    Environment env;
    std::vector<std::string> warnings;
};

// Exposure is seeded with 0.5 so that an untouched value can be told from one written as 0. The
// lines are copied out because the capture ends with this call.
Applied apply(const char* overrides, bool glow_before = false) {
    engine::FakeEnv vars{{"VOSTREL_ENV", overrides}};
    engine::ScopedEnv scoped(vars);
    Applied out;
    out.env.glow_enabled = glow_before;
    out.env.tonemap_exposure = 0.5f;
    kit_fixture::LogCapture log;
    DevEnv::apply(&out.env);
    out.warnings = log.lines;
    return out;
}

TEST(DevEnv, PiecesApplyLeftToRightByTheSettingsType) {
    EXPECT_TRUE(apply("glow_enabled=0,glow_enabled=true").env.glow_enabled);
    EXPECT_FALSE(apply("glow_enabled=true,glow_enabled=0", true).env.glow_enabled);
    struct BoolCase {
        const char* value;
        bool want;
    };
    for (const BoolCase& c : {BoolCase{"1", true}, BoolCase{"true", true}, BoolCase{"yes", false},
                              BoolCase{"TRUE", false}, BoolCase{"", false}, BoolCase{" true ", true}}) {
        SCOPED_TRACE(c.value);
        // Starting from the opposite value proves the piece was written: "yes" has to turn true
        // into false, not merely be ignored.
        EXPECT_EQ(apply((std::string("glow_enabled=") + c.value).c_str(), !c.want).env.glow_enabled, c.want);
    }
    EXPECT_FLOAT_EQ(apply(" tonemap_exposure = 2.5 ").env.tonemap_exposure, 2.5f);
    // Text that is no number is written as 0; a skipped piece would leave 0.5.
    EXPECT_FLOAT_EQ(apply("tonemap_exposure=abc").env.tonemap_exposure, 0.0f);
    EXPECT_EQ(apply("tonemap_mode=4").env.tonemap_mode, engine::ToneMapper::AGX);
    EXPECT_EQ(apply("tonemap_mode=4,tonemap_mode=x").env.tonemap_mode, engine::ToneMapper::LINEAR);
    EXPECT_EQ(apply("fog_light_color=#ff0000").env.fog_light_color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(apply("fog_light_color=Red").env.fog_light_color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(apply("fog_light_color=nonsense").env.fog_light_color, (Color{1, 1, 1, 1}));
}

TEST(DevEnv, BadPiecesAreSkippedAndUnknownNamesWarn) {
    // Two equals signs, an empty piece and a piece without one are all dropped silently, and the
    // good piece among them still applies.
    const Applied skipped = apply("a=b=c,glow_enabled=true,,novalue");
    EXPECT_TRUE(skipped.env.glow_enabled);
    EXPECT_TRUE(skipped.warnings.empty());

    const Applied unknown = apply("no_such_thing=1,tonemap_exposure=1.5");
    EXPECT_FLOAT_EQ(unknown.env.tonemap_exposure, 1.5f);
    ASSERT_EQ(unknown.warnings.size(), 1u);
    EXPECT_EQ(unknown.warnings[0], "VOSTREL_ENV: no Environment property 'no_such_thing'");

    EXPECT_FLOAT_EQ(apply("").env.tonemap_exposure, 0.5f);
    engine::FakeEnv none;
    engine::ScopedEnv scoped(none);
    Environment env;
    env.tonemap_exposure = 0.5f;
    DevEnv::apply(&env);
    DevEnv::apply(nullptr);
    EXPECT_FLOAT_EQ(env.tonemap_exposure, 0.5f);
}

}  // namespace
}  // namespace vostrel
