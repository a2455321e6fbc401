// Online battles on real loopback sockets: whole matches through a headless referee and through a
// player-host, each process a tree of its own with its own career, in self-play; and a client battle fed
// crafted events by a scripted authority.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/net/multiplayer.hpp"
#include "engine/net/wire.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_replay.hpp"
#include "game/battle/net.hpp"
#include "tests/engine/net/raw_client.hpp"
#include "tests/support/battle_fixture.hpp"

namespace {

using battle_test::BattleWorld;
using battle_test::STEP;
using engine::Array;
using engine::Dictionary;
using engine::NetError;
using vostrel::Battle;
using vostrel::Fighter;
using vostrel::Net;

// Port 0 lets the system pick a free port, so tests never compete for a fixed one. The real number
// is known only once the server listens, and callers then read it from multiplayer()->port().
vostrel::NetSettings loopback_settings() {
    vostrel::NetSettings settings;
    settings.port = 0;
    settings.bind_address = "127.0.0.1";
    settings.web.port = 0;
    settings.web.bind_address = "127.0.0.1";
    return settings;
}

// One process: a battle world with Net under its root. A seat builds its battle scene when Net joins a
// match, as the shell's scene change would.
struct Process {
    // The autoplay variable goes into the world's environment before any battle is built. A
    // referee is made without it, since it plays no seat. The tree owns the Net node, and the
    // struct keeps a plain pointer to it.
    explicit Process(bool autoplay) {
        world = std::make_unique<BattleWorld>();
        if (autoplay) world->env.set("VOSTREL_AUTOPLAY", "1");
        world->adopt("haunt");
        net = world->tree.root()->add_child(std::make_unique<Net>(world->career, loopback_settings()));
    }
    // The tree steps first, so a match that Net joined during this step gets its battle scene in
    // the same frame. A player-host is both a seat and a server: the first branch sets watched,
    // which keeps the second from connecting the same fighters twice.
    void frame() {
        world->tree.step(STEP);
        if (net->active && net->local_seat >= 0 && world->battle == nullptr) watch(world->start());
        // The referee's battle of the first match.
        if (net->is_server && watched == nullptr)
            if (auto* battle = engine::node_cast<Battle>(
                    world->tree.root()->find_child("Match_1", engine::NameMatch::EXACT, false)))
                watch(battle);
    }
    // watched is set before the signals are connected, because record_hp reads both fighters
    // through it and not from the signal's arguments.
    void watch(Battle* battle) {
        watched = battle;
        for (Fighter* f : {battle->player(), battle->enemy()})
            f->hp_changed.connect(battle, [this](double, double) { record_hp(); });
    }
    // Stores both fighters' hp as whole numbers, so 79.6 is kept as 79, and drops a pair equal to
    // the last one. Changes below one point therefore leave no entry, and the lists of different
    // processes can be compared element by element.
    void record_hp() {
        const Battle* b = watched;
        const std::pair<int, int> now{static_cast<int>(b->player()->hp()), static_cast<int>(b->enemy()->hp())};
        if (hp.empty() || hp.back() != now) hp.push_back(now);
    }

    std::unique_ptr<BattleWorld> world;
    Net* net = nullptr;
    Battle* watched = nullptr;
    std::vector<std::pair<int, int>> hp;  // seat 0's and seat 1's hp, each change
};

// Every process writes to the same log, so a finished match gives one line per process: three with
// a referee, two with a player-host. The lines stay in the order they were logged.
std::vector<std::string> results(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind("[battle] result: ", 0) == 0) out.push_back(line);
    return out;
}

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so it has to be taken off again in TearDown before the
        // log vector is gone.
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The worlds' scoped environments and generators come off in the reverse order.
        while (!processes.empty()) processes.pop_back();
        // Removed only after the processes are destroyed, so whatever they log on their way out
        // still reaches the dump below.
        engine::set_log_sink(nullptr);
        if (std::getenv("VOSTREL_TEST_DUMP") != nullptr)
            for (const std::string& line : log)
                if (line.rfind("[trace]", 0) != 0) std::fprintf(stderr, "%s\n", line.c_str());
    }
    // The processes are held by pointer, so a reference returned here stays valid when later calls
    // make the vector grow.
    Process& add(bool autoplay = true) {
        processes.push_back(std::make_unique<Process>(autoplay));
        return *processes.back();
    }
    // The short sleep gives the sockets a little real time to carry bytes, while each process
    // advances by one fixed step of game time. Tests are therefore measured in steps and not by
    // the wall clock.
    void frame() {
        usleep(200);
        for (auto& process : processes) process->frame();
        for (const auto& pump : pumps) pump();
    }
    // max_seconds is game time turned into a number of frames. The condition is tested before each
    // frame and once more after the last, so something that becomes true in the final frame still
    // counts.
    bool run_until(const std::function<bool()>& done, double max_seconds) {
        const int frames = static_cast<int>(max_seconds / STEP);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    bool has_line(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // A missing line gives log.size(), which is larger than any real index. An order check of the
    // form "first < second" therefore fails when the first line was never logged.
    size_t index_of(const std::string& part) const {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].find(part) != std::string::npos) return i;
        return log.size();
    }

    std::vector<std::string> log;
    std::vector<std::unique_ptr<Process>> processes;
    std::vector<std::function<void()>> pumps;  // peers that are not processes, stepped with every frame
};

