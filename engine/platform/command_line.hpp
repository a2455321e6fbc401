// The command line of the one program: the game, a scene opened first, or a developer tool as the main
// loop. The parse is pure (the argument vector in, the options out or the reason it was refused); which
// tools and scenes exist is the caller's to check, since only the desktop build registers tools.
//
//   vostrel                               the game
//   vostrel --scene PATH [--headless]     the game with a registered scene opened first
//   vostrel --tool NAME [--window] [-- ARG...]
//   vostrel --help | --tool NAME --help
#pragma once

#include <string>
#include <vector>

namespace engine {

struct CommandLine {
    std::string scene;                   // --scene PATH; "" for the game's own first scene
    std::string tool;                    // --tool NAME; "" when no tool runs
    std::vector<std::string> tool_args;  // what follows "--" (only with --tool)
    bool help = false;
    bool window = false;    // a tool shows a window
    bool headless = false;  // the game or a scene runs without one
};

struct CommandLineParse {
    bool ok = false;
    CommandLine options;
    std::string error;  // one line saying what was wrong, e.g. "vostrel: unknown option '--frobnicate'"
};

// args holds the arguments after the program's name.
CommandLineParse parse_command_line(const std::vector<std::string>& args);

// The forms of the command line and the exit codes, one text of several lines; the caller adds the tools
// and scenes it knows.
std::string command_line_usage();

}  // namespace engine
