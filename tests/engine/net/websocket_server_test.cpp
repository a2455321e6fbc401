// The WebSocket server against hostile peers on loopback: raw sockets that flood frames, trickle bytes,
// open hundreds of connections or never read, beside an honest client whose messages the server echoes.
// Deadlines are shortened by setting; every loop is bounded in rounds and in wall-clock time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/net/websocket_transport.hpp"
#include "tests/engine/net/raw_peer.hpp"

namespace engine {
namespace {

using test::frame;
using test::frame_header;
using test::OPCODE_BINARY;
using test::OPCODE_CONTINUATION;
using test::OPCODE_PING;
using test::RawPeer;

constexpr const char* HELLO = "are you there";

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class HostilePeers : public ::testing::Test {
protected:
    void SetUp() override {
        set_log_sink([this](LogLevel, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override { set_log_sink(nullptr); }

    void listen(const TransportLimits& limits) {
        server = listen_websocket("127.0.0.1", 0, limits).transport;
        ASSERT_NE(server, nullptr);
        port = server->local_port();
        events.clear();
    }

    // One round: the server's ready work and its events (echoing every message), the honest client's,
    // then a moment for the kernel to move the bytes.
    void pump() {
        server->poll(512);
        TransportEvent event;
        while (server->next_event(event)) {
            if (event.type == TransportEventType::MESSAGE) server->send(event.connection, event.data);
            events.push_back(std::move(event));
        }
        if (honest != nullptr) {
            honest->poll(512);
            while (honest->next_event(event)) {
                if (event.type == TransportEventType::MESSAGE && event.data == HELLO) ++honest_echoes;
                if (event.type == TransportEventType::CLOSED || event.type == TransportEventType::FAILED)
                    honest_lost = true;
                if (event.type == TransportEventType::OPENED) honest_open = true;
            }
        }
        usleep(200);
    }

    bool pump_until(const std::function<bool()>& done, double max_seconds = 3) {
        const double until = now_seconds() + max_seconds;
        while (now_seconds() < until) {
            if (done()) return true;
            pump();
        }
        return done();
    }

    size_t count(TransportEventType type, int connection = 0) const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const TransportEvent& e) {
            return e.type == type && (connection == 0 || e.connection == connection);
        }));
    }

    const TransportEvent* find(TransportEventType type, int connection) const {
        for (const TransportEvent& e : events)
            if (e.type == type && e.connection == connection) return &e;
        return nullptr;
    }

    int last_opened() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == TransportEventType::OPENED) return it->connection;
        return 0;
    }

    // A raw peer through the opening handshake; its connection number in *connection.
    std::unique_ptr<RawPeer> open_raw(int* connection = nullptr, const char* source = "127.0.0.1",
                                      int receive_buffer_bytes = 0) {
        auto peer = std::make_unique<RawPeer>(port, source, receive_buffer_bytes);
        EXPECT_TRUE(peer->connected());
        const size_t opened = count(TransportEventType::OPENED);
        peer->start_handshake();
        EXPECT_TRUE(pump_until([&] { return peer->handshaken() && count(TransportEventType::OPENED) > opened; }));
        if (connection != nullptr) *connection = last_opened();
        return peer;
    }

    void connect_honest() {
        honest = connect_websocket("ws://127.0.0.1:" + std::to_string(port), TransportLimits{}).transport;
        ASSERT_NE(honest, nullptr);
        ASSERT_TRUE(pump_until([&] { return honest_open && server_knows_honest(); }));
    }

    bool server_knows_honest() const { return count(TransportEventType::OPENED) > 0; }

    // The honest client's message comes back: the server still serves.
    void expect_honest_served() {
        const int before = honest_echoes;
        ASSERT_TRUE(honest->send(1, HELLO));
        EXPECT_TRUE(pump_until([&] { return honest_echoes == before + 1; }));
        EXPECT_FALSE(honest_lost);
    }

    size_t lines_with(const std::string& text) const {
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    std::vector<std::string> log;
    std::unique_ptr<WebSocketTransport> server;
    uint16_t port = 0;
    std::vector<TransportEvent> events;
    std::unique_ptr<WebSocketTransport> honest;
    int honest_echoes = 0;
    bool honest_open = false;
    bool honest_lost = false;
};

