// The match server's figures, printed (not a test; ctest never runs it):
//   1. a referee Net refereeing N concurrent matches (default 500) with its real battle nodes, fed by 2N
//      light clients in this same thread: the referee's CPU per 60 Hz frame (mean, p99) with every fight
//      running, and the matches one core carries at that rate;
//   2. a soak (default 5 minutes of game time) in which matches end and the clients queue again for new
//      pairs: the resident memory every 10 s, and the live object count once every match has ended.
// A light client is a tree with a small "Net" and a "Match_%d" of its own: it says hello, answers the
// referee's calls, reports its scene ready, and in the fight sends a walk intent every 0.2 s while it
// walks and a move or push intent every 1 to 2 s; after the finish it leaves and joins again.
// Only the referee's own frames are timed, on this thread's CPU clock.
// Usage: match_benchmark [matches] [soak minutes] [bodiless]
// With "bodiless" no asset folder is searched, so the fighters have no model: the referee's cost without
// the skeletons it animates for nobody to see.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/multiplayer.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/battle/net.hpp"
#include "game/battle/peer_info.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "game/fighters/fighter_models.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "tests/engine/net/raw_peer.hpp"

namespace {

using engine::ArgType;
using engine::Array;
using engine::Dictionary;
using engine::RemoteCall;
using engine::RemoteMode;
using engine::RemoteSender;

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr double MEASURED_SECONDS = 10.0;     // game time timed with every fight running
constexpr double WALK_RESEND_SECONDS = 0.2;
constexpr double LEAVE_AFTER_FINISH_SECONDS = 3.0;  // a seat's result plate, then home and out
constexpr double REJOIN_SECONDS = 1.0;
constexpr double SOAK_SAMPLE_SECONDS = 10.0;
constexpr double WALL_LIMIT_SECONDS = 3600.0;

double wall_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The referee's career: never saved.
class MemoryCareer : public vostrel::GameState {
protected:
    bool write_config(const engine::ConfigFile&, const std::string&) override { return true; }
};

struct LightClient;

// "/root/Net" of a light client: the calls of the real one, answered by the client.
class LightNet : public engine::Node, public engine::RemoteReceiver {
public:
    explicit LightNet(LightClient& client);
    const engine::RemoteMethods& remote_methods() const override { return methods_; }

private:
    engine::RemoteMethods methods_;
};

// "/root/Match_%d" of a light client: the battle's calls; it keeps only what the client acts on.
class LightMatch : public engine::Node, public engine::RemoteReceiver {
public:
    LightMatch(LightClient& client, int64_t id);
    const engine::RemoteMethods& remote_methods() const override { return methods_; }

private:
    engine::RemoteMethods methods_;
};

struct LightClient {
    enum class Phase { OUT, JOINING, WAITING, READY, FIGHTING, FINISHED };

    explicit LightClient(uint32_t seed) : mp(tree), random(seed) {
        net = tree.root()->add_child(std::make_unique<LightNet>(*this));
        mp.connected_to_server.connect(nullptr, [this] {
            mp.rpc_id(engine::SERVER_PEER, *net, "_hello", {info});
        });
        mp.connection_failed.connect(nullptr, [this] { leave(); });
        mp.server_disconnected.connect(nullptr, [this] { leave(); });
    }

    void join() {
        if (mp.join(url) == engine::NetError::OK) phase = Phase::JOINING;
    }

    // What a seat's shutdown does: the session closes and the match scene goes.
    void leave() {
        mp.close();
        if (engine::Node* node = match.get()) node->queue_free();
        match = {};
        phase = Phase::OUT;
        rejoin_at = now + REJOIN_SECONDS;
    }

    void start_match(int64_t id) {
        if (engine::Node* old = match.get()) old->queue_free();
        match = tree.root()->add_child(std::make_unique<LightMatch>(*this, id));
        phase = Phase::READY;
        mp.rpc_id(engine::SERVER_PEER, *net, "_scene_ready");
    }