TEST_F(OnlineMatch, AWholeMatchThroughAHeadlessReferee) {
    {
        // What the process makes once on first use (shared resources) belongs to no match.
        BattleWorld warm;
        // The warm world is destroyed at the end of this block, before the objects are counted.
        // Only what stays alive for the whole process enters the count.
        warm.start();
        warm.step(0.5);
    }
    const size_t live_before = engine::live_object_count();
    Process& referee = add(false);
    // The server must be listening before the URL is built, because its port is 0 in the settings
    // and assigned on start.
    ASSERT_EQ(referee.net->start_server(), NetError::OK);
    const std::string url = "ws://127.0.0.1:" + std::to_string(referee.net->multiplayer()->port());
    Process& a = add();
    Process& b = add();
    // b left a cup between rounds: the online bout must not pay its card or run as its round.
    b.world->career.cup = Dictionary{{"name", "Spring Cup"}, {"round", 1}};
    b.world->career.pending_battle = Dictionary{{"prize", 5000}, {"official", true}};
    // Both balances are taken before joining, so the gains further down hold all that the online
    // bout paid.
    const int64_t a_money = a.world->career.money;
    const int64_t b_money = b.world->career.money;
    // a joins before b, and the checks below expect b on seat 1. The hp lists do not depend on
    // that order, since each process records player first and enemy second.
    ASSERT_EQ(a.net->join_game(url), NetError::OK);
    ASSERT_EQ(b.net->join_game(url), NetError::OK);

    ASSERT_TRUE(run_until([&] { return a.world->battle != nullptr && b.world->battle != nullptr; }, 5.0));
    EXPECT_TRUE(b.world->career.cup.empty());
    EXPECT_EQ(a.world->battle->name(), "Match_1");
    EXPECT_FALSE(a.world->battle->authority);
    EXPECT_EQ(b.world->battle->local_seat, 1);
    // Three lines, because the referee and both clients each log the result of their own battle.
    // The 90 seconds are game time for a whole fight in self-play.
    ASSERT_TRUE(run_until([&] { return results(log).size() == 3; }, 90.0));
    EXPECT_LT(index_of("[net] match 1: "), index_of("[battle] result: "));
    const std::vector<std::string> said = results(log);
    EXPECT_EQ(said[0], said[1]);
    EXPECT_EQ(said[1], said[2]);
    EXPECT_FALSE(a.hp.empty());
    // Whole histories are compared, not just the final hp: each client must have gone through the
    // same changes in the same order as the referee.
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.hp, referee.hp);

    // The referee closes the match 3.0 s after its battle left its result, and frees it.
    ASSERT_TRUE(run_until([&] { return has_line("[net] match 1 closed"); }, 10.0));
    ASSERT_TRUE(run_until([&] { return a.world->battle->went_home && b.world->battle->went_home; }, 10.0));
    frame();
    EXPECT_EQ(referee.world->tree.root()->find_child("Match_1", engine::NameMatch::EXACT, false), nullptr);
    // Each seat booked once, as a bout without a card: 300 for a first online win, nothing from the cup.
    const int64_t a_gain = a.world->career.money - a_money;
    const int64_t b_gain = b.world->career.money - b_money;
    // A gain is either nothing or the 300 of a win. The 5,000 of the card that b carried in would
    // show up here at once.
    EXPECT_TRUE(a_gain == 0 || a_gain == 300) << a_gain;
    EXPECT_TRUE(b_gain == 0 || b_gain == 300) << b_gain;
    // With a winner exactly one seat is paid, so the sum is 300. After a draw the sum is not
    // checked, only each gain on its own.
    if (said[0].find("DRAW") == std::string::npos) {
        EXPECT_EQ(a_gain + b_gain, 300);
    }
    EXPECT_TRUE(b.world->career.cup.empty());
    while (!processes.empty()) processes.pop_back();
    // The processes are destroyed in the test body and not left to TearDown, since the count is
    // meaningful only once every tree is gone. Any node or resource still held would push it above
    // the earlier figure.
    EXPECT_EQ(engine::live_object_count(), live_before);
}

