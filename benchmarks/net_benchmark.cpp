// Network figures over loopback, printed (not a test; ctest never runs it):
//   1. round trips per second: one client calls the server, the server answers, 10,000 times in a row;
//   2. the server's CPU time per frame with 200 clients each sending one call every 0.125 s;
//   3. an honest client's round trip while raw sockets attack the server (floods of frames, hundreds of
//      connections from one address, slow handshakes, huge trickled frames, peers that never read),
//      beside the same figure without an attack.
// The game's side runs in this one thread, as in the game: server and clients are polled frame by frame.
// An attacker is another program, so it runs on a thread of its own and shares nothing with the engine.
// Every part stops at its count or at a wall-clock limit, whichever comes first.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/multiplayer.hpp"
#include "tests/engine/net/raw_peer.hpp"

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
constexpr double ATTACK_WARM_UP_SECONDS = 0.5;  // the attacker's sockets are in place
constexpr double ATTACK_SECONDS = 3;            // round trips measured under each attack
constexpr double CALL_GAP_SECONDS = 0.01;       // the honest client calls at most this often, as a game does
constexpr size_t NEWS_BYTES = 60 * 1024;        // what the server sends every client each frame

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
        methods_.add("_news", {}, {ArgType::STRING}, [](const RemoteCall&) {});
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
    settings.transport.max_frames_per_second = 0;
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
    // The clients all come from 127.0.0.1: more than one address may open by default.
    MultiplayerSettings settings;
    settings.transport.max_connections_per_address = CLIENTS + 1;
    Side server(settings);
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


// ---- attacks ----

using engine::test::frame;
using engine::test::frame_header;
using engine::test::RawPeer;

// One pass of an attacker over its sockets, on the attack thread; `now` in wall-clock seconds.
using AttackStep = std::function<void(double now)>;

struct Attack {
    const char* name;
    std::function<AttackStep(uint16_t port)> make;  // builds the attacker's state; empty: no attack
    bool server_sends_news = false;                 // the server sends NEWS_BYTES to every client each frame
};

// Keeps `count` sockets from `source`; a closed one is opened again (at most `reopen` a pass) and
// `on_open` runs for it; `each` runs for every open one on every pass. Both get the socket's place.
AttackStep keep_peers(uint16_t port, int count, const char* source, int reopen,
                      std::function<void(size_t, RawPeer&)> on_open,
                      std::function<void(size_t, RawPeer&, double)> each) {
    auto peers = std::make_shared<std::vector<std::unique_ptr<RawPeer>>>(static_cast<size_t>(count));
    return [=](double now) {
        int opened = 0;
        for (size_t i = 0; i < peers->size(); ++i) {
            auto& peer = (*peers)[i];
            if (peer == nullptr || peer->closed()) {
                if (opened++ >= reopen) continue;
                peer = std::make_unique<RawPeer>(port, source);
                if (peer->connected()) on_open(i, *peer);
                continue;
            }
            each(i, *peer, now);
        }
    };
}

void shake_hands(size_t, RawPeer& peer) {
    peer.start_handshake();
}

