/*
 * Builds tweens on a node, steps the tree by hand and compares the values handed to setters with
 * results worked out from the easing curve. Steps are added through a TweenHandle or a chained
 * call before the tree is stepped, and run one after another unless made parallel. The tree owns
 * the tweens and deletes them when they end, so several tests finish by checking that the handle
 * has become null. Other tests cover early ends: a kill, a freed owner and a freed bound object.
 */
#include "engine/core/tween.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

using engine::Ease;
using engine::Trans;

constexpr double FRAME = 1.0 / 60;

// GoogleTest builds a new fixture for each test, so frame count and time scale start afresh. The
// tree is a member and outlives the locals that setters capture by reference; stepping it in a
// TearDown could therefore write to dead variables.
class TweenTest : public testing::Test {
protected:
    void steps(int count, double delta = FRAME) {
        for (int i = 0; i < count; ++i) tree.step(delta);
    }
    // Must stay declared above prop, whose initializer already uses the tree. The tree owns the
    // node; prop only points to it.
    engine::SceneTree tree;
    engine::Node* prop = tree.root()->add_child(std::make_unique<engine::Node>("Prop"));
};

TEST_F(TweenTest, EasedValueAtTheMidpointAndTheEnd) {
    double x = -1;
    engine::TweenHandle tween = prop->create_tween();
    tween->to([&](double v) { x = v; }, 10.0, 20.0, 1.0).ease(Trans::QUAD, Ease::IN);
    steps(30);
    EXPECT_NEAR(x, 12.5, 1e-9);  // 10 + 10 * 0.5^2
    EXPECT_TRUE(tween->is_running());
    steps(30);
    EXPECT_EQ(x, 20.0);  // exactly the end value, not an eased approximation
}

TEST_F(TweenTest, AnimatesVectorsAndColours) {
    glm::vec3 position(0);
    glm::vec4 tint(0);
    engine::Color colour;
    engine::TweenHandle tween = prop->create_tween();
    // From here on added steps start together, so one second covers the three of them. At half
    // time y is 4 * 0.5 = 2 and z is -6 * 0.5 = -3. The sine in-out curve also passes through 0.5
    // there, so red and blue meet at 0.5.
    tween->set_parallel();
    tween->to([&](glm::vec3 v) { position = v; }, glm::vec3(0, 0, 0), glm::vec3(2, 4, -6), 1.0);
    tween->to([&](const glm::vec4& v) { tint = v; }, glm::vec4(1), glm::vec4(0), 1.0);
    tween->to([&](engine::Color c) { colour = c; }, engine::Color{1, 0, 0, 1}, engine::Color{0, 0, 1, 0}, 1.0)
        .ease(Trans::SINE, Ease::IN_OUT);
    steps(30);
    EXPECT_NEAR(position.y, 2.0f, 1e-5);
    EXPECT_NEAR(position.z, -3.0f, 1e-5);
    EXPECT_NEAR(tint.w, 0.5f, 1e-5);
    EXPECT_NEAR(colour.r, 0.5f, 1e-5);
    EXPECT_NEAR(colour.b, 0.5f, 1e-5);
    steps(30);
    EXPECT_EQ(position, glm::vec3(2, 4, -6));
    EXPECT_TRUE(colour == (engine::Color{0, 0, 1, 0}));
}

// Timeline: a runs 0 to 0.5 s with b beside it until 0.25 s, the callback takes no time at 0.5 s,
// the interval lasts to 0.75 s and c runs from there to 1.25 s, which is frame 75.
TEST_F(TweenTest, StepsRunInSequenceUnlessParallel) {
    std::vector<std::string> log;
    double a = 0;
    double b = 0;
    double c = 0;
    engine::TweenHandle tween = prop->create_tween();
    tween->to([&](double v) { a = v; }, 0.0, 1.0, 0.5);
    // Joins only this step to the one before. The callback added next is sequential again and
    // waits for the longer of the two, a.
    tween->parallel().to([&](double v) { b = v; }, 0.0, 1.0, 0.25);
    tween->callback([&] { log.push_back("after a and b"); });
    tween->interval(0.25);
    tween->to([&](double v) { c = v; }, 0.0, 1.0, 0.5);
    tween->finished.connect(nullptr, [&] { log.push_back("finished"); });
    steps(15);  // 0.25 s
    EXPECT_NEAR(a, 0.5, 1e-9);
    EXPECT_EQ(b, 1.0);
    EXPECT_TRUE(log.empty());
    steps(15);  // 0.5 s: the first step ends, the callback runs
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"after a and b"}));
    steps(15);  // the interval
    EXPECT_EQ(c, 0.0);
    steps(15);
    EXPECT_NEAR(c, 0.5, 1e-9);
    steps(15);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"after a and b", "finished"}));
    EXPECT_EQ(tween.get(), nullptr);  // the tree deleted it once it ended
}

