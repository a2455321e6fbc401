// The barn nap: the panel's words by the nap's time, the farm tour, the wake presses, leaving for the town
// or the exchange, the doors and the developer switches, on a fake ranch at 60 frames a second.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "addons/vostrel_ranch/glow_text.hpp"
#include "engine/core/env.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_event.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/career/care.hpp"
#include "game/ranch_menus/rest_director.hpp"
#include "game/ranch_menus/rest_panel.hpp"
#include "tests/game/ranch_menus/fake_ranch.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

// Checks the nap director in two ways: its static helpers are called with plain values, while
// whole naps run on a fake ranch whose scene tree is stepped by hand. The Nap fixture wires both
// together and feeds the director its nap time through a closure, so the nap's age and the frames
// played are set separately. A test starts the task, steps frames, presses or emits input, then
// reads the director's phase, the shared answer string and what the fake ranch and actor recorded.
constexpr double FRAME = 1.0 / 60.0;

// Hours appear from 3600 s on, and the minutes then gain a leading zero: 3725 s is 3600 + 120 + 5,
// so "1:02:05", while 600 s stays "10:00".
TEST(RestDirector, TheClockText) {
    EXPECT_EQ(RestDirector::clock_text(0), "0:00");
    EXPECT_EQ(RestDirector::clock_text(59), "0:59");
    EXPECT_EQ(RestDirector::clock_text(600), "10:00");
    EXPECT_EQ(RestDirector::clock_text(3599), "59:59");
    EXPECT_EQ(RestDirector::clock_text(3600), "1:00:00");
    EXPECT_EQ(RestDirector::clock_text(3725), "1:02:05");
}

