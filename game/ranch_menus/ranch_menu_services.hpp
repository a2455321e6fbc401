// What the ranch overlay is handed by the scene builder: the career, the scene changes, the network and
// the portrait loader, and the makers of the pieces that belong to other units: the exchange's market menu
// and the feeding director. The add-ons' own menus and boards are made directly (the type menu through a
// maker when one is given). Each collaborator is a
// small port declared here, so that the overlay runs against the game's own units and the tests hand in
// recording stand-ins; a missing maker means that menu cannot open (its step shows the main menu).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/ui/control.hpp"
#include "addons/vostrel_ranch/type_menu.hpp"

namespace engine {
class ResourceLoader;
}  // namespace engine

namespace vostrel {

class GameState;
class RanchWorld;

// ---- scene changes ----

// The shell's scene changes as the overlay uses them.
class SceneChanger {
public:
    virtual ~SceneChanger() = default;
    virtual void go(const std::string& path) = 0;
    virtual void reload() = 0;
    // Whether a scene change to `path` can happen (the path has a builder).
    virtual bool can_go(const std::string& path) const = 0;
    virtual void mark(const std::string& label) { (void)label; }
    // Milliseconds since start-up at the last swap; 0 before the first change.
    virtual int64_t swap_ms() const { return 0; }
    // Whether a change runs now; the shell drops a go() asked for meanwhile.
    virtual bool is_busy() const { return false; }
};

// ---- the network ----

// The match networking service as the ranch's online panels use it.
class RanchNet : public engine::Object {
public:
    // 0 when listening.
    virtual int host_game() = 0;
    virtual std::vector<std::string> local_ips() const = 0;
    virtual void join_game(const std::string& address) = 0;
    virtual void shutdown() = 0;
    virtual std::string public_server_url() const = 0;

    engine::Signal<> join_failed;
    engine::Signal<> queued;
};

// ---- the add-on menus and boards ----

// The market menu shown as the exchange; it closes itself.
class MarketMenuPort : public engine::Control {
public:
    MarketMenuPort() : engine::Control("MarketMenu") {}
    engine::Signal<> closed;
    engine::Signal<> purchased;
};

// The feeding director: a node made under the ranch root for one visit and freed after it; the menus' own
// FeedingDirector when no maker is given.
class FeedingDirectorPort : public engine::Node3D {
public:
    FeedingDirectorPort() : engine::Node3D("FeedingDirector") {}
    // Owned by the director; ends when the kitchen scene is over.
    virtual engine::Task play(RanchWorld& ranch, std::string food) = 0;
};

struct RanchMenuParts {
    // The main menu; the add-on's own type menu when none is given.
    std::function<std::unique_ptr<TypeMenu>()> type_menu;
    std::function<std::unique_ptr<MarketMenuPort>()> market_menu;
    std::function<std::unique_ptr<FeedingDirectorPort>()> feeding_director;
};

struct RanchMenuServices {
    GameState* state = nullptr;
    SceneChanger* scenes = nullptr;
    RanchNet* net = nullptr;  // none offline and in tests
    engine::ResourceLoader* loader = nullptr;
    RanchMenuParts parts;
    // The web build's branches (the join entry's pre-fill, find match) and the page's host name.
    bool web = false;
    std::function<std::string()> page_host;
    // Ports made for this overlay alone, kept alive as long as it lives.
    std::vector<std::shared_ptr<void>> held;
};

}  // namespace vostrel