TEST_F(TweenTest, LeftoverTimeCarriesIntoTheNextStep) {
    double a = 0;
    double b = 0;
    engine::TweenHandle tween = prop->create_tween();
    tween->to([&](double v) { a = v; }, 0.0, 1.0, 0.3);
    tween->to([&](double v) { b = v; }, 0.0, 1.0, 1.0);
    // One step spans both moves: 0.3 s completes a and the remaining 0.2 s goes to b. If leftover
    // time were dropped, b would still be 0 and sequences would drift with the frame rate.
    tree.step(0.5);  // 0.2 s past the first step
    EXPECT_EQ(a, 1.0);
    EXPECT_NEAR(b, 0.2, 1e-9);
}

TEST_F(TweenTest, FromCurrentAndRelativeSteps) {
    double x = 5;
    engine::TweenHandle tween = prop->create_tween();
    tween->to([&] { return x; }, [&](double v) { x = v; }, 1.0, 1.0).as_relative();  // 5 -> 6
    tween->to([&] { return x; }, [&](double v) { x = v; }, 0.0, 1.0);                // from wherever it is to 0
    tween->to([&](double v) { x = v; }, 10.0, 2.0, 1.0).as_relative();             // 10 -> 12
    tween->to([&] { return x; }, [&](double v) { x = v; }, 0.0, 1.0).from(100.0);    // 100 -> 0
    x = 7;  // changed after the tween was made: the first step reads it when it begins
    // The checks fall in the middle of each move, plus one at the end of the first. Starting from
    // 7, x reaches 7.5 and then 8; the second move runs 8 to 0 and gives 4; the third adds 2 to 10
    // and gives 11; the fourth starts at 100 whatever the getter returns and gives 50.
    steps(30);
    EXPECT_NEAR(x, 7.5, 1e-9);
    steps(30);
    EXPECT_NEAR(x, 8.0, 1e-9);
    steps(30);
    EXPECT_NEAR(x, 4.0, 1e-9);
    steps(60);
    EXPECT_NEAR(x, 11.0, 1e-9);
    steps(60);
    EXPECT_NEAR(x, 50.0, 1e-9);
}

TEST_F(TweenTest, MethodCallsTheFunctionEveryFrame) {
    std::vector<float> seen;
    // The handle is dropped at once, yet the tween runs, as the tree keeps it. The first call
    // comes after one frame with 0.25, so the start value 0 is never passed, and the two spare
    // steps add no call.
    prop->create_tween()->method([&](float v) { seen.push_back(v); }, 0.f, 1.f, 4 * FRAME);
    steps(6);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 0.25f, 1e-6);
    EXPECT_NEAR(seen[1], 0.5f, 1e-6);
    EXPECT_EQ(seen[3], 1.f);
}

TEST_F(TweenTest, LoopsRepeatTheSequence) {
    int calls = 0;
    int finished = 0;
    engine::TweenHandle tween = prop->create_tween();
    // Three is the total number of passes, not the repeats after the first. A pass takes two steps
    // of 0.05 s, and finished is emitted once after the last pass, not per pass.
    tween->set_loops(3);
    tween->interval(0.1);
    tween->callback([&] { ++calls; });
    tween->finished.connect(nullptr, [&] { ++finished; });
    steps(100, 0.05);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    int calls = 0;
    engine::TweenHandle tween = prop->create_tween();
    // Zero means no limit. Each step of 0.1 s completes one interval and so one pass, giving ten
    // calls in ten steps.
    tween->set_loops(0);
    tween->interval(0.1);
    tween->callback([&] { ++calls; });
    steps(10, 0.1);
    EXPECT_EQ(calls, 10);
    tween.kill();
    EXPECT_FALSE(tween->is_running());
    steps(10, 0.1);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(tween.get(), nullptr);  // the tree deleted it
}

