/*
 * Pins down which argument lists parse_command_line accepts and the exact message for those it
 * refuses. The lists hold the arguments alone, without the program name. Refused cases compare
 * error, while accepted ones first require ok and then look into options.
 */
#include "engine/platform/command_line.hpp"

#include <gtest/gtest.h>

namespace {

using engine::parse_command_line;

// One refused argument list with the message it must give, which is compared in full, prefix and
// quotes included.
struct Refused {
    std::vector<std::string> args;
    std::string error;
};

TEST(CommandLine, RefusesBadFormsWithOneLineReason) {
    // An option straight after --tool means the name is missing, not that the tool is called
    // --window. A lone -- is refused for lack of --tool even when nothing follows it.
    const Refused cases[] = {
        {{"--frobnicate"}, "vostrel: unknown option '--frobnicate'"},
        {{"--tool"}, "vostrel: --tool needs a name"},
        {{"--tool", "--window"}, "vostrel: --tool needs a name"},
        {{"--scene"}, "vostrel: --scene needs a path"},
        {{"--", "x"}, "vostrel: '--' without --tool"},
        {{"--"}, "vostrel: '--' without --tool"},
        {{"stray"}, "vostrel: unexpected argument 'stray'"},
        {{"--tool", "a", "--tool", "b"}, "vostrel: --tool given twice"},
        {{"--tool", "a", "--scene", "scenes/ranch"}, "vostrel: --tool and --scene exclude each other"},
        {{"--window", "--headless"}, "vostrel: --window and --headless exclude each other"},
    };
    for (const Refused& c : cases) {
        const auto parse = parse_command_line(c.args);
        EXPECT_FALSE(parse.ok) << c.error;
        EXPECT_EQ(parse.error, c.error);
    }
}

TEST(CommandLine, ReadsTheFormsItAccepts) {
    // An empty list is a valid start and leaves tool empty.
    EXPECT_TRUE(parse_command_line({}).ok);
    EXPECT_TRUE(parse_command_line({}).options.tool.empty());

    const auto tool = parse_command_line({"--window", "--tool", "tools/probe_aabb", "--", "a.glb", "--help", "--"});
    ASSERT_TRUE(tool.ok);
    EXPECT_EQ(tool.options.tool, "tools/probe_aabb");
    EXPECT_TRUE(tool.options.window);
    // Everything after the first "--" belongs to the tool, options and further separators included.
    EXPECT_EQ(tool.options.tool_args, (std::vector<std::string>{"a.glb", "--help", "--"}));
    // The --help above came after the separator, so it must not set the program's own flag.
    EXPECT_FALSE(tool.options.help);

    // Without a separator the same word is the program's option, and the tool name is still kept.
    const auto help = parse_command_line({"--tool", "check_cairn", "--help"});
    ASSERT_TRUE(help.ok);
    EXPECT_TRUE(help.options.help);
    EXPECT_EQ(help.options.tool, "check_cairn");

    const auto scene = parse_command_line({"--scene", "scenes/town", "--headless"});
    ASSERT_TRUE(scene.ok);
    EXPECT_EQ(scene.options.scene, "scenes/town");
    EXPECT_TRUE(scene.options.headless);
    EXPECT_TRUE(scene.options.tool_args.empty());
}

}  // namespace