TEST_F(OnlineMatch, AWholeMatchThroughAPlayerHost) {
    Process& host = add();
    ASSERT_EQ(host.net->host_game(), NetError::OK);
    Process& guest = add();
    ASSERT_EQ(guest.net->join_game("ws://127.0.0.1:" + std::to_string(host.net->multiplayer()->port())),
              NetError::OK);
    ASSERT_TRUE(run_until([&] { return host.world->battle != nullptr && guest.world->battle != nullptr; }, 5.0));
    // The host is authority and seat 0 in one battle, so its own hp list stands in for the
    // referee's.
    EXPECT_TRUE(host.world->battle->authority);
    EXPECT_EQ(host.world->battle->local_seat, 0);
    EXPECT_FALSE(guest.world->battle->authority);
    // Two lines are enough here: no third process runs the fight.
    ASSERT_TRUE(run_until([&] { return results(log).size() == 2; }, 90.0));
    const std::vector<std::string> said = results(log);
    EXPECT_EQ(said[0], said[1]);
    EXPECT_FALSE(host.hp.empty());
    EXPECT_EQ(host.hp, guest.hp);
}

// ---- a client battle against a scripted authority ----

// The authority's end: its own tree with "/root/Net" and "/root/Match_7" declaring the calls it sends.
class ScriptedNode : public engine::Node, public engine::RemoteReceiver {
public:
    // The node has no game logic. It declares the calls under the names used by Net and Battle,
    // and each handler just stores what arrives, so a test can look at it later or send any of
    // these calls by hand.
    explicit ScriptedNode(std::string name) : engine::Node(std::move(name)) {
        const engine::RemoteMode any{engine::RemoteSender::ANY_PEER};
        // Syncs go out unreliable but ordered: one may be lost, but an older one never arrives
        // after a newer one. The other calls use the default delivery of the mode above.
        const engine::RemoteMode sync{engine::RemoteSender::ANY_PEER, engine::Delivery::UNRELIABLE_ORDERED};
        using engine::ArgType;
        // The returned handler keeps its own copy of the method name, because the parameter is
        // gone by the time a call arrives.
        auto keep = [this](std::string method) {
            return [this, method](const engine::RemoteCall& call) { received.push_back({method, call.args}); };
        };
        methods_.add("_hello", any, {ArgType::ANY}, keep("_hello"));
        methods_.add("_scene_ready", any, {}, keep("_scene_ready"));
        methods_.add("_start_match", any, {ArgType::INT, ArgType::INT, ArgType::DICTIONARY, ArgType::DICTIONARY},
                     keep("_start_match"));
        methods_.add("_begin", any, {}, keep("_begin"));
        methods_.add("_queued", any, {}, keep("_queued"));
        methods_.add("_opponent_left", any, {}, keep("_opponent_left"));
        // Intents of any type, so that a test can send the wrong ones.
        methods_.add("_net_intent_move", any, {ArgType::ANY}, keep("_net_intent_move"));
        methods_.add("_net_intent_distance", any, {ArgType::ANY}, keep("_net_intent_distance"));
        methods_.add("_net_intent_push", any, {}, keep("_net_intent_push"));
        methods_.add("_net_pose", any, {ArgType::REAL, ArgType::REAL, ArgType::INT}, keep("_net_pose"));
        // The first argument picks the fighter (true for the player), the second is the index of
        // its move, and the last is the damage as the authority decided it.
        methods_.add("_net_attack", any, {ArgType::BOOL, ArgType::INT, ArgType::BOOL, ArgType::BOOL, ArgType::REAL},
                     keep("_net_attack"));
        methods_.add("_net_push", any, {ArgType::BOOL}, keep("_net_push"));
        // The arguments are the player's guts, the enemy's guts, the time left, the target gap,
        // the target centre and the motion epoch. The epoch lets the client tell whether a sync
        // belongs to the motion it is showing.
        methods_.add("_net_sync", sync, {ArgType::REAL, ArgType::REAL, ArgType::REAL, ArgType::REAL, ArgType::REAL, ArgType::INT},
                     keep("_net_sync"));
        methods_.add("_net_finish", any, {ArgType::STRING, ArgType::BOOL, ArgType::BOOL}, keep("_net_finish"));
    }
    const engine::RemoteMethods& remote_methods() const override { return methods_; }
    struct Received {
        std::string method;
        Array args;
    };
    std::vector<Received> received;

private:
    engine::RemoteMethods methods_;
};

