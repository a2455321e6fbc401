// Vostrel: the game, the player-host, the match server and the developer tools, chosen by environment
// and command line.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/application.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_signals.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/web_page.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/battle/net.hpp"
#include "game/battle_view/battle_ui.hpp"
#include "game/career/game_state.hpp"
#include "game/discgolf/discgolf.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"
#include "game/kit/web_perf.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/species_visuals/model_import_hooks.hpp"

namespace {

// Each scene's subsystem registers its builder here; a path without one gives no scene.
void register_scenes(vostrel::SceneRegistry& registry, vostrel::GameState& state, engine::ResourceLoader& loader,
                     vostrel::Transition& transition) {
    vostrel::register_discgolf(registry, state, &loader);
    vostrel::BattleViewFactories battle_views;
    battle_views.hud = [] { return std::make_unique<vostrel::BattleUi>(); };
    // A seat's battle of an online match stands in the stone coliseum.
    battle_views.online_match = [&transition] {
        const vostrel::Net* net = vostrel::Net::of(transition.tree());
        return net != nullptr && net->active;
    };
    vostrel::register_battle_scene(registry, vostrel::BattleServices{state, &transition}, battle_views);
    vostrel::register_ranch_scene(registry, vostrel::RanchServices{&state, &transition, &loader});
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

// The scene opened first: the ranch, unless VOSTREL_SCENE (on the page, "scene=" in the address's query)
// names another registered scene.
std::string first_scene() {
    const std::string named = engine::has_web_page() ? query_value(engine::page_query_string(), "scene")
                                                     : engine::env().get("VOSTREL_SCENE").value_or("");
    return named.empty() ? std::string(vostrel::SCENE_RANCH) : named;
}

// On the page there is no environment: "profile=1" in the address's query prints the boot marks and the
// ranch's build laps to the console, as VOSTREL_PROFILE does on the desktop.
void profile_from_page() {
    if (engine::has_web_page() && !query_value(engine::page_query_string(), "profile").empty())
        setenv("VOSTREL_PROFILE", "1", 1);
}

}  // namespace

int main() {
    // First of all: a stop during the slow start-up is then clean, and a full disk fails a write, not us.
    engine::install_signal_handlers();
    profile_from_page();
    // Static: on the page the frames outlive main's stack.
    static engine::Application app;
    // The match server shows nothing: no window, the null renderer, no audio device.
    const bool server = engine::env().is("VOSTREL_SERVER", "1");
    if (server) {
        if (!app.start(engine::Display::HEADLESS)) return 1;
    } else if (!app.start()) {
        engine::log_warn("[game] no window could be opened; running headless");
        if (!app.start(engine::Display::HEADLESS)) return 1;
    }
    engine::SceneTree& tree = app.tree();
    // Before any model loads: the door and lamp spirit get their rigs, the ghost armor its looping clips.
    vostrel::register_species_import_hooks(app.loader());
    // The career and the shell exist before the first scene and live for the whole run.
    static vostrel::GameState game_state;
    game_state.start(tree);
    vostrel::Transition* transition = tree.root()->add_child(std::make_unique<vostrel::Transition>());
    transition->start(app.loader(), &game_state);
    tree.root()->add_child(std::make_unique<vostrel::WebPerf>());
    // Online play for the whole run: it reads VOSTREL_SERVER, VOSTREL_HOST and VOSTREL_JOIN as it enters.
    tree.root()->add_child(std::make_unique<vostrel::Net>(game_state));
    register_scenes(transition->registry(), game_state, app.loader(), *transition);
    transition->open_first(first_scene());
    return app.run();
}
