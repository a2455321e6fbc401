// Net on real loopback sockets: a referee or a host and its clients, each a tree of its own with its own
// career, stepped in turn. Raw peers stand in for modified clients: a node "Net" that declares the same
// calls and sends whatever the test says.
#include "game/battle/net.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/env.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/battle/peer_info.hpp"
#include "tests/support/battle_fixture.hpp"

namespace vostrel {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::NetError;
using engine::RemoteMode;
using engine::RemoteSender;
using engine::Variant;

// Runs Net's server, host and client roles in one process over real loopback sockets, with a
// separate scene tree for each participant. The fixture owns one authority, the ordinary clients
// and the raw peers, and frame() steps them in turn. The authority has to be listening before
// client() or raw() is called, since url() reads its port. Messages take some frames to arrive, so
// tests wait with run_until() for what must happen and let a number of frames pass for what must
// not. The evidence is in Net's own fields, the signal counters of each Side and the captured log
// lines.
constexpr double FRAME = 1.0 / 60.0;

NetSettings loopback_settings() {
    NetSettings settings;
    settings.port = 0;
    settings.bind_address = "127.0.0.1";
    settings.web.port = 0;
    settings.web.bind_address = "127.0.0.1";
    return settings;
}

// A stand-in of the referee's battle: it only has to be a node named "Match_%d".
class MatchStub : public engine::Node {
public:
    explicit MatchStub(int64_t id) : engine::Node("Match_" + std::to_string(id)) {}
};

// One participant: its own tree and career, with a Net under the root and a counter for each
// signal. The callbacks capture this, so a Side must stay where it was built; the fixture
// therefore holds each in a unique_ptr.
struct Side {
    explicit Side(bool with_monster = true) {
        if (with_monster) career.adopt("haunt");
        net = tree.root()->add_child(std::make_unique<Net>(career, loopback_settings()));
        // Gives Net a bare named node where it would otherwise need a full battle, so pairing and
        // closing can be tested on their own.
        net->set_match_factory([](int64_t id, const std::array<int64_t, 2>&, const std::array<Dictionary, 2>&) {
            return std::make_unique<MatchStub>(id);
        });
        net->queued.connect(nullptr, [this] { ++queued; });
        net->join_failed.connect(nullptr, [this] { ++join_failed; });
        net->match_start.connect(nullptr, [this] { ++match_start; });
        net->opponent_left.connect(nullptr, [this] { ++opponent_left; });
    }

    engine::SceneTree tree;
    battle_test::MemoryCareer career;
    // Owned by the tree; valid as long as this Side lives.
    Net* net = nullptr;
    int queued = 0;
    int join_failed = 0;
    int match_start = 0;
    int opponent_left = 0;
};

// A peer that says whatever it is told: "/root/Net" with the same calls, every one open to any sender on
// this side so that it may send them, recording what comes in.
class RawNet : public engine::Node, public engine::RemoteReceiver {
public:
    RawNet() : engine::Node("Net") {
        const RemoteMode any{RemoteSender::ANY_PEER};
        const RemoteMode authority = any;
        using engine::ArgType;
        methods_.add("_hello", any, {ArgType::ANY}, record("_hello"));
        methods_.add("_scene_ready", any, {}, record("_scene_ready"));
        methods_.add("_queued", authority, {}, record("_queued"));
        methods_.add("_start_match", authority, {ArgType::INT, ArgType::INT, ArgType::DICTIONARY, ArgType::DICTIONARY},
                     record("_start_match"));
        methods_.add("_begin", authority, {}, record("_begin"));
        methods_.add("_opponent_left", authority, {}, record("_opponent_left"));
    }
    const engine::RemoteMethods& remote_methods() const override { return methods_; }

    struct Received {
        std::string method;
        Array args;
    };
    std::vector<Received> received;
    int count(const std::string& method) const {
        return static_cast<int>(std::count_if(received.begin(), received.end(),
                                              [&](const Received& r) { return r.method == method; }));
    }

private:
    // The returned handler keeps its own copy of the name, so it stays usable after the
    // constructor that registered it.
    engine::RemoteHandler record(std::string method) {
        return [this, method](const engine::RemoteCall& call) { received.push_back({method, call.args}); };
    }
    engine::RemoteMethods methods_;
};

// The tree is declared before mp because mp is built from it, and members are constructed in the
// order of declaration.
struct RawSide {
    RawSide() : mp(tree) {
        net = tree.root()->add_child(std::make_unique<RawNet>());
        mp.server_disconnected.connect(nullptr, [this] { ++gone; });
    }
    // Sends the value as it is, of whatever type, so a test can send what Net itself would not
    // build.
    void hello(const Variant& info) { mp.rpc_id(engine::SERVER_PEER, *net, "_hello", {info}); }