class ClientReplay : public ::testing::Test {
protected:
    // The steps follow the handshake: listen, let the client join, wait for its first call,
    // announce the match, wait for the client to build its battle, then begin. Each wait is needed
    // because the next step uses what it brought about, such as the peer's id or the battle
    // pointer.
    void SetUp() override {
        ASSERT_EQ(mp.listen(0, "127.0.0.1"), NetError::OK);
        net = authority_tree.root()->add_child(std::make_unique<ScriptedNode>("Net"));
        // The name must agree with the match number 7 sent in _start_match, since calls find their
        // node by its path.
        match = authority_tree.root()->add_child(std::make_unique<ScriptedNode>("Match_7"));
        client = std::make_unique<Process>(false);
        ASSERT_EQ(client->net->join_game("ws://127.0.0.1:" + std::to_string(mp.port())), NetError::OK);
        ASSERT_TRUE(run_until([&] { return !net->received.empty(); }, 3.0));
        // Safe to index, because a received call means that a peer is connected, and this client
        // is the only one.
        peer = mp.peers().at(0);
        const Dictionary info = client->net->build_local_info();
        call(*net, "_start_match", {int64_t{7}, int64_t{1}, info, info});
        ASSERT_TRUE(run_until([&] { return client->world->battle != nullptr; }, 3.0));
        battle = client->world->battle;
        // Both fighters get the same two moves before the fight begins, so indices 0 and 1 exist
        // and a higher one such as 5 does not.
        battle->player()->set_moves({move("a"), move("b")});
        battle->enemy()->set_moves({move("a"), move("b")});
        call(*net, "_begin");
        ASSERT_TRUE(run_until([&] { return battle->battle_started(); }, 10.0));
    }
    // The client goes first, while the authority it is connected to still stands.
    void TearDown() override { client.reset(); }

    static Dictionary move(const std::string& id) {
        // The range of 3 matches the range_gap(3) poses used in the tests. The damage and hit
        // values do not decide the replayed outcome, which arrives with each _net_attack.
        return Dictionary{{"name", "Test " + id}, {"id", id}, {"range", 3}, {"cost", 10.0}, {"damage", 20.0}, {"hit", 80}};
    }
    // An assertion inside a helper returns only from the helper, so a call that could not be sent
    // marks the test as failed but does not stop its body.
    void call(engine::Node& node, const std::string& method, Array args = {}) {
        ASSERT_TRUE(mp.rpc_id(peer, node, method, std::move(args))) << method;
    }
    void frame() {
        usleep(200);
        authority_tree.step(STEP);
        client->frame();
    }
    bool run_until(const std::function<bool()>& done, double max_seconds) {
        const int frames = static_cast<int>(max_seconds / STEP);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // The condition never holds, so every frame of the given time is run.
    void run(double seconds) { run_until([] { return false; }, seconds); }

    engine::SceneTree authority_tree;
    // Built on the tree above it, so the tree has to be declared first. Members are destroyed in
    // reverse order, and the tree therefore outlives it.
    engine::Multiplayer mp{authority_tree};
    ScriptedNode* net = nullptr;
    ScriptedNode* match = nullptr;
    std::unique_ptr<Process> client;
    Battle* battle = nullptr;
    int peer = 0;
};

TEST_F(ClientReplay, ASyncOneEpochAheadMovesOnlyTheClock) {
    const double guts = battle->player()->guts();
    const double gap = battle->gap_;
    // The battle is still at epoch 0, so this sync describes a motion the client has not shown
    // yet. Of its values only the 33 seconds may be used; guts of 1 and the widest gap must wait.
    call(*match, "_net_sync", {1.0, 1.0, 33.0, battle->max_gap(), 0.5, int64_t{1}});
    run(0.1);
    EXPECT_NEAR(battle->time_left(), 33.0, 0.05);
    EXPECT_NEAR(battle->player()->guts(), guts, 3.0);  // its own refill, not the sync's 1
    EXPECT_NEAR(battle->gap_, gap, 1e-9);
    // The same epoch: guts (clamped to 0..max) and the distance targets are taken.
    call(*match, "_net_sync", {-50.0, 1e9, 1e9, 1e9, -1e9, int64_t{0}});
    run(0.05);
    EXPECT_LT(battle->player()->guts(), 1.0);  // 0, and its own refill since
    EXPECT_EQ(battle->enemy()->guts(), battle->enemy()->max_guts());
    // All values of the second sync lie far outside their ranges, so each check shows one limit:
    // guts end at 0 and at the maximum, the clock at 60 or less, and the centre at its negative
    // limit.
    EXPECT_LE(battle->time_left(), 60.0);
    // The sync sets the targets and not the gap itself, so the target fields are what is compared.
    EXPECT_EQ(battle->gap_target, battle->max_gap());
    EXPECT_EQ(battle->center_target, -battle->center_limit());
}

TEST_F(ClientReplay, AttacksReplayInOrderEachFromItsOwnPoseAndTheFinishComesLast) {
    std::vector<std::pair<int64_t, double>> starts;  // epoch and gap as each exchange began
    int64_t serial = battle->exchange_serial;
    const double g1 = battle->range_gap(3), g2 = battle->range_gap(3) + 0.3;
    const double hp = battle->enemy()->hp();
    // All messages are sent before the first exchange can run. The client has to queue them, and
    // each pose, with an epoch one higher than the last, must wait for the attack before it to be
    // staged.
    call(*match, "_net_pose", {g1, 0.0, int64_t{1}});
    call(*match, "_net_attack", {true, int64_t{0}, true, false, 25.0});
    call(*match, "_net_pose", {g2, 0.4, int64_t{2}});
    call(*match, "_net_attack", {true, int64_t{1}, true, true, 30.0});
    call(*match, "_net_attack", {false, int64_t{5}, true, false, 99.0});  // a move it lacks: ignored
    call(*match, "_net_finish", {std::string("PAT WINS\n") + std::string(200, 'x'), true, false});
    call(*match, "_net_attack", {true, int64_t{0}, true, false, 500.0});  // after the finish: ignored
    bool over_early = false;
    // The condition doubles as a probe run before each frame: it notes the epoch and gap when a
    // new exchange is seen running, and stops once the battle is over.
    run_until([&] {
        // A changed serial is not enough, since finishing a battle raises it too. Requiring a
        // running exchange keeps the finish out of the list.
        if (battle->exchange_serial != serial && battle->exchange_running) {
            serial = battle->exchange_serial;
            starts.emplace_back(battle->motion_epoch, battle->gap_);
        }
        // Catches a finish that overtakes the queue: the battle must not be over while fewer than
        // two exchanges have begun.
        if (battle->is_over() && starts.size() < 2) over_early = true;
        return battle->is_over();
    }, 20.0);
    EXPECT_FALSE(over_early);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].first, 1);
    EXPECT_EQ(starts[1].first, 2);
    // Only the two valid attacks count, 25 + 30 = 55. The 99 of the unknown move and the 500 sent
    // after the finish would both show here.
    EXPECT_NEAR(battle->enemy()->hp(), hp - 55.0, 1e-6);
    EXPECT_EQ(battle->finish_calls(), 1);
    EXPECT_TRUE(battle->replay() == nullptr || battle->replay()->queued() == 0);
}

