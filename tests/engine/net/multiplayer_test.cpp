// A real server and real clients over loopback in one process, each with its own scene tree, driven frame
// by frame. Between frames the test gives the kernel a millisecond to move the bytes; nothing else waits.
#include "engine/net/multiplayer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/websocket_transport.hpp"
#include "engine/net/wire.hpp"
#include "tests/engine/net/raw_client.hpp"
#include "tests/engine/net/raw_peer.hpp"

namespace engine {
namespace {

// Game seconds handed to a step. Real time per frame is only about the millisecond slept in
// frame().
constexpr double FRAME = 1.0 / 60.0;

// One call as its handler saw it, after defaults were filled in and arguments converted.
struct Received {
    int sender;
    std::string method;
    Array args;
};

// A node with one remote method of each kind, recording every call that reaches it.
class Probe : public Node, public RemoteReceiver {
public:
    // The name becomes the last part of the node's path, and a call finds its receiver by path.
    // Two trees therefore need a Probe of the same name in the same place to talk to each other.
    explicit Probe(std::string name) : Node(std::move(name)) {
        const RemoteMode any{.sender = RemoteSender::ANY_PEER};
        methods_.add("_hello", any, {ArgType::DICTIONARY}, record("_hello"));
        // The default mode is reliable and for the authority only, which is why a client's _begin
        // is refused.
        methods_.add("_begin", {}, {}, record("_begin"));
        // No type list is given here: the argument types come from the signature of intent().
        methods_.add("_intent", any, this, &Probe::intent);
        // The two defaults belong to the last two parameters, so a call with {50.0, 42.0} arrives
        // as {50.0, 42.0, 0}.
        methods_.add("_sync", {.sender = RemoteSender::AUTHORITY, .delivery = Delivery::UNRELIABLE_ORDERED},
                     {ArgType::REAL, ArgType::REAL, ArgType::INT}, record("_sync"), {-1.0, 0});
        methods_.add("_pulse", {.sender = RemoteSender::ANY_PEER, .delivery = Delivery::UNRELIABLE_ORDERED},
                     {ArgType::INT}, record("_pulse"));
        methods_.add("_shout", {.sender = RemoteSender::ANY_PEER, .call_local = true}, {ArgType::STRING},
                     record("_shout"));
    }

    const RemoteMethods& remote_methods() const override { return methods_; }

    std::vector<std::string> methods_received() const {
        std::vector<std::string> out;
        for (const Received& r : received) out.push_back(r.method);
        return out;
    }

    // Not owned. Side sets it right after creating the node; intent() dereferences it, so it must
    // be set before any _intent call can arrive.
    Multiplayer* multiplayer = nullptr;
    std::vector<Received> received;

private:
    // The name is copied into the handler because the parameter is gone by the time a call comes
    // in. Capturing this is fine since the handler is kept in the probe's own methods_.
    RemoteHandler record(std::string method) {
        return [this, method](const RemoteCall& call) {
            received.push_back({call.sender, method, call.args});
        };
    }

    // A typed method receives no RemoteCall, so the sender has to be asked of the session while
    // the call is still running.
    void intent(int64_t index, double power, bool crit, const std::string& label) {
        received.push_back({multiplayer->remote_sender_id(), "_intent", {index, power, crit, label}});
    }

    RemoteMethods methods_;
};

// One process's side: its own tree with "/root/Net", and its session.
struct Side {
    // The signal handlers capture this, so a Side must stay where it was built; the tests hold it
    // by unique_ptr or as a plain local.
    explicit Side(MultiplayerSettings settings = {}) : mp(tree, std::move(settings)) {
        net = tree.root()->add_child(std::make_unique<Probe>("Net"));
        net->multiplayer = &mp;
        mp.peer_connected.connect(nullptr, [this](int id) { connected.push_back(id); });
        mp.peer_disconnected.connect(nullptr, [this](int id) { disconnected.push_back(id); });
        mp.connected_to_server.connect(nullptr, [this] { ++to_server; });
        mp.connection_failed.connect(nullptr, [this] { ++failed; });
        mp.server_disconnected.connect(nullptr, [this] { ++server_gone; });
    }

