/*
 * Drives coroutine tasks through a real SceneTree, step by step, and compares what they log with
 * the frame they should resume in. Calling a coroutine that has an owner runs its body at once up
 * to the first wait; the tree resumes it in the task stage of a later step, not inside an emit.
 * Freeing the owner destroys the suspended coroutine with its locals, which Sentinel counts,
 * whereas a wait on something else that vanishes resumes with a gone answer. The later tests race
 * and join waits, and finish with a whole attack sequence.
 */
#include "engine/core/task.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace {

using engine::Node;
using engine::Task;

// One step at 60 frames a second. A wait of 0.5 s therefore comes due on the 30th step, which
// tests bracket with steps(29) followed by steps(1).
constexpr double FRAME = 1.0 / 60;

// Counts destructions, so a test can see a coroutine frame's locals go.
struct Sentinel {
    explicit Sentinel(int& destroyed) : destroyed_(destroyed) {}
    ~Sentinel() { ++destroyed_; }
    int& destroyed_;
};

class Actor : public Node {
public:
    explicit Actor(std::string name, std::vector<std::string>& log) : Node(std::move(name)), log_(log) {}

    engine::Signal<> arrived;
    engine::Signal<int> hit;
    engine::Signal<std::string, int> scored;

    // The text is taken by value so that it is stored in the coroutine frame. A reference to a
    // temporary argument would dangle after the first suspension.
    Task wait_then_log(double seconds, std::string text, int* destroyed = nullptr) {
        std::unique_ptr<Sentinel> guard;
        // The guard is created before the wait and lives in the coroutine frame, so the counter
        // goes up both when the task finishes and when it is destroyed while suspended.
        if (destroyed != nullptr) guard = std::make_unique<Sentinel>(*destroyed);
        co_await engine::wait(seconds);
        log_.push_back(text);
    }

    Task wait_real_then_log(double seconds, std::string text) {
        co_await engine::wait_real(seconds);
        log_.push_back(text);
    }

    Task frames(int count) {
        for (int i = 0; i < count; ++i) {
            co_await engine::next_frame();
            log_.push_back(name() + " frame " + std::to_string(i));
        }
    }

    // The waits are taken one after another, so an emit counts only if the task has already
    // reached the matching line. One signal argument comes back as an optional value, several as
    // an optional tuple. An empty answer for hit is logged as "hit -1" and the task goes on; an
    // empty one for scored ends it.
    Task signals() {
        co_await engine::until(arrived);
        log_.push_back("arrived");
        const std::optional<int> damage = co_await engine::until(hit);
        log_.push_back("hit " + std::to_string(damage.value_or(-1)));
        const std::optional<std::tuple<std::string, int>> score = co_await engine::until(scored);
        if (!score) co_return;
        auto [who, points] = *score;
        log_.push_back(who + " scored " + std::to_string(points));
    }

    std::vector<std::string>& log_;
};

// A coroutine that is not a member: its first Node parameter owns it.
Task flash(Node& target, std::vector<std::string>& log) {
    co_await engine::wait(0.1);
    // Reading the target after the wait relies on ownership: had the target been freed, this task
    // would have gone with it and never got here.
    log.push_back("flashed " + target.name());
}

// No Node parameter: owned by the task that starts it.
Task helper(std::vector<std::string>* log, int* destroyed) {
    Sentinel guard(*destroyed);
    co_await engine::wait(1.0);
    log->push_back("helper done");
}

std::string fmt_ended(const std::string& what, engine::Ended ended) {
    return what + (ended == engine::Ended::DONE ? " done" : " gone");
}

class TaskTest : public testing::Test {
protected:
    void steps(int count, double delta = FRAME) {
        for (int i = 0; i < count; ++i) tree.step(delta);
    }
    // The tree owns the new node. The returned pointer is only good until that node is freed.
    Actor* actor(std::string name) { return tree.root()->add_child(std::make_unique<Actor>(std::move(name), log)); }

