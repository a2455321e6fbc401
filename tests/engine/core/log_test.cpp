/*
 * Checks that an installed sink gets each line with its level and with the arguments filled in.
 */
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Log, SinkReceivesFormattedLinesWithLevel) {
    std::vector<std::pair<engine::LogLevel, std::string>> seen;
    engine::set_log_sink([&](engine::LogLevel level, const std::string& line) { seen.emplace_back(level, line); });
    engine::log_info("[net] peer {} joined", 3);
    engine::log_warn("[save] {} does not parse", "ranch.cfg");
    // The sink refers to the local vector, so it is removed before anything below can leave the
    // test.
    engine::set_log_sink(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, engine::LogLevel::INFO);
    EXPECT_EQ(seen[0].second, "[net] peer 3 joined");
    EXPECT_EQ(seen[1].first, engine::LogLevel::WARN);
    EXPECT_EQ(seen[1].second, "[save] ranch.cfg does not parse");
}