    engine::SceneTree tree;
    engine::Multiplayer mp;
    RawNet* net = nullptr;
    int gone = 0;
};

class NetLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
    }
    // Destroys the participants while the log sink is still in place, peers before the authority.
    // The sink goes last because it holds a pointer to this fixture.
    void TearDown() override {
        raws.clear();
        clients.clear();
        authority.reset();
        engine::set_log_sink(nullptr);
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(authority->net->multiplayer()->port()); }

    // Returns as soon as the join has been started, not when the connection stands, so callers
    // wait for the effect they need. The reference survives later additions because the vector
    // moves pointers, not Sides.
    Side& client() {
        clients.push_back(std::make_unique<Side>());
        Side& side = *clients.back();
        EXPECT_EQ(side.net->join_game(url()), NetError::OK);
        return side;
    }
    // Unlike client(), it steps until the connection stands, because the tests go on at once to
    // read the peer's id and send calls.
    RawSide& raw() {
        raws.push_back(std::make_unique<RawSide>());
        RawSide& side = *raws.back();
        EXPECT_EQ(side.mp.join(url()), NetError::OK);
        EXPECT_TRUE(run_until([&] { return side.mp.is_connected(); }));
        return side;
    }

    void frame() {
        // Real time for the sockets to carry data. The trees' own clocks move by FRAME whatever
        // this sleep takes.
        usleep(500);
        authority->tree.step(FRAME);
        for (auto& side : clients) side->tree.step(FRAME);
        for (auto& side : raws) side->tree.step(FRAME);
    }
    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame. 400 frames are about 6.7 s of tree time.
    bool run_until(const std::function<bool()>& done, int max_frames = 400) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void run_frames(int frames) {
        for (int i = 0; i < frames; ++i) frame();
    }
    // Counts lines that contain the text; has_line() below wants the whole line to match.
    int lines_with(const std::string& text) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    bool has_line(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    engine::FakeEnv env{{"VOSTREL_FOOLERY", "0"},
                        {"HOME", (std::filesystem::temp_directory_path() / "vostrel_net_tests").string()}};
    // Declared after env, which it puts in force, and before authority, so the first Side is
    // already built under the test's environment.
    engine::ScopedEnv scoped_env{env};
    std::vector<std::string> log;
    std::unique_ptr<Side> authority = std::make_unique<Side>();
    std::vector<std::unique_ptr<Side>> clients;
    std::vector<std::unique_ptr<RawSide>> raws;
};