// Bytes that many copies of `unit` make.
std::string repeated(const std::string& unit, int times) {
    std::string out;
    out.reserve(unit.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

// `sockets` sockets that each begin a message and then send empty continuation frames without end; one
// that is dropped comes back at once.
AttackStep continuation_flood(uint16_t port, int sockets) {
    using engine::test::OPCODE_BINARY;
    using engine::test::OPCODE_CONTINUATION;
    auto burst = std::make_shared<std::string>(repeated(frame(OPCODE_CONTINUATION, false, ""), 4096));
    auto begun = std::make_shared<std::vector<bool>>(static_cast<size_t>(sockets), false);
    return keep_peers(
        port, sockets, "127.0.0.2", sockets,
        [begun](size_t i, RawPeer& p) {
            (*begun)[i] = false;
            p.start_handshake();
        },
        [burst, begun](size_t i, RawPeer& p, double) {
            if (!p.handshaken()) return;
            if (!(*begun)[i]) p.send_now(frame(OPCODE_BINARY, false, ""));
            (*begun)[i] = true;
            p.send_now(*burst);
        });
}

std::vector<Attack> attacks() {
    using engine::test::OPCODE_BINARY;
    using engine::test::OPCODE_PING;
    std::vector<Attack> list;
    list.push_back({"no attack", {}});
    list.push_back({"1 socket flooding empty continuation frames",
                    [](uint16_t port) { return continuation_flood(port, 1); }});
    list.push_back({"16 sockets flooding empty continuation frames",
                    [](uint16_t port) { return continuation_flood(port, 16); }});
    list.push_back({"16 sockets flooding pings", [](uint16_t port) {
                        auto burst = std::make_shared<std::string>(repeated(frame(OPCODE_PING, true, ""), 4096));
                        return keep_peers(
                            port, 16, "127.0.0.2", 16, shake_hands, [burst](size_t, RawPeer& p, double) {
                                if (p.handshaken()) p.send_now(*burst);
                            });
                    }});
    list.push_back({"600 connections from one address", [](uint16_t port) {
                        return keep_peers(
                            port, 600, "127.0.0.3", 20, shake_hands, [](size_t, RawPeer& p, double) { p.handshaken(); });
                    }});
    list.push_back({"16 handshakes trickled a byte every 10 ms", [](uint16_t port) {
                        // Each sends the next byte of its request every 10 ms, all but the last.
                        const std::string request = engine::test::upgrade_request(port);
                        auto sent = std::make_shared<std::vector<size_t>>(16, 0);
                        auto last = std::make_shared<std::vector<double>>(16, 0.0);
                        return keep_peers(
                            port, 16, "127.0.0.4", 16, [sent](size_t i, RawPeer&) { (*sent)[i] = 0; },
                            [request, sent, last](size_t i, RawPeer& p, double now) {
                                if (now - (*last)[i] < 0.01 || (*sent)[i] + 1 >= request.size()) return;
                                (*last)[i] = now;
                                p.send_now(request.substr((*sent)[i]++, 1));
                            });
                    }});
    list.push_back({"16 frames announcing 2^62 bytes, trickled", [](uint16_t port) {
                        return keep_peers(
                            port, 16, "127.0.0.5", 16, shake_hands, [](size_t, RawPeer& p, double) {
                                if (!p.handshaken()) return;
                                p.send_now(frame_header(OPCODE_BINARY, true, uint64_t(1) << 62));
                                p.send_now("x");
                            });
                    }});
    list.push_back({"100 clients that never read, 60 KB sent to each a frame",
                    [](uint16_t port) {
                        // Seven addresses: 100 clients are more than one address may open. They read
                        // the server's answer to the handshake and nothing after it.
                        auto readers = std::make_shared<std::vector<std::unique_ptr<RawPeer>>>();
                        return AttackStep([readers, port](double) {
                            for (auto& reader : *readers) reader->handshaken();
                            for (size_t i = readers->size(); i < 100; ++i) {
                                const std::string source = "127.0.1." + std::to_string(1 + i / 16);
                                readers->push_back(std::make_unique<RawPeer>(port, source.c_str(), 4096));
                                readers->back()->start_handshake();
                            }
                        });
                    },
                    true});
    return list;
}

struct RoundTrips {
    int count = 0;
    double median_ms = 0;
    double p99_ms = 0;
};

void under_attack() {
    std::vector<RoundTrips> results;
    const std::vector<Attack> list = attacks();
    for (const Attack& attack : list) {
        Side server(MultiplayerSettings{});  // as a game's server runs
        if (server.mp.listen(0, "127.0.0.1") != engine::NetError::OK) {
            std::printf("attacks: cannot listen\n");
            return;
        }
        std::vector<std::unique_ptr<Side>> clients;
        clients.push_back(std::make_unique<Side>(MultiplayerSettings{}));
        Side& client = *clients[0];
        if (!connect_all(server, clients, 10)) {
            std::printf("attacks: cannot connect\n");
            return;
        }
        const int honest = server.mp.peers().front();

        std::atomic<bool> stop{false};
        std::thread attacker;
        if (attack.make) {
            attacker = std::thread([&stop, step = attack.make(server.mp.port())] {
                while (!stop.load()) {
                    step(wall_seconds());
                    usleep(100);
                }
            });
        }
        const std::string news(NEWS_BYTES, 'n');
        double next_news = 0;
        auto serve = [&] {
            const double now = wall_seconds();
            if (attack.server_sends_news && now >= next_news) {
                next_news = now + FRAME_SECONDS;
                for (int peer : server.mp.peers())
                    if (peer != honest) server.mp.rpc_id(peer, *server.bench, "_news", {news});
            }
            server.tree.step(FRAME_SECONDS);
            client.tree.step(FRAME_SECONDS);
        };
        const double warm_up_end = wall_seconds() + ATTACK_WARM_UP_SECONDS;
        while (wall_seconds() < warm_up_end) serve();

        std::vector<double> seconds;
        const int first = client.bench->pongs;
        int sent = first;
        double sent_at = 0;
        double answered_at = 0;
        const double end = wall_seconds() + ATTACK_SECONDS;
        while (wall_seconds() < end && client.mp.is_connected()) {
            const double now = wall_seconds();
            if (client.bench->pongs == sent && sent > first && answered_at < sent_at) {
                answered_at = now;
                seconds.push_back(now - sent_at);
            }
            if (client.bench->pongs == sent && now - sent_at >= CALL_GAP_SECONDS) {
                sent_at = now;
                client.mp.rpc_id(engine::SERVER_PEER, *client.bench, "_ping", {sent++});
            }
            serve();
        }
        stop = true;
        if (attacker.joinable()) attacker.join();

        RoundTrips r;
        r.count = static_cast<int>(seconds.size());
        std::sort(seconds.begin(), seconds.end());
        if (!seconds.empty()) {
            r.median_ms = seconds[seconds.size() / 2] * 1e3;
            r.p99_ms = seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)] * 1e3;
        }
        results.push_back(r);
        const RoundTrips& calm = results.front();
        std::printf("attack: %-58s round trip median %.3f ms, p99 %.3f ms (%d in %.0f s)%s; without: %.3f ms\n",
                    attack.name, r.median_ms, r.p99_ms, r.count, ATTACK_SECONDS,
                    client.mp.is_connected() ? "" : ", honest client LOST", calm.median_ms);
        std::printf("attack:   the server has %zu clients at the end; %llu dropped for flooding\n",
                    server.mp.peers().size(), static_cast<unsigned long long>(server.mp.stats().peers_dropped));
    }
}

}  // namespace

int main() {
    // 200 clients and their server in one process, or 600 attacking sockets: a file descriptor or four each.
    engine::test::raise_file_limit();
    engine::set_log_sink([](engine::LogLevel level, const std::string& line) {
        if (level != engine::LogLevel::INFO) std::fprintf(stderr, "%s\n", line.c_str());
    });
    round_trips();
    server_under_load();
    under_attack();
    return 0;
}
