// The species with their models: fits by row, idles out of step, release and flight timings of the plain
// species' projectiles, the attack ticket that drops a pending release, clip flow, materials.
#include "game/career/species.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/fighters/monster_haunted_armor.hpp"
#include "game/fighters/species_factory.hpp"
#include "game/fighters/species_fighter.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tests/game/fighters/fighter_world.hpp"
#include "tests/support/gltf_fixture.hpp"
#include "tests/support/species_fixture.hpp"

namespace {

using engine::Vector3;
using fighter_test::LogCapture;
using fighter_test::ModelWorld;
using fighter_test::STEP;
using fighter_test::World;
using vostrel::Fighter;
using vostrel::SpeciesFactory;

// Searches the fighter's own move list and returns a copy of the first record with this id, so
// tests use the numbers the species really carries.
vostrel::MoveRecord move_of(Fighter& fighter, const std::string& id) {
    for (const vostrel::MoveRecord& move : fighter.moves())
        if (move.get("id").to_string() == id) return move;
    // An id the fighter does not list still gets a usable record, with range 1 and damage 1.0. It
    // keeps the id that was asked for, and that is how the "zap" test sends a move no species row
    // knows through play_attack.
    return vostrel::MoveRecord{{"name", "Unknown"}, {"id", id},      {"range", 1},
                               {"cost", 1.0},       {"damage", 1.0}, {"hit", 80}};
}

// The direction the model's authored front (+Z) takes under the fighter.
Vector3 model_front(const Fighter& fighter) {
    // Normalizing takes the fitted scale out of the result. A model enlarged by 4.0 / 1.8 still
    // gives a vector of length 1, so the caller compares the yaw alone.
    const engine::Basis basis = fighter.model()->basis();
    return glm::normalize(basis * Vector3(0.0f, 0.0f, 1.0f));
}

// Walks the whole catalogue and compares each built fighter with its table row, so a new species
// is covered as soon as it has an entry and a fixture model.
TEST(SpeciesModels, EachStandsAtItsRowsFittedHeightAndYaw) {
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG) {
        SCOPED_TRACE(entry.id);
        ModelWorld world(std::string("fit_") + std::string(entry.id));
        // The model has to be on disk before the fighter is created, because the test reads
        // model() straight after add without running a frame.
        ASSERT_TRUE(fixture::write_species_model(world.folder, entry.id));
        LogCapture log;
        Fighter* fighter = world.add(SpeciesFactory::create(entry.id), "Player");
        ASSERT_NE(fighter->model(), nullptr);
        const vostrel::SpeciesRow& row = *vostrel::SpeciesTable::row(entry.id);
        // Two sources must agree before a player is expected: the fixture has to write clips for
        // this species and the table row has to ask for a player. If either says no, anim() must
        // be null.
        const bool clips = fixture::species_fixture_row(entry.id).player;
        EXPECT_EQ(fighter->anim() != nullptr, clips && row.has_player);
        // Only the lamp, whose clips its rig makes, reports a missing player.
        EXPECT_EQ(log.at(engine::LogLevel::ERROR).size(), entry.id == "lamp_spirit" ? 1u : 0u);
        // An unfitted model keeps the fixture's own height of 1.8. A fitted one ends at fit_height
        // times own_rescale, so a change to either column moves the expected height with it.
        const double want = row.fit == vostrel::FitKind::NONE ? 1.8 : row.fit_height * row.own_rescale;
        EXPECT_NEAR(fighter->visual_height(), want, 1e-3);
        // Rows without a fit are done here: the yaw and floor checks below concern what the
        // fitting does to the model's transform.
        if (row.fit == vostrel::FitKind::NONE) continue;
        const Vector3 front = model_front(*fighter);
        // A quarter turn about the vertical axis carries +Z onto +X, so a row with yaw 90 must
        // face (1, 0, 0). Rows with other yaw values are expected to leave the front on +Z.
        if (row.fit_yaw == 90.0)
            EXPECT_TRUE(engine::is_equal_approx(front, Vector3(1.0f, 0.0f, 0.0f), 1e-4));
        else
            EXPECT_TRUE(engine::is_equal_approx(front, Vector3(0.0f, 0.0f, 1.0f), 1e-4));
        // Standing on the floor.
        EXPECT_NEAR(fighter->model()->position().y, 0.0f, 1e-4);
    }
}