TEST_F(ClientReplay, AfterAPushSyncsApplyAtOnce) {
    const double guts = battle->player()->guts();
    // The pose raises the epoch to 1, and the push that follows it brings the client there without
    // an exchange to stage, as the check on motion_epoch shows.
    call(*match, "_net_pose", {battle->range_gap(2), 0.0, int64_t{1}});
    call(*match, "_net_push", {true});
    run(0.1);
    EXPECT_EQ(battle->motion_epoch, 1);
    EXPECT_LT(battle->player()->guts(), guts);
    // This sync carries the epoch the client has just reached, so its guts are taken at once. The
    // tolerance leaves room for the refill that goes on meanwhile.
    call(*match, "_net_sync", {7.0, 8.0, 40.0, -1.0, 0.0, int64_t{1}});
    run(0.05);
    EXPECT_NEAR(battle->player()->guts(), 7.0, 1.0);
}

TEST_F(ClientReplay, GutsRiseByTheClientsOwnRefillBetweenSyncs) {
    call(*match, "_net_sync", {5.0, 5.0, 50.0, -1.0, 0.0, int64_t{0}});
    run(0.05);
    const double after_sync = battle->player()->guts();
    run(0.5);
    EXPECT_GT(battle->player()->guts(), after_sync);
    // The client's own refill is only an estimate between syncs: the next sync sets guts back to 5
    // although they had risen above that.
    call(*match, "_net_sync", {5.0, 5.0, 49.0, -1.0, 0.0, int64_t{0}});
    run(0.03);
    EXPECT_NEAR(battle->player()->guts(), 5.0, 1.0);
}

TEST_F(ClientReplay, ANegativeDamageHealsNothing) {
    const double hp = battle->enemy()->hp();
    call(*match, "_net_pose", {battle->range_gap(3), 0.0, int64_t{1}});
    call(*match, "_net_attack", {true, int64_t{0}, true, false, -500.0});
    // Four seconds leave time for the exchange to be staged, so the hp is read after the damage
    // would have been applied. Equal hp passes; only a rise fails.
    run(4.0);
    EXPECT_LE(battle->enemy()->hp(), hp);
}

TEST_F(ClientReplay, AnOpponentLeavingEndsTheBattleWithoutABooking) {
    const int64_t money = client->world->career.money;
    call(*net, "_opponent_left");
    ASSERT_TRUE(run_until([&] { return battle->is_over(); }, 1.0));
    run(2.2);
    EXPECT_TRUE(battle->went_home);
    // No finish call means the battle ended without a result, which goes with the unchanged money
    // below.
    EXPECT_EQ(battle->finish_calls(), 0);
    EXPECT_EQ(client->world->career.money, money);
}