    // Declared before the tree so that it is destroyed after it: the actors, and the tasks that
    // die with the tree, hold references to this log.
    std::vector<std::string> log;
    engine::SceneTree tree;
};

TEST_F(TaskTest, ATaskWhoseNodeIsFreedIsNeverResumedAndItsFrameIsDestroyed) {
    Actor* a = actor("A");
    int destroyed = 0;
    Task task = a->wait_then_log(1.0, "resumed", &destroyed);
    EXPECT_TRUE(task.is_running());
    steps(30);
    a->queue_free();
    // queue_free only marks the node; the deletion comes at the end of the next step, so the guard
    // is still alive here, halfway through the 1.0 s wait.
    EXPECT_EQ(destroyed, 0);
    steps(1);
    EXPECT_EQ(destroyed, 1);  // its locals went with the node, at the suspension point
    EXPECT_FALSE(task.is_running());
    steps(120);
    EXPECT_TRUE(log.empty());
}

TEST_F(TaskTest, ATaskWaitingOnASignalOfAnotherNodeDiesWithItsOwner) {
    Actor* waiter = actor("Waiter");
    Actor* emitter = actor("Emitter");
    // The returned Task is dropped at once, which does not stop the coroutine. Its lifetime hangs
    // on the owning node, not on the handle.
    waiter->signals();
    waiter->queue_free();
    steps(1);
    emitter->arrived.emit();  // the one-shot connection died with the task
    steps(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(emitter->arrived.connection_count(), 0u);
}

TEST_F(TaskTest, WaitCountsGameTimeAndStopsUnderTimeScaleZero) {
    Actor* a = actor("A");
    a->wait_then_log(0.5, "game");
    a->wait_real_then_log(0.5, "real");
    tree.set_time_scale(0);
    steps(29);
    EXPECT_TRUE(log.empty());
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    steps(100);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    // The game wait has counted nothing during the 130 steps at scale zero, so it still needs its
    // full 30 frames: nothing after 29, resumed on the next one.
    tree.set_time_scale(1);
    steps(29);
    EXPECT_EQ(log.size(), 1u);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TaskTest, WaitsEndingInTheSameFrameResumeInDueOrder) {
    Actor* a = actor("A");
    a->wait_then_log(0.3, "later");
    a->wait_then_log(0.1, "sooner");
    a->wait_then_log(0.1, "sooner, made second");
    // One long step passes all three due times. They resume by due time, and the two equal ones in
    // the order they were made.
    tree.step(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"sooner", "sooner, made second", "later"}));
}

TEST_F(TaskTest, NextFrameResumesOncePerFrame) {
    Actor* a = actor("A");
    Actor* b = actor("B");
    a->frames(2);
    b->frames(1);
    EXPECT_TRUE(log.empty());
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A frame 0", "B frame 0"}));
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A frame 0", "B frame 0", "A frame 1"}));
}

TEST_F(TaskTest, UntilSignalAnswersItsArguments) {
    Actor* a = actor("A");
    a->signals();
    a->hit.emit(99);  // not awaited yet: ignored
    a->arrived.emit();
    EXPECT_TRUE(log.empty());  // tasks resume in the frame's task stage, not inside emit
    steps(1);
    // The value is kept from the moment of the emit until the task resumes in the next step. The 8
    // that follows finds no connection, since the wait was used up by the 7.
    a->hit.emit(7);
    a->hit.emit(8);  // one emit per wait
    steps(1);
    a->scored.emit("door", 3);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"arrived", "hit 7", "door scored 3"}));
}