TEST_F(HostilePeers, FloodsOfFramesAreCutOffWithinTheirBound) {
    TransportLimits limits;
    limits.max_frames_per_message = 100;
    limits.max_frames_per_second = 300;
    listen(limits);
    connect_honest();
    struct Case {
        const char* name;
        std::string start;  // sent once
        std::string unit;   // then this, over and over
        bool per_message;   // cut by the per-message cap (else by the per-second budget)
    };
    const Case cases[] = {
        {"empty continuation frames", frame(OPCODE_BINARY, false, ""), frame(OPCODE_CONTINUATION, false, ""),
         true},
        {"continuations with a byte each", frame(OPCODE_BINARY, false, "x"), frame(OPCODE_CONTINUATION, false, "x"),
         true},
        {"pings", "", frame(OPCODE_PING, true, ""), false},
        {"one-frame messages", "", frame(OPCODE_BINARY, true, "m"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = 0;
        auto peer = open_raw(&id);
        std::string burst;
        for (int i = 0; i < 2000; ++i) burst += c.unit;
        const double started = now_seconds();
        peer->send_now(c.start);
        // At most 100,000 frames, far past either bound.
        for (int round = 0; round < 50 && count(TransportEventType::CLOSED, id) == 0; ++round) {
            peer->send_now(burst);
            for (int i = 0; i < 5; ++i) pump();
        }
        ASSERT_TRUE(pump_until([&] { return count(TransportEventType::CLOSED, id) == 1; }));
        const double seconds = now_seconds() - started;
        ASSERT_EQ(count(TransportEventType::FLOODED, id), 1u);
        const TransportEvent* flooded = find(TransportEventType::FLOODED, id);
        // The frames the server looked at: its cap, or its budget and what refilled meanwhile.
        const double bound = c.per_message ? 101 : 300 * (1 + seconds) + 1;
        EXPECT_LE(double(flooded->size), bound);
        EXPECT_LE(double(count(TransportEventType::MESSAGE, id)), bound);
        EXPECT_TRUE(pump_until([&] { return peer->closed(); }));
        expect_honest_served();
    }
    EXPECT_EQ(lines_with("in more than 100 frames"), 2u);
    EXPECT_EQ(lines_with("frames a second"), 2u);
}

TEST_F(HostilePeers, OnlyWholeMessagesOrAnAnsweredPingKeepALinkOpen) {
    TransportLimits limits;
    limits.idle_timeout_seconds = 0.4;
    listen(limits);
    connect_honest();  // sends nothing: it only answers the server's pings
    int pinger = 0;
    int talker = 0;
    // Timed from before the peers connect: the server's clock for them starts at their
    // handshake, which a loaded machine may finish before open_raw returns.
    const double started = now_seconds();
    auto pings = open_raw(&pinger);  // frames all the time, but never a message nor a pong
    auto talks = open_raw(&talker);  // a whole message now and then, and no pong either
    double closed_after = -1;
    // The talker is paced by the clock, not by loop turns: a slow machine (the sanitizers) may take longer
    // than the idle timeout for a fixed number of turns.
    double talked_at = -1;
    for (int tick = 0; now_seconds() - started < 1.6 && tick < 100000; ++tick) {
        if (tick % 20 == 0) pings->send_now(frame(OPCODE_PING, true, ""));
        if (talked_at < 0 || now_seconds() - talked_at >= 0.1) {
            talks->send_now(frame(OPCODE_BINARY, true, "still here"));
            talked_at = now_seconds();
        }
        pump();
        if (closed_after < 0 && count(TransportEventType::CLOSED, pinger) == 1) closed_after = now_seconds() - started;
    }
    ASSERT_GE(closed_after, 0) << "a peer sending only control frames was kept";
    EXPECT_GE(closed_after, 0.4);
    EXPECT_EQ(lines_with("sent no message for 0.4 s"), 1u);
    EXPECT_EQ(count(TransportEventType::CLOSED, talker), 0u);
    EXPECT_TRUE(honest_open);
    EXPECT_FALSE(honest_lost);
    expect_honest_served();
}

TEST_F(HostilePeers, OneAddressGetsItsConnectionCapAndNoMore) {
    if (test::raise_file_limit() < 1400) GTEST_SKIP() << "too few file descriptors for 600 connections";
    listen(TransportLimits{});
    connect_honest();
    // The attacker comes from another loopback address than the honest client.
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 600; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port, "127.0.0.2"));
        if (!peers.back()->connected()) GTEST_SKIP() << "cannot connect from 127.0.0.2";
        peers.back()->start_handshake();
        if (i % 50 == 0) pump();
    }
    auto open_peers = [&] {
        return std::count_if(peers.begin(), peers.end(), [](auto& p) { return !p->closed(); });
    };
    ASSERT_TRUE(pump_until([&] { return open_peers() == 16; }, 5));
    EXPECT_TRUE(pump_until([&] { return count(TransportEventType::OPENED) == 1 + 16; }));
    for (int i = 0; i < 20; ++i) pump();
    EXPECT_EQ(open_peers(), 16);
    EXPECT_EQ(lines_with("connections from 127.0.0.2 open; refusing more from it"), 1u);
    expect_honest_served();

    // One of them leaves: its place is free again, for one.
    const auto kept = std::find_if(peers.begin(), peers.end(), [](auto& p) { return !p->closed(); });
    kept->reset();
    peers.erase(kept);
    ASSERT_TRUE(pump_until([&] { return count(TransportEventType::CLOSED) == 1; }));
    auto next = std::make_unique<RawPeer>(port, "127.0.0.2");
    auto refused = std::make_unique<RawPeer>(port, "127.0.0.2");
    next->start_handshake();
    refused->start_handshake();
    EXPECT_TRUE(pump_until([&] { return refused->closed(); }));
    EXPECT_TRUE(pump_until([&] { return next->handshaken(); }));
    EXPECT_FALSE(next->closed());
}