// A pass made only of instant steps uses up no time, so looping until the frame's time is spent
// would never return. The limit of one pass per frame gives five calls in five steps.
TEST_F(TweenTest, AnEndlessLoopOfInstantStepsRunsOncePerFrame) {
    int calls = 0;
    prop->create_tween()->set_loops(0).callback([&] { ++calls; });
    steps(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(TweenTest, KilledFromItsOwnCallbackStopsAtOnce) {
    int after = 0;
    int finished = 0;
    engine::TweenHandle tween = prop->create_tween();
    // The second callback is instant too and would run in this same frame, so the kill has to take
    // effect before the next step starts. A killed tween does not emit finished either.
    tween->callback([&] { tween.kill(); });
    tween->callback([&] { ++after; });
    tween->finished.connect(nullptr, [&] { ++finished; });
    steps(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(finished, 0);
}

TEST_F(TweenTest, DiesWithItsOwnerNode) {
    double x = 0;
    engine::TweenHandle tween = prop->create_tween();
    tween->to([&](double v) { x = v; }, 0.0, 1.0, 1.0);
    steps(30);
    prop->queue_free();
    EXPECT_TRUE(tween->is_running());
    steps(1);  // the tween still runs in the frame the owner is freed in
    // Read after the step, so it includes the last write, made in the frame that freed the owner.
    // Any later write would change x.
    const double at_free = x;
    EXPECT_FALSE(tween->is_running());
    steps(60);
    EXPECT_EQ(x, at_free);
    EXPECT_EQ(tween.get(), nullptr);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsInRealTime) {
    double game = 0;
    double real = 0;
    prop->create_tween()->to([&](double v) { game = v; }, 0.0, 1.0, 1.0);
    prop->create_tween()->set_ignore_time_scale().to([&](double v) { real = v; }, 0.0, 1.0, 1.0);
    // Set after both tweens are made, so the scale is applied while stepping. The real-time one
    // still covers 30/60 of its second.
    tree.set_time_scale(0);
    steps(30);
    EXPECT_EQ(game, 0.0);
    EXPECT_NEAR(real, 0.5, 1e-9);
}

TEST_F(TweenTest, DelayAndDefaultEase) {
    double x = 0;
    engine::TweenHandle tween = prop->create_tween();
    // Set before the step is added, which then takes this curve without an ease call of its own.
    tween->set_ease(Trans::CUBIC, Ease::OUT);
    tween->to([&](double v) { x = v; }, 0.0, 1.0, 1.0).delay(0.5);
    steps(30);
    EXPECT_EQ(x, 0.0);
    steps(30);
    // The first 0.5 s is the delay, so the move itself is half done: 1 - (1 - 0.5)^3 = 0.875.
    EXPECT_NEAR(x, 0.875, 1e-9);
}

TEST_F(TweenTest, ATweenWithNoStepsEndsAtOnce) {
    engine::TweenHandle tween = prop->create_tween();
    int finished = 0;
    tween->finished.connect(nullptr, [&] { ++finished; });
    steps(1);
    EXPECT_EQ(tween.get(), nullptr);
    // With no steps to run the tween is deleted in the first frame and finished stays silent, so
    // code waiting for that signal would wait forever.
    EXPECT_EQ(finished, 0);
}

// A projectile whose position lives on the heap: a setter that runs after it is freed reads freed memory.
struct Projectile : engine::Node {
    Projectile() : Node("Projectile") {}
    std::vector<float> x = std::vector<float>(1, 0.f);
};

TEST_F(TweenTest, ABoundTweenDiesWithTheObjectBeforeItsSetterRunsAgain) {
    // By either free path: dropped at once in the middle of a frame, or queued for its end.
    for (bool dropped_at_once : {true, false}) {
        SCOPED_TRACE(dropped_at_once);
        auto* shot = tree.root()->add_child(std::make_unique<Projectile>());
        int calls = 0;
        // The tween is made by prop, which lives on, but tied to shot. Only the binding can stop
        // it when shot goes.
        engine::TweenHandle tween = prop->create_tween().bind(shot);
        tween->to([shot, &calls](float v) { shot->x[0] = v, ++calls; }, 0.f, 4.f, 1.0);
        tween->parallel().to([shot, &calls](float v) { shot->x[0] += v, ++calls; }, 0.f, 1.f, 1.0);
        steps(3);
        // Two parallel setters over three frames make six calls.
        EXPECT_EQ(calls, 6);
        // remove_child hands back ownership and reset destroys the node right here, between two
        // steps. The next step must notice this before it calls a setter, since both lambdas hold
        // the raw pointer.
        if (dropped_at_once)
            tree.root()->remove_child(shot).reset();
        else
            shot->queue_free();
        steps(10);
        EXPECT_EQ(calls, dropped_at_once ? 6 : 8);  // a queued free lets the frame it was queued in finish
        EXPECT_FALSE(tween);
        EXPECT_EQ(tween.get(), nullptr);
    }
    // Bound to something already gone, it never starts.
    engine::Weak<engine::Node> gone;
    {
        // The node is added only to be taken out again. scrap owns it and destroys it at the
        // closing brace, which leaves gone referring to a dead node.
        engine::NodePtr scrap = tree.root()->remove_child(tree.root()->add_child(std::make_unique<Projectile>()));
        gone = scrap.get();
    }
    int calls = 0;
    engine::TweenHandle late = prop->create_tween();
    late->bind(gone.get()).callback([&] { ++calls; });
    steps(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, AKeptHandleOfAnEndedTweenAnswersNothingAndIgnoresCalls) {
    engine::TweenHandle tween = prop->create_tween();
    tween->interval(0.1);
    EXPECT_TRUE(tween);
    steps(10);
    EXPECT_FALSE(tween);
    EXPECT_EQ(tween.get(), nullptr);
    int calls = 0;
    // The arrow must still work on a handle that tests false, and the builder calls must return
    // something that can be chained. Ten further steps then show that nothing added this way runs.
    tween->callback([&] { ++calls; }).delay(0.0);  // reaches the inert stand-in
    tween->set_loops(0).parallel().to([&](double) { ++calls; }, 0.0, 1.0, 0.1);
    tween.kill();
    steps(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(engine::TweenHandle());
}

}  // namespace