// Builds the cairn twice, first without and then with a sidecar, to show which values are built in
// and which ones the sidecar replaces.
TEST(SpeciesModels, TheCairnsSidecarSetsItsHeightAndWalk) {
    {
        // The inner braces end this world before the second one is built, and the folder names
        // differ, so the sidecar written later cannot reach this cairn.
        ModelWorld world("cairn_no_sidecar");
        ASSERT_TRUE(fixture::write_species_model(world.folder, "cairn"));
        Fighter* cairn = world.add(SpeciesFactory::create("cairn"), "Player");
        EXPECT_NEAR(cairn->visual_height(), 3.5, 1e-4);
        // A negative walk speed means that none is known. The pace over the ground then still has
        // a value of its own, 2.4.
        EXPECT_LT(cairn->walk_speed(), 0.0);
        EXPECT_DOUBLE_EQ(cairn->ground_pace(), 2.4);
    }
    ModelWorld world("cairn_sidecar");
    fixture::SpeciesModelOptions options;
    options.sidecar_height = 4.0;
    options.sidecar_walk_speed = 1.2;
    ASSERT_TRUE(fixture::write_species_model(world.folder, "cairn", options));
    Fighter* cairn = world.add(SpeciesFactory::create("cairn"), "Player");
    EXPECT_NEAR(cairn->visual_height(), 4.0, 1e-4);
    // The sidecar's walk speed is measured on the model at its own height of 1.8 and has to grow
    // with the fitted scale: 1.2 * 4.0 / 1.8 is about 2.667. Without the scaling the feet would
    // slide on an enlarged model.
    EXPECT_NEAR(cairn->walk_speed(), 1.2 * 4.0 / 1.8, 1e-5);
    EXPECT_NEAR(cairn->model()->scale().x, 4.0 / 1.8, 1e-5);
}

TEST(SpeciesModels, TwoCopiesIdleFromDifferentPoints) {
    ModelWorld world("two_cairns");
    ASSERT_TRUE(fixture::write_species_model(world.folder, "cairn"));
    // The seed is set before either cairn is added, so the random starting points are the same on
    // each run and the inequality below cannot fail by chance.
    engine::ScopedRng seeded(7);
    Fighter* one = world.add(SpeciesFactory::create("cairn"), "Player");
    Fighter* two = world.add(SpeciesFactory::create("cairn"), "Enemy");
    EXPECT_EQ(one->anim()->current_animation(), "idle");
    // No step is run between the two adds, so the different positions come from the start each
    // copy was given and not from time that has passed.
    EXPECT_NE(one->anim()->current_animation_position(), two->anim()->current_animation_position());
}