    // Declared before mp, which is built on it; members are destroyed in reverse, so the session
    // also goes before its tree.
    SceneTree tree;
    Multiplayer mp;
    // Owned by the tree; this is only a shortcut to "/root/Net".
    Probe* net = nullptr;
    std::vector<int> connected;
    std::vector<int> disconnected;
    int to_server = 0;
    int failed = 0;
    int server_gone = 0;
};

using test::RawClient;

// Encodes a call without a session, and so without the checks rpc_id() makes on the sending side.
// This is how tests put wrong types, unknown methods and chosen sequence numbers on the wire.
std::string call_bytes(const std::string& path, const std::string& method, const Array& args,
                       bool unreliable = false, uint64_t sequence = 0) {
    std::string bytes;
    EXPECT_TRUE(encode_call(path, method, args, unreliable, sequence, bytes));
    return bytes;
}

// Three sides that all exist from the start but stay idle until a test calls start() or opens a
// session itself. Sides are stepped by frame(), never on their own, so a test decides when
// anything can be sent or received.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        set_log_sink([this](LogLevel, const std::string& line) { log.push_back(line); });
    }
    // The sink captures the fixture, so it must be removed before the log it writes to is
    // destroyed.
    void TearDown() override { set_log_sink(nullptr); }

    // Listens on a free loopback port and connects every client, frame by frame.
    void start(std::vector<Side*> clients) {
        // Port 0 lets the kernel choose a free one; url() then asks the session which port it got.
        ASSERT_EQ(server->mp.listen(0, "127.0.0.1"), NetError::OK);
        for (Side* client : clients) ASSERT_EQ(client->mp.join(url()), NetError::OK);
        ASSERT_TRUE(run_until([&] {
            return std::all_of(clients.begin(), clients.end(), [](Side* c) { return c->mp.is_connected(); });
        }));
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(server->mp.port()); }

    // Needs a server that is already listening. It returns once the client knows its id, so a test
    // can send right away. The reference stays valid when more clients are added, because raws
    // holds pointers and only those move.
    RawClient& raw_client() {
        raws.push_back(std::make_unique<RawClient>(url()));
        RawClient& raw = *raws.back();
        EXPECT_TRUE(run_until([&] { return raw.id != 0; }));
        return raw;
    }

    void frame(double delta = FRAME) {
        usleep(1000);  // the kernel's share: loopback bytes are across well within it
        // The server comes first in sides, so what a client sends during its own step is read by
        // the server in the next frame at the earliest. The two-frame bounds in the tests below
        // allow for that.
        for (Side* side : sides) side->tree.step(delta);
        for (auto& raw : raws) raw->pump();
    }

    // Runs frames until done() holds; false after max_frames.
    bool run_until(const std::function<bool()>& done, int max_frames = 300, double delta = FRAME) {
        // The condition is tested before each frame, so one that already holds costs no frame. By
        // default the limit is 300 frames, which is 5 seconds of game time but well under a second
        // of sleeping.
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            frame(delta);
        }
        return done();
    }

    // Frames it took for done() to hold, up to max_frames + 1.
    int frames_until(const std::function<bool()>& done, int max_frames = 10) {
        for (int i = 0; i <= max_frames; ++i) {
            if (done()) return i;
            frame();
        }
        // One more than the limit means it never held, so an upper bound such as "at most 2" fails
        // as it should.
        return max_frames + 1;
    }

    size_t net_lines() const {
        // rfind() with position 0 can only match at the start of the line, which makes it a prefix
        // test.
        return static_cast<size_t>(std::count_if(
            log.begin(), log.end(), [](const std::string& line) { return line.rfind("[net] ", 0) == 0; }));
    }

    // B calls the server and the server answers B: the game goes on.
    void expect_server_still_serves_b() {
        // Counts are taken first and compared relatively, so this can be called at any point of a
        // test. It leaves one more entry in both received lists; a test that later expects an
        // empty list must clear it.
        const size_t server_calls = server->net->received.size();
        const size_t b_calls = b->net->received.size();
        ASSERT_TRUE(b->mp.rpc_id(SERVER_PEER, *b->net, "_hello", {Dictionary{{"still", "here"}}}));
        ASSERT_TRUE(run_until([&] { return server->net->received.size() == server_calls + 1; }));
        EXPECT_EQ(server->net->received.back().sender, b->mp.unique_id());
        ASSERT_TRUE(server->mp.rpc_id(b->mp.unique_id(), *server->net, "_begin"));
        ASSERT_TRUE(run_until([&] { return b->net->received.size() == b_calls + 1; }));
        EXPECT_TRUE(b->mp.is_connected());
    }

    std::vector<std::string> log;
    std::unique_ptr<Side> server = std::make_unique<Side>();
    std::unique_ptr<Side> a = std::make_unique<Side>();
    std::unique_ptr<Side> b = std::make_unique<Side>();
    // Raw pointers into the three members above, so it is declared after them. The order is the
    // stepping order, and a test may replace the list to leave sides out.
    std::vector<Side*> sides{server.get(), a.get(), b.get()};
    std::vector<std::unique_ptr<RawClient>> raws;
};

