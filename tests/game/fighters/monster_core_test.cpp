// The fighter core: entering the scene, the profile, guts, damage with the iron heart, the impact
// presentation and its hit stop, the brace and the defeat step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/platform/window.hpp"
#include "game/fighters/monster.hpp"
#include "tests/game/fighters/fighter_world.hpp"

namespace {

using engine::Vector3;
using fighter_test::box_fighter;
using fighter_test::BoxFighter;
using fighter_test::LogCapture;
using fighter_test::STEP;
using fighter_test::World;
using vostrel::Fighter;

// Holds the five keys whose absence costs a warning each in the hostile-profile test, so a test
// that starts from it can add one odd key and see that key's effect alone. The guts value is a
// recovery rate, not a level of the meter.
engine::Dictionary profile(double hp = 150, double guts = 8) {
    return engine::Dictionary{{"hp", hp}, {"damage", 1.1}, {"guard", 0.9}, {"hit", 4}, {"guts", guts}};
}

// The signals are connected before the fighter joins the world, because both report during the add
// itself and a later listener would miss them.
TEST(FighterEntry, BuildsBodyShadowAndNumbersAsItIsAdded) {
    World world;
    auto made = box_fighter(2.0, true, {{"idle", 2.0}});
    std::vector<std::pair<double, double>> hp, guts;
    made->hp_changed.connect(nullptr, [&hp](double now, double max) { hp.emplace_back(now, max); });
    made->guts_changed.connect(nullptr, [&guts](double now, double max) { guts.emplace_back(now, max); });
    // A value set before entry does not survive it: joining the scene fills hp to 200. It sends no
    // signal either, since the list below holds the single pair (200, 200) and no entry with 3.
    made->set_hp(3);
    BoxFighter* fighter = world.add(std::move(made), "Player", Vector3(-2.5f, 0.0f, 0.0f));
    // Answers at once: the portrait baker and the battle read the body in the same frame.
    ASSERT_NE(fighter->model(), nullptr);
    EXPECT_NE(fighter->anim(), nullptr);
    EXPECT_EQ(fighter->part("model"), fighter->model());
    EXPECT_NE(fighter->find_child("ContactShadow", engine::NameMatch::EXACT, false), nullptr);
    EXPECT_TRUE(engine::is_equal_approx(fighter->home_position(), Vector3(-2.5f, 0.0f, 0.0f)));
    EXPECT_EQ(fighter->hp(), 200);
    // The meter does not start empty or full: a fresh fighter has 52 of 100, and the damage tests
    // below count down from that number.
    EXPECT_DOUBLE_EQ(fighter->guts(), 52.0);
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_EQ(hp[0], std::make_pair(200.0, 200.0));
    ASSERT_EQ(guts.size(), 1u);
    EXPECT_EQ(guts[0], std::make_pair(52.0, 100.0));
}

// Marks and meters are dirtied first, so that the values found afterwards can be told apart from
// the defaults of a fresh fighter.
TEST(FighterProfile, TakesTheNumbersAndClearsThePerBattleMarks) {
    World world;
    Fighter* fighter = world.add(box_fighter(), "Player");
    fighter->set_was_low_hp(true);
    fighter->set_fury_announced(true);
    fighter->set_guts_surge_left(3.0);
    fighter->set_guts(30);
    // The counters are connected after set_guts(30), so they count what apply_profile sends and
    // nothing from the setup.
    int hp_emits = 0, guts_emits = 0;
    fighter->hp_changed.connect(nullptr, [&hp_emits](double, double) { ++hp_emits; });
    fighter->guts_changed.connect(nullptr, [&guts_emits](double, double) { ++guts_emits; });
    engine::Dictionary given = profile();
    // A fractional bonus is cut, not rounded: 4.7 must come out as 4, where rounding would give 5.
    given.set("crit_bonus", 4.7);
    // The number in the middle is dropped while the two names around it keep their order, so one
    // bad entry does not cost the whole list.
    given.set("specials", engine::Array{"iron_heart", 3, "fury"});
    given.set("move_uses", engine::Dictionary{{"jab", 5}});
    given.set("evade", 2.5);
    fighter->apply_profile(given);
    EXPECT_EQ(fighter->max_hp(), 150);
    EXPECT_EQ(fighter->hp(), 150);
    EXPECT_DOUBLE_EQ(fighter->damage_scale(), 1.1);
    EXPECT_DOUBLE_EQ(fighter->guard_scale(), 0.9);
    EXPECT_DOUBLE_EQ(fighter->hit_bonus(), 4);
    EXPECT_DOUBLE_EQ(fighter->evade_bonus(), 2.5);
    EXPECT_EQ(fighter->crit_bonus(), 4);
    EXPECT_EQ(fighter->specials(), (std::vector<std::string>{"iron_heart", "fury"}));
    EXPECT_EQ(fighter->move_uses().get("jab").to_int(), 5);
    // The profile has no "finish" key, and the fallback is a real name rather than an empty
    // string.
    EXPECT_EQ(fighter->finish_id(), "classic");
    EXPECT_FALSE(fighter->was_low_hp());
    EXPECT_FALSE(fighter->is_fury_announced());
    EXPECT_EQ(fighter->guts_surge_left(), 0.0);
    EXPECT_EQ(fighter->guts(), 30);  // guts are the battle's to set
    EXPECT_EQ(hp_emits, 1);
    // The guts signal goes out once although the level stays at 30, so a listener is refreshed
    // even when the meter did not move.
    EXPECT_EQ(guts_emits, 1);
}

// Each number is checked by itself: one bad value falls back to its own default and the good ones
// beside it still count. In the "text" case hp becomes 200 while damage keeps the given 1.2.
TEST(FighterProfile, AHostileProfileNeverGivesANonNumber) {
    struct Case {
        const char* what;
        engine::Dictionary given;
        double max_hp, damage, guts_rate;
        // Counts the required keys that are missing, of the wrong type or not finite. An hp of -40
        // is a proper number, so it is raised to 1 without a warning, whereas an infinite hp is
        // replaced by 200 with one.
        int warnings;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"all missing", engine::Dictionary{}, 200, 1.0, 16, 5},
        {"text", engine::Dictionary{{"hp", "lots"}, {"damage", 1.2}, {"guard", 1}, {"hit", 0}, {"guts", 9}},
         200, 1.2, 9, 1},
        {"not finite",
         engine::Dictionary{{"hp", inf}, {"damage", nan}, {"guard", 1}, {"hit", 0}, {"guts", 9}}, 200, 1.0, 9,
         2},
        {"hp below one",
         engine::Dictionary{{"hp", -40}, {"damage", 1}, {"guard", 1}, {"hit", 0}, {"guts", 9}}, 1, 1.0, 9, 0},
        {"a list",
         engine::Dictionary{{"hp", engine::Array{1}}, {"damage", 1}, {"guard", 1}, {"hit", 0}, {"guts", nan}},
         200, 1.0, 16, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Fighter* fighter = world.add(box_fighter(), "Player");
        LogCapture log;
        // Works on a copy because the case table is const. The three bad optional keys set below
        // go into each case and must fall back silently: "hp below one" expects 0 warnings with
        // all three present.
        engine::Dictionary given = c.given;
        given.set("evade", "high");
        given.set("form", nan);
        given.set("specials", "iron_heart");
        fighter->apply_profile(given);
        EXPECT_EQ(fighter->max_hp(), c.max_hp);
        // The current hp follows the repaired maximum, so even the -40 profile leaves a fighter
        // standing with 1 of 1.
        EXPECT_EQ(fighter->hp(), c.max_hp);
        EXPECT_EQ(fighter->damage_scale(), c.damage);
        EXPECT_EQ(fighter->guts_rate(), c.guts_rate);
        EXPECT_EQ(fighter->evade_bonus(), 0.0);
        EXPECT_EQ(fighter->form_val(), 0.0);
        EXPECT_TRUE(fighter->specials().empty());
        EXPECT_EQ(static_cast<int>(log.at(engine::LogLevel::WARN).size()), c.warnings);
    }
}

// Two separate traits are told apart here: the form changes the width and the finish changes the
// material. Form 17.9 still gives width 1.0 while -18 narrows it to 0.9915, and "classic" counts
// as no finish, so it leaves the material alone even at form 50.
TEST(FighterProfile, TraitsOnlyForAFinishOrAMarkedForm) {
    struct Case {
        const char* finish;  // nullptr: no "finish" key
        double form;
        double width;
        bool tinted;
    };
    const Case cases[] = {
        {nullptr, 17.9, 1.0, false},  {nullptr, -18, 0.9915, false},    {"classic", 50, 1.0425, false},
        {"void_prism", 0, 1.0, true}, {"void_prism", 50, 1.0425, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.finish != nullptr ? c.finish : "none") << " " << c.form);
        World world;
        BoxFighter* fighter = world.add(box_fighter(), "Player");
        auto* body = dynamic_cast<engine::MeshInstance3D*>(fighter->model()->child(0));
        // The check compares which material object sits on the surface, so a tint has to put a
        // different material there; recolouring the old one in place would not be noticed.
        const auto before = body->surface_override_material(0);
        engine::Dictionary given = profile();
        given.set("form", c.form);
        if (c.finish != nullptr) given.set("finish", c.finish);
        fighter->apply_profile(given);
        EXPECT_NEAR(fighter->scale().x, c.width, 1e-5);
        // Only the width may follow the form. The height stays at 1 because reach and knock-back
        // are worked out from it.
        EXPECT_NEAR(fighter->scale().y, 1.0, 1e-5);
        EXPECT_EQ(body->surface_override_material(0) != before, c.tinted);
    }
}

