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

#include "engine/core/node.hpp"
#include "engine/core/task.hpp"
#include "tools/scratch_save.hpp"

namespace engine {
class Application;
class Node3D;
}  // namespace engine

namespace vostrel {

class GameState;
class ToolRun;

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
    // The body of a tool that does its job without waiting for frames: it answers the exit code; a tool
    // that ends the run at once (a broken precondition) answers it early.
    virtual int run(ToolContext& context) {
        (void)context;
        return 1;
    }
    // The body as a sequence over frames, owned by the tool's node: it ends the run with `frame.end(code)`.
    // The default runs `run` and ends with its answer.
    virtual engine::Task body(ToolRun& frame);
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

// The tool's node under the root ("Tool"): it owns the body's task and gives the body its helpers. A body
// that finishes without ending the run is a fault of the tool: the node ends it with exit code 1.
class ToolRun : public engine::Node {
public:
    ToolRun(Tool& tool, ToolContext context);

    Tool& tool() { return tool_; }
    ToolContext& context() { return context_; }
    engine::Application& app() { return context_.app; }
    GameState& state() { return context_.state; }
    const std::vector<std::string>& args() const { return context_.args; }

    // Starts the body's task (once).
    void begin();
    bool has_begun() const { return begun_; }

    // The folder (or prefix) named by the tool's capture variable; "" when it is unset or the tool takes
    // no captures.
    const std::string& capture_folder() const { return capture_folder_; }
    // The species checks' picture: nothing when the folder is empty, else `label`.png inside it.
    engine::Task shot(std::string label);
    // The scene checks' picture: `label`.png inside the folder, taken whatever the folder holds.
    engine::Task capture(std::string label);
    // Waits `frames` frames, then for the end of drawing of a frame, then saves the main view's picture
    // at `path` (its folder made first). A picture that cannot be made or written writes one error line
    // naming the file and marks the run: the exit code is then at least 1.
    engine::Task save_picture(std::string path, int frames = 1);
    bool picture_failed() const { return picture_failed_; }
    int pictures_saved() const { return pictures_saved_; }

    // A bare 3D node under the root ("Stage"), made on first use; freed by free_stage.
    engine::Node3D& stage();
    void free_stage();
    // Makes an instance of the registered scene `path`, adds it under the root and makes it the current
    // scene (at the end of this frame); nullptr, with an error line, when no builder is registered.
    engine::Node* open_scene(const std::string& path);

    // Ends the run: one more frame (what the body freed is gone), then the process's exit with `code`, or
    // 1 when a picture could not be written.
    void end(int code);
    bool is_ending() const { return ending_; }

protected:
    void process(double delta) override;

private:
    engine::Task quit_after_frame(int code);

    Tool& tool_;
    ToolContext context_;
    std::string capture_folder_;
    engine::Task body_;
    engine::Weak<engine::Node3D> stage_;
    bool begun_ = false;
    bool ending_ = false;
    bool picture_failed_ = false;
    int pictures_saved_ = 0;
};

// Switches a node's own per-frame update off (false) or back on; its children (the animation players)
// go on as before.
void set_updates(engine::Node& node, bool on);

// Runs the tool as the main loop of an application that is started (the model hooks registered, the
// career made but not started) and answers the process's exit code: the guard first (a refusal writes its
// line and answers 2 before anything is read or written), then the career's start for a tool that uses
// it, then the body (at once, or as a task at the end of the start-up frame), with the tree stepped at a
// fixed 1/60 s until the tool ends the run.
int run_tool(Tool& tool, engine::Application& app, GameState& state, std::vector<std::string> args);

}  // namespace vostrel