    void synced() {
        if (phase != Phase::READY) return;
        // The first sync: the referee's fight runs.
        phase = Phase::FIGHTING;
        next_action = now + uniform(1.0, 2.0);
        walk_until = now + uniform(0.0, 1.0);
        walk_dir = 0;
    }

    void finished() {
        if (phase == Phase::FINISHED) return;
        ++finishes;
        phase = Phase::FINISHED;
        leave_at = now + LEAVE_AFTER_FINISH_SECONDS;
    }

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }

    void intent(const char* method, Array args = {}) {
        if (engine::Node* node = match.get()) mp.rpc_id(engine::SERVER_PEER, *node, method, std::move(args));
    }

    // The client's own frame: its intents, then its tree (which polls the session).
    void frame(bool rejoin) {
        now += FRAME_SECONDS;
        switch (phase) {
        case Phase::OUT:
            if (rejoin && now >= rejoin_at) join();
            break;
        case Phase::FIGHTING:
            // Walk for a while, stand for a while; a held walk is renewed every 0.2 s.
            if (now >= walk_until) {
                if (walk_dir != 0) {
                    walk_dir = 0;
                    intent("_net_intent_distance", {int64_t{0}});
                } else {
                    walk_dir = random() % 2 == 0 ? 1 : -1;
                    intent("_net_intent_distance", {walk_dir});
                    walk_sent = now;
                }
                walk_until = now + uniform(0.5, 1.5);
            } else if (walk_dir != 0 && now - walk_sent >= WALK_RESEND_SECONDS) {
                intent("_net_intent_distance", {walk_dir});
                walk_sent = now;
            }
            if (now >= next_action) {
                if (random() % 5 == 0)
                    intent("_net_intent_push");
                else
                    intent("_net_intent_move", {int64_t(random() % 4)});
                next_action = now + uniform(1.0, 2.0);
            }
            break;
        case Phase::FINISHED:
            if (now >= leave_at) leave();
            break;
        default:
            break;
        }
        tree.step(FRAME_SECONDS);
    }

    engine::SceneTree tree;
    engine::Multiplayer mp;
    LightNet* net = nullptr;
    engine::Weak<engine::Node> match;
    std::mt19937 random;
    std::string url;
    Dictionary info;
    Phase phase = Phase::OUT;
    double now = 0;
    double rejoin_at = 0;
    double leave_at = 0;
    double next_action = 0;
    double walk_until = 0;
    double walk_sent = 0;
    int64_t walk_dir = 0;
    int finishes = 0;
};

LightNet::LightNet(LightClient& client) : engine::Node("Net") {
    const RemoteMode any{RemoteSender::ANY_PEER};
    const RemoteMode authority{RemoteSender::AUTHORITY};
    methods_.add("_hello", any, {ArgType::DICTIONARY}, [](const RemoteCall&) {});
    methods_.add("_scene_ready", any, {}, [](const RemoteCall&) {});
    methods_.add("_queued", authority, {}, [&client](const RemoteCall&) { client.phase = LightClient::Phase::WAITING; });
    methods_.add("_start_match", authority, {ArgType::INT, ArgType::INT, ArgType::DICTIONARY, ArgType::DICTIONARY},
                 [&client](const RemoteCall& call) { client.start_match(call.args[0].to_int()); });
    methods_.add("_begin", authority, {}, [](const RemoteCall&) {});
    methods_.add("_opponent_left", authority, {}, [&client](const RemoteCall&) { client.leave(); });
}