TEST(RestDirector, ThePanelByTheNapsTime) {
    struct Case {
        int64_t s;
        std::string time, note_start, wake;
        float fill;
        std::string gauge;
    };
    // The fill is the nap's seconds over 120, held at 1 from there on: 30 s gives 0.25, while 130
    // s and 3725 s both give 1. The colour and wording change between 60 and 130 s and again by
    // 300 s.
    const std::vector<Case> cases = {
        {0, "0:00", "Settling in... smooth recovery begins at 0:10.", "Wake up", 0.0f, "86b4ff"},
        {9, "0:09", "Settling in...", "Wake up", 9.0f / 120.0f, "86b4ff"},
        {30, "0:30", "Catnap (Ftg -", "Wake up", 0.25f, "86b4ff"},
        {59, "0:59", "Catnap (Ftg -", "Wake up", 59.0f / 120.0f, "86b4ff"},
        {60, "1:00", "Catnap (Ftg -", "Wake up", 0.5f, "86b4ff"},
        {130, "2:10", "Sound Sleep (Ftg -", "Wake up", 1.0f, "7ee08f"},
        {300, "5:00", "Deep REM Dream!", "Wake up  \u00b7  REM!", 1.0f, "ffd06e"},
        {600, "10:00", "Deep REM Dream!", "Wake up  \u00b7  REM!", 1.0f, "ffd06e"},
        {3600, "1:00:00", "Deep REM Dream!", "Wake up  \u00b7  REM!", 1.0f, "ffd06e"},
        {3725, "1:02:05", "Deep REM Dream!", "Wake up  \u00b7  REM!", 1.0f, "ffd06e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        // The other arguments stay the same for each case, so differences in the panel come from
        // the seconds alone.
        const engine::Dictionary preview = nap_preview(c.s, 40.0, 30.0, 1);
        const RestPanelText p = RestDirector::panel_text(preview, 5.0, 0.0);
        EXPECT_EQ(p.time_word, c.time);
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test. The rest of the note holds figures taken from the preview.
        EXPECT_EQ(p.note.rfind(c.note_start, 0), 0u) << p.note;
        EXPECT_EQ(p.wake_word, c.wake);
        EXPECT_NEAR(p.fill, c.fill, 1e-5f);
        EXPECT_EQ(p.gauge, engine::hex_color(c.gauge));
        EXPECT_EQ(p.time_lit, c.s >= 120);
    }
    const RestPanelText catnap = RestDirector::panel_text(nap_preview(30, 40.0, 30.0, 1), 5.0, 0.0);
    // Sound Sleep begins at 120 s, so a nap of 30 s has 90 s to go, written as 1:30.
    EXPECT_NE(catnap.note.find("1:30 to Sound Sleep"), std::string::npos) << catnap.note;
    const engine::Dictionary sound = nap_preview(130, 40.0, 30.0, 1);
    // The expected figures are read out of the preview itself, so this pins the wording and
    // rounding of the note and not the recovery formula.
    EXPECT_EQ(RestDirector::panel_text(sound, 0, 0).note,
              engine::strf("Sound Sleep (Ftg -%d \u00b7 Str -%d). Stay to 5:00 for a REM dream.",
                           static_cast<int>(sound.get("fatigue").to_int()), static_cast<int>(sound.get("stress").to_int())));
    // The early window.
    const RestPanelText early = RestDirector::panel_text(nap_preview(4, 40.0, 30.0, 1), 1.0, 3.0);
    EXPECT_EQ(early.note, "Just closed its eyes -- tap again to wake early.");
    EXPECT_EQ(early.wake_word, "Wake anyway");
    EXPECT_EQ(early.wake_glow, engine::hex_color("f29bb8"));
}

// The path repeats after 83 s but the vertical bob runs on unwrapped time. At 83 s it is 0.24 ×
// sin(23.24), about -0.23, so the height differs from the start by that much while x, z and the
// look point agree.
TEST(RestDirector, TheFarmTourLoopsEveryEightyThreeSeconds) {
    const RestView a = RestDirector::sample_farm_tour(0.0);
    const RestView b = RestDirector::sample_farm_tour(83.0);
    const float bob = static_cast<float>(0.24 * std::sin(0.28 * 83.0));
    EXPECT_NEAR(a.at.x, b.at.x, 1e-4f);
    EXPECT_NEAR(a.at.z, b.at.z, 1e-4f);
    EXPECT_NEAR(b.at.y - a.at.y, bob, 1e-4f);
    EXPECT_EQ(a.look, b.look);
    EXPECT_NEAR(a.at.x, 8.5f, 1e-5f);  // waypoint 1, also the barn shut view
    EXPECT_EQ(RestDirector::barn_shut_view().at, a.at);
    // Waypoint 4 runs from 35 s to 48 s.
    const auto& w = RestDirector::farm_tour_waypoints();
    const RestView at35 = RestDirector::sample_farm_tour(35.0);
    EXPECT_NEAR(at35.at.x, w[3].at.x, 1e-4f);
    EXPECT_NEAR(at35.look.z, w[3].look.z, 1e-4f);
    // 40 s is 5 s into the 13 s leg, so the camera must lie strictly between the two waypoints.
    const RestView at40 = RestDirector::sample_farm_tour(40.0);
    EXPECT_GT(at40.at.x, w[3].at.x);
    EXPECT_LT(at40.at.x, w[4].at.x);
    // Negative time wraps round to the end of the loop, so -1 s samples the same x as 82 s.
    EXPECT_NEAR(RestDirector::sample_farm_tour(-1.0).at.x, RestDirector::sample_farm_tour(82.0).at.x, 1e-4f);
}

// One nap on its own ranch. The closures below capture this object's address, so a Nap must stay
// where it was built. Members are destroyed in reverse order, so the task goes before the tree
// that holds the director.
struct Nap {
    engine::SceneTree tree;
    fake::FakeRanch* ranch = nullptr;
    fake::FakeActor* actor = nullptr;
    RestDirector* director = nullptr;
    // The nap's age as the director sees it. Stepping frames does not advance it; a test that
    // wants an older nap must set it.
    int64_t seconds = 0;
    std::shared_ptr<std::string> answer = std::make_shared<std::string>();
    engine::Task task;

    explicit Nap(bool with_monster = true) {
        ranch = tree.root()->add_child(std::make_unique<fake::FakeRanch>());
        if (with_monster) {
            actor = ranch->add_monster();
            actor->set_position(Vector3(6, 0, 6));
        }
        RestNap nap;
        // The value is read at the time of the call, so a change made in the middle of a nap
        // reaches the director.
        nap.seconds = [this] { return seconds; };
        nap.preview = [this] { return nap_preview(seconds, 40.0, 30.0, 1); };
        nap.monster_name = "Pip";
        director = ranch->add_child(std::make_unique<RestDirector>(nap));
    }
    // Steps no frame: the task runs as far as its first wait, which lets tests look at the opening
    // state directly.
    void start(bool resumed) { task = director->run_live(*ranch, resumed, answer); }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) tree.step(FRAME);
    }
    // Returns false when the limit, in seconds of stepped time, runs out first, so a stuck
    // approach fails its test and does not hang it.
    bool sleep_until_sleeping(double limit = 30) {
        for (double t = 0; t < limit && director->phase != "sleeping"; t += FRAME) tree.step(FRAME);
        return director->phase == "sleeping";
    }
};

TEST(RestDirector, NoMonsterWakesAtOnceShowingNothing) {
    Nap n(false);
    n.start(false);
    // The task has finished before a single frame was stepped, and the empty call record shows
    // that the ranch was never marked busy, even briefly.
    EXPECT_FALSE(n.task.is_running());
    EXPECT_EQ(*n.answer, "wake");
    EXPECT_FALSE(n.ranch->busy);
    EXPECT_EQ(n.director->child_count(), 0u);
    EXPECT_TRUE(n.ranch->calls.empty());
}