TEST_F(Loopback, PeerIdsAreAssignedAndUnique) {
    start({a.get(), b.get()});
    const int ida = a->mp.unique_id();
    const int idb = b->mp.unique_id();
    EXPECT_GE(ida, 2);
    EXPECT_GE(idb, 2);
    EXPECT_NE(ida, idb);
    EXPECT_EQ(server->mp.unique_id(), SERVER_PEER);
    // peers() is in ascending order. Comparing server->connected, which is in order of arrival,
    // with the same sorted list also requires that ids rise as clients join.
    std::vector<int> expected{ida, idb};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(server->mp.peers(), expected);
    EXPECT_EQ(server->connected, expected);
    EXPECT_EQ(a->mp.peers(), std::vector<int>{SERVER_PEER});
    EXPECT_EQ(a->to_server, 1);
    EXPECT_TRUE(server->mp.is_peer_connected(ida));
    // The server is not its own peer.
    EXPECT_FALSE(server->mp.is_peer_connected(SERVER_PEER));

    // An id is never handed out twice, even after its peer has left.
    a->mp.close();
    // Rejoining only after the server has seen the departure matters: before that the old id would
    // still be in use and a new one would prove nothing.
    ASSERT_TRUE(run_until([&] { return server->disconnected.size() == 1; }));
    ASSERT_EQ(a->mp.join(url()), NetError::OK);
    ASSERT_TRUE(run_until([&] { return a->mp.is_connected(); }));
    EXPECT_NE(a->mp.unique_id(), ida);
    EXPECT_NE(a->mp.unique_id(), idb);
}

TEST_F(Loopback, AnyPeerCallArrivesWithTheSenderAndArgumentTypes) {
    start({a.get(), b.get()});
    const Dictionary info{{"version", 22}, {"species", "haunt"}, {"profile", Dictionary{{"speed", 1.5}}}};
    ASSERT_TRUE(a->mp.rpc_id(SERVER_PEER, *a->net, "_hello", {info}));
    // The typed method: an int given for a real parameter arrives as a real.
    ASSERT_TRUE(b->mp.rpc_id(SERVER_PEER, *b->net, "_intent", {3, 2, true, "jab"}));
    ASSERT_TRUE(run_until([&] { return server->net->received.size() == 2; }));

    const Received& hello = server->net->received[0];
    EXPECT_EQ(hello.sender, a->mp.unique_id());
    ASSERT_EQ(hello.args.size(), 1u);
    EXPECT_EQ(hello.args[0], Variant(info));
    // The numeric type has to survive the wire, nested values included: 22 stays an int and 1.5 a
    // real.
    EXPECT_TRUE(hello.args[0].as_dictionary().get("version").is_int());
    EXPECT_TRUE(hello.args[0].as_dictionary().get("profile").as_dictionary().get("speed").is_real());

    const Received& intent = server->net->received[1];
    EXPECT_EQ(intent.sender, b->mp.unique_id());  // read through remote_sender_id() inside the handler
    EXPECT_EQ(intent.args, (Array{3, 2.0, true, "jab"}));
    EXPECT_TRUE(intent.args[0].is_int());
    EXPECT_TRUE(intent.args[1].is_real());
    // The sender is known only while a handler runs; outside of one it reads 0.
    EXPECT_EQ(server->mp.remote_sender_id(), 0);
    EXPECT_EQ(server->mp.stats().calls_delivered, 2u);
    EXPECT_EQ(net_lines(), 0u);
}

TEST_F(Loopback, AuthorityOnlyCallFromAClientIsRefused) {
    start({a.get(), b.get()});
    // The sending side does not check who may call, so rpc_id() succeeds here and the refusal is
    // the server's.
    ASSERT_TRUE(a->mp.rpc_id(SERVER_PEER, *a->net, "_begin"));
    ASSERT_TRUE(run_until([&] { return server->mp.stats().forbidden == 1; }));
    EXPECT_TRUE(server->net->received.empty());
    EXPECT_EQ(net_lines(), 1u);

    // The same call from the authority goes through, to one seat only.
    ASSERT_TRUE(server->mp.rpc_id(a->mp.unique_id(), *server->net, "_begin"));
    ASSERT_TRUE(run_until([&] { return a->net->received.size() == 1; }));
    EXPECT_EQ(a->net->received[0].sender, SERVER_PEER);
    EXPECT_TRUE(b->net->received.empty());
    EXPECT_TRUE(server->mp.is_peer_connected(a->mp.unique_id()));  // one bad call is not yet a drop
}