TEST_F(HostilePeers, TheConnectionCapPerAddressIsASetting) {
    TransportLimits limits;
    limits.max_connections_per_address = 40;
    listen(limits);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 50; ++i) peers.push_back(std::make_unique<RawPeer>(port));
    auto open_peers = [&] {
        return std::count_if(peers.begin(), peers.end(), [](auto& p) { return !p->closed(); });
    };
    ASSERT_TRUE(pump_until([&] { return open_peers() == 40; }));
    for (int i = 0; i < 20; ++i) pump();
    EXPECT_EQ(open_peers(), 40);
}

TEST_F(HostilePeers, SlowHandshakesAreClosedAtTheirDeadline) {
    TransportLimits limits;
    limits.handshake_timeout_seconds = 0.3;
    listen(limits);
    const std::string request = test::upgrade_request(port);
    for (const bool trickles : {true, false}) {
        SCOPED_TRACE(trickles ? "one byte at a time" : "silent");
        RawPeer peer(port);
        ASSERT_TRUE(peer.connected());
        const double started = now_seconds();
        size_t sent = 0;
        double closed_after = -1;
        for (int tick = 0; tick < 100000 && now_seconds() - started < 2; ++tick) {
            if (trickles && tick % 40 == 0 && sent < request.size()) peer.send_now(request.substr(sent++, 1));
            pump();
            if (peer.closed()) {
                closed_after = now_seconds() - started;
                break;
            }
        }
        ASSERT_GE(closed_after, 0) << "still open after 2 s";
        EXPECT_GE(closed_after, 0.3);
        EXPECT_LT(sent, request.size());
    }
    EXPECT_EQ(count(TransportEventType::OPENED), 0u);
}