TEST(RestDirector, AFreshNapWalksInClosesTheDoorsAndWakesOnOnePressAfterTenSeconds) {
    Nap n;
    engine::Node3D* left = n.ranch->barn_root()->find_child("RestDoorLeft") ? dynamic_cast<engine::Node3D*>(n.ranch->barn_root()->find_child("RestDoorLeft")) : nullptr;
    ASSERT_NE(left, nullptr);
    // Taken before the nap starts, because shutting the doors moves this node.
    const Vector3 open = left->position();
    n.start(false);
    EXPECT_TRUE(n.ranch->busy);
    EXPECT_EQ(n.director->phase, "approach");
    ASSERT_TRUE(n.sleep_until_sleeping());
    EXPECT_NEAR(left->position().x, open.x + 2.3f, 1e-4f);
    EXPECT_EQ(left->meta("rest_open_pos").to_vector3(), open);
    // The actor walked here and stops a little short of its mark, hence the wide tolerance. A
    // resumed nap is placed on the bed exactly and is held to 1e-4 in later tests.
    EXPECT_NEAR(n.actor->position().x, RanchWorld::BARN_BED.x, 0.26f);
    n.step(120);
    EXPECT_LT(n.actor->rotation().z, -0.05f);  // the droop
    EXPECT_GT(n.director->letters.size(), 0u);
    // Past the ten second limit, so one press is enough. Left at 0, the same press would merely
    // open the early window.
    n.seconds = 12;
    n.director->press_wake();
    n.step(1);
    EXPECT_EQ(n.director->phase, "waking");
    for (int i = 0; i < 60 * 12 && n.task.is_running(); ++i) n.step(1);
    EXPECT_FALSE(n.task.is_running());
    EXPECT_EQ(*n.answer, "wake");
    EXPECT_EQ(n.director->phase, "finished");
    EXPECT_FALSE(n.ranch->busy);
    EXPECT_EQ(left->position(), open);
    EXPECT_EQ(n.ranch->mode, "menu");
    EXPECT_EQ(n.actor->calls.back(), "release_mark()");
}

TEST(RestDirector, BelowTenSecondsASecondPressInsideTheWindowWakes) {
    Nap n;
    n.start(true);
    ASSERT_TRUE(n.sleep_until_sleeping());
    // The age stays at 4 s for the rest of the test, however many frames pass, so the later
    // presses count as early ones too.
    n.seconds = 4;
    n.step(10);
    n.director->press_wake();
    EXPECT_FALSE(n.director->wake);
    n.step(1);
    EXPECT_EQ(n.director->note.get()->text(), "Just closed its eyes -- tap again to wake early.");
    EXPECT_EQ(n.director->wake_word.get()->text, "Wake anyway");
    // The window closes after 4 s; the panel settles again and the next press opens a new window.
    n.step(60 * 4 + 2);
    EXPECT_EQ(n.director->note.get()->text(), "Settling in... smooth recovery begins at 0:10.");
    EXPECT_EQ(n.director->wake_word.get()->text, "Wake up");
    n.director->press_wake();
    EXPECT_FALSE(n.director->wake);
    // 120 frames are 2 s, half of the 4 s window, so the next press still counts as the second.
    n.step(60 * 2);
    n.director->press_wake();  // inside the new window
    EXPECT_TRUE(n.director->wake);
    for (int i = 0; i < 60 * 12 && n.task.is_running(); ++i) n.step(1);
    EXPECT_EQ(*n.answer, "wake");
}

TEST(RestDirector, AResumedNapOfTenSecondsWakesOnTheFirstPressOfEnter) {
    Nap n;
    engine::InputRouter router(n.tree);
    // Exactly ten seconds already counts as long enough for a single press.
    n.seconds = 10;
    n.start(true);
    EXPECT_EQ(n.director->phase, "sleeping");
    EXPECT_NEAR(n.actor->position().x, RanchWorld::BARN_BED.x, 1e-4f);
    router.push_event(engine::InputEvent::key_event(engine::Key::ENTER, true));
    n.step(1);
    EXPECT_TRUE(n.director->wake);
}

