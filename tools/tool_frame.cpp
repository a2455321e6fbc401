#include "tools/tool_frame.hpp"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/app/application.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_signals.hpp"
#include "game/career/game_state.hpp"
#include "tools/tools.hpp"

namespace vostrel {

void ToolRegistry::add(ToolFactory factory) {
    factories_.push_back(std::move(factory));
}

std::string_view bare_tool_name(std::string_view name) {
    constexpr std::string_view PREFIX = "tools/";
    if (name.substr(0, PREFIX.size()) == PREFIX) name.remove_prefix(PREFIX.size());
    return name;
}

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
    static const ToolRegistry registry = [] {
        ToolRegistry out;
        out.add(make_sim_mind);
        out.add(make_test_ladder);
        out.add(make_probe_anim);
        out.add(make_reimport_lamp_spirit);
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
    out += "exit codes: 0 done or every check passed; 1 a check failed or the input was unusable; 2 refused\n";
    return out;
}

CheckCounter::CheckCounter(std::string tag, bool count_checks, int max_lines)
    : tag_(std::move(tag)), count_checks_(count_checks), max_lines_(max_lines) {}

bool CheckCounter::check(bool condition, const std::string& text) {
    if (count_checks_) ++checks_;
    if (condition) return true;
    ++failures_;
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
    if (auto assets = engine::env().get("VOSTREL_ASSETS"); assets && !assets->empty())
        input.asset_dirs.push_back(*assets);
    const engine::AssetFolders folders = engine::asset_folders();
    input.asset_dirs.push_back(folders.source);
    input.asset_dirs.push_back(folders.generated);
    std::error_code error;
    input.working_dir = std::filesystem::current_path(error).generic_string();
    input.asset_dirs.push_back(input.working_dir + "/assets");
    return input;
}

int run_tool(Tool& tool, engine::Application& app, GameState& state, std::vector<std::string> args) {
    // Before anything of the career is read: a refused run leaves every save as it was.
    const GuardAnswer guard = check_scratch_save(guard_for(tool.name()), process_guard_input(state));
    if (!guard.accepted) {
        if (!guard.line.empty()) tool_error(guard.line);
        return 2;
    }
    engine::SceneTree& tree = app.tree();
    if (tool.uses_career()) state.start(tree);
    // The deferred body starts once the start-up frame has run and the singletons stand.
    if (tool.start_form() == ToolStart::DEFERRED) app.step(TOOL_STEP_SECONDS);
    ToolContext context{app, state, std::move(args)};
    const int code = tool.run(context);
    if (!tree.is_quit_requested()) tree.quit(code);
    // One more frame: what the body freed is gone before the process ends.
    app.step(TOOL_STEP_SECONDS);
    return code;
}

}  // namespace vostrel