LightMatch::LightMatch(LightClient& client, int64_t id) : engine::Node("Match_" + std::to_string(id)) {
    const RemoteMode any{RemoteSender::ANY_PEER};
    const RemoteMode authority{RemoteSender::AUTHORITY};
    const RemoteMode sync{RemoteSender::AUTHORITY, engine::Delivery::UNRELIABLE_ORDERED};
    auto nothing = [](const RemoteCall&) {};
    methods_.add("_net_intent_move", any, {ArgType::INT}, nothing);
    methods_.add("_net_intent_distance", any, {ArgType::INT}, nothing);
    methods_.add("_net_intent_push", any, {}, nothing);
    methods_.add("_net_pose", authority, {ArgType::REAL, ArgType::REAL, ArgType::INT}, nothing);
    methods_.add("_net_attack", authority, {ArgType::BOOL, ArgType::INT, ArgType::BOOL, ArgType::BOOL, ArgType::REAL},
                 nothing);
    methods_.add("_net_push", authority, {ArgType::BOOL}, nothing);
    methods_.add("_net_sync", sync,
                 {ArgType::REAL, ArgType::REAL, ArgType::REAL, ArgType::REAL, ArgType::REAL, ArgType::INT},
                 [&client](const RemoteCall&) { client.synced(); }, Array{-1.0, 0.0, int64_t{0}});
    methods_.add("_net_finish", authority, {ArgType::STRING, ArgType::BOOL, ArgType::BOOL},
                 [&client](const RemoteCall&) { client.finished(); });
}

struct Referee {
    explicit Referee(int matches) : models(loader) {
        // As the program does before any model loads: the door and lamp spirit get their rigs.
        vostrel::register_species_import_hooks(loader);
        tree.set_service(&models);
        vostrel::NetSettings settings;
        settings.port = 0;
        settings.bind_address = "127.0.0.1";
        settings.web.port = 0;
        settings.web.bind_address = "127.0.0.1";
        // Every client comes from 127.0.0.1.
        settings.multiplayer.transport.max_connections_per_address = 4 * matches + 16;
        settings.web.max_connections_per_address = 16;
        net = tree.root()->add_child(std::make_unique<vostrel::Net>(career, settings));
    }

    // One timed frame.
    double frame() {
        const double before = thread_cpu_seconds();
        tree.step(FRAME_SECONDS);
        return thread_cpu_seconds() - before;
    }

    int fights_running() const {
        int running = 0;
        for (const auto& [id, record] : net->matches())
            if (const auto* battle = engine::node_cast<vostrel::Battle>(record.node.get()))
                if (battle->battle_started() && !battle->is_over()) ++running;
        return running;
    }

    engine::ResourceLoader loader{0};
    vostrel::FighterModels models;
    engine::SceneTree tree;
    MemoryCareer career;
    vostrel::Net* net = nullptr;
};

struct Stats {
    double mean = 0, p99 = 0, max = 0;
};

Stats summarise(std::vector<double> samples) {
    Stats s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(samples.size());
    s.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    s.max = samples.back();
    return s;
}