TEST_F(HostilePeers, HugeAndEndlessMessagesAreClosed) {
    struct Case {
        const char* name;
        uint64_t announced;
        double message_timeout_seconds;
        TransportEventType reported;  // before CLOSED; MESSAGE: nothing
        const char* line;
    };
    const Case cases[] = {
        // Closed at its header: the deadline (the default) would take ten seconds.
        {"announces 2^62 bytes", uint64_t(1) << 62, 10, TransportEventType::OVERSIZED, "announced a message of"},
        {"announces one byte past the cap", TransportLimits{}.hard_message_bytes + 1, 10,
         TransportEventType::OVERSIZED, "announced a message of"},
        {"trickles a small message", 1000, 0.3, TransportEventType::MESSAGE, "took more than 0.3 s over one message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransportLimits limits;
        limits.message_timeout_seconds = c.message_timeout_seconds;
        listen(limits);
        log.clear();
        int id = 0;
        auto peer = open_raw(&id);
        peer->send_now(frame_header(OPCODE_BINARY, true, c.announced));
        const double started = now_seconds();
        double closed_after = -1;
        for (int tick = 0; tick < 100000 && now_seconds() - started < 3; ++tick) {
            if (tick % 40 == 0) peer->send_now("x");
            pump();
            if (count(TransportEventType::CLOSED, id) == 1) {
                closed_after = now_seconds() - started;
                break;
            }
        }
        ASSERT_GE(closed_after, 0);
        EXPECT_GE(closed_after, c.message_timeout_seconds < 1 ? c.message_timeout_seconds : 0);
        EXPECT_EQ(count(TransportEventType::MESSAGE, id), 0u);
        if (c.reported == TransportEventType::OVERSIZED) {
            ASSERT_EQ(count(TransportEventType::OVERSIZED, id), 1u);
            EXPECT_EQ(find(TransportEventType::OVERSIZED, id)->size, size_t(c.announced));
        }
        EXPECT_EQ(lines_with(c.line), 1u);
        EXPECT_TRUE(pump_until([&] { return peer->closed(); }));
    }
}

TEST_F(HostilePeers, PeersThatNeverReadStayWithinTheTotalBacklogBudget) {
    TransportLimits limits;
    limits.max_total_queued_bytes = 8 * 1024 * 1024;
    limits.max_connections_per_address = 128;
    listen(limits);
    connect_honest();
    const int honest_id = last_opened();
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::vector<int> ids;
    for (int i = 0; i < 100; ++i) {
        int id = 0;
        peers.push_back(open_raw(&id, "127.0.0.1", 4096));
        ids.push_back(id);
    }
    const std::string big(60 * 1024, 'b');
    auto total_queued = [&] {
        size_t total = server->queued_bytes(honest_id);
        for (int id : ids) total += server->queued_bytes(id);
        return total;
    };
    size_t worst = 0;
    int honest_sent = 0;
    for (int round = 0; round < 200 && count(TransportEventType::CLOSED) < 100; ++round) {
        for (int id : ids) {
            server->send(id, big);
            worst = std::max(worst, total_queued());
        }
        if (server->send(honest_id, big)) ++honest_sent;
        for (int i = 0; i < 3; ++i) pump();
    }
    EXPECT_LE(worst, limits.max_total_queued_bytes);
    EXPECT_GT(worst, limits.max_total_queued_bytes / 2);  // the budget was what held it
    EXPECT_EQ(count(TransportEventType::CLOSED), 100u);   // every one that never read, once
    EXPECT_EQ(count(TransportEventType::CLOSED, honest_id), 0u);
    for (int id : ids) {
        EXPECT_FALSE(server->is_open(id));
        EXPECT_EQ(server->queued_bytes(id), 0u);
    }
    EXPECT_TRUE(pump_until([&] { return server->queued_bytes(honest_id) == 0; }));
    EXPECT_GT(honest_sent, 0);
    expect_honest_served();
}

}  // namespace
}  // namespace engine