TEST_F(TaskTest, UntilTweenAnswersDoneWhenItFinishesAndGoneWhenKilled) {
    Actor* a = actor("A");
    double x = 0;
    engine::TweenHandle slide = a->create_tween();
    slide->to([&](double v) { x = v; }, 0.0, 1.0, 0.5);
    // The lambda captures nothing and gets all it needs as parameters. Parameters are copied into
    // the coroutine frame, while captures would stay in the lambda object and have to outlive the
    // task through it. The first parameter also makes the actor the owner.
    auto runner = [](Actor& self, engine::TweenHandle tween, double* value) -> Task {
        const engine::Ended slid = co_await engine::until(tween);
        self.log_.push_back(fmt_ended("slide", slid) + " at " + std::to_string(*value));
        engine::TweenHandle endless = self.create_tween();
        endless->set_loops(0).interval(1.0);
        // Deferred calls run after the task stage of the same step, so the task is already waiting
        // on the tween when the kill arrives.
        self.call_deferred([endless] { endless.kill(); });
        self.log_.push_back(fmt_ended("endless", co_await engine::until(endless)));
        engine::TweenHandle dead = self.create_tween();
        dead->interval(1.0);
        dead.kill();
        self.log_.push_back(fmt_ended("killed before the await", co_await engine::until(dead)));  // no wait
        // A tween that is over keeps its answer: this one finished, hence "done", while the one
        // killed above answers "gone".
        self.log_.push_back(fmt_ended("deleted", co_await engine::until(tween)));  // over long ago: no wait
    };
    runner(*a, slide, &x);
    steps(29);
    EXPECT_TRUE(log.empty());
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"slide done at 1.000000"}));
    steps(1);  // killed at the end of the last frame, deleted in this tween stage
    EXPECT_EQ(log, (std::vector<std::string>{"slide done at 1.000000", "endless gone",
                                             "killed before the await gone", "deleted done"}));
}

TEST_F(TaskTest, UntilTaskAnswersDoneWhenItFinishesAndGoneWhenDestroyed) {
    Actor* a = actor("A");
    Actor* b = actor("B");
    auto runner = [](Actor& self, Actor& other) -> Task {
        self.log_.push_back(fmt_ended("other", co_await engine::until(other.wait_then_log(0.5, "other done"))));
        self.log_.push_back(fmt_ended("never", co_await engine::until(other.wait_then_log(10, "never"))));
    };
    runner(*a, *b);
    steps(30);  // the waiter goes on in the frame the other task finishes in
    // The two equal entries have different sources: the first is logged by the awaited task
    // itself, the second is "other" plus " done" from the waiter.
    EXPECT_EQ(log, (std::vector<std::string>{"other done", "other done"}));
    b->queue_free();
    // B is deleted at the end of this step, after the task stage has passed, so the waiter cannot
    // hear of it before the next step.
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other done", "other done"}));
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other done", "other done", "never gone"}));
}

TEST_F(TaskTest, OwnerIsTheFirstNodeParameterOrTheStartingTask) {
    Actor* a = actor("A");
    Actor* b = actor("B");
    int destroyed = 0;
    auto starter = [](Actor& self, Actor& target, int* destroyed_count) -> Task {
        flash(target, self.log_);                 // owned by the target
        helper(&self.log_, destroyed_count);      // owned by this task's owner
        co_await engine::wait(10);
    };
    starter(*a, *b, &destroyed);
    a->queue_free();
    steps(1);
    EXPECT_EQ(destroyed, 1);  // the helper went with A
    // The flash needs 0.1 s, which is 6 frames, and it belongs to B. It therefore finishes
    // although the task that started it died with A.
    steps(10);
    EXPECT_EQ(log, (std::vector<std::string>{"flashed B"}));
}

TEST_F(TaskTest, ATaskThatNeverWaitsCompletesAtOnce) {
    Actor* a = actor("A");
    auto quick = [](Actor& self) -> Task {
        self.log_.push_back("ran");
        co_return;
    };
    Task task = quick(*a);
    EXPECT_EQ(log, (std::vector<std::string>{"ran"}));
    EXPECT_FALSE(task.is_running());
}

TEST_F(TaskTest, CancelDestroysTheTaskWhereItWaits) {
    Actor* a = actor("A");
    int destroyed = 0;
    Task task = a->wait_then_log(0.5, "never", &destroyed);
    task.cancel();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(task.is_running());
    steps(60);
    EXPECT_TRUE(log.empty());
    task.cancel();  // harmless once gone
}

