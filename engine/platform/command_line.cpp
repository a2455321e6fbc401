/*
 * Turns the argument list into options in one pass, then checks the combinations that only show
 * once everything is read. The first problem returns through refuse, which starts from a fresh
 * result, so a refused parse carries default options and ok stays false.
 */
#include "engine/platform/command_line.hpp"

namespace engine {

namespace {

CommandLineParse refuse(std::string why) {
    CommandLineParse out;
    out.error = "vostrel: " + std::move(why);
    return out;
}

}  // namespace

CommandLineParse parse_command_line(const std::vector<std::string>& args) {
    CommandLineParse out;
    CommandLine& options = out.options;
    bool saw_separator = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            saw_separator = true;
            // Everything after the separator is copied untouched and the loop stops, so in "--tool
            // x -- --help" the help flag goes to the tool's arguments and not to options.help.
            options.tool_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--tool" || arg == "--scene") {
            // A value that looks like an option is a missing value, not a tool named "--window".
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
                return refuse(arg + " needs a " + (arg == "--tool" ? "name" : "path"));
            std::string& slot = arg == "--tool" ? options.tool : options.scene;
            // Values are never empty, so a filled slot means the option has already been seen.
            if (!slot.empty()) return refuse(arg + " given twice");
            // The increment steps over the value, which would otherwise be read as an unexpected
            // argument.
            slot = args[++i];
        } else if (arg.rfind("-", 0) == 0) {
            return refuse("unknown option '" + arg + "'");
        } else {
            return refuse("unexpected argument '" + arg + "'");
        }
    }
    // These checks wait until after the loop so that the order of the options does not matter.
    if (!options.tool.empty() && !options.scene.empty()) return refuse("--tool and --scene exclude each other");
    if (saw_separator && options.tool.empty()) return refuse("'--' without --tool");
    if (options.window && options.headless) return refuse("--window and --headless exclude each other");
    out.ok = true;
    return out;
}

std::string command_line_usage() {
    return "usage: vostrel                                  the game (roles from VOSTREL_SERVER, VOSTREL_HOST, "
           "VOSTREL_JOIN)\n"
           "       vostrel --scene PATH [--headless]        the game with the registered scene PATH opened first\n"
           "       vostrel --tool NAME [--window] [-- ARG...]  run a developer tool as the main loop\n"
           "       vostrel --tool NAME --help               the tool's own help\n"
           "       vostrel --help                           this text\n"
           "exit codes: 0 done or every check passed; 1 a check failed or the input was unusable; "
           "2 refused (no scratch save) or bad usage\n";
}

}  // namespace engine
