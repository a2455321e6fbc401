// A referee's battle in a tree nobody watches poses no skeleton; everything it decides must come out as in
// a watched tree. The same seeds and the same seats' intents, with the fighters' real models, give the same
// fight frame for frame: hit points, guts, positions, distance, clock, busy flags, resolutions and result.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/format.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/battle/battle.hpp"
#include "game/career/species.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "tests/support/battle_fixture.hpp"

namespace {

using battle_test::BattleWorld;
using vostrel::Battle;
using vostrel::Fighter;
using vostrel::Species;

constexpr double LEASE = 0.75;  // the authority's walk lease

// What a seat's client would send, by its own generator: walks renewed every 0.2 s, a move or a push
// every 0.4 to 1.2 s. The calls go through the same checks as the referee's intake.
struct Seat {
    explicit Seat(uint32_t seed) : random(seed) {}
    std::mt19937 random;
    double next_action = 1.0, walk_until = 0.5, walk_sent = 0.0;
    int walk_dir = 0;

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }

    static void walk(Battle& b, Fighter* f, int dir) {
        if (dir != 0 && (!b.battle_started() || b.exchange_busy() || b.time_up_pending() || b.locked_distance)) return;
        b.footwork->command(f, dir, dir != 0 ? LEASE : 0.0);
    }

    void frame(Battle& b, Fighter* self, double now) {
        if (b.is_over() || !b.net_started) return;
        if (now >= walk_until) {
            walk_dir = walk_dir != 0 ? 0 : (random() % 2 == 0 ? 1 : -1);
            walk(b, self, walk_dir);
            walk_sent = now;
            walk_until = now + uniform(0.5, 1.5);
        } else if (walk_dir != 0 && now - walk_sent >= 0.2) {
            walk(b, self, walk_dir);
            walk_sent = now;
        }
        if (now >= next_action) {
            Fighter* other = self == b.player() ? b.enemy() : b.player();
            // Mostly a move of the band they stand in, so that exchanges come often.
            std::vector<int> in_band;
            for (size_t i = 0; i < self->moves().size(); ++i)
                if (self->moves()[i].get("range").to_int() == b.distance()) in_band.push_back(static_cast<int>(i));
            if (random() % 5 == 0)
                b.try_push(self, other);
            else if (!in_band.empty())
                b.try_move(self, other, in_band[random() % in_band.size()]);
            else if (!self->moves().empty())
                b.try_move(self, other, static_cast<int>(random() % self->moves().size()));
            next_action = now + uniform(0.4, 1.2);
        }
    }
};

struct Fight {
    std::vector<std::string> frames;  // one line per frame
    std::vector<std::string> resolves;
    std::string result;
    bool over = false;
    int posed_frames = 0;  // frames in which some bone of either fighter stood off its rest
};

// Whether any bone of the fighter's skeleton is off its rest pose.
bool posed(Fighter* f) {
    const engine::Skeleton3D* sk = f->model() != nullptr ? engine::find_skeleton(*f->model()) : nullptr;
    if (sk == nullptr) return false;
    for (int bone = 0; bone < sk->bone_count(); ++bone)
        if (!engine::is_equal_approx(sk->bone_pose(bone), sk->bone_rest(bone))) return true;
    return false;
}

std::string frame_line(Battle& b) {
    std::string line = engine::strf("t %.17g d %d g %.17g c %.17g busy %d over %d", b.time_left(), b.distance(),
                                    b.gap(), b.center, b.exchange_busy() ? 1 : 0, b.is_over() ? 1 : 0);
    for (Fighter* f : {b.player(), b.enemy()}) {
        const engine::Vector3 at = f->global_position();
        line += engine::strf(" | hp %.17g guts %.17g at %.9g %.9g %.9g busy %d", f->hp(), f->guts(), at.x, at.y, at.z,
                             f->is_busy() ? 1 : 0);
    }
    return line;
}

Fight referee_fight(const std::string& seat0, const std::string& seat1, uint64_t seed, bool unwatched) {
    Fight fight;
    BattleWorld world;
    // The build's stand-in models, rigs and all, as the match server loads them.
    engine::set_asset_folders(world.no_models.searched);
    vostrel::register_species_import_hooks(world.loader);
    world.referee = true;
    world.options.seed = seed;
    world.tree.set_unwatched(unwatched);
    std::array<engine::Dictionary, 2> infos{engine::Dictionary{{"species", seat0}, {"name", seat0}},
                                            engine::Dictionary{{"species", seat1}, {"name", seat1}}};
    Battle* battle = world.start([&infos](Battle& b) { b.configure(3, -1, {1, 2}, infos); });
    battle->battle_ended.connect(nullptr, [&fight](const std::string& text) { fight.result = text; });
    EXPECT_NE(battle->player()->model(), nullptr) << seat0;
    EXPECT_NE(battle->enemy()->model(), nullptr) << seat1;
    battle->begin_match();
    Seat seats[2]{Seat(static_cast<uint32_t>(seed * 2 + 1)), Seat(static_cast<uint32_t>(seed * 2 + 2))};
    const double start = world.now();
    while (!battle->is_over() && world.now() - start < 70.0) {
        seats[0].frame(*battle, battle->player(), world.now() - start);
        seats[1].frame(*battle, battle->enemy(), world.now() - start);
        world.step(battle_test::STEP);
        fight.frames.push_back(frame_line(*battle));
        if (posed(battle->player()) || posed(battle->enemy())) ++fight.posed_frames;
    }
    // The finish plays out to the referee's leaving.
    world.step(4.0);
    fight.frames.push_back(frame_line(*battle));
    fight.resolves = battle->resolve_log;
    fight.over = battle->is_over();
    return fight;
}

TEST(UnwatchedReferee, EverySpeciesFightsTheSameFightWithoutPosedSkeletons) {
    ASSERT_TRUE(engine::asset_exists(Species::glb("haunt"))) << "build the assets target";
    const size_t n = Species::CATALOG.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string seat0(Species::CATALOG[i].id), seat1(Species::CATALOG[(i + 1) % n].id);
        SCOPED_TRACE(seat0 + " vs " + seat1);
        const uint64_t seed = 900 + i;
        const Fight watched = referee_fight(seat0, seat1, seed, false);
        const Fight unwatched = referee_fight(seat0, seat1, seed, true);
        ASSERT_TRUE(watched.over);
        // The watched fighters move their bones; the unwatched ones never leave their rest.
        EXPECT_GT(watched.posed_frames, 0);
        EXPECT_EQ(unwatched.posed_frames, 0);
        EXPECT_FALSE(watched.resolves.empty());
        EXPECT_FALSE(watched.result.empty());
        EXPECT_EQ(unwatched.result, watched.result);
        EXPECT_EQ(unwatched.resolves, watched.resolves);
        ASSERT_EQ(unwatched.frames.size(), watched.frames.size());
        for (size_t f = 0; f < watched.frames.size(); ++f)
            ASSERT_EQ(unwatched.frames[f], watched.frames[f]) << "frame " << f;
    }
}

}  // namespace