TEST_F(TaskTest, ATaskCancelledWhileRunningStopsAtItsNextWait) {
    Actor* a = actor("A");
    auto self_cancelling = [](Actor& self, Task* me) -> Task {
        co_await engine::next_frame();
        me->cancel();
        self.log_.push_back("finishes the step it is in");
        co_await engine::next_frame();
        self.log_.push_back("never");
    };
    // Declared first so that its address can be passed in. The body starts running inside the
    // call, before the assignment below; the wait ahead of cancel() makes sure the handle is
    // filled in by the time it is used.
    Task task;
    task = self_cancelling(*a, &task);
    steps(3);
    EXPECT_EQ(log, (std::vector<std::string>{"finishes the step it is in"}));
    EXPECT_FALSE(task.is_running());
}

TEST_F(TaskTest, AnOwnerDeletedWhileItsTaskRunsEndsTheTaskAtItsNextWait) {
    Actor* a = actor("A");
    int destroyed = 0;
    auto drop_own_owner = [](Actor& self, engine::SceneTree* tree, int* destroyed_count) -> Task {
        Sentinel guard(*destroyed_count);
        co_await engine::next_frame();
        // remove_child hands over ownership, so the reset on the next line deletes the node at
        // once, with no wait for the end of the step. From there on the coroutine must not touch
        // self.
        engine::NodePtr owner = tree->root()->remove_child(&self);
        owner.reset();  // deleted at once while this task runs
        co_await engine::next_frame();
        *destroyed_count += 100;  // never
    };
    drop_own_owner(*a, &tree, &destroyed);
    steps(3);
    // A count of 1 shows that the guard was destroyed; 101 would mean that the task had also
    // passed its second wait.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TaskTest, ResumedTasksRunAfterTimersAndTweensBeforeDeferredCalls) {
    Actor* a = actor("A");
    // The four entries are set up in a different order from the one expected, so the log reflects
    // the stages of a step and not the order of these lines.
    a->create_tween()->callback([&] { log.push_back("tween"); });
    tree.create_timer(0)->timeout.connect(nullptr, [&] { log.push_back("timer"); });
    a->call_deferred([&] { log.push_back("deferred"); });
    a->frames(1);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "tween", "A frame 0", "deferred"}));
}

TEST_F(TaskTest, AwaitsAOneShotTimersTimeout) {
    Actor* a = actor("A");
    auto runner = [](Actor& self, engine::SceneTree* tree) -> Task {
        co_await engine::until(tree->create_timer(0.25));
        self.log_.push_back("timeout at frame " + std::to_string(tree->frame()));
    };
    runner(*a, &tree);
    steps(20);
    // 0.25 s at 60 frames a second is 15 frames, and the task goes on in the very frame the timer
    // fires.
    EXPECT_EQ(log, (std::vector<std::string>{"timeout at frame 15"}));
}

TEST_F(TaskTest, TasksDieWithTheTree) {
    int destroyed = 0;
    {
        engine::SceneTree other;
        auto* b = other.root()->add_child(std::make_unique<Actor>("B", log));
        b->wait_then_log(1.0, "never", &destroyed);
    }
    EXPECT_EQ(destroyed, 1);
}

// ---- what game code leans on: gone answers, races, owners, timelines, bounded frames ----

class Fighter : public Node {
public:
    Fighter() : Node("Fighter") {}
    engine::Signal<> knocked_out;
    engine::Signal<int> hit;
};

TEST_F(TaskTest, AControllerParkedOnAFreedFightersSignalHearsGone) {
    auto* fighter = tree.root()->add_child(std::make_unique<Fighter>());
    Actor* controller = actor("Controller");
    auto watch = [](Actor& self, Fighter* watched) -> Task {
        self.log_.push_back(fmt_ended("knock-out", co_await engine::until(watched->knocked_out)));
        // The wait is on the controller's own signal because the watched pointer dangles once the
        // answer above is gone. The task itself lives on, being owned by the controller and not by
        // the fighter.
        const std::optional<int> damage = co_await engine::until(self.hit);  // a live signal still works
        self.log_.push_back("hit " + std::to_string(damage.value_or(-1)));
    };
    Task task = watch(*controller, fighter);
    fighter->queue_free();
    steps(1);  // freed at the end of this frame; the controller goes on in the next
    EXPECT_TRUE(log.empty());
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"knock-out gone"}));
    controller->hit.emit(4);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"knock-out gone", "hit 4"}));
    EXPECT_FALSE(task.is_running());
}