TEST_F(Loopback, BroadcastReachesEveryClientAndDefaultsFillIn) {
    start({a.get(), b.get()});
    ASSERT_TRUE(server->mp.rpc(*server->net, "_sync", {50.0, 42.0}));
    ASSERT_TRUE(run_until([&] { return a->net->received.size() == 1 && b->net->received.size() == 1; }));
    EXPECT_EQ(a->net->received[0].args, (Array{50.0, 42.0, 0}));
    EXPECT_EQ(b->net->received[0].args, (Array{50.0, 42.0, 0}));
    EXPECT_TRUE(server->net->received.empty());  // not call-local: never run on the caller
}

TEST_F(Loopback, CallLocalRunsOnTheCallerToo) {
    start({a.get(), b.get()});
    ASSERT_TRUE(a->mp.rpc(*a->net, "_shout", {"hey"}));
    // No frame has run since the call, so the local run happens inside rpc() itself.
    ASSERT_EQ(a->net->received.size(), 1u);  // at once, with its own id
    EXPECT_EQ(a->net->received[0].sender, a->mp.unique_id());
    ASSERT_TRUE(run_until([&] { return server->net->received.size() == 1; }));
    EXPECT_EQ(server->net->received[0].sender, a->mp.unique_id());
    // One more frame after the server got the call, to give a relayed copy the chance to show up.
    frame();
    EXPECT_TRUE(b->net->received.empty());  // the server relays nothing

    // Addressing one's own id runs the method locally, and only if it is marked call-local;
    // otherwise the call is turned down with false.
    EXPECT_TRUE(a->mp.rpc_id(a->mp.unique_id(), *a->net, "_shout", {"me"}));
    EXPECT_EQ(a->net->received.size(), 2u);
    EXPECT_FALSE(a->mp.rpc_id(a->mp.unique_id(), *a->net, "_hello", {Dictionary{}}));  // not call-local
}

TEST_F(Loopback, ClientsTalkOnlyToPeerOne) {
    start({a.get(), b.get()});
    // All four calls are turned down on the caller's side with false, so nothing goes out and the
    // server has nothing to count.
    EXPECT_FALSE(a->mp.rpc_id(b->mp.unique_id(), *a->net, "_hello", {Dictionary{}}));
    EXPECT_FALSE(a->mp.rpc_id(SERVER_PEER, *a->net, "_hello", {42}));  // wrong type, caught here
    EXPECT_FALSE(a->mp.rpc_id(SERVER_PEER, *a->net, "_no_such_method"));
    EXPECT_FALSE(a->mp.rpc_id(SERVER_PEER, *a->net, "_hello", {Dictionary{{"v", Color{}}}}));  // no wire form
    // An absence cannot be waited for, so a few frames are run to let anything sent by mistake
    // arrive.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(server->net->received.empty());
    EXPECT_TRUE(b->net->received.empty());
    EXPECT_EQ(server->mp.stats().calls_delivered, 0u);
}

TEST_F(Loopback, UnreliableOrderedCallOlderThanOneDeliveredIsDropped) {
    start({a.get(), b.get()});
    // In order from a real session: every one arrives.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(server->mp.rpc(*server->net, "_sync", {double(i), 1.0, i}));
    ASSERT_TRUE(run_until([&] { return a->net->received.size() == 3; }));
    EXPECT_EQ(a->net->received[2].args[2], Variant(2));

    // Out of order, as a datagram transport would deliver them: the late one is dropped.
    RawClient& raw = raw_client();
    // With sequence numbers 5, 3, 5, 6 the newest delivered is 5 after the first call; 3 and the
    // second 5 are not above it and count as stale, then 6 is. Two delivered, two stale.
    raw.send(call_bytes("/root/Net", "_pulse", {5}, true, 5));
    raw.send(call_bytes("/root/Net", "_pulse", {3}, true, 3));
    raw.send(call_bytes("/root/Net", "_pulse", {5}, true, 5));  // a repeat is as old as the newest
    raw.send(call_bytes("/root/Net", "_pulse", {6}, true, 6));
    ASSERT_TRUE(run_until([&] { return server->mp.stats().stale == 2; }));
    ASSERT_TRUE(run_until([&] { return server->net->received.size() == 2; }));
    EXPECT_EQ(server->net->received[0].args, Array{5});
    EXPECT_EQ(server->net->received[1].args, Array{6});
    // Lateness is normal for this kind of delivery, so it is neither logged nor held against the
    // sender.
    EXPECT_EQ(net_lines(), 0u);
    EXPECT_FALSE(raw.closed);

    // The order is kept per sender: another client's older numbers are its own.
    ASSERT_TRUE(b->mp.rpc_id(SERVER_PEER, *b->net, "_pulse", {1}));
    ASSERT_TRUE(run_until([&] { return server->net->received.size() == 3; }));
    EXPECT_EQ(server->net->received[2].sender, b->mp.unique_id());
}

