// Network figures over loopback, printed (not a test; ctest never runs it):
//   1. round trips per second: one client calls the server, the server answers, 10,000 times in a row;
//   2. the server's CPU time per frame with 200 clients each sending one call every 0.125 s.
// Everything runs in this one thread, as in the game: server and clients are polled frame by frame.
// Both parts stop at their count or at a wall-clock limit, whichever comes first.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/multiplayer.hpp"

namespace {

using engine::ArgType;
using engine::Array;
using engine::Multiplayer;
using engine::MultiplayerSettings;
using engine::RemoteCall;
using engine::RemoteMode;
using engine::RemoteSender;

constexpr int ROUND_TRIPS = 10000;
constexpr double ROUND_TRIP_WALL_LIMIT_SECONDS = 30;
constexpr int CLIENTS = 200;
constexpr double CALL_INTERVAL_SECONDS = 0.125;
constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr int MEASURED_FRAMES = 600;  // ten seconds of game time
constexpr double LOAD_WALL_LIMIT_SECONDS = 60;

double wall_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// "/root/Bench": a ping answered with a pong, and a small intent like the battle's.
class Bench : public engine::Node, public engine::RemoteReceiver {
public:
    explicit Bench(Multiplayer*& session) : Node("Bench"), session_(session) {
        const RemoteMode any{.sender = RemoteSender::ANY_PEER};
        methods_.add("_ping", any, {ArgType::INT}, [this](const RemoteCall& call) {
            session_->rpc_id(call.sender, *this, "_pong", {call.args[0]});
        });
        methods_.add("_pong", {}, {ArgType::INT}, [this](const RemoteCall& call) {
            ++pongs;
            last_pong = call.args[0].to_int();
        });
        methods_.add("_intent", any, {ArgType::INT, ArgType::REAL, ArgType::REAL},
                     [this](const RemoteCall&) { ++intents; });
    }
    const engine::RemoteMethods& remote_methods() const override { return methods_; }

    int pongs = 0;
    int64_t last_pong = -1;
    int intents = 0;

private:
    Multiplayer*& session_;
    engine::RemoteMethods methods_;
};

struct Side {
    explicit Side(const MultiplayerSettings& settings) : mp(tree, settings), self(&mp) {
        bench = tree.root()->add_child(std::make_unique<Bench>(self));
    }
    engine::SceneTree tree;
    Multiplayer mp;
    Multiplayer* self;
    Bench* bench = nullptr;
};

MultiplayerSettings unthrottled() {
    MultiplayerSettings settings;
    settings.max_messages_per_second = 0;  // a benchmark is a flood by design
    return settings;
}

std::string server_url(const Side& server) {
    return "ws://127.0.0.1:" + std::to_string(server.mp.port());
}

bool connect_all(Side& server, std::vector<std::unique_ptr<Side>>& clients, double wall_limit) {
    const double start = wall_seconds();
    for (auto& client : clients)
        if (client->mp.join(server_url(server)) != engine::NetError::OK) return false;
    while (wall_seconds() - start < wall_limit) {
        server.tree.step(FRAME_SECONDS);
        bool all = true;
        for (auto& client : clients) {
            client->tree.step(FRAME_SECONDS);
            all = all && client->mp.is_connected();
        }
        if (all && server.mp.peers().size() == clients.size()) return true;
    }
    return false;
}

void round_trips() {
    Side server(unthrottled());
    if (server.mp.listen(0, "127.0.0.1") != engine::NetError::OK) {
        std::printf("round trips: cannot listen\n");
        return;
    }
    std::vector<std::unique_ptr<Side>> clients;
    clients.push_back(std::make_unique<Side>(unthrottled()));
    Side& client = *clients[0];
    if (!connect_all(server, clients, 10)) {
        std::printf("round trips: cannot connect\n");
        return;
    }
    const double start = wall_seconds();
    int sent = 0;
    int frames = 0;
    while (client.bench->pongs < ROUND_TRIPS && wall_seconds() - start < ROUND_TRIP_WALL_LIMIT_SECONDS) {
        if (client.bench->pongs == sent)
            client.mp.rpc_id(engine::SERVER_PEER, *client.bench, "_ping", {sent++});
        server.tree.step(FRAME_SECONDS);
        client.tree.step(FRAME_SECONDS);
        ++frames;
    }
    const double seconds = wall_seconds() - start;
    std::printf("round trips: %d calls answered in %.3f s over %d polls of each side = %.0f round trips/s\n",
                client.bench->pongs, seconds, frames, client.bench->pongs / seconds);
}

void server_under_load() {
    Side server(MultiplayerSettings{});
    if (server.mp.listen(0, "127.0.0.1") != engine::NetError::OK) {
        std::printf("load: cannot listen\n");
        return;
    }
    std::vector<std::unique_ptr<Side>> clients;
    for (int i = 0; i < CLIENTS; ++i) clients.push_back(std::make_unique<Side>(MultiplayerSettings{}));
    if (!connect_all(server, clients, 20)) {
        std::printf("load: could not connect %d clients\n", CLIENTS);
        return;
    }
    // Spread the clients' sending times over the interval, as players' would be.
    std::vector<double> next_send(CLIENTS);
    for (int i = 0; i < CLIENTS; ++i) next_send[size_t(i)] = CALL_INTERVAL_SECONDS * i / CLIENTS;

    std::vector<double> cpu_per_frame;
    cpu_per_frame.reserve(MEASURED_FRAMES);
    const double wall_start = wall_seconds();
    double game_time = 0;
    int calls = 0;
    for (int frame = 0; frame < MEASURED_FRAMES && wall_seconds() - wall_start < LOAD_WALL_LIMIT_SECONDS;
         ++frame) {
        game_time += FRAME_SECONDS;
        for (int i = 0; i < CLIENTS; ++i) {
            Side& client = *clients[size_t(i)];
            while (next_send[size_t(i)] <= game_time) {
                client.mp.rpc_id(engine::SERVER_PEER, *client.bench, "_intent", {frame, 1.5, game_time});
                next_send[size_t(i)] += CALL_INTERVAL_SECONDS;
                ++calls;
            }
            client.tree.step(FRAME_SECONDS);
        }
        const double before = thread_cpu_seconds();
        server.tree.step(FRAME_SECONDS);
        cpu_per_frame.push_back(thread_cpu_seconds() - before);
    }
    // Let the last calls land before counting.
    for (int i = 0; i < 30; ++i) server.tree.step(FRAME_SECONDS);

    std::vector<double> sorted = cpu_per_frame;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / double(sorted.size());
    const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    std::printf("load: %d clients, one call each every %.3f s, %zu frames of %.1f ms game time\n", CLIENTS,
                CALL_INTERVAL_SECONDS, cpu_per_frame.size(), FRAME_SECONDS * 1000);
    std::printf("load: %d calls sent, %d delivered, %.1f per frame\n", calls, server.bench->intents,
                double(server.bench->intents) / double(cpu_per_frame.size()));
    std::printf("load: server CPU per frame: mean %.1f us, median %.1f us, p99 %.1f us, max %.1f us\n",
                mean * 1e6, sorted[sorted.size() / 2] * 1e6, p99 * 1e6, sorted.back() * 1e6);
}

}  // namespace

int main() {
    // 200 clients and their server in one process: a file descriptor or four each.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    engine::set_log_sink([](engine::LogLevel level, const std::string& line) {
        if (level != engine::LogLevel::INFO) std::fprintf(stderr, "%s\n", line.c_str());
    });
    round_trips();
    server_under_load();
    return 0;
}
