// The ranch overlay as the game builds it: the ports of RanchMenuServices over the shell's Transition and
// the match networking service, and the "UI" part the ranch scene builder makes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "game/ranch_menus/ranch_menu_services.hpp"

namespace engine {
class ResourceLoader;
}

namespace vostrel {

class GameState;
class Net;
class Transition;

class TransitionChanger : public SceneChanger {
public:
    explicit TransitionChanger(Transition& transition);
    void go(const std::string& path) override;
    void reload() override;
    bool can_go(const std::string& path) const override;
    void mark(const std::string& label) override;
    int64_t swap_ms() const override;
    bool is_busy() const override;

private:
    engine::Weak<Transition> transition_;
};

// Forwards to Net and passes on its two signals; it must not outlive the Net it speaks for.
class NetPort : public RanchNet {
public:
    explicit NetPort(Net& net);
    int host_game() override;
    std::vector<std::string> local_ips() const override;
    void join_game(const std::string& address) override;
    void shutdown() override;
    std::string public_server_url() const override;

private:
    engine::Weak<Net> net_;
};

// The market menu as the ranch's exchange: a full-window menu whose `closed` and `purchased` the port
// passes on; a purchase into the active slot with "take home" reloads the ranch itself.
std::unique_ptr<MarketMenuPort> make_ranch_exchange(GameState& state);

// Makes the overlay with a fresh set of ports each time, so that each ranch entry owns its own. Parts left
// empty get the game's own: the market menu as the exchange.
std::function<std::unique_ptr<engine::Node>()> ranch_ui_part(GameState& state, Transition& transition,
                                                             engine::ResourceLoader* loader, RanchMenuParts parts);

}  // namespace vostrel
