/*
 * Checks that engine::Signal calls its connections in the order they were made, and that
 * connections, or the signal itself, may go away while an emit is under way. Each test builds its
 * own signal, connects lambdas that fill a local log or bump a counter, emits, and compares the
 * outcome. Connections made with a null owner belong to nobody, while one made with a Listener
 * ends when that Listener is deleted.
 */
#include "engine/core/signal.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Listener : public engine::Object {};

TEST(Signal, CallsConnectionsInOrderWithArguments) {
    engine::Signal<int, std::string> changed;
    std::vector<std::string> calls;
    // Takes its string by value, yet the second callback must still receive "x": emit may not move
    // the argument into the first one.
    changed.connect(nullptr, [&](int n, std::string text) { calls.push_back(fmt::format("a{}{}", n, text)); });
    changed.connect(nullptr, [&](int n, const std::string& text) { calls.push_back(fmt::format("b{}{}", n, text)); });
    changed.emit(3, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a3x", "b3x"}));
}

TEST(Signal, DisconnectAndOneShot) {
    engine::Signal<> pressed;
    int persistent = 0;
    int once = 0;
    const engine::ConnectionId id = pressed.connect(nullptr, [&] { ++persistent; });
    pressed.connect(nullptr, [&] { ++once; }, engine::ConnectMode::ONE_SHOT);
    pressed.emit();
    pressed.emit();
    EXPECT_EQ(persistent, 2);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(pressed.is_connected(id));
    EXPECT_TRUE(pressed.disconnect(id));
    EXPECT_FALSE(pressed.disconnect(id));
    pressed.emit();
    EXPECT_EQ(persistent, 2);
    // The one-shot removed itself at the first emit, so dropping the persistent connection leaves
    // none.
    EXPECT_EQ(pressed.connection_count(), 0u);
}

TEST(Signal, ConnectionDiesWithItsOwner) {
    engine::Signal<int> hp_changed;
    auto listener = std::make_unique<Listener>();
    int calls = 0;
    const engine::ConnectionId id = hp_changed.connect(listener.get(), [&](int) { ++calls; });
    hp_changed.emit(1);
    listener.reset();
    EXPECT_FALSE(hp_changed.is_connected(id));
    EXPECT_EQ(hp_changed.connection_count(), 0u);
    hp_changed.emit(2);
    EXPECT_EQ(calls, 1);
}

TEST(Signal, ChangesDuringEmitAreSafe) {
    engine::Signal<> fired;
    std::vector<std::string> calls;
    auto doomed = std::make_unique<Listener>();
    // Declared ahead of the lambdas, which capture them by reference, because the ids are known
    // only once connect has returned.
    engine::ConnectionId self = engine::NO_CONNECTION;
    engine::ConnectionId later = engine::NO_CONNECTION;
    // The first callback disconnects itself, frees the next one's owner, disconnects a later one and
    // connects a new one: only connections made before the emit run, and none of the removed ones.
    self = fired.connect(nullptr, [&] {
        calls.push_back("first");
        fired.disconnect(self);
        doomed.reset();
        fired.disconnect(later);
        fired.connect(nullptr, [&] { calls.push_back("added"); });
    });
    fired.connect(doomed.get(), [&] { calls.push_back("freed owner"); });
    later = fired.connect(nullptr, [&] { calls.push_back("disconnected"); });
    fired.connect(nullptr, [&] { calls.push_back("last"); });
    fired.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    calls.clear();
    fired.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "added"}));
}

TEST(Signal, NestedEmitCallsAOneShotOnlyOnce) {
    engine::Signal<int> fired;
    std::vector<int> calls;
    // The inner emit runs while the outer one is still at this first callback. It uses up the
    // one-shot, which the outer emit must then skip when it gets there.
    fired.connect(nullptr, [&](int depth) {
        calls.push_back(depth);
        if (depth == 0) fired.emit(1);
    });
    int once = 0;
    fired.connect(nullptr, [&](int) { ++once; }, engine::ConnectMode::ONE_SHOT);
    fired.emit(0);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_EQ(once, 1);
}

TEST(Signal, DestroyedByItsOwnCallbackStopsTheEmit) {
    auto signal = std::make_unique<engine::Signal<>>();
    int after = 0;
    // This deletes the signal while its emit is still on the call stack, so emit has to return
    // without reaching the second callback.
    signal->connect(nullptr, [&] { signal.reset(); });
    signal->connect(nullptr, [&] { ++after; });
    signal->emit();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(after, 0);
}

}  // namespace