TEST_F(Loopback, CallToAPathNotInTheTreeIsDroppedQuietly) {
    start({a.get(), b.get()});
    // Only the client has this node for now, as when one side has changed scene before the other.
    // The server counts such a call but does not log it or drop the peer.
    Probe* match = a->tree.root()->add_child(std::make_unique<Probe>("Match_3"));
    ASSERT_TRUE(a->mp.rpc_id(SERVER_PEER, *match, "_hello", {Dictionary{}}));
    ASSERT_TRUE(run_until([&] { return server->mp.stats().missing_path == 1; }));
    EXPECT_EQ(net_lines(), 0u);
    EXPECT_TRUE(server->mp.is_peer_connected(a->mp.unique_id()));

    // Once the server's scene has its node, the same call arrives there.
    Probe* server_match = server->tree.root()->add_child(std::make_unique<Probe>("Match_3"));
    ASSERT_TRUE(a->mp.rpc_id(SERVER_PEER, *match, "_hello", {Dictionary{}}));
    ASSERT_TRUE(run_until([&] { return server_match->received.size() == 1; }));
    EXPECT_TRUE(server->net->received.empty());

    // A node being freed counts as gone already.
    server_match->queue_free();
    ASSERT_TRUE(a->mp.rpc_id(SERVER_PEER, *match, "_hello", {Dictionary{}}));
    ASSERT_TRUE(run_until([&] { return server->mp.stats().missing_path == 2; }));
}

TEST_F(Loopback, AClientLeavingIsSeenByTheServerWithinTwoFrames) {
    start({a.get(), b.get()});
    const int ida = a->mp.unique_id();
    a->mp.close();
    // Closing takes effect on the caller at once; only the other side needs frames to notice.
    EXPECT_FALSE(a->mp.is_active());
    EXPECT_LE(frames_until([&] { return server->disconnected.size() == 1; }), 2);
    EXPECT_EQ(server->disconnected[0], ida);
    EXPECT_FALSE(server->mp.is_peer_connected(ida));
    EXPECT_EQ(a->server_gone + a->failed, 0);  // closing ourselves reports nothing
    expect_server_still_serves_b();
}

TEST_F(Loopback, ADroppedClientAndTheServerBothSeeItWithinTwoFrames) {
    start({a.get(), b.get()});
    const int idb = b->mp.unique_id();
    server->mp.disconnect_peer(idb);
    // The peer is gone for the session as soon as it is dropped, before any frame has run.
    EXPECT_FALSE(server->mp.is_peer_connected(idb));
    EXPECT_LE(frames_until([&] { return b->server_gone == 1 && server->disconnected.size() == 1; }), 2);
    EXPECT_EQ(server->disconnected[0], idb);
    // Losing the server also ends the client's session, so it could join again without calling
    // close().
    EXPECT_FALSE(b->mp.is_active());
    EXPECT_EQ(server->mp.peers(), std::vector<int>{a->mp.unique_id()});

    // The server going away is seen by its remaining client just as fast.
    server->mp.close();
    EXPECT_LE(frames_until([&] { return a->server_gone == 1; }), 2);
    EXPECT_EQ(a->failed, 0);
}

