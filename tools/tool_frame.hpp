// The developer tools' frame: a tool runs as the program's main loop in place of the first scene, does one
// job and ends the process with an exit code (0 done or every check passed, 1 a check failed or the input
// was unusable, 2 refused). The frame parses nothing itself (engine/platform/command_line does); it finds
// the tool, runs its scratch-save guard before the career has read or written anything, starts the career
// only for a tool that uses it, runs the body and steps the tree at a fixed 1/60 s until the tool quits.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/scratch_save.hpp"

namespace engine {
class Application;
}  // namespace engine

namespace vostrel {

class GameState;

// Deferred: the body starts at the end of the start-up frame, when the singletons stand. Immediate: at
// once, before the first frame.
enum class ToolStart { DEFERRED, IMMEDIATE };

// The fixed step of a tool's main loop, for game and real time alike; no sleeping between frames.
constexpr double TOOL_STEP_SECONDS = 1.0 / 60.0;

// What a running tool may use. `state` is the career singleton; it is started only for a tool whose
// `uses_career()` is true.
struct ToolContext {
    engine::Application& app;
    GameState& state;
    std::vector<std::string> args;  // what followed "--"
};

class Tool {
public:
    virtual ~Tool() = default;
    virtual std::string_view name() const = 0;  // the bare name: "sim_mind"
    virtual std::string_view job() const = 0;   // one line for --help
    virtual ToolStart start_form() const = 0;
    virtual bool uses_career() const { return false; }
    virtual bool draws() const { return false; }
    // The environment variable naming its capture folder or prefix; "" when it takes none.
    virtual std::string_view capture_variable() const { return ""; }
    // The arguments and environment it reads, for `--tool NAME --help`; "" when it reads none.
    virtual std::string arguments_help() const { return ""; }
    // The body. It answers the exit code; a tool that ends the run at once (a broken precondition) answers
    // it early.
    virtual int run(ToolContext& context) = 0;
};

using ToolFactory = std::function<std::unique_ptr<Tool>()>;

// Every tool of the program, by bare name.
class ToolRegistry {
public:
    void add(ToolFactory factory);
    // "check_cairn" or "tools/check_cairn"; nullptr when there is no such tool.
    std::unique_ptr<Tool> make(std::string_view name) const;
    std::vector<std::unique_ptr<Tool>> make_all() const;

private:
    std::vector<ToolFactory> factories_;
};

// The registry with every tool of this folder.
const ToolRegistry& tools();

// A name without its "tools/" prefix.
std::string_view bare_tool_name(std::string_view name);

// One line per tool for the program's --help: name, job, guard rule and capture variable.
std::string tools_usage(const ToolRegistry& registry);
// `vostrel --tool NAME --help`.
std::string tool_help(const Tool& tool);

// The counting step of a check tool: each check adds one to `checks` (when the tool counts checks), each
// failed one adds one to `failures` and writes the tag and the text as an error line. A run never stops at
// a failed check.
class CheckCounter {
public:
    // max_lines < 0: every failure writes its line; else only the first max_lines do (the rest still count).
    explicit CheckCounter(std::string tag, bool count_checks = true, int max_lines = -1);
    bool check(bool condition, const std::string& text);
    int checks() const { return checks_; }
    int failures() const { return failures_; }
    int exit_code() const { return failures_ == 0 ? 0 : 1; }

private:
    std::string tag_;
    bool count_checks_;
    int max_lines_;
    int checks_ = 0;
    int failures_ = 0;
};

// A tool's printed lines: facts and summaries on standard output, error and refusal lines on standard
// error, through the engine's log so that tests read them with a sink.
void tool_print(const std::string& line);
void tool_error(const std::string& line);

// The guard's input as the process sees it: VOSTREL_SAVE, the career's save path, the per-user folder, the
// asset folders and the working folder.
GuardInput process_guard_input(const GameState& state);

// Runs the tool as the main loop of an application that is started (the model hooks registered, the
// career made but not started) and answers the process's exit code: the guard first (a refusal writes its
// line and answers 2 before anything is read or written), then the career's start for a tool that uses
// it, then the body, then one more frame, so that what the body freed is gone.
int run_tool(Tool& tool, engine::Application& app, GameState& state, std::vector<std::string> args);

}  // namespace vostrel