// What the process makes once on first use belongs to no match: build one battle and let it go.
void warm_up(engine::SceneTree& tree, vostrel::GameState& career) {
    engine::Node* battle = tree.root()->add_child(
        vostrel::build_battle_scene(vostrel::BattleServices{career, nullptr}, {}, {}, true));
    for (int i = 0; i < 30; ++i) tree.step(FRAME_SECONDS);
    battle->queue_free();
    tree.step(FRAME_SECONDS);
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const double soak_minutes = argc > 2 ? std::atof(argv[2]) : 5.0;
    const bool bodiless = argc > 3 && std::string(argv[3]) == "bodiless";
    const int clients_count = 2 * matches;
    int warnings = 0;
    engine::set_log_sink([&warnings, bodiless](engine::LogLevel level, const std::string& line) {
        // Bodiless, every fighter says that its model is missing.
        const bool expected = bodiless && line.rfind("[fighter] ", 0) == 0;
        if (level == engine::LogLevel::ERROR && !expected) std::fprintf(stderr, "%s\n", line.c_str());
        if (level == engine::LogLevel::WARN) ++warnings;
    });
    const auto home = std::filesystem::temp_directory_path() / "vostrel_match_benchmark";
    engine::FakeEnv env{{"VOSTREL_FOOLERY", "0"}, {"HOME", home.string()}};
    engine::ScopedEnv scoped_env(env);

    // 2N client sockets and 2N server sockets in this one process.
    const long limit = engine::test::raise_file_limit();
    if (limit < 4L * matches + 64) {
        std::printf("match: the open-file limit is %ld, too low for %d matches\n", limit, matches);
        return 1;
    }
    if (bodiless) {
        // Neither the asset folders nor the working folder hold a model.
        engine::set_asset_folders({});
        const auto empty = std::filesystem::temp_directory_path() / "vostrel_match_benchmark_empty";
        std::filesystem::create_directories(empty);
        std::filesystem::current_path(empty);
    }
    const bool models = engine::asset_exists(vostrel::Species::glb("haunt"));
    Referee referee(matches);
    warm_up(referee.tree, referee.career);
    if (referee.net->start_server() != engine::NetError::OK) {
        std::printf("match: the referee cannot listen\n");
        return 1;
    }
    const std::string url = "ws://127.0.0.1:" + std::to_string(referee.net->multiplayer()->port());

    std::vector<std::unique_ptr<LightClient>> clients;
    clients.reserve(size_t(clients_count));
    for (int i = 0; i < clients_count; ++i) {
        auto client = std::make_unique<LightClient>(uint32_t(1000 + i));
        client->url = url;
        // Every species of the catalogue in turn, each with a real career's profile.
        const std::string species(vostrel::Species::CATALOG[size_t(i) % std::size(vostrel::Species::CATALOG)].id);
        MemoryCareer career;
        career.adopt(species);
        client->info = vostrel::make_peer_info(vostrel::Net::PROTOCOL_VERSION, species,
                                               vostrel::Species::display_name(species),
                                               vostrel::wire_profile(career.battle_profile()));
        clients.push_back(std::move(client));
    }
    referee.tree.step(FRAME_SECONDS);
    const size_t live_before = engine::live_object_count();
    std::printf("match: %d matches, %d light clients, %s fighters, open-file limit %ld\n", matches, clients_count,
                models ? "stand-in model" : "bodiless", limit);

    const double wall_start = wall_seconds();
    double game_time = 0;
    auto frame = [&](bool rejoin) {
        for (auto& client : clients) client->frame(rejoin);
        game_time += FRAME_SECONDS;
        return referee.frame();
    };

    // ---- 1. every fight running ----
    for (auto& client : clients) client->join();
    while (referee.fights_running() < matches && wall_seconds() - wall_start < 300) frame(false);
    const double ramp = game_time;
    if (referee.fights_running() < matches) {
        std::printf("match: only %d of %d fights started in %.0f s of game time\n", referee.fights_running(), matches,
                    ramp);
        return 1;
    }
    std::vector<double> cpu;
    int fewest_running = matches;
    const uint64_t delivered_before = referee.net->multiplayer()->stats().calls_delivered;
    for (int i = 0; i < int(MEASURED_SECONDS / FRAME_SECONDS); ++i) {
        cpu.push_back(frame(true));
        fewest_running = std::min(fewest_running, referee.fights_running());
    }
    const uint64_t delivered = referee.net->multiplayer()->stats().calls_delivered - delivered_before;
    const Stats timed = summarise(cpu);
    std::printf("match: all %d fights running after %.1f s of game time (%.1f s wall)\n", matches, ramp,
                wall_seconds() - wall_start);
    std::printf("match: referee CPU per 60 Hz frame over %zu frames (at least %d fights running): "
                "mean %.0f us, p99 %.0f us, max %.0f us; %.1f intents and calls taken per frame\n",
                cpu.size(), fewest_running, timed.mean * 1e6, timed.p99 * 1e6, timed.max * 1e6,
                double(delivered) / double(cpu.size()));
    std::printf("match: one core carries %.0f matches at 60 Hz by the mean, %.0f by the p99 (goal 500)\n",
                double(matches) * FRAME_SECONDS / timed.mean, double(matches) * FRAME_SECONDS / timed.p99);

    // ---- 2. the soak: matches end, the seats leave and queue again ----
    const double soak_start = game_time;
    const double soak_seconds = soak_minutes * 60.0;
    double next_sample = soak_start;
    double rss_at_minute = 0, rss_last = 0;
    int64_t first_match_of_soak = referee.net->next_match();
    std::vector<double> soak_cpu;
    while (game_time - soak_start < soak_seconds && wall_seconds() - wall_start < WALL_LIMIT_SECONDS) {
        soak_cpu.push_back(frame(true));
        if (game_time >= next_sample) {
            rss_last = resident_mib();
            const double at = game_time - soak_start;
            if (rss_at_minute == 0 && at >= 60.0 - 1e-6) rss_at_minute = rss_last;
            std::printf("soak: %5.0f s  resident %.1f MiB  open matches %zu  fights running %d  queued %zu  "
                        "matches made %lld  live objects %zu\n",
                        at, rss_last, referee.net->matches().size(), referee.fights_running(),
                        referee.net->waiting().size(), static_cast<long long>(referee.net->next_match()),
                        engine::live_object_count());
            std::fflush(stdout);
            next_sample += SOAK_SAMPLE_SECONDS;
        }
    }
    const double soaked = game_time - soak_start;
    const double soak_wall = wall_seconds() - wall_start;
    // Nobody queues again: every open match runs to its end and closes.
    while ((!referee.net->matches().empty() ||
            std::any_of(clients.begin(), clients.end(),
                        [](const auto& c) { return c->phase != LightClient::Phase::OUT && c->phase != LightClient::Phase::WAITING; })) &&
           wall_seconds() - wall_start < WALL_LIMIT_SECONDS)
        frame(false);
    for (auto& client : clients) client->leave();
    for (int i = 0; i < 360; ++i) frame(false);  // a close already done by a lost seat still waits out its 3 s
    const Stats soak = summarise(soak_cpu);
    int finishes = 0;
    for (const auto& client : clients) finishes += client->finishes;
    std::printf("soak: %.0f s of game time (%.0f s wall since the start): %lld matches made, %lld during the soak, "
                "%d finishes seen by the seats; referee CPU per frame mean %.0f us, p99 %.0f us\n",
                soaked, soak_wall, static_cast<long long>(referee.net->next_match()),
                static_cast<long long>(referee.net->next_match() - first_match_of_soak), finishes, soak.mean * 1e6,
                soak.p99 * 1e6);
    const double drift = rss_at_minute > 0 ? (rss_last - rss_at_minute) / rss_at_minute * 100.0 : 0.0;
    std::printf("soak: resident memory %.1f MiB at 1 min, %.1f MiB last: %+.2f %% (goal within 2 %%)\n", rss_at_minute,
                rss_last, drift);
    std::printf("soak: live objects once every match ended: %zu (before the first: %zu)%s\n",
                engine::live_object_count(), live_before,
                engine::live_object_count() == live_before ? "" : "  <- not back");
    const vostrel::Net& net = *referee.net;
    const engine::NetStats& stats = net.multiplayer()->stats();
    std::printf("soak: referee drops: flood %llu, bad arguments %llu, forbidden %llu, missing path %llu, stale %llu; "
                "%d warning lines\n",
                static_cast<unsigned long long>(stats.flood), static_cast<unsigned long long>(stats.bad_arguments),
                static_cast<unsigned long long>(stats.forbidden), static_cast<unsigned long long>(stats.missing_path),
                static_cast<unsigned long long>(stats.stale), warnings);
    clients.clear();
    engine::set_log_sink(nullptr);
    return 0;
}