TEST_F(Loopback, HostileMessagesAreDroppedAndTheGameGoesOn) {
    start({a.get(), b.get()});
    // A valid call that the truncated and huge-list cases cut from, so that only the damaged part
    // is wrong.
    const std::string good = call_bytes("/root/Net", "_hello", {Dictionary{{"species", "haunt"}}});
    struct Case {
        const char* name;
        std::string bytes;
        // A pointer to the one counter that must go up, so a single loop can check every kind of
        // refusal.
        uint64_t NetStats::*counter;
    };
    // MAX_MESSAGE_BYTES + 1 is the smallest oversized message. The 1 MiB one is still refused
    // without closing the connection, which sets both apart from a message beyond the hard cap,
    // tested further down.
    const Case cases[] = {
        {"oversized", std::string(MAX_MESSAGE_BYTES + 1, 'x'), &NetStats::oversized},
        {"far oversized", std::string(1 << 20, 'x'), &NetStats::oversized},
        {"truncated", good.substr(0, good.size() - 3), &NetStats::malformed},
        {"garbage", "GET / HTTP/1.1\r\n\r\n", &NetStats::malformed},
        {"empty", "", &NetStats::malformed},
        {"claims a huge list", good.substr(0, 2 + 10 + 7) + "\x01\x06\xff\xff\xff\xff\x0f",
         &NetStats::malformed},
        {"wrong types", call_bytes("/root/Net", "_hello", {"not a map"}), &NetStats::bad_arguments},
        {"wrong argument count", call_bytes("/root/Net", "_hello", {Dictionary{}, 1}),
         &NetStats::bad_arguments},
        {"a real where an int goes", call_bytes("/root/Net", "_intent", {1.5, 1.0, true, "x"}),
         &NetStats::bad_arguments},
        {"unknown method", call_bytes("/root/Net", "_format_disk", {}), &NetStats::unknown_method},
        {"method of a node without any", call_bytes("/root", "_hello", {Dictionary{}}),
         &NetStats::unknown_method},
        {"authority only", call_bytes("/root/Net", "_begin", {}), &NetStats::forbidden},
        // The wire has no sender field: the only id a peer can name is the server's welcome, so that is
        // what a forger sends ("you are peer 1"), and the server refuses it.
        {"forged sender (welcome naming peer 1)", encode_welcome(SERVER_PEER), &NetStats::forbidden},
        {"forged sender (a server's own call, replayed)",
         call_bytes("/root/Net", "_sync", {1.0, 2.0, 3}, true, 9), &NetStats::forbidden},
        {"reliable method sent unreliable", call_bytes("/root/Net", "_hello", {Dictionary{}}, true, 1),
         &NetStats::malformed},
        {"relative path", call_bytes("Net", "_hello", {Dictionary{}}), &NetStats::malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh hostile peer for each, so that strikes do not add up across cases.
        RawClient& raw = raw_client();
        // Counters run on for the whole test, so each case is measured against this copy.
        const NetStats before = server->mp.stats();
        const size_t lines = net_lines();
        raw.send(c.bytes);
        ASSERT_TRUE(run_until([&] { return server->mp.stats().*(c.counter) == before.*(c.counter) + 1; }));
        // Exactly one log line for each refused message.
        EXPECT_EQ(net_lines(), lines + 1);
        EXPECT_EQ(server->mp.stats().calls_delivered, before.calls_delivered);
        EXPECT_TRUE(server->net->received.empty());
        EXPECT_TRUE(server->mp.is_peer_connected(raw.id));
        EXPECT_FALSE(raw.closed);
        expect_server_still_serves_b();
        // The check above left B's call in the list, and the next case expects it empty.
        server->net->received.clear();
        // Resetting the transport ends this client's part in the test; the object itself stays in
        // raws.
        raw.transport.reset();
    }
    EXPECT_TRUE(a->mp.is_connected());
    EXPECT_TRUE(a->net->received.empty());  // nothing was relayed to the bystander
}

TEST_F(Loopback, APeerThatKeepsSendingBadMessagesIsDisconnected) {
    start({a.get(), b.get()});
    RawClient& raw = raw_client();
    const int strikes = server->mp.settings().max_strikes;
    // Five more than the limit, so that the count below can show that reading stopped at the drop.
    for (int i = 0; i < strikes + 5; ++i) raw.send("\x07 not a frame");
    ASSERT_TRUE(run_until([&] { return raw.closed; }));
    EXPECT_EQ(server->mp.stats().malformed, uint64_t(strikes));  // nothing read after the drop
    EXPECT_EQ(server->mp.stats().peers_dropped, 1u);
    EXPECT_EQ(server->disconnected, std::vector<int>{raw.id});
    // One line for each strike and one for the drop.
    EXPECT_EQ(net_lines(), size_t(strikes) + 1);
    expect_server_still_serves_b();
}

TEST_F(Loopback, AMessageBeyondTheHardCapClosesTheConnectionAtOnce) {
    start({a.get(), b.get()});
    RawClient& raw = raw_client();
    // One byte over the hard cap. Here a single message is enough; no strikes have to add up.
    raw.send(std::string(TransportLimits{}.hard_message_bytes + 1, 'x'));
    // A message this large may need many frames to get across, hence the higher limit.
    ASSERT_TRUE(run_until([&] { return raw.closed; }, 2000));
    EXPECT_EQ(server->mp.stats().oversized, 1u);
    ASSERT_TRUE(run_until([&] { return server->disconnected.size() == 1; }));
    expect_server_still_serves_b();
}

TEST_F(Loopback, APeerFloodingEmptyFramesIsDroppedAsAFlooder) {
    start({a.get(), b.get()});
    // Speaks raw frames and is not in raws, so frame() does not pump it; its progress is followed
    // through the conditions passed to run_until().
    test::RawPeer raw(server->mp.port());
    raw.start_handshake();
    ASSERT_TRUE(run_until([&] { return raw.handshaken() && server->connected.size() == 3; }));
    // The raw peer does not read its id from a welcome, so the server's newest connection supplies
    // it: A and B were there before, and this one made three.
    const int id = server->connected.back();
    // Frames the WebSocket layer swallows unseen: no message ever reaches the session.
    std::string flood = test::frame(test::OPCODE_BINARY, false, "");
    // Four times the frames allowed in one message, all empty and none final, so the cap is passed
    // long before the end.
    for (int i = 0; i < 4 * TransportLimits{}.max_frames_per_message; ++i)
        flood += test::frame(test::OPCODE_CONTINUATION, false, "");
    raw.send_now(flood);
    ASSERT_TRUE(run_until([&] { return server->disconnected.size() == 1; }));
    EXPECT_EQ(server->disconnected, std::vector<int>{id});
    EXPECT_EQ(server->mp.stats().flood, 1u);
    EXPECT_EQ(server->mp.stats().peers_dropped, 1u);
    EXPECT_TRUE(run_until([&] { return raw.closed(); }));
    expect_server_still_serves_b();
}

// Needs its own limits, so it builds one Side directly instead of using the fixture, and must
// install and remove the log sink itself.
TEST(LoopbackFlood, AFloodIsCutDownAndAFlooderDisconnected) {
    std::vector<std::string> log;
    set_log_sink([&](LogLevel, const std::string& line) { log.push_back(line); });
    MultiplayerSettings settings;
    // 60 a second refills 30 in each half-second round below, the same as the burst allowed at the
    // start.
    settings.max_messages_per_second = 60;
    settings.max_message_burst = 30;
    settings.max_strikes = 3;
    Side server(settings);
    ASSERT_EQ(server.mp.listen(0, "127.0.0.1"), NetError::OK);
    RawClient raw("ws://127.0.0.1:" + std::to_string(server.mp.port()));
    auto frame = [&](double delta) {
        usleep(1000);
        server.tree.step(delta);
        raw.pump();
    };
    for (int i = 0; i < 300 && raw.id == 0; ++i) frame(FRAME);
    ASSERT_NE(raw.id, 0);

    const std::string hello = call_bytes("/root/Net", "_hello", {Dictionary{}});
    // Half a second of game time per frame, 200 calls each: 30 go through at first, then 30 per frame.
    double seconds = 0;
    // The 20 seconds only keep the loop from running for ever if the peer is never dropped.
    while (!raw.closed && seconds < 20) {
        for (int i = 0; i < 200; ++i) raw.send(hello);
        // Only the first of the 20 frames moves game time. The others have a delta of 0, so they
        // let bytes cross without refilling the allowance.
        for (int i = 0; i < 20; ++i) frame(i == 0 ? 0.5 : 0.0);
        seconds += 0.5;
    }
    // Removed before the checks, as it refers to the local log.
    set_log_sink(nullptr);
    EXPECT_TRUE(raw.closed);
    EXPECT_LE(seconds, 4.0);  // three flooding seconds, then out
    const uint64_t delivered = server.mp.stats().calls_delivered;
    EXPECT_GE(delivered, 30u);
    // The opening burst plus one refill per round. If the drop comes after 3 seconds, that is 6
    // rounds and at most 30 + 6 * 30 = 210 of the 1200 calls sent.
    EXPECT_LE(delivered, 30u + uint64_t(seconds / 0.5) * 30u);
    EXPECT_GT(server.mp.stats().flood, 500u);
    EXPECT_EQ(server.mp.stats().peers_dropped, 1u);
    // One line per flooding second and one for the drop, not one per message.
    const auto lines = std::count_if(log.begin(), log.end(),
                                     [](const std::string& line) { return line.rfind("[net] ", 0) == 0; });
    EXPECT_LE(lines, 5);
}

TEST_F(Loopback, ConnectingNowhereFails) {
    ASSERT_EQ(server->mp.listen(0, "127.0.0.1"), NetError::OK);
    // Listening and closing again yields a port that was free a moment ago, so nothing should
    // answer there.
    const uint16_t port = server->mp.port();
    server->mp.close();  // nothing listens there any more
    // OK only means the attempt has begun; the outcome arrives later as a signal.
    ASSERT_EQ(a->mp.join("ws://127.0.0.1:" + std::to_string(port)), NetError::OK);
    ASSERT_TRUE(run_until([&] { return a->failed == 1; }));
    EXPECT_FALSE(a->mp.is_active());
    EXPECT_EQ(a->mp.join("192.168.1.20"), NetError::INVALID_ADDRESS);
    EXPECT_EQ(a->mp.join("ws://host name"), NetError::INVALID_ADDRESS);
    EXPECT_EQ(a->failed, 1);
}

TEST_F(Loopback, TlsToAServerThatSpeaksNoTlsFailsCleanly) {
    ASSERT_EQ(server->mp.listen(0, "127.0.0.1"), NetError::OK);
    // The client opens with a TLS handshake, which a plain WebSocket server cannot read as an
    // upgrade request. The attempt must end in connection_failed, and the server must not report a
    // peer.
    ASSERT_EQ(a->mp.join("wss://127.0.0.1:" + std::to_string(server->mp.port()) + "/ws"), NetError::OK);
    ASSERT_TRUE(run_until([&] { return a->failed == 1; }));
    EXPECT_TRUE(server->connected.empty());
}

TEST_F(Loopback, ListeningTwiceOnAPortFails) {
    ASSERT_EQ(server->mp.listen(0, "127.0.0.1"), NetError::OK);
    // The port belongs to the server's session, and a failed listen() leaves the caller inactive.
    EXPECT_EQ(a->mp.listen(server->mp.port(), "127.0.0.1"), NetError::CANT_LISTEN);
    EXPECT_FALSE(a->mp.is_active());
    // One session has one role at a time: while active it takes neither a second listen() nor a
    // join().
    EXPECT_EQ(server->mp.listen(0, "127.0.0.1"), NetError::ALREADY_ACTIVE);
    EXPECT_EQ(server->mp.join(url()), NetError::ALREADY_ACTIVE);
}

// A hostile server: the client keeps to the same rules.
struct RawServer {
    // A bare transport with no Multiplayer on top, so a client gets no welcome or call unless the
    // test sends one.
    RawServer() : transport(listen_websocket("127.0.0.1", 0, TransportLimits{}).transport) {}
    void pump() {
        transport->poll(512);
        TransportEvent event;
        // Drains all events but keeps only the newest opened connection; anything the client sends
        // is discarded.
        while (transport->next_event(event))
            if (event.type == TransportEventType::OPENED) connection = event.connection;
    }
    std::unique_ptr<WebSocketTransport> transport;
    // 0 means that no one has connected yet. The test sets it back to 0 to wait for a second
    // connection.
    int connection = 0;
};

TEST_F(Loopback, AClientRefusesAServerThatBreaksTheRules) {
    RawServer hostile;
    // Only the client is stepped, because the fixture's server and B have no part here.
    sides = {a.get()};
    const std::string where = "ws://127.0.0.1:" + std::to_string(hostile.transport->local_port());
    // Like run_until(), but it also pumps the raw server after each frame; without that the
    // connection would never open.
    auto run = [&](const std::function<bool()>& done, double delta = FRAME) {
        for (int i = 0; i < 300 && !done(); ++i) {
            frame(delta);
            hostile.pump();
        }
        return done();
    };

    // A call before our id, then an id that is the server's own.
    ASSERT_EQ(a->mp.join(where), NetError::OK);
    ASSERT_TRUE(run([&] { return hostile.connection != 0; }));
    hostile.transport->send(hostile.connection, call_bytes("/root/Net", "_begin", {}));
    hostile.transport->send(hostile.connection, encode_welcome(SERVER_PEER));
    // The client was never given a valid id, so this ends as a failed connection. Two bad messages
    // went out, yet malformed reads 1.
    ASSERT_TRUE(run([&] { return a->failed == 1; }));
    EXPECT_EQ(a->mp.stats().malformed, 1u);
    EXPECT_TRUE(a->net->received.empty());

    // A server that accepts the socket and then says nothing is given up on.
    hostile.connection = 0;
    ASSERT_EQ(a->mp.join(where), NetError::OK);
    ASSERT_TRUE(run([&] { return hostile.connection != 0; }));
    // A full second of game time per frame lets the client's patience run out within the 300
    // frames without a real wait.
    ASSERT_TRUE(run([&] { return a->failed == 2; }, 1.0));
    EXPECT_FALSE(a->mp.is_active());
}

}  // namespace
}  // namespace engine
