#include "engine/core/object.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

class Prop : public engine::Object {};
class Lamp : public Prop {};
class Other : public engine::Object {};

// GCC 12 at -O3 inlines the delete into this test and then sees get() return the handle's stored pointer on
// the branch taken only while the object lives; it cannot tell that branch is dead and reports a use after
// free. Quiet that one report here, where the test deletes an object and reads its handle on purpose.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
TEST(Weak, AnswersTheObjectWhileItLivesThenNull) {
    auto lamp = std::make_unique<Lamp>();
    engine::Weak<Lamp> handle = lamp.get();
    engine::Weak<Prop> as_base = handle;
    EXPECT_EQ(handle.get(), lamp.get());
    EXPECT_EQ(as_base.get(), lamp.get());
    EXPECT_TRUE(engine::is_instance_valid(lamp->object_id()));
    const engine::ObjectId id = lamp->object_id();
    lamp.reset();
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(as_base.get(), nullptr);
    EXPECT_FALSE(engine::is_instance_valid(id));
    EXPECT_FALSE(engine::is_instance_valid(handle));
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

TEST(Weak, FromIdChecksTheType) {
    Lamp lamp;
    Other other;
    EXPECT_EQ(engine::Weak<Prop>::from_id(lamp.object_id()).get(), &lamp);
    EXPECT_EQ(engine::Weak<Lamp>::from_id(other.object_id()).get(), nullptr);
    EXPECT_EQ(engine::Weak<Lamp>::from_id(engine::NO_OBJECT).get(), nullptr);
    EXPECT_EQ(engine::Weak<Lamp>().get(), nullptr);
}

TEST(ObjectId, IsNeverReusedAfterTheObjectDies) {
    // Slots are recycled; the ids must not be, or a stale handle would find a newcomer.
    std::set<engine::ObjectId> seen;
    std::vector<engine::Weak<Prop>> stale;
    for (int round = 0; round < 50; ++round) {
        std::vector<std::unique_ptr<Prop>> batch;
        for (int i = 0; i < 20; ++i) {
            batch.push_back(std::make_unique<Prop>());
            EXPECT_TRUE(seen.insert(batch.back()->object_id()).second);
            EXPECT_NE(batch.back()->object_id(), engine::NO_OBJECT);
        }
        stale.emplace_back(batch.front().get());
    }
    for (const auto& handle : stale) EXPECT_EQ(handle.get(), nullptr);
}

}  // namespace

namespace {

TEST(LiveObjectCount, FollowsObjectsFromBirthToRetirement) {
    const size_t before = engine::live_object_count();
    {
        std::vector<std::unique_ptr<Prop>> props;
        for (int i = 0; i < 3; ++i) props.push_back(std::make_unique<Lamp>());
        EXPECT_EQ(engine::live_object_count(), before + 3);
        props.erase(props.begin());
        EXPECT_EQ(engine::live_object_count(), before + 2);
    }
    EXPECT_EQ(engine::live_object_count(), before);
}

}  // namespace
