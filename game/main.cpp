// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_signals.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/command_line.hpp"
#include "engine/platform/web_page.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/battle/net.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/battle_view/presentation.hpp"
#include "game/battle_view/venue_view.hpp"
#include "game/career/game_state.hpp"
#include "game/discgolf/discgolf.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"
#include "game/kit/web_perf.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/ranch_menus/director_parts.hpp"
#include "game/ranch_menus/ranch_menu_setup.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "game/town/town_scene.hpp"
// The program's entry sits above every unit: on the desktop it also runs the developer tools.
#if !defined(__EMSCRIPTEN__)
#include "tools/developer_scenes.hpp"
#include "tools/tool_frame.hpp"
#define VOSTREL_HAS_TOOLS 1
#endif

namespace {

// The scenes register_scenes gives a builder, for --help and for refusing an unknown --scene before
// anything starts.
constexpr std::string_view SCENES[] = {vostrel::SCENE_DISCGOLF, vostrel::SCENE_BATTLE, vostrel::SCENE_RANCH,
                                       vostrel::SCENE_TOWN};

// Each scene's subsystem registers its builder here; a path without one gives no scene.
void register_scenes(vostrel::SceneRegistry& registry, vostrel::GameState& state, engine::ResourceLoader& loader,
                     vostrel::Transition& transition) {
    vostrel::register_discgolf(registry, state, &loader);
    vostrel::BattleViewFactories battle_views = vostrel::battle_presentation();
    battle_views.hud = [] { return std::make_unique<vostrel::BattleUi>(); };
    // A seat's battle of an online match stands in the stone coliseum.
    battle_views.online_match = [&transition] {
        const vostrel::Net* net = vostrel::Net::of(transition.tree());
        return net != nullptr && net->active;
    };
    vostrel::register_battle_scene(registry, vostrel::BattleServices{state, &transition}, battle_views);
    vostrel::RanchParts ranch_parts;
    ranch_parts.ui = vostrel::ranch_ui_part(state, transition, &loader, vostrel::RanchMenuParts{});
    ranch_parts.directors = vostrel::ranch_directors(state);
    vostrel::register_ranch_scene(registry, vostrel::RanchServices{&state, &transition, &loader}, ranch_parts);
    vostrel::register_town_scene(registry, state);
    vostrel::register_venue_view(registry);
}

// The value of `key` in an "&"-separated query string ("scene=scenes/discgolf&perf"); "" when absent.
std::string query_value(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (piece.size() > key.size() && piece.substr(0, key.size()) == key && piece[key.size()] == '=')
            return std::string(piece.substr(key.size() + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return "";
}

// The scene opened first: the ranch, unless --scene or VOSTREL_SCENE (on the page, "scene=" in the
// address's query) names another registered scene.
std::string first_scene(const engine::CommandLine& options) {
    if (!options.scene.empty()) return options.scene;
    const std::string named = engine::has_web_page() ? query_value(engine::page_query_string(), "scene")
                                                     : engine::env().get("VOSTREL_SCENE").value_or("");
    return named.empty() ? std::string(vostrel::SCENE_RANCH) : named;
}

std::string usage() {
    std::string out = engine::command_line_usage();
#if VOSTREL_HAS_TOOLS
    out += vostrel::tools_usage(vostrel::tools());
#endif
    out += "scenes (vostrel --scene PATH):\n";
    for (std::string_view scene : SCENES) out += "  " + std::string(scene) + "\n";
#if VOSTREL_HAS_TOOLS
    out += "developer scenes (no career, no save):\n";
    for (std::string_view scene : vostrel::DEVELOPER_SCENES) out += "  " + std::string(scene) + "\n";
#endif
    return out;
}

// A bad command line: the reason and the usage on standard error, exit code 2, before anything starts.
int refuse_usage(const std::string& reason) {
    engine::log_line(engine::LogLevel::ERROR, reason);
    std::string text = usage();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    engine::log_line(engine::LogLevel::ERROR, text);
    return 2;
}

// A developer scene of the desktop: it starts no career and touches no save.
bool developer_scene(const std::string& path) {
#if VOSTREL_HAS_TOOLS
    return vostrel::is_developer_scene(path);
#else
    (void)path;
    return false;
#endif
}

bool known_scene(const std::string& path) {
    for (std::string_view scene : SCENES)
        if (scene == path) return true;
    return developer_scene(path);
}

// On the page there is no environment: "profile=1" in the address's query prints the boot marks and the
// ranch's build laps to the console, as VOSTREL_PROFILE does on the desktop.
void profile_from_page() {
    if (engine::has_web_page() && !query_value(engine::page_query_string(), "profile").empty())
        setenv("VOSTREL_PROFILE", "1", 1);
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a stop during the slow start-up is then clean, and a full disk fails a write, not us.
    engine::install_signal_handlers();
    profile_from_page();
    const engine::CommandLineParse parse =
        engine::parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parse.ok) return refuse_usage(parse.error);
    const engine::CommandLine& options = parse.options;
    if (!options.scene.empty() && !known_scene(options.scene))
        return refuse_usage("vostrel: no scene '" + options.scene + "'");
#if VOSTREL_HAS_TOOLS
    std::unique_ptr<vostrel::Tool> tool;
    if (!options.tool.empty()) {
        tool = vostrel::tools().make(options.tool);
        if (!tool) return refuse_usage("vostrel: no tool '" + options.tool + "'");
        if (options.help) {
            engine::log_line(engine::LogLevel::INFO, vostrel::tool_help(*tool));
            return 0;
        }
    }
#else
    if (!options.tool.empty()) return refuse_usage("vostrel: no tool '" + options.tool + "'");
#endif
    if (options.help) {
        std::string text = usage();
        text.pop_back();
        engine::log_line(engine::LogLevel::INFO, text);
        return 0;
    }
    // A tool draws only when it saves pictures, then through the offscreen driver unless --window asks
    // for a visible window; every other tool runs on the null renderer.
    bool want_window = !options.headless;
#if VOSTREL_HAS_TOOLS
    if (tool) {
        want_window = tool->draws() || options.window;
        if (tool->draws() && !options.window) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
#endif
    // Static: on the page the frames outlive main's stack.
    static engine::Application app;
    // The match server shows nothing: no window, the null renderer, no audio device.
    if (engine::env().is("VOSTREL_SERVER", "1")) want_window = false;
    if (!want_window || !app.start()) {
        if (want_window) engine::log_warn("[game] no window could be opened; running headless");
        if (!app.start(engine::Display::HEADLESS)) return 1;
    }
    engine::SceneTree& tree = app.tree();
    // Before any model loads: the door and lamp spirit get their rigs, the ghost armor its looping clips.
    vostrel::register_species_import_hooks(app.loader());
    // The career and the shell exist before the first scene and live for the whole run.
    static vostrel::GameState game_state;
#if VOSTREL_HAS_TOOLS
    const bool running_tool = tool != nullptr;
#else
    const bool running_tool = false;
#endif
    // A tool starts the career itself, after its scratch-save guard, and only when it uses it; a
    // developer scene never does.
    const bool dev_scene = developer_scene(options.scene);
    if (!running_tool && !dev_scene) game_state.start(tree);
    vostrel::Transition* transition = tree.root()->add_child(std::make_unique<vostrel::Transition>());
    transition->start(app.loader(), &game_state);
    if (!running_tool) tree.root()->add_child(std::make_unique<vostrel::WebPerf>());
    // Online play for the whole run: it reads VOSTREL_SERVER, VOSTREL_HOST and VOSTREL_JOIN as it enters.
    tree.root()->add_child(std::make_unique<vostrel::Net>(game_state));
    register_scenes(transition->registry(), game_state, app.loader(), *transition);
#if VOSTREL_HAS_TOOLS
    vostrel::register_developer_scenes(transition->registry(), app.loader());
    if (tool) return vostrel::run_tool(*tool, app, game_state, options.tool_args);
#endif
    transition->open_first(first_scene(options));
    return app.run();
}