TEST(NetAddresses, JoinsTheRightUrl) {
    NetSettings settings;
    settings.public_server_host = "play.example.net";
    settings.dynamic_name_suffix = ".dyn.example.org";
    struct Case {
        const char* address;
        bool https;
        const char* url;
    };
    // Surrounding spaces are trimmed and a full ws or wss address is kept as given. A bare name
    // gets ws and port 9777, or wss and /ws when the https flag is set, when it is the public
    // server, or when it ends in the dynamic suffix. In "dyn.example.org.evil" the suffix is not
    // at the end, so it stays plain.
    const Case cases[] = {
        {" 192.168.1.20 ", false, "ws://192.168.1.20:9777"},
        {" 192.168.1.20 ", true, "wss://192.168.1.20/ws"},
        {"ws://10.0.0.2:1234/x", false, "ws://10.0.0.2:1234/x"},
        {"wss://10.0.0.2:99/path", true, "wss://10.0.0.2:99/path"},
        {"play.example.net", false, "wss://play.example.net/ws"},
        {"mine.dyn.example.org", false, "wss://mine.dyn.example.org/ws"},
        {"dyn.example.org.evil", false, "ws://dyn.example.org.evil:9777"},
        {"ranch-pc", false, "ws://ranch-pc:9777"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(net_join_url(c.address, settings, c.https), c.url);
    }
    // Empty settings match nothing: without them every name would go to wss.
    EXPECT_EQ(net_join_url("mine.dyn.example.org", NetSettings{}, false), "ws://mine.dyn.example.org:9777");
    EXPECT_EQ(net_join_url("", NetSettings{}, false), "ws://:9777");
    EXPECT_EQ(NetSettings{}.public_server_url(), "");
    EXPECT_EQ(settings.public_server_url(), "wss://play.example.net/ws");
}

TEST(NetAddresses, LocalIpsAreDottedAndNotLoopback) {
    // Exactly four parts are wanted, so "1.2.3" and "1.2.3.4.5" drop out along with the IPv6 forms
    // and both addresses that begin with 127. The order of the rest is kept.
    EXPECT_EQ(filter_local_ips({"127.0.0.1", "192.168.1.20", "10.0.0.7", "::1", "fe80::1", "1.2.3", "127.1.2.3",
                                "1.2.3.4.5", "172.16.0.1"}),
              (std::vector<std::string>{"192.168.1.20", "10.0.0.7", "172.16.0.1"}));
}

TEST_F(NetLoopback, TheRefereeQueuesPairsAndNumbersMatches) {
    ASSERT_EQ(authority->net->start_server(), NetError::OK);
    EXPECT_TRUE(has_line("[net] dedicated server: refereeing"));
    ASSERT_NE(authority->net->web_host(), nullptr);
    EXPECT_TRUE(authority->net->web_host()->is_listening());

    Side& a = client();
    Side& b = client();
    ASSERT_TRUE(run_until([&] { return authority->net->matches().size() == 1; }));
    EXPECT_TRUE(has_line("[net] match 1: The Haunt vs The Haunt"));
    EXPECT_EQ(lines_with("[net] connected; sending hello"), 2);
    EXPECT_EQ(lines_with(") arrived as peer "), 2);
    ASSERT_TRUE(run_until([&] { return a.net->active && b.net->active; }));
    EXPECT_EQ(a.net->match_id, 1);
    EXPECT_EQ(a.net->local_seat, 0);
    EXPECT_EQ(b.net->local_seat, 1);
    // Clients of a referee hold no peer ids: both entries stay at -1. A host, in its own test,
    // does hold its guest's id.
    EXPECT_EQ(a.net->seat_peers, (std::array<int64_t, 2>{-1, -1}));
    EXPECT_EQ(a.net->seat_infos[1].get("species"), Variant("haunt"));
    EXPECT_EQ(a.queued + b.queued, 2);
    ASSERT_NE(authority->tree.root()->find_child("Match_1", engine::NameMatch::EXACT, false), nullptr);

    // A third waits alone until a fourth arrives.
    Side& c = client();
    ASSERT_TRUE(run_until([&] { return authority->net->waiting().size() == 1; }));
    // Waiting a fixed 20 frames gives a wrongly sent start time to arrive; a condition to wait for
    // could not show that nothing comes.
    run_frames(20);
    EXPECT_FALSE(c.net->active);
    EXPECT_EQ(c.queued, 1);

    // `_begin` goes out only after both seats are ready.
    a.net->notify_scene_ready();
    run_frames(20);
    EXPECT_EQ(a.match_start + b.match_start, 0);
    b.net->notify_scene_ready();
    ASSERT_TRUE(run_until([&] { return a.match_start == 1 && b.match_start == 1; }));

    // A seat lost mid-match: the other seat is told and the match freed at once.
    const int64_t a_peer = authority->net->matches().at(1).peers[0];
    // Destroys the Side, and the reference a may not be used from here on. The references b and c
    // stay good, since erasing moves only the pointers.
    clients.erase(clients.begin());  // a
    ASSERT_TRUE(run_until([&] { return b.opponent_left == 1; }));
    EXPECT_TRUE(has_line("[net] peer " + std::to_string(a_peer) + " gone"));
    EXPECT_TRUE(has_line("[net] match 1 closed"));
    EXPECT_TRUE(authority->net->matches().empty());
    EXPECT_EQ(authority->net->peer_match().count(a_peer), 0u);
    // The record is gone at once, while the node is given two frames to leave the tree.
    run_frames(2);
    EXPECT_EQ(authority->tree.root()->find_child("Match_1", engine::NameMatch::EXACT, false), nullptr);

    // Ids are never reused: the next match is 2, and after it ends, 3.
    Side& d = client();
    // The new client is paired with c, which had been waiting alone since before the first match
    // closed.
    ASSERT_TRUE(run_until([&] { return d.net->active && c.net->active; }));
    EXPECT_EQ(d.net->match_id, 2);
    authority->net->match_finished(2);
    // A finished match stays for about three seconds: 2.9 / FRAME is some 174 frames, after which
    // it must still be there, and within 20 more it must be gone.
    run_frames(static_cast<int>(2.9 / FRAME));
    EXPECT_EQ(authority->net->matches().count(2), 1u);
    ASSERT_TRUE(run_until([&] { return authority->net->matches().empty(); }, 20));
    EXPECT_EQ(c.opponent_left + d.opponent_left, 0);
    // A seat leaving after the match was marked finished changes nothing for the other.
    Side& e = client();
    Side& f = client();
    ASSERT_TRUE(run_until([&] { return e.net->active && f.net->active; }));
    EXPECT_EQ(e.net->match_id, 3);
    authority->net->match_finished(3);
    // Looked up by address, because the earlier erase has shifted the positions in the vector.
    clients.erase(std::find_if(clients.begin(), clients.end(), [&](const auto& side) { return side.get() == &e; }));
    ASSERT_TRUE(run_until([&] { return authority->net->matches().empty(); }));
    run_frames(30);
    EXPECT_EQ(f.opponent_left, 0);

    // Shutdown ends every match and frees its node.
    Side& g = client();
    Side& h = client();
    ASSERT_TRUE(run_until([&] { return g.net->active && h.net->active; }));
    ASSERT_NE(authority->tree.root()->find_child("Match_4", engine::NameMatch::EXACT, false), nullptr);
    authority->net->shutdown();
    // Checked without a frame in between: shutdown() itself clears the matches.
    EXPECT_TRUE(authority->net->matches().empty());
    EXPECT_TRUE(has_line("[net] match 4 closed"));
    run_frames(2);
    EXPECT_EQ(authority->tree.root()->find_child("Match_4", engine::NameMatch::EXACT, false), nullptr);
    EXPECT_EQ(g.opponent_left + h.opponent_left, 2);  // their referee went away mid-match
    // The web server goes on serving.
    EXPECT_TRUE(authority->net->web_host()->is_listening());
}

TEST_F(NetLoopback, BadHellosAreRefusedAndNothingIsSentToThem) {
    ASSERT_EQ(authority->net->start_server(), NetError::OK);
    // A hello that would be accepted. Each case below changes or drops one key of it, so a refusal
    // can be put down to that key.
    const Dictionary good = authority->net->build_local_info();
    auto with = [&](const std::string& key, Variant value) {
        Dictionary info = good;
        info.set(key, std::move(value));
        return info;
    };
    Dictionary no_version = good;
    no_version.erase("version");
    struct Case {
        Variant hello;
        std::string line;
    };
    // Version 22 is the one accepted here. A version given as text is read as 0 and a species that
    // is not text as empty. The long name is cut to 40 characters in the log, which leaves out the
    // newline and the FAKE after it.
    const Case cases[] = {
        {with("version", 21), "(version 21, species haunt)"},
        {with("version", 23), "(version 23, species haunt)"},
        {with("species", ""), "(version 22, species )"},
        {with("species", "seraph"), "(version 22, species seraph)"},
        {with("version", "22"), "(version 0, species haunt)"},
        {no_version, "(version 0, species haunt)"},
        {with("species", 7), "(version 22, species )"},
        {with("species", std::string(5000, 'x') + "\nFAKE"), "(version 22, species " + std::string(40, 'x') + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RawSide& peer = raw();
        // Taken while the peer is still connected, for the log line that is checked after it has
        // been dropped.
        const int id = peer.mp.unique_id();
        peer.hello(c.hello);
        ASSERT_TRUE(run_until([&] { return peer.gone == 1; }));
        EXPECT_TRUE(has_line("[net] refusing peer " + std::to_string(id) + " " + c.line));
        EXPECT_TRUE(peer.net->received.empty());
    }
    EXPECT_TRUE(authority->net->peer_info().empty());
    EXPECT_TRUE(authority->net->waiting().empty());
    EXPECT_EQ(lines_with("FAKE"), 0);
}

TEST_F(NetLoopback, AHostilePeerIsClampedSeatedOnceAndCannotPlayTheAuthority) {
    ASSERT_EQ(authority->net->start_server(), NetError::OK);
    RawSide& cheat = raw();
    Dictionary info = authority->net->build_local_info();
    Dictionary profile = info.get("profile").as_dictionary();
    // Both values lie above what the authority accepts: hp comes out as 2350 and crit_bonus as 16,
    // and the log names the two keys.
    profile.set("hp", 1e12);
    profile.set("crit_bonus", 99);
    // The changed profile has to be put back into info before it is sent.
    info.set("profile", profile);
    // The first hello is stored and queues the peer; the next two are logged as repeats and change
    // nothing.
    cheat.hello(info);
    cheat.hello(info);
    cheat.hello(info);
    // Calls only the authority may make are refused by the engine before Net sees them.
    cheat.mp.rpc_id(engine::SERVER_PEER, *cheat.net, "_start_match", {int64_t{1}, int64_t{0}, info, info});
    cheat.mp.rpc_id(engine::SERVER_PEER, *cheat.net, "_begin");
    // A hello that is not a map never reaches the hello's check.
    RawSide& other = raw();
    other.hello(Array{info});
    run_frames(30);
    const std::string id = std::to_string(cheat.mp.unique_id());
    EXPECT_TRUE(has_line("[net] peer " + id + ": clamped hp, crit_bonus"));
    EXPECT_EQ(lines_with("[net] peer " + id + ": repeated hello ignored"), 2);
    // The peer that sent the array is connected but not in the queue, so its hello was not taken
    // up.
    EXPECT_EQ(authority->net->waiting(), (std::vector<int64_t>{cheat.mp.unique_id()}));
    const Dictionary stored = authority->net->peer_info().at(cheat.mp.unique_id()).get("profile").as_dictionary();
    EXPECT_EQ(stored.get("hp").to_real(), 2350.0);
    EXPECT_EQ(stored.get("crit_bonus"), Variant(16));
    // One for _start_match and one for _begin. The array hello is counted apart, under
    // bad_arguments.
    EXPECT_EQ(authority->net->multiplayer()->stats().forbidden, 2u);
    EXPECT_EQ(authority->net->multiplayer()->stats().bad_arguments, 1u);
    EXPECT_TRUE(authority->net->matches().empty());

    // An honest client arrives: the cheat is seated once, in seat 0, with its clamped numbers.
    Side& honest = client();
    ASSERT_TRUE(run_until([&] { return honest.net->active; }));
    // A reference into the authority's table, good only while match 1 stays open.
    const MatchRecord& match = authority->net->matches().at(1);
    EXPECT_EQ(match.peers, (std::array<int64_t, 2>{cheat.mp.unique_id(), honest.net->multiplayer()->unique_id()}));
    EXPECT_EQ(honest.net->seat_infos[0].get("profile").as_dictionary().get("hp").to_real(), 2350.0);
    // Waited for separately, because the two seats may get their start calls in different frames.
    ASSERT_TRUE(run_until([&] { return cheat.net->count("_start_match") == 1; }));
    EXPECT_EQ(cheat.net->count("_queued"), 1);
}

TEST_F(NetLoopback, AClientChecksTheMatchItIsGiven) {
    // A fake authority: the raw side listens, the real client joins it.
    RawSide fake;
    ASSERT_EQ(fake.mp.listen(0, "127.0.0.1"), NetError::OK);
    Side& target = *clients.emplace_back(std::make_unique<Side>());
    ASSERT_EQ(target.net->join_game("ws://127.0.0.1:" + std::to_string(fake.mp.port())), NetError::OK);
    // Steps just the two trees taking part, since the fixture's frame() knows nothing of the local
    // fake authority.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            usleep(500);
            fake.tree.step(FRAME);
            target.tree.step(FRAME);
        }
    };
    for (int i = 0; i < 200 && fake.net->count("_hello") == 0; ++i) step(1);
    ASSERT_EQ(fake.net->count("_hello"), 1);
    const int peer = fake.mp.peers().at(0);
    const Dictionary info = target.net->build_local_info();
    Dictionary unknown = info;
    unknown.set("species", "seraph");
    Dictionary broken = info;
    broken.erase("profile");
    struct Case {
        Array args;
        bool joins;
    };
    // The match id must be above 0 and the seat 0 or 1, and both infos need a profile. An unknown
    // species does not stop the match: it is replaced by haunt, as the last check shows.
    const Case cases[] = {
        {{int64_t{0}, int64_t{0}, info, info}, false},
        {{int64_t{1}, int64_t{2}, info, info}, false},
        {{int64_t{1}, int64_t{-1}, info, info}, false},
        {{int64_t{1}, int64_t{0}, broken, info}, false},
        {{int64_t{7}, int64_t{1}, info, unknown}, true},
        {{int64_t{8}, int64_t{0}, info, info}, false},  // already in match 7
    };
    bool joined = false;
    for (const Case& c : cases) {
        fake.mp.rpc_id(peer, *fake.net, "_start_match", c.args);
        step(10);
        // Stays true once a case has joined. In the last case the client is therefore still
        // active, though the new match was not taken.
        joined = joined || c.joins;
        EXPECT_EQ(target.net->active, joined) << c.args[0].to_int();
    }
    // Still 7, so the start call for match 8 changed nothing.
    EXPECT_EQ(target.net->match_id, 7);
    EXPECT_EQ(target.net->local_seat, 1);
    EXPECT_EQ(target.net->seat_infos[1].get("species"), Variant("haunt"));
}