TEST_F(TaskTest, FirstOfSaysWhichEndedAndEndsTheOther) {
    auto* fighter = tree.root()->add_child(std::make_unique<Fighter>());
    Actor* a = actor("A");
    int destroyed = 0;
    auto race = [](Actor& self, Fighter* watched, int* destroyed_count) -> Task {
        engine::Raced r = co_await engine::first_of(engine::wait(1.0), engine::until(watched->hit));
        // The number is the zero-based position of the operand that ended first, so a hit that
        // beats the wait gives "race 1 won by 1 done".
        self.log_.push_back("race 1 won by " + std::to_string(r.first) + fmt_ended("", r.ended));
        r = co_await engine::first_of(engine::until(self.wait_then_log(1.0, "never", destroyed_count)),
                                      engine::until(watched->knocked_out));
        self.log_.push_back("race 2 won by " + std::to_string(r.first) + fmt_ended("", r.ended));
        r = co_await engine::first_of(engine::until(watched->knocked_out), engine::wait(0.25));
        self.log_.push_back("race 3 won by " + std::to_string(r.first) + fmt_ended("", r.ended));
    };
    race(*a, fighter, &destroyed);
    steps(10);
    fighter->hit.emit(3);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"race 1 won by 1 done"}));
    EXPECT_EQ(fighter->hit.connection_count(), 0u);
    // These steps lead from frame 11 to frame 61, past frame 60 where the first race's wait was
    // due, but short of frame 71, the earliest the second race's task could finish.
    steps(50);  // the wait of race 1 came due meanwhile and was dropped; the task of race 2 has not ended
    EXPECT_EQ(log.size(), 1u);
    fighter->knocked_out.emit();
    steps(1);
    EXPECT_EQ(destroyed, 1);  // the losing task was cancelled
    // Race 3 began on the previous step and its wait needs 15 frames. The freed fighter is noticed
    // on the second step from here, so a gone operand wins the race like a finished one.
    fighter->queue_free();
    steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"race 1 won by 1 done", "race 2 won by 1 done",
                                             "race 3 won by 0 gone"}));
}

TEST_F(TaskTest, AllOfWaitsForEveryPartAndSaysWhetherAnyWasGone) {
    auto* fighter = tree.root()->add_child(std::make_unique<Fighter>());
    Actor* a = actor("A");
    auto both = [](Actor& self, Fighter* watched, engine::SceneTree* t) -> Task {
        engine::Ended ended = co_await engine::all_of(engine::wait(0.5), engine::until(self.arrived));
        self.log_.push_back(fmt_ended("both at frame " + std::to_string(t->frame()), ended));
        ended = co_await engine::all_of(engine::wait(0.1), engine::until(watched->knocked_out));
        self.log_.push_back(fmt_ended("with the fighter freed", ended));
    };
    both(*a, fighter, &tree);
    steps(5);
    // The signal comes after 5 frames but the wait lasts 30, and the answer is given only when
    // both are over: not after 5 + 24 = 29 steps, but on the next.
    a->arrived.emit();
    steps(24);
    EXPECT_TRUE(log.empty());
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"both at frame 30 done"}));
    fighter->queue_free();
    steps(10);
    EXPECT_EQ(log, (std::vector<std::string>{"both at frame 30 done", "with the fighter freed gone"}));
}

// A scene with data on the heap, and a helper that reads it after a wait.
struct DataScene : Node {
    DataScene() : Node("Scene") {}
    // The braces make one element with the value 7, not seven elements.
    std::vector<int> data{7};
};