TEST(RestDirector, EscapeIsIgnoredWhileSleepingAndSkipsOtherwise) {
    Nap n;
    engine::InputRouter router(n.tree);
    // At 50 s a wake press would work at once, so the nap sleeping on after Escape cannot be put
    // down to the early window.
    n.seconds = 50;
    n.start(false);
    n.step(2);
    router.push_event(engine::InputEvent::key_event(engine::Key::ESCAPE, true));
    n.step(1);
    // The approach is cut short: both walks end at once on their marks, and the skip is cleared on the bed.
    EXPECT_NEAR(n.actor->position().x, RanchWorld::BARN_BED.x, 1e-4f);
    EXPECT_NEAR(n.actor->position().z, RanchWorld::BARN_BED.z, 1e-4f);
    ASSERT_TRUE(n.sleep_until_sleeping(12));
    router.push_event(engine::InputEvent::key_event(engine::Key::ESCAPE, true));
    n.step(3);
    EXPECT_FALSE(n.director->wake);
    EXPECT_EQ(n.director->phase, "sleeping");
}

TEST(RestDirector, LeavingForTheTownOrTheExchangeAnswersAtOnce) {
    for (const std::string dest : {"exchange", "town"}) {
        Nap n;
        // Two seconds is inside the early range, yet leaving needs no second press.
        n.seconds = 2;
        n.start(true);
        n.step(3);
        engine::Button* b = dest == "town" ? n.director->town_button.get() : n.director->exchange_button.get();
        ASSERT_NE(b, nullptr);
        // Emitting the signal also tests that the button is connected to the director.
        b->pressed.emit();
        n.step(1);
        EXPECT_FALSE(n.task.is_running()) << dest;
        EXPECT_EQ(*n.answer, dest);
        EXPECT_EQ(n.director->phase, "away");
        EXPECT_FALSE(n.ranch->busy);
        n.step(1);
        EXPECT_EQ(n.director->layer.get(), nullptr);
        // Nothing else undone: the monster still droops on the bed with the doors shut.
        EXPECT_NEAR(n.actor->position().x, RanchWorld::BARN_BED.x, 1e-4f);
    }
}

TEST(RestDirector, DoorPosesAreStoredOnceAndReused) {
    Nap n;
    auto* left = dynamic_cast<engine::Node3D*>(n.ranch->barn_root()->find_child("RestDoorLeft"));
    auto* right = dynamic_cast<engine::Node3D*>(n.ranch->barn_root()->find_child("RestDoorRight"));
    const Vector3 left_open = left->position(), right_open = right->position();
    n.start(true);
    n.step(2);
    EXPECT_NEAR(left->position().x, left_open.x + 2.3f, 1e-5f);
    EXPECT_NEAR(right->position().x, right_open.x - 2.3f, 1e-5f);
    n.director->leave_napping("town");
    n.step(2);
    // A later nap finds the doors shut, and still opens them to where they first stood.
    auto* again = n.ranch->add_child(std::make_unique<RestDirector>());
    auto answer = std::make_shared<std::string>();
    const engine::Task t = again->run_live(*n.ranch, true, answer);
    EXPECT_TRUE(t.is_running());
    n.step(2);
    ASSERT_EQ(again->door_origins.size(), 2u);
    // The stored pose must win over the current one. Measured afresh, the shut door would give
    // left_open.x + 2.3 as its open place, and the error would grow with each nap.
    EXPECT_EQ(again->door_origins[0], left_open);
    again->leave_napping("town");
    n.step(2);
}

TEST(RestDirector, TheAutoWakeAndTheTourStart) {
    engine::FakeEnv env({{"VOSTREL_REST_WAKE", "3"}, {"VOSTREL_REST_TOUR_T", "40"}});
    // Put in place before the Nap is built, so the director finds the variables whenever it reads
    // them.
    engine::ScopedEnv scoped(env);
    Nap n;
    n.start(true);
    n.step(1);
    const RestView at40 = RestDirector::sample_farm_tour(40.0 + FRAME);
    EXPECT_NEAR(n.ranch->camera()->global_position().x, at40.at.x, 0.5f);
    // 1 + 175 frames are about 2.93 s, just short of the 3 s wake; the six after that bring it to
    // 182 frames, about 3.03 s.
    n.step(60 * 3 - 5);
    EXPECT_FALSE(n.director->wake);
    n.step(6);
    EXPECT_TRUE(n.director->wake);
}

// The head sits at width × (1 - fill): half full on 200 gives 100. A fill above 1 is held at the
// left edge, so 1.4 gives 0 and not -80.
TEST(RestGauge, FillsFromTheRightEdge) {
    RestGauge g;
    g.set_size(engine::Vector2(200, 10));
    g.fill = 0.5f;
    EXPECT_FLOAT_EQ(g.head_x(), 100.0f);
    g.fill = 0.0f;
    EXPECT_FLOAT_EQ(g.head_x(), 200.0f);
    g.fill = 1.4f;
    EXPECT_FLOAT_EQ(g.head_x(), 0.0f);
}

}  // namespace
}  // namespace vostrel