// A slow seat still replaying when the referee goes away keeps the result it was already sent.
TEST_F(ClientReplay, AnOpponentLeavingAfterTheFinishWasQueuedLeavesTheResult) {
    std::vector<std::string> ended;
    battle->battle_ended.connect(nullptr, [&](const std::string& text) { ended.push_back(text); });
    call(*match, "_net_pose", {battle->range_gap(3), 0.0, int64_t{1}});
    call(*match, "_net_attack", {true, int64_t{0}, true, false, 25.0});
    call(*match, "_net_finish", {std::string("PAT WINS"), true, false});
    // The replay object may not exist yet, so the pointer is tested first. Waiting for the finish
    // to be queued makes sure that it reached the client before the opponent leaves.
    ASSERT_TRUE(run_until([&] { return battle->replay() != nullptr && battle->replay()->finish_enqueued(); }, 1.0));
    ASSERT_FALSE(battle->is_over());  // the attack is still being staged
    call(*net, "_opponent_left");
    // The time limit is long because the battle may end only after the queued attack has been
    // staged to its end.
    ASSERT_TRUE(run_until([&] { return battle->is_over(); }, 20.0));
    EXPECT_EQ(battle->finish_calls(), 1);
    run(0.5);
    EXPECT_EQ(std::count(ended.begin(), ended.end(), std::string("OPPONENT LEFT")), 0);
}

// ---- the authority's intake: a referee's battle and raw seat peers ----