// Neither parameter is a node and the test calls it from outside any task, so nothing can own it.
Task read_later(std::vector<int>* data, int* out) {
    co_await engine::wait(0.1);
    *out = (*data)[0];
}

// The SceneTree parameter ties the task to the tree instead of a node, which lets it live through
// a change of scene.
Task read_later_process_wide(engine::SceneTree& tree, std::vector<std::string>* log) {
    co_await engine::wait(0.1);
    log->push_back("process-wide task at frame " + std::to_string(tree.frame()));
}

TEST_F(TaskTest, ATaskWithNoOwnerDoesNotRunAndAProcessWideOneOutlivesTheScene) {
    tree.change_scene(std::make_unique<DataScene>());
    steps(1);
    int out = 0;
    Task orphan = read_later(&static_cast<DataScene*>(tree.current_scene())->data, &out);
    EXPECT_FALSE(orphan.is_running());  // logged and never started
    read_later_process_wide(tree, &log);
    tree.change_scene(std::make_unique<Node>("Other"));
    steps(20);
    EXPECT_EQ(out, 0);
    // Started after frame 1, the 0.1 s wait takes 6 more frames and ends at frame 7, by which time
    // the scene has been replaced.
    EXPECT_EQ(log, (std::vector<std::string>{"process-wide task at frame 7"}));
    // Nor may a node outside the tree, or one being freed, own a task.
    Actor detached("Detached", log);
    EXPECT_FALSE(detached.wait_then_log(0.1, "never").is_running());
}

TEST_F(TaskTest, ChainedWaitsKeepTheirTimeline) {
    Actor* a = actor("A");
    auto chain = [](Actor& self, engine::SceneTree* t, bool real) -> Task {
        // Each wait must count from the due time of the one before, not from the frame it resumed
        // in. 0.105 s is 6.3 frames; rounding every wait up to 7 would end the chain at frame 70,
        // while the kept timeline gives 10 x 6.3 = 63.
        for (int i = 0; i < 10; ++i) co_await (real ? engine::wait_real(0.105) : engine::wait(0.105));
        self.log_.push_back(std::string(real ? "real" : "game") + " chain ended at frame " +
                            std::to_string(t->frame()));
    };
    int ended_at = 0;
    auto tween_chain = [&] {
        engine::TweenHandle tw = a->create_tween();
        for (int i = 0; i < 10; ++i) tw->interval(0.105);
        tw->callback([&] { ended_at = static_cast<int>(tree.frame()); });
    };
    chain(*a, &tree, false);
    chain(*a, &tree, true);
    tween_chain();
    steps(90);
    // 1.05 s is frame 63 at 60 frames a second: the waits end within one frame of the tween.
    EXPECT_EQ(log, (std::vector<std::string>{"game chain ended at frame 63", "real chain ended at frame 63"}));
    EXPECT_NEAR(ended_at, 63, 1);
}

class Trader : public Node {
public:
    Trader() : Node("Trader") {}
    engine::Signal<> ping;
    Task trade(Trader* other, int* count) {
        // The cap ends the loop even if a single frame kept resuming both tasks, so that case
        // would show up as a failed upper bound and not as a hang.
        while (*count < 100000) {
            other->ping.emit();
            co_await engine::until(ping);
            ++*count;
        }
    }
};

TEST_F(TaskTest, TwoTasksTradingSignalsLetTheFrameEnd) {
    auto* a = tree.root()->add_child(std::make_unique<Trader>());
    auto* b = tree.root()->add_child(std::make_unique<Trader>());
    int count = 0;
    a->trade(b, &count);
    // The order of these calls gets the exchange going. The first task's emit finds nobody
    // listening and it parks on its own ping; the second task's emit then wakes it, and each wakes
    // the other from there.
    b->trade(a, &count);
    steps(1);
    const int first_frame = count;
    EXPECT_GT(first_frame, 0);
    EXPECT_LT(first_frame, 100);
    steps(1);
    EXPECT_GT(count, first_frame);  // they go on, a bounded number of times a frame
}

