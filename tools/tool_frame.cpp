/*
 * Looks up a developer tool by name and runs it as the main loop of the process. run_tool asks the
 * save guard, starts the career if the tool needs it, then hangs a ToolRun node in the tree, which
 * owns the tool's body as a task. The body finishes through ToolRun::end, which lets one more
 * frame pass before the tree quits with the exit code; ToolRun::process catches a body that
 * stopped without calling it. Failed pictures do not interrupt the body: they set a flag that is
 * merged into the code at the very end.
 */
#include "tools/tool_frame.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/app/application.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_signals.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"
#include "tools/tools.hpp"

namespace vostrel {

void ToolRegistry::add(ToolFactory factory) {
    factories_.push_back(std::move(factory));
}

// Turns "tools/sim_mind" into "sim_mind" and leaves other names alone. The result views the
// caller's characters, so it must not outlive them.
std::string_view bare_tool_name(std::string_view name) {
    constexpr std::string_view PREFIX = "tools/";
    if (name.substr(0, PREFIX.size()) == PREFIX) name.remove_prefix(PREFIX.size());
    return name;
}

// A tool's name is known only from an instance, so factories run in order until one matches, and
// the tools before it are built and dropped. Constructors should therefore stay cheap and free of
// side effects. If two tools share a name, the one added first is found.
std::unique_ptr<Tool> ToolRegistry::make(std::string_view name) const {
    const std::string_view bare = bare_tool_name(name);
    if (bare.empty()) return nullptr;
    for (const ToolFactory& factory : factories_) {
        std::unique_ptr<Tool> tool = factory();
        if (tool->name() == bare) return tool;
    }
    return nullptr;
}

std::vector<std::unique_ptr<Tool>> ToolRegistry::make_all() const {
    std::vector<std::unique_ptr<Tool>> out;
    for (const ToolFactory& factory : factories_) out.push_back(factory());
    return out;
}

const ToolRegistry& tools() {
    // Built once, on the first call. A tool has to be added here to be found by name, and the
    // order here is the order of the help listing.
    static const ToolRegistry registry = [] {
        ToolRegistry out;
        out.add(make_check_cairn);
        out.add(make_check_door);
        out.add(make_check_door_guitar);
        out.add(make_check_ghost_armor_game);
        out.add(make_check_haunted_armor_game);
        out.add(make_check_lamp_spirit);
        out.add(make_check_door_scenes);
        out.add(make_check_ghost_armor_scenes);
        out.add(make_check_haunted_armor_scenes);
        out.add(make_check_lamp_spirit_scenes);
        out.add(make_sim_mind);
        out.add(make_test_ladder);
        out.add(make_check_today_board);
        out.add(make_check_card_alternates);
        out.add(make_check_card_shop);
        out.add(make_check_card_3d);
        out.add(make_check_ranch_cat);
        out.add(make_check_ranch_tabby_asset);
        out.add(make_capture_ranch_tabby);
        out.add(make_anim_audit);
        out.add(make_probe_aabb);
        out.add(make_probe_anim);
        out.add(make_reimport_lamp_spirit);
        out.add(make_probe_model);
        out.add(make_strike_audit);
        out.add(make_audit_release);
        out.add(make_bake_card_portraits);
        return out;
    }();
    return registry;
}

namespace {

std::string capture_note(const Tool& tool) {
    return tool.capture_variable().empty() ? std::string("no captures")
                                           : "captures: " + std::string(tool.capture_variable());
}

}  // namespace

std::string tools_usage(const ToolRegistry& registry) {
    std::string out = "tools (vostrel --tool NAME --help for one tool's help):\n";
    for (const std::unique_ptr<Tool>& tool : registry.make_all()) {
        out += "  " + std::string(tool->name()) + "  " + std::string(tool->job()) + "  [" +
               guard_summary(guard_for(tool->name())) + "; " + capture_note(*tool) + "]\n";
    }
    return out;
}

std::string tool_help(const Tool& tool) {
    std::string out = "usage: vostrel --tool " + std::string(tool.name()) + "\n" + std::string(tool.job()) + "\n";
    const std::string args = tool.arguments_help();
    out += args.empty() ? "takes no arguments; anything after \"--\" is ignored\n" : args + "\n";
    out += guard_summary(guard_for(tool.name())) + "; " + capture_note(tool) + "\n";
    // These codes have to stay in step with run_tool, which answers 2 on a refusal, and with
    // ToolRun, which also answers 1 for an unwritten picture or a body that stopped without an
    // answer.
    out += "exit codes: 0 done or every check passed; 1 a check failed or the input was unusable; 2 refused\n";
    return out;
}

CheckCounter::CheckCounter(std::string tag, bool count_checks, int max_lines)
    : tag_(std::move(tag)), count_checks_(count_checks), max_lines_(max_lines) {}

// Hands the condition back so that a caller can skip steps that depend on it. Failures are counted
// even when count_checks_ is false, because exit_code rests on them.
bool CheckCounter::check(bool condition, const std::string& text) {
    if (count_checks_) ++checks_;
    if (condition) return true;
    ++failures_;
    // With max_lines_ at 2, the third failure is counted but not printed; with 0, none is printed.
    if (max_lines_ < 0 || failures_ <= max_lines_) tool_error(tag_ + text);
    return false;
}

void tool_print(const std::string& line) {
    engine::log_line(engine::LogLevel::INFO, line);
}

void tool_error(const std::string& line) {
    engine::log_line(engine::LogLevel::ERROR, line);
}

namespace {

// The per-user data folder as engine::user_data_dir finds it, without creating it: the guard only looks.
std::string user_data_path() {
    const std::optional<std::string> xdg = engine::env().get("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, as the XDG rules ask, and HOME is tried next. For
    // example, "/data" gives "/data/vostrel", while "data" falls through.
    if (xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute())
        return (std::filesystem::path(*xdg) / "vostrel").generic_string();
    const std::optional<std::string> home = engine::env().get("HOME");
    if (home && !home->empty()) return (std::filesystem::path(*home) / ".local/share/vostrel").generic_string();
    return "vostrel_data";
}

}  // namespace

GuardInput process_guard_input(const GameState& state) {
    GuardInput input;
    input.save_env = engine::env().get("VOSTREL_SAVE").value_or("");
    input.state_save_path = state.save_path();
    input.user_data_dir = user_data_path();
    // An empty variable counts as unset, so no empty path enters the list.
    if (auto assets = engine::env().get("VOSTREL_ASSETS"); assets && !assets->empty())
        input.asset_dirs.push_back(*assets);
    const engine::AssetFolders folders = engine::asset_folders();
    input.asset_dirs.push_back(folders.source);
    input.asset_dirs.push_back(folders.generated);
    // The error_code overload keeps a failing lookup from throwing; the working folder is then
    // empty.
    std::error_code error;
    input.working_dir = std::filesystem::current_path(error).generic_string();
    input.asset_dirs.push_back(input.working_dir + "/assets");
    return input;
}

engine::Task Tool::body(ToolRun& frame) {
    // The run is ended before the coroutine returns, so process does not take the finished body
    // for one that gave no answer.
    frame.end(run(frame.context()));
    co_return;
}

// The tool is kept by reference and must outlive this node. The capture folder is read from the
// environment once, here; a later change of the variable has no effect.
ToolRun::ToolRun(Tool& tool, ToolContext context) : Node("Tool"), tool_(tool), context_(std::move(context)) {
    if (!tool_.capture_variable().empty())
        capture_folder_ = engine::env().get(std::string(tool_.capture_variable())).value_or("");
}

void ToolRun::begin() {
    if (begun_) return;
    begun_ = true;
    body_ = tool_.body(*this);
}

// begun_ is tested because a deferred body has no running task yet in its first moments, and
// without the test the run would end with 1 before the body started.
void ToolRun::process(double) {
    // A body that is over without having ended the run failed to say how it went.
    if (begun_ && !ending_ && !body_.is_running()) {
        tool_error("tool " + std::string(tool_.name()) + " stopped without an answer");
        end(1);
    }
}

void ToolRun::end(int code) {
    // The first answer stands: after end(0), a later end(1) changes nothing.
    if (ending_) return;
    ending_ = true;
    quit_after_frame(code);
}

engine::Task ToolRun::quit_after_frame(int code) {
    co_await engine::next_frame();
    // Read after the wait, so a picture that fails during the last frame still counts. Only a 0 is
    // raised to 1; a body's own non-zero code is kept.
    if (picture_failed_ && code == 0) code = 1;
    // If a quit has already been requested elsewhere, that request and its code are left alone.
    if (engine::SceneTree* t = tree(); t != nullptr && !t->is_quit_requested()) t->quit(code);
}

engine::Task ToolRun::shot(std::string label) {
    // Without a folder this returns without waiting, while a real picture lets frames pass. A body
    // should not rely on the same frame count in both cases.
    if (capture_folder_.empty()) co_return;
    co_await engine::until(save_picture(capture_folder_ + "/" + label + ".png"));
}

engine::Task ToolRun::capture(std::string label) {
    co_await engine::until(save_picture(capture_folder_ + "/" + label + ".png"));
}

engine::Task ToolRun::save_picture(std::string path, int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::next_frame();
    engine::Viewport* view = engine::Viewport::main_of(tree());
    if (view != nullptr) co_await engine::until(view->frame_drawn);
    // Looked up again because the main view may have changed or gone while the task was suspended.
    view = engine::Viewport::main_of(tree());
    engine::Image image;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    // An error here is not tested on its own; a folder that could not be made shows up as a failed
    // save below.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    if (view == nullptr || !view->capture(image) || !image.save_png(path)) {
        picture_failed_ = true;
        tool_error("could not write the picture " + path);
        co_return;
    }
    ++pictures_saved_;
}

engine::Node3D& ToolRun::stage() {
    // The handle is weak, so a stage that was freed by other means is replaced by a new one
    // instead of being used again.
    if (engine::Node3D* existing = stage_.get()) return *existing;
    engine::Node3D* made = tree()->root()->add_child(std::make_unique<engine::Node3D>("Stage"));
    stage_ = made;
    return *made;
}

void ToolRun::free_stage() {
    if (engine::Node3D* existing = stage_.get()) existing->queue_free();
    // queue_free removes the node later, so the handle is cleared now; otherwise a call to stage()
    // in the same frame would return the node about to go.
    stage_ = engine::Weak<engine::Node3D>();
}

// No Transition in the tree, no entry for the path and a factory that gives nothing all end in the
// same error line and nullptr.
engine::Node* ToolRun::open_scene(const std::string& path) {
    Transition* transition = Transition::of(tree());
    const SceneRegistry::Entry* entry = transition != nullptr ? transition->registry().find(path) : nullptr;
    std::unique_ptr<engine::Node> scene = entry != nullptr ? entry->factory() : nullptr;
    if (!scene) {
        tool_error("no scene " + path);
        return nullptr;
    }
    // Taken before the move, which hands the scene to the tree and leaves the unique_ptr empty.
    engine::Node* made = scene.get();
    tree()->change_scene(std::move(scene));
    return made;
}

void set_updates(engine::Node& node, bool on) {
    node.set_process_enabled(on);
}

int run_tool(Tool& tool, engine::Application& app, GameState& state, std::vector<std::string> args) {
    // Before anything of the career is read: a refused run leaves every save as it was.
    const GuardAnswer guard = check_scratch_save(guard_for(tool.name()), process_guard_input(state));
    if (!guard.accepted) {
        if (!guard.line.empty()) tool_error(guard.line);
        return 2;
    }
    engine::SceneTree& tree = app.tree();
    // Done before the tool's node is made, so the body finds the career already started.
    if (tool.uses_career()) state.start(tree);
    ToolRun* frame = tree.root()->add_child(std::make_unique<ToolRun>(tool, ToolContext{app, state, std::move(args)}));
    // The deferred body starts at the end of the start-up frame, when the singletons stand.
    if (tool.start_form() == ToolStart::DEFERRED) {
        frame->call_deferred([frame] { frame->begin(); });
    } else {
        frame->begin();
    }
    const uint64_t first_frame = tree.frame();
    const auto started = std::chrono::steady_clock::now();
    const int code = app.run_fixed(TOOL_STEP_SECONDS);
    if (!engine::env().get("VOSTREL_PROFILE").value_or("").empty()) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Game time, not real time: 600 frames give 10.00 s however long they took. Set against
        // the wall time, it shows how much faster or slower than real time the tool ran.
        const double main_loop = static_cast<double>(tree.frame() - first_frame) * TOOL_STEP_SECONDS;
        tool_print(engine::strf("[tool] %s main-loop %.2f s wall %.2f s", std::string(tool.name()), main_loop, wall));
    }
    return code;
}

}  // namespace vostrel