// The blow equals the hp exactly, 80 against 80, which is the edge where "lethal" must include
// reaching zero and not just passing it.
TEST(FighterDamage, IronHeartSavesOnceFromAnExactlyLethalHitUntilTheNextProfile) {
    World world;
    Fighter* fighter = world.add(box_fighter(), "Enemy");
    engine::Dictionary given = profile(80);
    given.set("specials", engine::Array{"iron_heart"});
    fighter->apply_profile(given);
    // Both listeners write into one list, so the order of the two signals can be checked: the hp
    // has to read 1 before the rescue is announced.
    std::vector<std::string> order;
    int deaths = 0;
    fighter->hp_changed.connect(
        nullptr, [&order](double now, double) { order.push_back("hp " + std::to_string(int(now))); });
    fighter->iron_heart_triggered.connect(nullptr, [&order] { order.push_back("iron heart"); });
    fighter->died.connect(nullptr, [&deaths] { ++deaths; });

    fighter->take_damage(80);
    EXPECT_EQ(fighter->hp(), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"hp 1", "iron heart"}));
    // Falling to 1 of 80 also sets the low-hp mark, so the rescue does not bypass the usual
    // bookkeeping of a hit.
    EXPECT_TRUE(fighter->was_low_hp());
    EXPECT_TRUE(fighter->is_iron_heart_used());
    EXPECT_FALSE(fighter->is_defeated());

    // Two seconds outlast the 0.5 s stun of a stagger, so the second blow meets a fighter that is
    // free again.
    world.step(2.0);
    fighter->take_damage(50);
    // The heart is spent, so 50 damage against 1 hp ends at 0 and not at -49.
    EXPECT_EQ(fighter->hp(), 0);
    EXPECT_TRUE(fighter->is_defeated());
    // Defeat keeps the fighter busy, which stops it from being handed another action.
    EXPECT_TRUE(fighter->is_busy());
    EXPECT_EQ(deaths, 1);
    // Defeated: further hits change nothing.
    const double guts = fighter->guts();
    fighter->take_damage(50);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(fighter->guts(), guts);

    // A new battle's profile arms the heart again.
    World next;
    Fighter* again = next.add(box_fighter(), "Enemy");
    again->apply_profile(given);
    again->take_damage(200);
    EXPECT_EQ(again->hp(), 1);
    // Applying the profile a second time to the same fighter refills hp and clears the used mark,
    // so the next lethal hit is survived as well.
    again->apply_profile(given);
    EXPECT_FALSE(again->is_iron_heart_used());
    again->take_damage(200);
    EXPECT_EQ(again->hp(), 1);
}