// Follows one shot step by step from the attack to the hit. The returned 0.72 s is the promise
// made to the caller, and the projectile in the arena has to keep it.
TEST(SpeciesAttacks, TheCairnsBoltLeavesAtItsReleaseAndArrivesWithTheHit) {
    ModelWorld world("cairn_bolt");
    ASSERT_TRUE(fixture::write_species_model(world.folder, "cairn"));
    Fighter* cairn = world.add(SpeciesFactory::create("cairn"), "Player", Vector3(-2.6f, 0.0f, 0.0f));
    Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(2.6f, 0.0f, 0.0f));
    EXPECT_NEAR(cairn->play_attack(move_of(*cairn, "bolt"), foe), 0.72, 1e-9);
    EXPECT_TRUE(cairn->is_busy());
    // Minus one means "not seen yet". Should the shot never vanish, gone stays at -1 and the lower
    // bound on its arrival fails, so a stuck projectile is caught as well.
    int appeared = -1, gone = -1;
    // Steps are counted from 1 and the arena is read after the frame, so step n shows the state
    // once n * STEP seconds have passed.
    for (int step = 1; step <= 128; ++step) {
        world.frames(1);
        const int shots = world.count_named("CairnShot");
        if (shots > 0 && appeared < 0) appeared = step;
        // The arena is also empty before the release, so a count of zero means "gone" after the
        // shot has appeared and not earlier.
        if (shots == 0 && appeared >= 0 && gone < 0) gone = step;
    }
    // In the step in which the time is reached, never before it.
    EXPECT_EQ(appeared, static_cast<int>(std::ceil(0.44 / STEP)));
    // Release at 0.44 s and impact at 0.72 s leave a flight of 0.28 s. The shot may outlast the
    // impact by up to two steps, because it is removed on a whole step, but it must not vanish
    // before the hit counts.
    EXPECT_GE(gone * STEP, 0.72);
    EXPECT_LE(gone * STEP, 0.72 + 2 * STEP);
    // The clip's end frees the body and goes back to idle.
    world.step(1.0);
    EXPECT_FALSE(cairn->is_busy());
    EXPECT_EQ(cairn->anim()->current_animation(), "idle");

    // The jab is a blow at close range: it returns its contact time of 0.3667 s with no flight
    // added, and it leaves no shot in the arena.
    EXPECT_NEAR(cairn->play_attack(move_of(*cairn, "jab"), foe), 0.3667, 1e-9);
    world.step(1.0);
    EXPECT_EQ(world.count_named("CairnShot"), 0);
}

TEST(SpeciesAttacks, ASidecarRetimesTheReleaseAndTheFlight) {
    ModelWorld world("cairn_sidecar_times");
    fixture::SpeciesModelOptions options;
    options.sidecar_contact = {{"bolt", 0.5}};
    options.sidecar_travel = {{"bolt", 0.1}};
    ASSERT_TRUE(fixture::write_species_model(world.folder, "cairn", options));
    Fighter* cairn = world.add(SpeciesFactory::create("cairn"), "Player");
    Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
    // The sidecar's contact time takes the place of the release and its travel time that of the
    // flight: 0.5 + 0.1 = 0.6, against 0.44 + 0.28 = 0.72 without a sidecar.
    EXPECT_NEAR(cairn->play_attack(move_of(*cairn, "bolt"), foe), 0.6, 1e-9);
    // The sidecar names the bolt alone, so the beam keeps its built-in release of 0.55 s and
    // flight of 0.32 s.
    EXPECT_NEAR(cairn->play_attack(move_of(*cairn, "beam"), foe), 0.55 + 0.32, 1e-9);
}

