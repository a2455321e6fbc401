/*
 * Joins the overlay's abstract ports to the running Transition and Net, and builds the overlay
 * around them. ranch_ui_part returns a factory; a call to it makes new port objects, puts raw
 * pointers to them in RanchMenuServices and their shared owners in `held`, then moves the whole
 * set into a RanchUi. Both adapters keep weak references and resolve them on every call, so a call
 * made after the target has gone does nothing or returns a neutral value. Net's two signals run
 * the other way, emitted again by the port.
 */
#include "game/ranch_menus/ranch_menu_setup.hpp"

#include <utility>

#include "addons/vostrel_market/market_menu.hpp"
#include "engine/platform/features.hpp"
#include "engine/platform/web_page.hpp"
#include "game/battle/net.hpp"
#include "game/kit/transition.hpp"
#include "game/ranch_menus/ranch_ui.hpp"

namespace vostrel {

TransitionChanger::TransitionChanger(Transition& transition) : transition_(&transition) {}

void TransitionChanger::go(const std::string& path) {
    if (Transition* t = transition_.get()) t->go(path);
}

void TransitionChanger::reload() {
    if (Transition* t = transition_.get()) t->reload();
}

// False both for a path without a builder and for a shell that has gone, so callers need no
// separate test for the latter.
bool TransitionChanger::can_go(const std::string& path) const {
    const Transition* t = transition_.get();
    return t != nullptr && t->registry().has(path);
}

void TransitionChanger::mark(const std::string& label) {
    if (Transition* t = transition_.get()) t->mark(label);
}

int64_t TransitionChanger::swap_ms() const {
    const Transition* t = transition_.get();
    return t != nullptr ? t->swap_ms() : 0;
}

bool TransitionChanger::is_busy() const {
    const Transition* t = transition_.get();
    return t != nullptr && t->is_busy();
}

NetPort::NetPort(Net& net) : net_(&net) {
    net.join_failed.connect(this, [this] { join_failed.emit(); });
    net.queued.connect(this, [this] { queued.emit(); });
}

int NetPort::host_game() {
    Net* net = net_.get();
    // The fallback is -1 because 0 would tell the caller that the game is listening.
    return net != nullptr ? static_cast<int>(net->host_game()) : -1;
}

std::vector<std::string> NetPort::local_ips() const {
    const Net* net = net_.get();
    return net != nullptr ? net->local_ips() : std::vector<std::string>{};
}

void NetPort::join_game(const std::string& address) {
    if (Net* net = net_.get()) net->join_game(address);
}

void NetPort::shutdown() {
    if (Net* net = net_.get()) net->shutdown();
}

std::string NetPort::public_server_url() const {
    const Net* net = net_.get();
    return net != nullptr ? net->settings().public_server_url() : std::string();
}

namespace {

class RanchExchange : public MarketMenuPort {
public:
    explicit RanchExchange(GameState& state) {
        // The menu lays itself out over the window; the port itself takes no pointer.
        mouse_filter = engine::MouseFilter::IGNORE;
        MarketMenu* menu = add_child(std::make_unique<MarketMenu>(state, true));
        menu->closed.connect(this, [this] { closed.emit(); });
        menu->purchased.connect(this, [this] { purchased.emit(); });
    }
};

}  // namespace

std::unique_ptr<MarketMenuPort> make_ranch_exchange(GameState& state) { return std::make_unique<RanchExchange>(state); }

std::function<std::unique_ptr<engine::Node>()> ranch_ui_part(GameState& state, Transition& transition,
                                                             engine::ResourceLoader* loader, RanchMenuParts parts) {
    // Held weakly because the factory can outlive the shell. `state` is captured by reference
    // instead, so it must outlive the factory.
    engine::Weak<Transition> shell(&transition);
    if (!parts.market_menu) parts.market_menu = [&state] { return make_ranch_exchange(state); };
    return [&state, shell, loader, parts]() -> std::unique_ptr<engine::Node> {
        Transition* t = shell.get();
        RanchMenuServices services;
        services.state = &state;
        services.loader = loader;
        // Copied, not moved, because the factory can be called again and needs its parts intact.
        services.parts = parts;
        services.web = engine::has_feature("web");
        services.page_host = [] { return engine::page_host_name(); };
        if (t != nullptr) {
            auto scenes = std::make_shared<TransitionChanger>(*t);
            services.scenes = scenes.get();
            services.held.push_back(scenes);
            // Net is looked up through the shell's tree, so without a shell both `scenes` and
            // `net` stay null.
            if (Net* net = Net::of(t->tree())) {
                auto port = std::make_shared<NetPort>(*net);
                services.net = port.get();
                services.held.push_back(port);
            }
        }
        return std::make_unique<RanchUi>(std::move(services));
    };
}

}  // namespace vostrel