// ---- an attack as game code writes it ----
// A fighter waits 0.44 s, spawns a projectile onto the stage, tweens it (the tween bound to the
// projectile), frees it at 0.72 s; a hit cancels the attack. Every ending must be clean under
// AddressSanitizer: the setter and the guard write into the projectile's heap data.

struct Shot : Node {
    Shot() : Node("Shot") {}
    // A single zero. Written with braces, {1, 0.f} would be a vector of two elements.
    std::vector<float> x = std::vector<float>(1, 0.f);
};

class Attacker : public Node {
public:
    explicit Attacker(std::vector<std::string>& log) : Node("Attacker"), log_(log) {}
    engine::Signal<int> hit;

    Task attack() {
        co_await engine::wait(0.44);
        // The shot becomes a sibling of the attacker, not its child, so it would outlive a freed
        // attacker without the cleanup object below.
        auto* shot = parent()->add_child(std::make_unique<Shot>());
        // Whatever ends this attack takes its projectile with it.
        struct FreeOnExit {
            // Held weakly because the shot may already be deleted when the coroutine frame is
            // destroyed; get() then gives null and nothing is freed.
            engine::Weak<Shot> shot;
            ~FreeOnExit() {
                if (Shot* s = shot.get()) s->queue_free();
            }
        } cleanup{shot};
        // Bound to the shot because the setter writes through a raw pointer to it. The flight
        // lasts 0.4 s but the attack ends after 0.28 s, so the shot is freed while the tween is
        // still running.
        engine::TweenHandle flight = create_tween().bind(shot);
        flight->to([shot](float x) { shot->x[0] = x; }, 0.f, 6.f, 0.4);
        co_await engine::wait(0.28);
        log_.push_back("attack done");
    }

    Task fight() {
        // When the hit wins, the race cancels the losing attack. That destroys its coroutine
        // frame, and the cleanup object in it frees the shot.
        const engine::Raced r = co_await engine::first_of(engine::until(attack()), engine::until(hit));
        log_.push_back(r.first == 0 ? "fight: attack ended" : "fight: hit");
    }

private:
    std::vector<std::string>& log_;
};

TEST(TaskAttackSketch, IsCleanInEveryEnding) {
    enum class Ending { DONE, HIT, FIGHTER_FREED, TREE_TORN_DOWN };
    struct Case {
        Ending ending;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {Ending::DONE, {"attack done", "fight: attack ended"}},
        {Ending::HIT, {"fight: hit"}},
        {Ending::FIGHTER_FREED, {}},
        {Ending::TREE_TORN_DOWN, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        // Declared before the tree, as the attacker keeps a reference to it for as long as the
        // tree lives.
        std::vector<std::string> log;
        auto tree = std::make_unique<engine::SceneTree>();
        Node* stage = tree->root()->add_child(std::make_unique<Node>("Stage"));
        auto* fighter = stage->add_child(std::make_unique<Attacker>(log));
        fighter->fight();
        for (int i = 0; i < 33; ++i) tree->step(FRAME);  // 0.55 s: the shot is in flight
        ASSERT_NE(stage->find_child("Shot"), nullptr);
        switch (c.ending) {
            case Ending::DONE: break;
            case Ending::HIT: fighter->hit.emit(5); break;
            case Ending::FIGHTER_FREED: fighter->queue_free(); break;
            case Ending::TREE_TORN_DOWN: tree.reset(); break;
        }
        // After the teardown stage and fighter point at deleted nodes, so the loop has to move on
        // before using them.
        if (tree == nullptr) continue;
        // This runs up to frame 63, well past the attack's end at 0.72 s, which falls on frame 44,
        // and leaves time for the queued frees to take effect.
        for (int i = 0; i < 30; ++i) tree->step(FRAME);
        EXPECT_EQ(log, c.want);
        EXPECT_EQ(stage->find_child("Shot"), nullptr);
    }
}

}  // namespace