// A negative or NaN guts damage means "derive it from the blow": 35 percent of the amount, rounded
// up, so 10 damage costs 4. A value of 0 is a real value and costs nothing. Given amounts are
// rounded, so 6.5 takes 7 and 2.5 takes 3.
TEST(FighterDamage, GutsLossFromTheHitOrItsGutsDamage) {
    struct Case {
        double amount, guts_damage, guts_before, guts_after;
    };
    const Case cases[] = {
        {10, -1, 50, 46},  // ceil(3.5)
        {10, 0, 50, 50},
        {10, 6.5, 50, 43},
        {10, 2.5, 50, 47},  // halves away from zero
        {10, -1, 2, 0},     // never below 0
        {10, std::numeric_limits<double>::quiet_NaN(), 50, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " / " << c.guts_damage);
        World world;
        Fighter* fighter = world.add(box_fighter(), "Enemy");
        fighter->set_guts(c.guts_before);
        fighter->take_damage(c.amount, std::nullopt, "punch", "stagger", c.guts_damage);
        EXPECT_EQ(fighter->guts(), c.guts_after);
        // The hp loss is the same in all cases, 200 - 10, so guts damage never leaks into hp.
        EXPECT_EQ(fighter->hp(), 190);
    }
}

// The first blow of 20 leaves 180 hp and, at 35 percent, costs 7 guts. The bad blow after it must
// change neither number; subtracting -50 as it stands would lift hp to 230, above the maximum.
TEST(FighterDamage, ANegativeOrNonFiniteBlowNeverHeals) {
    for (double amount :
         {-50.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(amount);
        World world;
        Fighter* fighter = world.add(box_fighter(), "Enemy");
        fighter->take_damage(20);
        fighter->take_damage(amount);
        EXPECT_EQ(fighter->hp(), 180);
        EXPECT_LE(fighter->hp(), fighter->max_hp());
        EXPECT_EQ(fighter->guts(), 52 - 7);
    }
}

// The gain per second is the rate times 0.42: 8 x 0.42 = 3.36, so 10 becomes 13.36. A surge
// multiplies that by 1.8, which gives 6.048 in the next second.
TEST(FighterGuts, RecoversByRateTimesTempoAndFasterWhileSurging) {
    World world;
    Fighter* fighter = world.add(box_fighter(), "Player");
    fighter->apply_profile(profile(150, 8));
    fighter->set_guts(10);
    world.step(1.0);
    EXPECT_NEAR(fighter->guts(), 13.36, 1e-9);
    fighter->set_guts_surge_left(4.0);
    world.step(1.0);
    EXPECT_NEAR(fighter->guts(), 13.36 + 6.048, 1e-9);
    // The surge runs down with game time, from 4.0 to 3.0 over the second just stepped.
    EXPECT_NEAR(fighter->guts_surge_left(), 3.0, 1e-9);
    fighter->set_guts_recovering(false);
    const double held = fighter->guts();
    world.step(1.0);
    EXPECT_EQ(fighter->guts(), held);
    fighter->set_guts_recovering(true);
    // Starts just under the limit so that one second of recovery would overshoot; the meter has to
    // stop at exactly 100.
    fighter->set_guts(99.9);
    world.step(1.0);
    EXPECT_EQ(fighter->guts(), 100);
}

// A hit counts as big when it kills or when it deals at least 22. The first case is big through
// its 5 remaining hp alone, and 21.9 falls just short.
TEST(FighterImpact, BigAndSmallHitsKickTheCameraAndStopTimeOnARealTimeTimer) {
    struct Case {
        const char* what;
        double hp_before, damage;
        bool debris;
        double kick, stop_seconds;
    };
    const Case cases[] = {
        {"fatal five", 5, 5, true, 0.55, 0.14},
        {"twenty-two", 200, 22, true, 0.55, 0.14},
        {"twenty-one point nine", 200, 21.9, false, 0.28, 0.09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hit stop needs a display, so the test pretends there is one; without it the time
        // scale would stay at 1.
        engine::ScopedDisplayPresent display;
        World world;
        Fighter* fighter = world.add(box_fighter(), "Enemy");
        world.frames(1);
        fighter->set_hp(c.hp_before);
        fighter->take_damage(c.damage, Vector3(1.0f, 1.5f, 0.0f));
        EXPECT_EQ(world.camera->kicks, std::vector<double>{c.kick});
        EXPECT_EQ(world.count_named("Debris"), c.debris ? 5 : 0);
        EXPECT_EQ(world.tree.time_scale(), 0.05);
        const double game_start = world.tree.game_time();
        const double real_start = world.tree.real_time();
        int steps = 0;
        // The cap on the steps turns a time scale that is never restored into a failed check
        // instead of an endless loop.
        while (world.tree.time_scale() != 1.0 && steps < 1000) {
            world.tree.step(STEP);
            ++steps;
        }
        const double real = world.tree.real_time() - real_start;
        // The stop is measured in real time and ends on the first step at or after its length. A
        // timer on game time would run at 0.05 speed and stretch 0.14 s to 2.8 s.
        EXPECT_GE(real, c.stop_seconds);
        EXPECT_LT(real, c.stop_seconds + STEP);
        // Game time creeps on during the stop: 0.14 s of real time moves it by about 0.007 s.
        EXPECT_NEAR(world.tree.game_time() - game_start, 0.05 * real, 1e-12);
        // The chips fly, rest and go by themselves.
        world.step(1.0);
        EXPECT_EQ(world.count_named("Debris"), 0);
    }
}

// All cases deal 40, which is a big hit, so only the stated condition can hold the stop back. The
// camera kick is independent of it and still comes once.
TEST(FighterImpact, NoHitStopOnlineWithoutADisplayOrWhenTimeIsAlreadySlow) {
    struct Case {
        const char* what;
        bool display, online;
        double scale_before;
    };
    // The slow case matters twice: the hit must not replace 0.14 with its own scale, and nothing
    // may set the scale to 1 later while another effect still owns it.
    const Case cases[] = {
        {"online", true, true, 1.0},
        {"no display", false, false, 1.0},
        {"already slow", true, false, 0.14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The optional lets a case run without a display. It is declared before the world, so it
        // is destroyed after it and the display stays present for the world's whole life.
        std::optional<engine::ScopedDisplayPresent> display;
        if (c.display) display.emplace();
        World world;
        world.arena->online = c.online;
        Fighter* fighter = world.add(box_fighter(), "Enemy");
        world.tree.set_time_scale(c.scale_before);
        fighter->take_damage(40);
        EXPECT_EQ(world.tree.time_scale(), c.scale_before);
        world.step(0.5);
        EXPECT_EQ(world.tree.time_scale(), c.scale_before);
        EXPECT_EQ(world.camera->kicks.size(), 1u);
    }
}

// The timer that restores the speed must not depend on the fighter, or a freed one would leave the
// whole tree at 0.05. The 0.25 s stepped here cover the 0.14 s of a big hit.
TEST(FighterImpact, AFighterFreedDuringTheHitStopStillGivesTimeBack) {
    engine::ScopedDisplayPresent display;
    World world;
    Fighter* fighter = world.add(box_fighter(), "Enemy");
    fighter->take_damage(30);
    ASSERT_EQ(world.tree.time_scale(), 0.05);
    fighter->queue_free();
    world.step(0.25);
    EXPECT_EQ(world.tree.time_scale(), 1.0);
}

TEST(FighterFlash, FlashesOwnMaterialsAndRemembersTheirColour) {
    World world;
    BoxFighter* fighter = world.add(box_fighter(), "Enemy");
    auto* body = dynamic_cast<engine::MeshInstance3D*>(fighter->model()->child(0));
    ASSERT_NE(body, nullptr);
    auto own = std::dynamic_pointer_cast<engine::StandardMaterial>(body->surface_override_material(0));
    // The colour is changed after the fighter has entered the scene, so the flash has to remember
    // the colour it finds when it starts, not one stored on entry.
    own->albedo_color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
    auto shader = std::make_shared<engine::ShaderMaterial>();
    auto* glow = fighter->model()->add_child(std::make_unique<engine::MeshInstance3D>("Glow"));
    glow->set_mesh(body->mesh());
    glow->set_surface_override_material(0, shader);
    // This mesh gets no override material, so the flash also has to get past a surface that has
    // none of its own.
    auto* plain = fighter->model()->add_child(std::make_unique<engine::MeshInstance3D>("Plain"));
    plain->set_mesh(body->mesh());

    fighter->flash();
    // The colour moves nine tenths of the way to white: 0.2 becomes 0.92 and 0.6 becomes 0.96. The
    // shader material has no such colour and receives a "flash" parameter instead.
    EXPECT_NEAR(own->albedo_color.r, 0.2f + 0.8f * 0.9f, 1e-6);
    EXPECT_NEAR(own->albedo_color.b, 0.6f + 0.4f * 0.9f, 1e-6);
    ASSERT_NE(shader->param("flash"), nullptr);
    EXPECT_EQ(std::get<float>(*shader->param("flash")), 0.8f);
    world.step(0.03);
    fighter->flash();  // a second flash before the first is over still returns to the first colour
    world.step(0.5);
    EXPECT_NEAR(own->albedo_color.r, 0.2f, 1e-6);
    EXPECT_NEAR(own->albedo_color.g, 0.4f, 1e-6);
    EXPECT_EQ(std::get<float>(*shader->param("flash")), 0.0f);
}

TEST(FighterHit, TheBaseHitSquashesTheBodyPartAndSpringsBack) {
    World world;
    BoxFighter* fighter = world.add(box_fighter(), "Enemy");
    // The base hit looks for a part named "body", so the model is registered under that name
    // first.
    fighter->set_part("body", fighter->model());
    // The qualified name calls the base version directly and skips whatever the test fighter
    // overrides.
    fighter->Fighter::play_hit();
    world.step(0.06);
    EXPECT_NEAR(fighter->model()->scale().y, 0.88f, 0.01f);
    world.step(0.2);
    EXPECT_TRUE(engine::is_equal_approx(fighter->model()->scale(), Vector3(1.0f)));
}

// A brace replaces the hit reaction: the clip exists but play_hit is not called, and the fighter
// is freed from the action it was in while the stun of at least 0.68 s holds it.
TEST(FighterBrace, HoldsItsGroundWithoutAHitClipAndStillDiesToAFatalBlow) {
    World world;
    BoxFighter* fighter = world.add(box_fighter(2.0, true, {{"idle", 2.0}, {"hit", 0.5}}), "Enemy");
    fighter->set_battle_footwork(true);
    fighter->set_busy(true);
    fighter->set_acting(true);
    fighter->take_damage(10, std::nullopt, "punch", "brace");
    EXPECT_EQ(fighter->hit_plays, 0);
    EXPECT_GE(fighter->stunned(), 0.68);
    EXPECT_FALSE(fighter->is_busy());
    EXPECT_FALSE(fighter->is_acting());
    world.step(0.12);
    EXPECT_LT(fighter->position().x, -0.3f);  // pushed back 0.32 x weight (1.0 at this height)
    world.step(0.6);
    EXPECT_NEAR(fighter->position().x, 0.0f, 1e-5);

    World other;
    Fighter* fatal = other.add(box_fighter(), "Enemy");
    int deaths = 0;
    fatal->died.connect(nullptr, [&deaths] { ++deaths; });
    fatal->set_hp(5);
    // Even under a brace the defeat comes first: 10 damage against 5 hp ends the fighter and
    // reports its death once.
    fatal->take_damage(10, std::nullopt, "punch", "brace");
    EXPECT_TRUE(fatal->is_defeated());
    EXPECT_EQ(deaths, 1);
}

// The watcher records the scale at the moment play_death is called, since a check after
// take_damage could not tell whether the scale was restored before or after the death began.
TEST(FighterDefeat, AFlattenedFighterGetsItsScaleBackBeforeItsDeathStarts) {
    struct Watcher : BoxFighter {
        Vector3 scale_at_death{0.0f};
        void play_death() override {
            scale_at_death = model() != nullptr ? model()->scale() : scale();
            BoxFighter::play_death();
        }
    };
    // Flattening squashes the model when there is one and the fighter's own node when there is
    // not, so both scales have to be restored.
    for (bool with_model : {true, false}) {
        SCOPED_TRACE(with_model);
        World world;
        auto made = std::make_unique<Watcher>();
        // Set before the fighter is added, because the body is built on entry.
        made->with_model = with_model;
        Watcher* fighter = world.add(std::move(made), "Enemy");
        // The flattening is asked to last 2.0 s and the blow lands after 0.2 s, well inside it.
        fighter->flatten(2.0);
        world.step(0.2);
        ASSERT_TRUE(fighter->is_flattened());
        fighter->set_hp(1);
        fighter->take_damage(5);
        EXPECT_TRUE(engine::is_equal_approx(fighter->scale_at_death, Vector3(1.0f)));
        EXPECT_FALSE(fighter->is_flattened());
    }
}

TEST(FighterPoses, TheBaseWinHopsForeverAndTheDeathTipsOverTowardTheFacing) {
    World world;
    Fighter* winner = world.add(box_fighter(), "Player");
    winner->play_win();
    // The highest point is sampled frame by frame because the hop passes its 0.35 peak between
    // checks. The second round, ten seconds later, shows that the hop repeats and does not run
    // out.
    double top = 0.0;
    for (int i = 0; i < 128 * 3; ++i) {
        world.frames(1);
        top = std::max(top, static_cast<double>(winner->position().y));
    }
    EXPECT_NEAR(top, 0.35, 0.01);
    double later_top = 0.0;
    world.step(10.0);
    for (int i = 0; i < 128; ++i) {
        world.frames(1);
        later_top = std::max(later_top, static_cast<double>(winner->position().y));
    }
    EXPECT_GT(later_top, 0.3);

    Fighter* loser = world.add(box_fighter(), "Enemy", Vector3(3.0f, 0.0f, 0.0f));
    // The loser stands at 3 and turns to -3, which makes its facing -1; the quarter turn of the
    // fall takes its sign from that.
    loser->square_to(Vector3(-3.0f, 0.0f, 0.0f));
    ASSERT_EQ(loser->facing_sign(), -1.0);
    loser->set_hp(1);
    loser->take_damage(1);
    world.step(0.7);
    EXPECT_NEAR(loser->rotation().z, -engine::PI / 2.0f, 1e-5);
    // The fallen body rests 0.15 above the ground line rather than on it.
    EXPECT_NEAR(loser->position().y, 0.15f, 1e-5);
}

}  // namespace