// A move without timings must still return a time the battle can wait for, but it must not lock
// the body: no clip plays whose end would unlock it.
TEST(SpeciesAttacks, AMoveOutsideTheTableTakesTheSpeciesDefaultAndLocksNothing) {
    struct Case {
        const char* species;
        double release;
    };
    const Case cases[] = {{"cairn", 0.4},  {"golem", 0.4},    {"champ", 0.3},        {"hare", 0.3},
                          {"hatter", 0.3}, {"mossback", 0.4}, {"haunted_armor", 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        ModelWorld world(std::string("unknown_move_") + c.species);
        ASSERT_TRUE(fixture::write_species_model(world.folder, c.species));
        Fighter* fighter = world.add(SpeciesFactory::create(c.species), "Player");
        Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
        EXPECT_NEAR(fighter->play_attack(move_of(*fighter, "zap"), foe), c.release, 1e-9);
        EXPECT_FALSE(fighter->is_busy());
        const size_t before = world.arena->child_count();
        // The wait of 1.5 s is well past the longest default release in the table, 0.5 s, so a
        // projectile wrongly scheduled for that moment would have had time to be made.
        world.step(1.5);
        EXPECT_EQ(world.arena->child_count(), before);
    }
}

// The busy state is lifted when a clip ends. If an attack or a hit locked the body without a clip
// to play, nothing would come to free it, and the fighter would stand locked for the rest of the
// battle.
TEST(SpeciesAttacks, NoSpeciesLocksItsBodyForAClipItsModelLacks) {
    for (const char* species : {"cairn", "haunted_armor", "golem", "champ", "mossback", "vesper"}) {
        SCOPED_TRACE(species);
        ModelWorld world(std::string("no_bolt_") + species);
        fixture::SpeciesModelOptions options;
        options.without = {"bolt", "jab", "hit"};
        ASSERT_TRUE(fixture::write_species_model(world.folder, species, options));
        Fighter* fighter = world.add(SpeciesFactory::create(species), "Player");
        Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
        for (const vostrel::MoveRecord& move : fighter->moves()) {
            const std::string id = move.get("id").to_string();
            if (id != "bolt" && id != "jab") continue;
            fighter->play_attack(move, foe);
            EXPECT_FALSE(fighter->is_busy()) << id;
        }
        // The fixture also lacks the "hit" clip, so the reaction to damage has to pass without
        // locking the body too.
        fighter->take_damage(5);
        EXPECT_FALSE(fighter->is_busy());
    }
    // The haunted armor still throws its ember when the clip is missing.
    ModelWorld world("armor_no_bolt");
    fixture::SpeciesModelOptions options;
    options.without = {"bolt"};
    ASSERT_TRUE(fixture::write_species_model(world.folder, "haunted_armor", options));
    Fighter* armor = world.add(SpeciesFactory::create("haunted_armor"), "Player");
    Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_NEAR(armor->play_attack(move_of(*armor, "bolt"), foe), 0.8, 1e-9);
    // At 0.55 s the ember is out and still short of its impact at 0.8 s, so exactly one must be in
    // the arena.
    world.step(0.55);
    EXPECT_EQ(world.count_named("ArmorEmber"), 1);
}

// The two species differ on purpose in this table: a hit drops the armor's pending throw, while
// the cairn's shot still leaves. The sent column holds the expected outcome for each.
TEST(SpeciesAttacks, AHitBeforeTheReleaseStopsTheArmorsThrowButNotTheCairns) {
    struct Case {
        const char* species;
        const char* move;
        const char* prop;
        bool sent;
    };
    const Case cases[] = {
        {"haunted_armor", "bolt", "ArmorEmber", false},
        {"haunted_armor", "beam", "ArmorToll", false},
        {"cairn", "bolt", "CairnShot", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.species << " " << c.move);
        ModelWorld world(std::string("cancel_") + c.species + c.move);
        ASSERT_TRUE(fixture::write_species_model(world.folder, c.species));
        Fighter* fighter = world.add(SpeciesFactory::create(c.species), "Player");
        Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
        fighter->play_attack(move_of(*fighter, c.move), foe);
        // The hit comes at 0.2 s, while the cairn's bolt, for one, is not released until 0.44 s.
        world.step(0.2);
        fighter->take_damage(5);
        bool seen = false;
        // A projectile lives for a fraction of a second, so a single look at the end would miss
        // it. The flag looks at each step and stays true once the prop has been seen.
        for (int i = 0; i < 128; ++i) {
            world.frames(1);
            seen = seen || world.count_named(c.prop) > 0;
        }
        EXPECT_EQ(seen, c.sent);
    }
}

// A release happens some time after the attack began, so the target may have been freed in
// between. Each species has to notice this at the release instead of aiming at a node that no
// longer exists.
TEST(SpeciesAttacks, ATargetGoneAtTheReleaseGetsNoProjectile) {
    for (const char* species : {"cairn", "golem", "champ", "hare", "hatter", "haunted_armor", "mossback"}) {
        SCOPED_TRACE(species);
        ModelWorld world(std::string("gone_") + species);
        ASSERT_TRUE(fixture::write_species_model(world.folder, species));
        Fighter* fighter = world.add(SpeciesFactory::create(species), "Player");
        Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
        // The foe is still in the arena when this count is taken. Two seconds later the count must
        // be lower by exactly one, the foe itself; a projectile left behind would bring it back
        // up.
        const size_t before = world.arena->child_count();
        fighter->play_attack(move_of(*fighter, "bolt"), foe);
        foe->queue_free();
        world.step(2.0);
        EXPECT_EQ(world.arena->child_count(), before - 1);
    }
}

TEST(SpeciesAttacks, TheArmorsEmberLeavesFromItsHammerOrWhereTheHammerWouldBe) {
    for (bool with_hammer : {true, false}) {
        SCOPED_TRACE(with_hammer);
        ModelWorld world(with_hammer ? "hammer" : "no_hammer");
        fixture::SpeciesModelOptions options;
        if (!with_hammer) options.without = {"hammer"};
        ASSERT_TRUE(fixture::write_species_model(world.folder, "haunted_armor", options));
        Fighter* armor = world.add(SpeciesFactory::create("haunted_armor"), "Player");
        Fighter* foe = world.add(fighter_test::box_fighter(), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
        armor->play_attack(move_of(*armor, "bolt"), foe);
        engine::Node3D* ember = nullptr;
        // The loop ends on the step in which the ember first appears, so the position read below
        // is close to its starting point.
        for (int i = 0; i < 128 && ember == nullptr; ++i) {
            world.frames(1);
            ember = dynamic_cast<engine::Node3D*>(
                world.arena->find_child("ArmorEmber", engine::NameMatch::EXACT, false));
        }
        ASSERT_NE(ember, nullptr);
        if (!with_hammer) {
            EXPECT_NEAR(ember->position().x, 0.55f, 0.1f);  // a step of its flight already taken
            EXPECT_NEAR(ember->position().y, 2.06f, 0.05f);
        } else {
            engine::Skeleton3D* skeleton = vostrel::RIG::skeleton(armor->model());
            ASSERT_NE(skeleton, nullptr);
            // Makes sure that the fixture really has the bone. Otherwise the height check below
            // would say nothing about the hammer.
            EXPECT_GE(skeleton->find_bone("hammer"), 0);
            EXPECT_GT(ember->position().y, 2.06f);  // 2.06 along the posed bone, above its own height
        }
    }
}

TEST(SpeciesAttacks, ABareMarkerIsATargetThreeAndAHalfHigh) {
    // The school's poster demo attacks a plain node: no height, no footprint of its own.
    for (const char* species : {"cairn", "golem", "champ", "hare", "hatter", "haunted_armor", "mossback"}) {
        SCOPED_TRACE(species);
        ModelWorld world(std::string("marker_") + species);
        ASSERT_TRUE(fixture::write_species_model(world.folder, species));
        Fighter* fighter = world.add(SpeciesFactory::create(species), "Player");
        // The arena takes ownership of the node; the raw pointer is kept for use as a target and
        // stays valid as long as the arena holds the marker.
        auto* marker = world.arena->add_child(std::make_unique<engine::Node3D>("Marker"));
        marker->set_position(Vector3(4.0f, 0.0f, 0.0f));
        EXPECT_DOUBLE_EQ(vostrel::target_visual_height(marker), 3.5);
        EXPECT_DOUBLE_EQ(vostrel::target_footprint(marker), 1.0);
        for (const vostrel::MoveRecord& move : fighter->moves()) {
            const double impact = fighter->play_attack(move, marker);
            EXPECT_GT(impact, 0.0);
            // Each move gets 2.5 s beyond its impact to finish its clip and remove its props
            // before the next begins, so a body still busy here points at the move named in the
            // message.
            world.step(impact + 2.5);
            EXPECT_FALSE(fighter->is_busy()) << move.get("id").to_string();
        }
        EXPECT_EQ(world.arena->child_count(), 3u);  // camera, fighter, marker: every prop gone
    }
}

// Three species share one world to set the two kinds of win side by side: golem and champ loop
// theirs, while the cairn plays it once.
TEST(SpeciesClips, AttackClipsFreeTheBodyKoHoldsAndALoopedWinNeverFrees) {
    ModelWorld world("clip_flow");
    for (const char* species : {"golem", "champ", "cairn"})
        ASSERT_TRUE(fixture::write_species_model(world.folder, species));
    Fighter* golem = world.add(SpeciesFactory::create("golem"), "Player");
    Fighter* champ = world.add(SpeciesFactory::create("champ"), "Enemy", Vector3(5.0f, 0.0f, 0.0f));
    Fighter* cairn = world.add(SpeciesFactory::create("cairn"), "Third", Vector3(10.0f, 0.0f, 0.0f));
    golem->play_win();
    champ->play_win();
    // A looped clip has no end that could free the body, so a looping win must not lock it in the
    // first place.
    EXPECT_FALSE(golem->is_busy());
    EXPECT_EQ(golem->anim()->animation("win")->loop_mode(), engine::LoopMode::LINEAR);
    cairn->play_win();
    EXPECT_TRUE(cairn->is_busy());
    world.step(2.5);
    EXPECT_EQ(golem->anim()->current_animation(), "win");
    EXPECT_EQ(champ->anim()->current_animation(), "win");
    EXPECT_FALSE(cairn->is_busy());  // a win that plays once ends in idle
    EXPECT_EQ(cairn->anim()->current_animation(), "idle");
    // With 1 hit point left, 5 damage is more than enough to knock the cairn out, so this goes
    // through the normal damage path instead of calling the death clip directly.
    cairn->set_hp(1);
    cairn->take_damage(5);
    world.step(3.0);
    EXPECT_TRUE(cairn->is_busy());
    // Reads the assigned clip instead of the current one, because ko has played out and its last
    // pose is being held. The body stays busy, so idle cannot take over.
    EXPECT_EQ(cairn->anim()->assigned_animation(), "ko");
}

TEST(SpeciesMaterials, TheGolemLosesItsHelpersAndTheChampsGoldShines) {
    ModelWorld world("materials");
    for (const char* species : {"golem", "champ"})
        ASSERT_TRUE(fixture::write_species_model(world.folder, species));
    Fighter* golem = world.add(SpeciesFactory::create("golem"), "Player");
    // rfind with position 0 returns 0 exactly when the name begins with the text, so names such as
    // "Icosphere" and "Icosphere.001" would both fail.
    for (engine::Node* child : golem->model()->children()) EXPECT_NE(child->name().rfind("Icosphere", 0), 0u);
    Fighter* champ = world.add(SpeciesFactory::create("champ"), "Enemy");
    // Without this flag the test would pass on a model that has no gold surface, since the gold
    // branch would simply not run.
    bool gold_seen = false;
    for (engine::MeshInstance3D* mesh : Fighter::all_meshes(champ->model())) {
        if (!mesh->mesh()) continue;
        for (int s = 0; s < mesh->mesh()->surface_count(); ++s) {
            // Reads the override on the mesh instance, not the material stored in the mesh. Each
            // surface needs one, so that restyling this fighter does not alter a mesh that others
            // may share.
            auto own =
                std::dynamic_pointer_cast<engine::StandardMaterial>(mesh->surface_override_material(s));
            ASSERT_NE(own, nullptr);
            EXPECT_TRUE(own->vertex_color_use_as_albedo);
            if (own->resource_name == "Gold_Trim") {
                gold_seen = true;
                EXPECT_FLOAT_EQ(own->metallic, 0.8f);
                EXPECT_FLOAT_EQ(own->roughness, 0.35f);
            } else {
                EXPECT_FLOAT_EQ(own->roughness, 0.95f);
            }
        }
    }
    EXPECT_TRUE(gold_seen);
}

}  // namespace
