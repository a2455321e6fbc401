#include "engine/core/task.hpp"

#include <gtest/gtest.h>

#include <memory>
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

    Task wait_then_log(double seconds, std::string text, int* destroyed = nullptr) {
        std::unique_ptr<Sentinel> guard;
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

    Task signals() {
        co_await engine::until(arrived);
        log_.push_back("arrived");
        const int damage = co_await engine::until(hit);
        log_.push_back("hit " + std::to_string(damage));
        auto [who, points] = co_await engine::until(scored);
        log_.push_back(who + " scored " + std::to_string(points));
    }

    std::vector<std::string>& log_;
};

// A coroutine that is not a member: its first Node parameter owns it.
Task flash(Node& target, std::vector<std::string>& log) {
    co_await engine::wait(0.1);
    log.push_back("flashed " + target.name());
}

// No Node parameter: owned by the task that starts it.
Task helper(std::vector<std::string>* log, int* destroyed) {
    Sentinel guard(*destroyed);
    co_await engine::wait(1.0);
    log->push_back("helper done");
}

class TaskTest : public testing::Test {
protected:
    void steps(int count, double delta = FRAME) {
        for (int i = 0; i < count; ++i) tree.step(delta);
    }
    Actor* actor(std::string name) { return tree.root()->add_child(std::make_unique<Actor>(std::move(name), log)); }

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
    a->hit.emit(7);
    a->hit.emit(8);  // one emit per wait
    steps(1);
    a->scored.emit("door", 3);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"arrived", "hit 7", "door scored 3"}));
}

TEST_F(TaskTest, UntilTweenResumesWhenItFinishesOrIsKilled) {
    Actor* a = actor("A");
    double x = 0;
    engine::Tween& slide = a->create_tween();
    slide.to([&](double v) { x = v; }, 0.0, 1.0, 0.5);
    auto runner = [](Actor& self, engine::Tween& tween, double* value) -> Task {
        co_await engine::until(tween);
        self.log_.push_back("tween done at " + std::to_string(*value));
        engine::Tween& endless = self.create_tween().set_loops(0);
        endless.interval(1.0);
        engine::Tween* endless_handle = &endless;
        self.call_deferred([endless_handle] { endless_handle->kill(); });
        co_await engine::until(endless);
        self.log_.push_back("killed tween ended");
        engine::Tween& dead = self.create_tween();
        dead.interval(1.0);
        dead.kill();
        co_await engine::until(dead);  // ended already: no wait
        self.log_.push_back("no wait");
    };
    runner(*a, slide, &x);
    steps(29);
    EXPECT_TRUE(log.empty());
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tween done at 1.000000"}));
    steps(1);  // killed at the end of the last frame, deleted in this tween stage
    EXPECT_EQ(log, (std::vector<std::string>{"tween done at 1.000000", "killed tween ended", "no wait"}));
}

TEST_F(TaskTest, UntilTaskWaitsForAnotherTaskToEnd) {
    Actor* a = actor("A");
    Actor* b = actor("B");
    auto runner = [](Actor& self, Actor& other) -> Task {
        co_await engine::until(other.wait_then_log(0.5, "other done"));
        self.log_.push_back("after other");
        co_await engine::until(other.wait_then_log(10, "never"));
        self.log_.push_back("other was destroyed");
    };
    runner(*a, *b);
    steps(30);
    EXPECT_EQ(log, (std::vector<std::string>{"other done", "after other"}));
    b->queue_free();
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other done", "after other"}));
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other done", "after other", "other was destroyed"}));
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
        std::unique_ptr<Node> owner = tree->root()->remove_child(&self);
        owner.reset();  // deleted at once while this task runs
        co_await engine::next_frame();
        *destroyed_count += 100;  // never
    };
    drop_own_owner(*a, &tree, &destroyed);
    steps(3);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TaskTest, ResumedTasksRunAfterTimersAndTweensBeforeDeferredCalls) {
    Actor* a = actor("A");
    a->create_tween().callback([&] { log.push_back("tween"); });
    tree.create_timer(0).timeout.connect(nullptr, [&] { log.push_back("timer"); });
    a->call_deferred([&] { log.push_back("deferred"); });
    a->frames(1);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "tween", "A frame 0", "deferred"}));
}

TEST_F(TaskTest, AwaitsAOneShotTimersTimeout) {
    Actor* a = actor("A");
    auto runner = [](Actor& self, engine::SceneTree* tree) -> Task {
        co_await engine::until(tree->create_timer(0.25).timeout);
        self.log_.push_back("timeout at frame " + std::to_string(tree->frame()));
    };
    runner(*a, &tree);
    steps(20);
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

}  // namespace
