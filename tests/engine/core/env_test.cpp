/*
 * Shows that engine::env() can be pointed at a fake set of variables for the length of a scope,
 * and that the system-backed reader answers nothing for names no variable can have.
 */
#include "engine/core/env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Env, FakeEnvReplacesTheProcessEnvironmentInAScope) {
    ::setenv("VOSTREL_IMMORTAL", "1", 1);
    // The address is kept so that the end can prove the same object is back, not just one with
    // equal answers.
    engine::Env* original = &engine::env();
    EXPECT_TRUE(engine::env().is("VOSTREL_IMMORTAL", "1"));
    {
        engine::FakeEnv fake{{"VOSTREL_IMMORTAL", "0"}, {"EMPTY", ""}};
        engine::ScopedEnv scoped(fake);
        EXPECT_FALSE(engine::env().is("VOSTREL_IMMORTAL", "1"));
        EXPECT_EQ(engine::env().get("VOSTREL_IMMORTAL"), "0");
        EXPECT_EQ(engine::env().get("EMPTY"), "");         // set but empty is not missing
        EXPECT_FALSE(engine::env().get("PATH").has_value());  // nothing of the real one leaks through
        EXPECT_FALSE(engine::env().is("MISSING", ""));
        fake.set("VOSTREL_IMMORTAL", "1");
        EXPECT_TRUE(engine::env().is("VOSTREL_IMMORTAL", "1"));
        fake.unset("VOSTREL_IMMORTAL");
        EXPECT_FALSE(engine::env().get("VOSTREL_IMMORTAL").has_value());
    }
    EXPECT_EQ(&engine::env(), original);
    EXPECT_TRUE(engine::env().is("VOSTREL_IMMORTAL", "1"));
    ::unsetenv("VOSTREL_IMMORTAL");
}

TEST(Env, SystemEnvReadsRealVariablesAndRejectsImpossibleNames) {
    ::setenv("VOSTREL_PROBE", "a=b", 1);
    engine::SystemEnv system;
    EXPECT_EQ(system.get("VOSTREL_PROBE"), "a=b");
    // The entry reads VOSTREL_PROBE=a=b, so a careless prefix match would answer "b" here.
    EXPECT_FALSE(system.get("VOSTREL_PROBE=a").has_value());
    // The length 15 carries the NUL and the X along; a lookup that stopped at the NUL would find
    // VOSTREL_PROBE.
    EXPECT_FALSE(system.get(std::string_view("VOSTREL_PROBE\0X", 15)).has_value());
    EXPECT_FALSE(system.get("").has_value());
    ::unsetenv("VOSTREL_PROBE");
    EXPECT_FALSE(system.get("VOSTREL_PROBE").has_value());
}

}  // namespace