namespace authority_intake {

// A seat that speaks the network protocol but runs no battle. Its Match_1 node is there from the
// start, so a test can send intents before the referee's match has begun or from a peer with no
// seat in it.
struct RawSeat {
    // mp is built on the tree, so tree must stay declared before it.
    RawSeat() : mp(tree) {
        net = tree.root()->add_child(std::make_unique<ScriptedNode>("Net"));
        match = tree.root()->add_child(std::make_unique<ScriptedNode>("Match_1"));
    }
    // Sends to the server and reports whether the call could be sent. It says nothing about
    // whether the referee accepted it.
    bool call(engine::Node& node, const std::string& method, Array args = {}) {
        return mp.rpc_id(engine::SERVER_PEER, node, method, std::move(args));
    }
    engine::SceneTree tree;
    engine::Multiplayer mp;
    ScriptedNode* net = nullptr;
    ScriptedNode* match = nullptr;
};

class AuthorityIntake : public ::testing::Test {
protected:
    void SetUp() override {
        referee = std::make_unique<Process>(false);
        ASSERT_EQ(referee->net->start_server(), NetError::OK);
        const std::string url = "ws://127.0.0.1:" + std::to_string(referee->net->multiplayer()->port());
        const Dictionary info = referee->net->build_local_info();
        // All three connect before anyone says hello. The stranger never sends _hello, so it stays
        // connected without ever getting a seat.
        for (auto* seat : {&seats[0], &seats[1], &stranger}) {
            ASSERT_EQ(seat->mp.join(url), NetError::OK);
            ASSERT_TRUE(run_until([&] { return seat->mp.is_connected(); }, 3.0));
        }
        seats[0].call(*seats[0].net, "_hello", {info});
        // The pause lets the first _hello arrive before the second one, so that seats[0] gets seat
        // 0. The two come over separate connections, which by themselves guarantee no order
        // between them.
        run(0.1);
        seats[1].call(*seats[1].net, "_hello", {info});
        ASSERT_TRUE(run_until([&] { return referee->net->matches().count(1) == 1; }, 3.0));
        battle = engine::node_cast<Battle>(referee->world->tree.root()->find_child("Match_1", engine::NameMatch::EXACT, false));
        ASSERT_NE(battle, nullptr);
    }
    // Kept out of SetUp so that a test can act on a match that exists but has not started. Both
    // seats must report their scene ready.
    void start_fight() {
        for (RawSeat& seat : seats) seat.call(*seat.net, "_scene_ready");
        ASSERT_TRUE(run_until([&] { return battle->battle_started(); }, 5.0));
    }
    void frame() {
        usleep(200);
        referee->frame();
        for (RawSeat& seat : seats) seat.tree.step(STEP);
        stranger.tree.step(STEP);
    }
    bool run_until(const std::function<bool()>& done, double max_seconds) {
        const int frames = static_cast<int>(max_seconds / STEP);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void run(double seconds) { run_until([] { return false; }, seconds); }
    int64_t exchanges() const { return battle->exchange_serial; }

    std::unique_ptr<Process> referee;
    RawSeat seats[2];
    RawSeat stranger;
    Battle* battle = nullptr;
};

TEST_F(AuthorityIntake, IntentsCountOnlyFromASeatOfAStartedMatch) {
    // Before the start.
    seats[0].call(*seats[0].match, "_net_intent_push");
    seats[0].call(*seats[0].match, "_net_intent_distance", {int64_t{1}});
    run(0.2);
    // The early intents had 0.2 s to arrive, so a direction still at 0 means they were refused and
    // not just late.
    EXPECT_FALSE(battle->net_started);
    EXPECT_EQ(battle->footwork->directions[0], 0);
    start_fight();
    // From a peer that is not a seat of this match.
    stranger.call(*stranger.match, "_net_intent_distance", {int64_t{-1}});
    stranger.call(*stranger.match, "_net_intent_move", {int64_t{0}});
    run(0.1);
    EXPECT_EQ(battle->footwork->directions[0], 0);
    EXPECT_EQ(battle->footwork->directions[1], 0);
    // A move index the fighter lacks, and wrong types, change nothing.
    const int64_t before = exchanges();
    // Index 99 has the right type, so the call is delivered and it is the battle that turns it
    // down. The 1.5 and the "x" have the wrong type and are stopped before that, which is why
    // bad_arguments below is 2 and not 3.
    seats[1].call(*seats[1].match, "_net_intent_move", {int64_t{99}});
    seats[1].call(*seats[1].match, "_net_intent_move", {1.5});
    seats[1].call(*seats[1].match, "_net_intent_distance", {"x"});
    run(0.1);
    EXPECT_EQ(exchanges(), before);
    EXPECT_EQ(battle->footwork->directions[1], 0);
    EXPECT_EQ(referee->net->multiplayer()->stats().bad_arguments, 2u);
    // After the end.
    battle->finish("EVE WINS", engine::Weak<Fighter>(battle->enemy()));
    run(0.1);
    seats[0].call(*seats[0].match, "_net_intent_distance", {int64_t{1}});
    seats[0].call(*seats[0].match, "_net_intent_move", {int64_t{0}});
    run(0.1);
    EXPECT_EQ(battle->footwork->directions[0], 0);
    EXPECT_EQ(exchanges(), before + 1);  // the finish's own
}

TEST_F(AuthorityIntake, AWalkStopsThreeQuartersOfASecondAfterItsLastIntent) {
    start_fight();
    // The distance is unlocked and any running exchange waited out first, so that the walk depends
    // on the intent alone.
    battle->locked_distance = false;
    run_until([&] { return !battle->exchange_busy(); }, 2.0);
    // A single intent, never repeated, so the walk has to run out by itself.
    seats[1].call(*seats[1].match, "_net_intent_distance", {int64_t{1}});
    ASSERT_TRUE(run_until([&] { return battle->footwork->directions[1] != 0; }, 0.5));
    double held = 0.0;
    // The 2.0 s cap turns a walk that never stops into a failed check instead of an endless loop.
    // Time is counted from the frame in which the walk was first seen, hence the small tolerance.
    while (battle->footwork->directions[1] != 0 && held < 2.0) {
        frame();
        held += STEP;
    }
    EXPECT_NEAR(held, 0.75, 0.05);
}

// Misbehaving peers beside an honest match through the referee: each row is one hostile peer, made with the
// engine's own client or raw message bytes, acting while the honest fight runs. Each drop is counted under
// its reason, the honest seats keep receiving their syncs, nobody else is seated, and the honest match runs
// on to one result that both its clients share with the referee.
TEST_F(OnlineMatch, HostilePeersBesideAnHonestMatch) {
    Process& referee = add(false);
    ASSERT_EQ(referee.net->start_server(), NetError::OK);
    const std::string url = "ws://127.0.0.1:" + std::to_string(referee.net->multiplayer()->port());
    Process& a = add();
    Process& b = add();
    ASSERT_EQ(a.net->join_game(url), NetError::OK);
    ASSERT_EQ(b.net->join_game(url), NetError::OK);
    // The fight must be under way before the first hostile peer acts, and watched must be set
    // because the loop below reads it.
    ASSERT_TRUE(run_until([&] { return referee.watched != nullptr && referee.watched->battle_started(); }, 10.0));
    const engine::Multiplayer& server = *referee.net->multiplayer();
    // A copy, so that each row can compare the seats of the match with those it started with.
    const std::array<int64_t, 2> seated = referee.net->matches().at(1).peers;

    // The peers are kept until the test ends, because later checks ask whether some of them are
    // still connected. Held by pointer, they stay in place as the vectors grow.
    std::vector<std::unique_ptr<RawSeat>> engine_peers;
    std::vector<std::unique_ptr<engine::test::RawClient>> raw_peers;
    // Every frame now steps these peers too. The closure refers to local vectors, so it is removed
    // again before they go out of scope.
    pumps.push_back([&] {
        for (auto& peer : engine_peers) peer->tree.step(STEP);
        for (auto& peer : raw_peers) peer->pump();
    });
    auto engine_peer = [&]() -> RawSeat& {
        // The peer enters the vector before the wait, because only the pump steps it and the
        // connection could not complete otherwise.
        RawSeat& peer = *engine_peers.emplace_back(std::make_unique<RawSeat>());
        EXPECT_EQ(peer.mp.join(url), NetError::OK);
        EXPECT_TRUE(run_until([&] { return peer.mp.is_connected(); }, 3.0));
        return peer;
    };
    auto raw_peer = [&]() -> engine::test::RawClient& {
        engine::test::RawClient& peer = *raw_peers.emplace_back(std::make_unique<engine::test::RawClient>(url));
        // The id is 0 until the server has assigned one, so a nonzero id means that the connection
        // is fully open.
        EXPECT_TRUE(run_until([&] { return peer.id != 0; }, 3.0));
        return peer;
    };

    struct Row {
        const char* name;
        std::function<void()> act;
        std::function<bool()> counted;  // the referee counted the drop under its reason
    };
    // A copy taken once, before all rows. The counts are compared with it and not with the row
    // before, so the rows depend on their order: the second oversized message expects +2.
    const engine::NetStats before = server.stats();
    // Set by the row that makes the peer and read later by its check or after the loop, so both
    // must outlive the rows.
    engine::test::RawClient* quiet = nullptr;
    engine::test::RawClient* forger = nullptr;
    const Row rows[] = {
        {"a flood of 5,000 intents in one second on the honest match",
         [&] {
             RawSeat& flooder = engine_peer();
             const int frames = static_cast<int>(1.0 / STEP);
             for (int i = 0; i < frames; ++i) {
                 // Spreads the calls over the frames without losing any to rounding. With 60
                 // frames, for example, the first sends calls 0 to 82, the third 166 to 249, and
                 // the last ends at 4,999.
                 for (int k = i * 5000 / frames; k < (i + 1) * 5000 / frames; ++k)
                     flooder.call(*flooder.match, "_net_intent_distance", {int64_t{k % 2 == 0 ? 1 : -1}});
                 frame();
             }
         },
         // Over the message rate the calls are dropped, and a peer sending frames this fast is cut off by
         // the transport as well; either way most of the flood never reaches the battle.
         [&] { return server.stats().flood >= before.flood + 1000; }},
        {"a message of 70 KiB",
         [&] { raw_peer().send(std::string(70 * 1024, 'x')); },
         [&] { return server.stats().oversized == before.oversized + 1; }},
        {"a message of 5 MiB",
         [&] {
             engine::test::RawClient& peer = raw_peer();
             peer.send(std::string(5 * 1024 * 1024, 'x'));
             // This sender is cut off, unlike the one with 70 KiB, which stays connected although
             // its message is counted under the same reason.
             EXPECT_TRUE(run_until([&] { return peer.closed; }, 5.0));
         },
         [&] { return server.stats().oversized == before.oversized + 2; }},
        {"an id assignment sent by a client",
         [&] {
             forger = &raw_peer();
             forger->send(engine::encode_welcome(engine::SERVER_PEER));
         },
         [&] { return server.stats().forbidden == before.forbidden + 1; }},
        {"a client that connects and never speaks",
         [&] {
             quiet = &raw_peer();
             // Two idle seconds give the referee time to react to the silence. The row then
             // expects the peer to be connected still but absent from peer_info, as it never said
             // hello.
             run_until([] { return false; }, 2.0);
         },
         [&] { return server.is_peer_connected(quiet->id) && referee.net->peer_info().count(quiet->id) == 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        EXPECT_TRUE(run_until(row.counted, 3.0));
        // The referee stays responsive: both honest seats go on receiving their syncs.
        const uint64_t a_calls = a.net->multiplayer()->stats().calls_delivered;
        // Taken after the hostile act, so only calls delivered from now on satisfy the wait. Both
        // honest clients must get at least one within half a second.
        const uint64_t b_calls = b.net->multiplayer()->stats().calls_delivered;
        EXPECT_TRUE(run_until([&] {
            return a.net->multiplayer()->stats().calls_delivered > a_calls &&
                   b.net->multiplayer()->stats().calls_delivered > b_calls;
        }, 0.5));
        // An assertion, because the next line looks up match 1 and needs it to be there.
        ASSERT_EQ(referee.net->matches().size(), 1u);
        EXPECT_EQ(referee.net->matches().at(1).peers, seated);
        EXPECT_TRUE(referee.net->waiting().empty());
        EXPECT_FALSE(referee.watched->is_over());
    }
    // The flooder's intents, those let through, came from no seat and moved nothing; the forger and the
    // 70 KiB sender are still connected: a single bad message is a strike, not a drop.
    EXPECT_EQ(server.stats().bad_arguments, before.bad_arguments);
    EXPECT_TRUE(server.is_peer_connected(forger->id));
    // Only the two honest seats introduced themselves, so connected strangers add nothing here.
    EXPECT_EQ(referee.net->peer_info().size(), 2u);

    // The hostile peers log no results of their own, so the count is still one line each from the
    // referee and the two clients.
    ASSERT_TRUE(run_until([&] { return results(log).size() == 3; }, 90.0));
    const std::vector<std::string> said = results(log);
    EXPECT_EQ(said[0], said[1]);
    EXPECT_EQ(said[1], said[2]);
    EXPECT_FALSE(a.hp.empty());
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.hp, referee.hp);
    EXPECT_TRUE(run_until([&] { return has_line("[net] match 1 closed"); }, 10.0));
    // The pump refers to vectors local to this test, so it must not be left for a later frame.
    pumps.clear();
}

}  // namespace authority_intake

}  // namespace