TEST_F(NetLoopback, AHostPlaysSeatZeroAndTakesOneGuest) {
    // Left over from offline play, to show that hosting clears both once the online match begins.
    authority->career.cup = Dictionary{{"round", 1}};
    authority->career.pending_battle = Dictionary{{"prize", 900}};
    ASSERT_EQ(authority->net->host_game(), NetError::OK);
    Side& guest = client();
    ASSERT_TRUE(run_until([&] { return authority->net->active && guest.net->active; }));
    const int64_t guest_id = guest.net->multiplayer()->unique_id();
    // The host's own seat is -1, and seat 1 holds the guest's network id.
    EXPECT_EQ(authority->net->seat_peers, (std::array<int64_t, 2>{-1, guest_id}));
    EXPECT_EQ(authority->net->local_seat, 0);
    EXPECT_EQ(guest.net->local_seat, 1);
    // A host pairs with its guest directly, so no queue message is sent.
    EXPECT_EQ(guest.queued, 0);
    // The stale cup and card are gone before the online bout is booked.
    EXPECT_TRUE(authority->career.cup.empty());
    EXPECT_TRUE(authority->career.pending_battle.empty());
    EXPECT_TRUE(authority->career.from_ranch);

    // A newcomer is dropped at once while the host has its match.
    Side& late = client();
    // The newcomer gets a failed join and not an opponent leaving, because it was never in a
    // match.
    ASSERT_TRUE(run_until([&] { return late.join_failed == 1; }));
    EXPECT_FALSE(late.net->active);
    EXPECT_EQ(authority->net->matches().size(), 1u);

    // Only the guest is ready at first. The host counts as a seat too, so nothing may begin until
    // it has also reported.
    guest.net->notify_scene_ready();
    run_frames(20);
    EXPECT_EQ(authority->match_start + guest.match_start, 0);
    authority->net->notify_scene_ready();
    ASSERT_TRUE(run_until([&] { return authority->match_start == 1 && guest.match_start == 1; }));

    // A join while listening is refused and the listening session keeps its match.
    EXPECT_EQ(authority->net->join_game("127.0.0.1"), NetError::ALREADY_ACTIVE);
    // The refused join still counts as a failed one and is still logged with its address.
    EXPECT_EQ(authority->join_failed, 1);
    EXPECT_TRUE(has_line("[net] joining ws://127.0.0.1:9777"));
    EXPECT_EQ(authority->net->matches().size(), 1u);

    // The host's shutdown closes the guest's connection: it sees its opponent leave.
    authority->net->shutdown();
    ASSERT_TRUE(run_until([&] { return guest.opponent_left == 1; }));
    EXPECT_TRUE(has_line("[net] referee gone"));
    EXPECT_EQ(authority->opponent_left, 0);  // its own shutdown is not an opponent leaving
}

TEST_F(NetLoopback, AFailedConnectionReportsItself) {
    Side& lost = *clients.emplace_back(std::make_unique<Side>());
    // Nothing listens on the authority's port: it never listened.
    ASSERT_EQ(authority->net->start_server(), NetError::OK);
    // The port is noted while the server listens and used after it has shut down, which gives a
    // valid address where nobody answers.
    const uint16_t port = authority->net->multiplayer()->port();
    authority->net->shutdown();
    // OK means only that the attempt has begun; the failure arrives frames later through
    // join_failed.
    ASSERT_EQ(lost.net->join_game("ws://127.0.0.1:" + std::to_string(port)), NetError::OK);
    ASSERT_TRUE(run_until([&] { return lost.join_failed == 1; }));
    EXPECT_TRUE(has_line("[net] connection failed"));
    // A failed connection is cleared away, which leaves Net free to try again.
    EXPECT_EQ(lost.net->multiplayer(), nullptr);
    EXPECT_EQ(lost.net->join_game("ws://host name"), NetError::INVALID_ADDRESS);
    // A malformed address fails inside the call itself, so the counter goes up without another
    // frame.
    EXPECT_EQ(lost.join_failed, 2);
}

}  // namespace
}  // namespace vostrel
