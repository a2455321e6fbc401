// Drill staging with fake directors: every variation's props with the prop models missing and with
// fixture models carrying their named parts, the caption, the mark and the camera's push-in; the vignette's
// hand-over, the study loft's build, run, abort and restore, the selection spotlight, the nap hand-over and
// the barn lamp.
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/gltf_writer.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/ui/label.hpp"
#include "game/ranch/drill_staging.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "ranch_fixture.hpp"
#include "ranch_models.hpp"

namespace vostrel {
namespace {

using engine::Vector3;
using ranch_fixture::RanchHarness;

// Writes every drill prop as a small box model with the named parts the directors animate.
void write_props(const std::filesystem::path& folder) {
    // The same box with the same parts is written for all the props, so a lookup by part name
    // succeeds whichever prop a director asks for.
    for (const auto& [key, path] : TRAIN_PROP_GLBS) {
        engine::GltfWriter w;
        const int root = w.add_node(key + "Model");
        const int mat = ranch_fixture::plain(w, "prop", 0.5f);
        // One unit wide and one high with its base at y = 0, so the model stands on the ground;
        // the named parts sit on top of it.
        ranch_fixture::mesh_node(w, "Body", root, Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 1, 0.5f), mat);
        for (const char* part : {"AnvilHead", "DummyBody", "RamPendulum", "ScopeTube", "EaselChalkArt"}) {
            ranch_fixture::mesh_node(w, part, root, Vector3(-0.2f, 1, -0.2f), Vector3(0.2f, 1.4f, 0.2f), mat);
        }
        // The folder is itself the assets folder, so the leading "assets/" is cut off by length.
        // This relies on the table's paths starting with it.
        const std::string file = path.substr(std::string("assets/").size());
        ASSERT_TRUE(w.write_glb((folder / file).string()));
    }
}

// The per-variation keys the rig holds (present or not none).
std::set<std::string> keys_of(const TrainingRig& r) {
    // Turns the rig into a set of names, so a test can compare the whole of it at once. The node
    // entries count as there when their handle still leads to a node.
    std::set<std::string> k;
    auto put = [&k](const char* name, bool there) {
        if (there) k.insert(name);
    };
    put("boulder", r.boulder.get() != nullptr);
    put("barrel", r.barrel.get() != nullptr);
    put("barrel_spin", r.barrel_spin.get() != nullptr);
    // A rest height of 0 would be a proper value, so the optional is asked whether it is set
    // rather than compared with a number.
    put("barrel_rest_y", r.barrel_rest_y.has_value());
    put("sled", r.sled.get() != nullptr);
    put("anvil_root", r.anvil_root.get() != nullptr);
    put("anvil_head", r.anvil_head.get() != nullptr);
    put("weights", r.weights.get() != nullptr);
    put("weights_rest_y", r.weights_rest_y.has_value());
    put("dummy_root", r.dummy_root.get() != nullptr);
    put("dummy_body", r.dummy_body.get() != nullptr);
    put("dummyhead", r.dummyhead.get() != nullptr);
    put("target", r.target.get() != nullptr);
    put("targets0", r.targets[0].get() != nullptr);
    put("targets1", r.targets[1].get() != nullptr);
    // Lists count as present once they hold something; how many they hold is checked separately.
    put("poles", !r.poles.empty());
    put("hurdles", !r.hurdles.empty());
    put("turn_pole", r.turn_pole.get() != nullptr);
    put("start_pole", r.start_pole.get() != nullptr);
    put("ram_root", r.ram_root.get() != nullptr);
    put("ram_pend", r.ram_pend.get() != nullptr);
    put("scope_root", r.scope_root.get() != nullptr);
    put("scope_tube", r.scope_tube.get() != nullptr);
    put("chalk_art", r.chalk_art.get() != nullptr);
    return k;
}

// What one variation should leave in the rig. Both sets are compared whole, so a surplus key fails
// as surely as a missing one.
struct KeyCase {
    const char* id;
    std::set<std::string> missing;  // the keys with every prop model absent
    std::set<std::string> present;  // with the fixture models
};

const std::vector<KeyCase>& key_cases() {
    // Built on the first call and shared afterwards. An empty first set means the prop has no
    // fallback and is left out, as with the anvil. Where a fallback exists the keys can differ:
    // the scarecrow is a lone "dummyhead" without its model, but "dummy_root" and "dummy_body"
    // with it. The two tower rows are empty because their staging has no rig to compare.
    static const std::vector<KeyCase> cases = {
        {"power_boulder_nudge", {"boulder"}, {"boulder"}},
        {"power_keg_roll", {"barrel", "barrel_spin"}, {"barrel", "barrel_spin"}},
        {"power_hay_sled", {"sled"}, {"sled"}},
        {"power_anvil_heave", {}, {"anvil_root", "anvil_head"}},
        {"life_barbell_press", {"weights", "weights_rest_y"}, {"weights", "weights_rest_y"}},
        {"life_keg_balance", {"barrel", "barrel_rest_y"}, {"barrel", "barrel_rest_y"}},
        {"life_max_snatch", {"weights", "weights_rest_y"}, {"weights", "weights_rest_y"}},
        {"life_anvil_squat", {}, {"anvil_root", "anvil_head"}},
        {"skill_scarecrow_spar", {"dummyhead"}, {"dummy_root", "dummy_body"}},
        {"skill_bullseye_snipe", {}, {"target"}},
        {"skill_scarecrow_whirlwind", {"dummyhead"}, {"dummy_root", "dummy_body"}},
        {"skill_twin_targets", {}, {"targets0", "targets1"}},
        {"speed_pennant_slalom", {"poles"}, {"poles"}},
        {"speed_hurdle_hop", {}, {"hurdles"}},
        {"speed_double_slalom", {"poles"}, {"poles"}},
        {"speed_windmill_gauntlet", {}, {"hurdles", "turn_pole", "start_pole"}},
        {"defense_ram_brace", {}, {"ram_root", "ram_pend"}},
        {"defense_barrel_guard", {"barrel", "barrel_spin"}, {"barrel", "barrel_spin"}},
        {"defense_heavy_ram", {}, {"ram_root", "ram_pend"}},
        {"defense_iron_shell", {"barrel", "barrel_spin"}, {"ram_root", "ram_pend", "barrel", "barrel_spin"}},
        {"smart_tower_light", {}, {}},
        {"smart_pergola_stargaze", {}, {"scope_root", "scope_tube", "chalk_art"}},
        {"smart_tower_hard", {}, {}},
        {"smart_observatory_breakthrough", {}, {"scope_root", "scope_tube", "chalk_art"}},
    };
    return cases;
}

// Finds a variation by id and gives its stat through the second argument: the drill's key up to
// the first underscore, or the whole key if it has none. The result points into the shared table,
// so it needs no freeing. An unknown id gives null and leaves stat untouched.
const TrainVariation* variation_of(const std::string& id, std::string* stat) {
    for (const TrainDrill& d : TRAIN_VARIATIONS) {
        for (const TrainVariation& v : d.variations) {
            if (v.id == id) {
                *stat = d.key.substr(0, d.key.find('_'));
                return &v;
            }
        }
    }
    return nullptr;
}

// A drill ranch: the stand-in "haunt" as the actor, the props from the test's folder (or none).
class DrillRanch {
public:
    // The members are initialised in declaration order, so the assets folder exists before the
    // harness. The props are written here, before open starts the application and anything is
    // loaded from the folder.
    explicit DrillRanch(const std::string& folder, bool props = false)
        : folder_(ranch_fixture::fresh_assets(folder)), h(folder, engine::Display::HEADLESS, true) {
        if (props) write_props(folder_);
        h.state.species = "haunt";
    }
    bool open(RanchDirectors directors = {}, bool with_monster = true) {
        // The import hooks have to be registered on the application's own loader, so this waits
        // for the start callback instead of running in the constructor.
        h.on_start = [](engine::Application& app) { register_species_import_hooks(app.loader()); };
        RanchParts parts;
        if (with_monster) {
            // Called while the ranch is being opened. It captures this and asks for the
            // application at that moment, because there is none yet when the lambda is made.
            parts.monster = [this]() -> std::unique_ptr<engine::Node3D> {
                auto m = std::make_unique<RanchMonster>(
                    RanchMonsterServices{&h.state, &h.app().loader(), h.transition});
                m->set_position(Vector3(40, 0, 30));
                return m;
            };
        }
        parts.directors = std::move(directors);
        if (!h.open({}, parts)) return false;
        // Null when the ranch was opened without a monster.
        actor = h.ranch->get_node<RanchMonster>("Monster");
        return true;
    }
    // Runs a task of the ranch until it ends (at most `limit` seconds); the seconds it took.
    double finish(const engine::Task& t, double limit = 30.0) {
        // Steps the ranch frame by frame and turns the count into seconds at 60 frames a second. A
        // task that has already ended gives 0. The limit keeps a task that hangs from blocking the
        // run; it shows up as a failed expectation instead.
        int frames = 0;
        while (t.is_running() && frames < limit * 60) {
            h.step();
            ++frames;
        }
        EXPECT_FALSE(t.is_running());
        return frames / 60.0;
    }

    std::filesystem::path folder_;
    RanchHarness h;
    // A fixed seed, so drills that choose at random choose the same way on each run.
    engine::ScopedRng rng{20260415};
    RanchMonster* actor = nullptr;
};

void expect_near(Vector3 a, Vector3 b, float eps, const std::string& what) {
    // The distance is taken over the three axes together, so eps bounds the whole error and not
    // the error per axis.
    EXPECT_LT(glm::length(a - b), eps) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

// Stages the whole table in one ranch, one scene after another. Anything a scene leaves behind
// therefore shows up in the next one, as well as in the checks after its own end.
void stage_every_variation(bool props) {
    DrillRanch r(props ? "drill_props" : "drill_no_props", props);
    ASSERT_TRUE(r.open());
    ASSERT_NE(r.actor, nullptr);
    Ranch& ranch = *r.h.ranch;
    for (const KeyCase& c : key_cases()) {
        SCOPED_TRACE(c.id);
        std::string stat;
        const TrainVariation* v = variation_of(c.id, &stat);
        ASSERT_NE(v, nullptr);
        // Names the variation to stage; without it the staging makes its own choice.
        r.h.env.set("VOSTREL_TRAIN_VAR", c.id);
        // The previous scene left the actor near a mark, so it is sent far away again to see it
        // placed anew.
        r.actor->set_position(Vector3(40, 0, 30));
        ranch.training_scene_begin(stat);
        // The reference is kept past the end of the scene, where the same object must report that
        // its parts are gone.
        const DrillStaging& s = ranch.drill_staging();
        EXPECT_TRUE(ranch.is_scene_busy());
        ASSERT_NE(s.caption(), nullptr);
        EXPECT_EQ(s.caption()->text(), v->title);
        ASSERT_NE(s.props(), nullptr);
        EXPECT_EQ(s.props()->position(), Vector3(0.0f));
        if (v->tower) {
            // No study factory: no loft record, and the selection's framing stays.
            EXPECT_FALSE(s.rig().has_value());
        } else {
            ASSERT_TRUE(s.rig().has_value());
            const TrainingRig& rig = *s.rig();
            EXPECT_EQ(rig.variation, v->id);
            EXPECT_EQ(rig.stat, stat);
            EXPECT_FALSE(rig.tower);
            EXPECT_EQ(rig.root.get(), s.props());
            // The rig refers to the ranch's one camera and does not bring its own.
            EXPECT_EQ(rig.camera.get(), ranch.camera());
            ASSERT_TRUE(rig.prop.has_value());
            EXPECT_EQ(*rig.prop, v->spot);
            ASSERT_TRUE(rig.edge.has_value());
            EXPECT_EQ(*rig.edge, v->spot + v->edge_off);
            // The main check: without models the fallbacks alone, with them the named parts.
            EXPECT_EQ(keys_of(rig), props ? c.present : c.missing);
            const std::string id = c.id;
            if (id.find("slalom") != std::string::npos) {
                EXPECT_EQ(rig.poles.size(), 5u);
            }
            if (props && id.find("hurdle") != std::string::npos) {
                // Hurdles have no fallback, so they are counted just when the models are there.
                EXPECT_EQ(rig.hurdles.size(), 3u);
            }
            if (props && id == "defense_heavy_ram") {
                // The heavy ram's pendulum is staged already tilted, so this is its starting angle
                // before a director moves it.
                EXPECT_NEAR(rig.ram_pend.get()->rotation_degrees().x, 34.0f, 1e-3f);
            }
            if (id == "power_keg_roll") {
                // The keg model spins inside its pivot; without it the pivot spins.
                EXPECT_EQ(rig.barrel_spin.get() == rig.barrel.get(), !props);
            }
            // Far across the ranch, the actor is put near its mark and walks the last steps.
            const Vector3 mark = v->spot + v->edge_off;
            // The offset of (2.8, 0, 1.8) puts the start about 3.3 units from the mark.
            expect_near(r.actor->position(), mark + Vector3(2.8f, 0, 1.8f), 1e-3f, "the actor's start");
            EXPECT_TRUE(r.actor->brain.scripted);
            // The camera at the spot's offsets, FOV 52, looking at the spot's aim.
            engine::Camera3D* cam = ranch.camera();
            EXPECT_FLOAT_EQ(cam->fov, 52.0f);
            const Vector3 from = v->spot + v->cam_off;
            const Vector3 aim = v->spot + v->look_off;
            expect_near(cam->global_position(), from, 1e-3f, "the camera");
            // The camera looks along its negative z axis, the third column of the basis.
            const Vector3 fwd = -cam->global_basis()[2];
            // A dot product above 0.9999 keeps the two directions within about 0.8 degrees.
            EXPECT_GT(glm::dot(glm::normalize(fwd), glm::normalize(aim - from)), 0.9999f);
        }
        ranch.training_scene_end();
        // A frame passes before the checks, so nodes that are removed at the end of a frame are
        // gone as well.
        r.h.step();
        EXPECT_EQ(s.props(), nullptr);
        EXPECT_EQ(ranch.find_child("TrainProps"), nullptr);
        EXPECT_EQ(s.caption(), nullptr);
        EXPECT_FALSE(s.rig().has_value());
        EXPECT_FALSE(ranch.is_scene_busy());
        EXPECT_EQ(ranch.cam_mode(), "menu");
        EXPECT_FALSE(r.actor->brain.drilling);
    }
}

TEST(RanchDrillStaging, EveryVariationStagesWithItsFallbackProps) { stage_every_variation(false); }

TEST(RanchDrillStaging, EveryVariationStagesWithItsModelsAndNamedParts) { stage_every_variation(true); }

TEST(RanchDrillStaging, FallbackPropsStandAtTheirPlaces) {
    DrillRanch r("drill_fallbacks");
    ASSERT_TRUE(r.open());
    Ranch& ranch = *r.h.ranch;
    // Returns a copy of the rig. Its handles still point at the staged nodes, so they have to be
    // read before the scene ends.
    auto begin = [&](const char* id, const char* stat) {
        r.h.env.set("VOSTREL_TRAIN_VAR", id);
        ranch.training_scene_begin(stat);
        return *ranch.drill_staging().rig();
    };
    const TrainingRig boulder = begin("power_boulder_nudge", "power");
    EXPECT_EQ(boulder.boulder.get()->position(), Vector3(-16, 1.18f, 8));
    ranch.training_scene_end();
    const TrainingRig weights = begin("life_max_snatch", "life");
    EXPECT_EQ(weights.weights.get()->position(), Vector3(1.5f, 0.8f, 24.5f));
    // The rest height repeats the weights' own y, the level a lift would start from and return to.
    EXPECT_FLOAT_EQ(*weights.weights_rest_y, 0.8f);
    EXPECT_NE(weights.weights.get()->find_child("w1"), nullptr);
    ranch.training_scene_end();
    const TrainingRig slalom = begin("speed_pennant_slalom", "speed");
    for (int i = 0; i < 5; ++i) {
        // The poles zigzag: the first stands at x = -21, z = 10.85, the second at x = -19.25, z =
        // 12.2, the third back at z = 10.85.
        const Vector3 at(-17.5f + 1.75f * i - 3.5f, 0, 11.5f + 1.35f * (i % 2) - 0.65f);
        expect_near(slalom.poles[i].get()->position(), at, 1e-4f, "pole");
        EXPECT_EQ(slalom.poles[i].get()->name(), "pole" + std::to_string(i));
    }
    ranch.training_scene_end();
    const TrainingRig scarecrow = begin("skill_scarecrow_spar", "skill");
    EXPECT_EQ(scarecrow.dummyhead.get()->position(), Vector3(16.5f, 2.3f, 6.5f));
    ranch.training_scene_end();
    // The stargaze lamp: bright after dark, dim by day.
    const TrainingRig by_day = begin("smart_pergola_stargaze", "smart");
    auto* lamp = by_day.root.get()->get_node<engine::OmniLight3D>("StargazeLamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->light_energy, 0.9f);
    expect_near(lamp->position(), Vector3(21.6f, 1.9f, 0.7f), 1e-4f, "the lamp");
    ranch.training_scene_end();
    // The time is changed between two scenes and the lamp is then staged afresh, so its energy is
    // read from a new lamp: 0.9 by day, 2.8 at dusk.
    ranch.set_time("dusk", 0.0);
    const TrainingRig at_dusk = begin("smart_pergola_stargaze", "smart");
    EXPECT_FLOAT_EQ(at_dusk.root.get()->get_node<engine::OmniLight3D>("StargazeLamp")->light_energy, 2.8f);
    ranch.training_scene_end();
}

TEST(RanchDrillStaging, TwoLightPowerDrillsAlternateAndAThirdRepeatsTheFirst) {
    DrillRanch r("drill_alternate");
    ASSERT_TRUE(r.open());
    Ranch& ranch = *r.h.ranch;
    std::vector<std::string> ids;
    // The variable is not set here, so the staging chooses. Which of the two comes first is left
    // open by comparing a set; the third must then repeat the first.
    for (int i = 0; i < 3; ++i) {
        ranch.training_scene_begin("power");
        ids.push_back(ranch.drill_staging().variation().id);
        ranch.training_scene_end();
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.begin() + 2),
              (std::set<std::string>{"power_boulder_nudge", "power_keg_roll"}));
    EXPECT_EQ(ids[2], ids[0]);
}

TEST(RanchDrillStaging, TheCameraPushesInATenthOfTheWay) {
    DrillRanch r("drill_push");
    ASSERT_TRUE(r.open());
    r.h.env.set("VOSTREL_TRAIN_VAR", "power_keg_roll");
    r.h.ranch->training_scene_begin("power");
    const TrainVariation& v = r.h.ranch->drill_staging().variation();
    const Vector3 from = v.spot + v.cam_off, aim = v.spot + v.look_off;
    // Half of the tenth is reached after 4.5 s, which makes the whole move 9 s long. The wider
    // tolerance leaves room for the frame on which the position is read.
    r.h.run_seconds(4.5);
    const Vector3 mid = r.h.ranch->camera()->global_position();
    expect_near(mid, from + (aim - from) * 0.05f, 0.01f, "halfway");
    // 9.5 s in all, past the end of the move, where the camera must rest instead of going on.
    r.h.run_seconds(5.0);
    expect_near(r.h.ranch->camera()->global_position(), from + (aim - from) * 0.1f, 1e-3f, "the end");
    r.h.ranch->training_scene_end();
    // Ending the scene also drops the move, or it would go on pulling the camera after the props
    // are gone.
    EXPECT_FALSE(static_cast<bool>(r.h.ranch->drill_staging().push_in()));
}

// ---- the directors ----

struct Calls {
    // A record of what the fakes were asked to do. They hold a reference to it, so the tests
    // declare it before the ranch and it outlives them.
    int training = 0;
    std::string variation;
    bool ok = false;
    float distance_at_start = -1;
    int study_build = 0, study_run = 0, study_abort = 0, study_restore = 0;
    engine::Node3D* study_parent = nullptr;
    std::string rest_resumed;
};

// Notes what the vignette hands over and then takes half a second, long enough for the timing
// checks to see that the vignette waits for it.
class FakeTraining : public RanchTrainingDirector {
public:
    explicit FakeTraining(Calls& c) : calls(c) {}
    engine::Task run(RanchMonster& m, const TrainingRig& rig, std::string stat, bool hard, bool ok) override {
        (void)stat;
        (void)hard;
        ++calls.training;
        calls.variation = rig.variation;
        calls.ok = ok;
        // Measured before the first wait, so it is the actor's distance from the mark at the
        // moment of the hand-over.
        calls.distance_at_start = glm::length(m.position() - *rig.edge);
        EXPECT_FALSE(m.brain.scripted) << "released before the director starts";
        co_await engine::wait(0.5);
    }
    Calls& calls;
};

// Counts how often this one loft has been undone, so a repeated restore can be told from a first.
struct FakeStudyRig : RanchStudyRig {
    int undone = 0;
};

// Stands in for the study scene. Its abort just counts and does not end the running task, so a
// test can tell whether the task stops for another reason.
class FakeStudy : public RanchStudyDirector {
public:
    explicit FakeStudy(Calls& c) : calls(c) {}
    engine::Task run(Ranch& ranch, RanchStudyRig& rig, bool hard, bool ok) override {
        (void)ranch;
        (void)hard;
        (void)ok;
        ++calls.study_run;
        // The rig must already point at its director when run is called; that link is how the
        // ranch finds whom to abort.
        EXPECT_EQ(rig.director.get(), this);
        co_await engine::wait(0.5);
    }
    void abort() override { ++calls.study_abort; }
    Calls& calls;
};

class FakeRest : public RanchRestDirector {
public:
    FakeRest(Calls& c, std::string a) : calls(c), answer_(std::move(a)) {}
    engine::Task run_live(Ranch& ranch, bool resumed) override {
        (void)ranch;
        // Stored as a word, so an empty string still means that the director was not called.
        calls.rest_resumed = resumed ? "resumed" : "fresh";
        co_await engine::wait(1.0);
    }
    std::string answer() const override { return answer_; }
    Calls& calls;
    std::string answer_;
};

// Makes a full set of directors that report into one record. The record is captured by reference,
// but the answer by value: the argument may be a temporary, and the factory is called long after
// it is gone.
RanchDirectors fakes(Calls& calls, const std::string& rest_answer = "town") {
    RanchDirectors d;
    d.training = [&calls] { return std::make_unique<FakeTraining>(calls); };
    d.study = [&calls] { return std::make_unique<FakeStudy>(calls); };
    d.study_build = [&calls](Ranch&, engine::Node3D& parent, RanchMonster&) -> std::shared_ptr<RanchStudyRig> {
        ++calls.study_build;
        calls.study_parent = &parent;
        return std::make_shared<FakeStudyRig>();
    };
    d.study_restore = [&calls](Ranch&, RanchStudyRig& rig) {
        // The cast holds because study_build above makes no other kind of rig.
        auto& fake = static_cast<FakeStudyRig&>(rig);
        // Restoring the same rig twice counts once, so the total is the number of lofts undone.
        if (fake.undone++ == 0) ++calls.study_restore;
    };
    d.rest = [&calls, rest_answer] { return std::make_unique<FakeRest>(calls, rest_answer); };
    return d;
}

TEST(RanchDrillStaging, TheVignetteWaitsForTheMarkThenRunsTheDirectorOnce) {
    Calls calls;
    DrillRanch r("drill_vignette");
    ASSERT_TRUE(r.open(fakes(calls)));
    r.h.env.set("VOSTREL_TRAIN_VAR", "power_boulder_nudge");
    // The scene comes first, as it stages the rig that the vignette hands to the director.
    r.h.ranch->training_scene_begin("power");
    const engine::Task t = r.h.ranch->training_vignette("power", false, true);
    const double secs = r.finish(t);
    EXPECT_EQ(calls.training, 1);
    EXPECT_EQ(calls.variation, "power_boulder_nudge");
    EXPECT_TRUE(calls.ok);
    // The stand-in walks its last 3.3 units well within the 2.2 s.
    EXPECT_LE(calls.distance_at_start, 0.45f);
    // At most 2.2 s for the walk, 0.5 s for the fake and a little slack.
    EXPECT_LT(secs, 2.2 + 0.5 + 0.1);
    r.h.step();
    EXPECT_EQ(r.h.ranch->find_child("FakeTraining"), nullptr);
    // Searched by type as well, because a node's name need not be the one looked for above.
    for (engine::Node* c : r.h.ranch->children()) EXPECT_EQ(dynamic_cast<FakeTraining*>(c), nullptr);
    r.h.ranch->training_scene_end();
    EXPECT_FALSE(r.h.ranch->is_scene_busy());
}

TEST(RanchDrillStaging, WithoutADirectorOrAMonsterTheVignetteWaitsASecond) {
    for (const bool monster : {true, false}) {
        SCOPED_TRACE(monster ? "no director" : "no monster");
        Calls calls;
        DrillRanch r(monster ? "drill_no_director" : "drill_no_monster");
        RanchDirectors d = fakes(calls);
        // The first pass has a monster but no director; the second has the director but nobody to
        // direct. Both must take the same plain wait of a second.
        if (monster) d.training = nullptr;
        ASSERT_TRUE(r.open(d, monster));
        r.h.ranch->training_scene_begin("power");
        const double secs = r.finish(r.h.ranch->training_vignette("power", false, false));
        EXPECT_NEAR(secs, 1.0, 0.05);
        EXPECT_EQ(calls.training, 0);
        r.h.ranch->training_scene_end();
        EXPECT_FALSE(r.h.ranch->is_scene_busy());
    }
}

TEST(RanchDrillStaging, TheStudyLoftIsBuiltRunAbortedAndRestoredOnce) {
    Calls calls;
    DrillRanch r("drill_loft");
    ASSERT_TRUE(r.open(fakes(calls)));
    Ranch& ranch = *r.h.ranch;
    r.h.env.set("VOSTREL_TRAIN_VAR", "smart_tower_hard");
    // Taken before the scene begins, as the framing that the loft has to leave alone.
    const engine::Transform3D before = ranch.camera()->global_transform();
    ranch.training_scene_begin("smart");
    EXPECT_EQ(calls.study_build, 1);
    // The loft is built under the props node, so it is removed together with the props.
    EXPECT_EQ(calls.study_parent, ranch.drill_staging().props());
    ASSERT_NE(ranch.drill_staging().study_rig(), nullptr);
    EXPECT_TRUE(ranch.drill_staging().study_rig()->tower);
    EXPECT_EQ(ranch.drill_staging().study_rig()->variation, "smart_tower_hard");
    // The loft leaves the selection's framing where it is.
    EXPECT_EQ(ranch.camera()->global_transform().origin, before.origin);
    r.finish(ranch.training_vignette("smart", true, true));
    EXPECT_EQ(calls.study_run, 1);
    // A tower variation goes to the study director, and the training director is passed over.
    EXPECT_EQ(calls.training, 0);
    ranch.training_scene_end();
    EXPECT_EQ(calls.study_abort, 0) << "the study had ended";
    EXPECT_EQ(calls.study_restore, 1);
    // A scene end while the study still runs aborts it, then undoes the loft.
    ranch.training_scene_begin("smart");
    EXPECT_EQ(calls.study_build, 2);
    const engine::Task running = ranch.training_vignette("smart", true, true);
    // Five frames are far less than the fake's 0.5 s, so the scene ends in the middle of the
    // study.
    r.h.step(5);
    ranch.training_scene_end();
    EXPECT_EQ(calls.study_abort, 1);
    // The second scene built a new rig with its own counter, so its restore adds one.
    EXPECT_EQ(calls.study_restore, 2);
    EXPECT_FALSE(ranch.is_scene_busy());
    // Abort did not end the fake's task, so its end here comes from the removal of its node.
    r.h.step(60);
    EXPECT_FALSE(running.is_running()) << "the director went with the props";
}

TEST(RanchDrillStaging, TheSpotlightFramesTheMonsterLeftOfCentreAndCancelReturnsHome) {
    DrillRanch r("drill_spotlight");
    ASSERT_TRUE(r.open());
    Ranch& ranch = *r.h.ranch;
    struct Case {
        Vector3 at;
        bool clamped;
    };
    // The camera stands 0.96 * d further along z. From z = 14 that is well in the open. From z =
    // -20 even the greatest d, 11.8, reaches just -8.7, so the limit of -4.9 takes over.
    for (const Case& c : {Case{Vector3(8, 0, 14), false}, Case{Vector3(2, 0, -20), true}}) {
        r.actor->set_position(c.at);
        const double secs = r.finish(ranch.training_select_begin());
        EXPECT_NEAR(secs, 0.18, 0.02);
        EXPECT_TRUE(ranch.is_scene_busy());
        EXPECT_EQ(ranch.cam_mode(), "spotlight");
        // The expected framing is worked out again here. Small and large monsters are held to a
        // range: a height of 1.4 would give 3.5 and is raised to 7.2, one of 6.5 would give 16.25
        // and is cut to 11.8.
        const float h = std::clamp(static_cast<float>(r.actor->height()), 1.4f, 6.5f);
        const float d = std::clamp(2.5f * h, 7.2f, 11.8f);
        Vector3 p = c.at + glm::normalize(Vector3(-0.28f, 0, 0.96f)) * d + Vector3(0, 0.46f * h + 0.38f, 0);
        EXPECT_EQ(p.z < -4.9f, c.clamped);
        if (p.z < -4.9f) p.z = -4.9f;
        // The task ends after 0.18 s; the extra half second shows that the camera stays where it
        // arrived.
        r.h.run_seconds(0.5);
        engine::Camera3D* cam = ranch.camera();
        EXPECT_NEAR(cam->fov, 46.0f, 1e-3f);
        expect_near(cam->global_position(), p, 1e-3f, "the spotlight camera");
        expect_near(ranch.cam().held_pos, p, 1e-4f, "the held framing");
        // The monster stands left of centre: the aim lies right of it on screen.
        const Vector3 to_monster = glm::normalize(c.at + Vector3(0, 0.4f * h, 0) - p);
        // The first column of the basis is the camera's right, so a negative product below means
        // left of the centre of the picture.
        const Vector3 right = cam->global_basis()[0];
        EXPECT_LT(glm::dot(to_monster, right), -0.05f);
        ASSERT_TRUE(r.actor->brain.face_mark.has_value());
        // The monster is told to face the camera, using the position after the limit was applied.
        EXPECT_FLOAT_EQ(r.actor->brain.face_mark->x, p.x);
        ranch.training_select_cancel();
        EXPECT_FALSE(ranch.is_scene_busy());
        // Cancelling leads back to "idle", while the end of a training scene leaves the camera in
        // "menu".
        EXPECT_EQ(ranch.cam_mode(), "idle");
    }
}

TEST(RanchDrillStaging, RestLiveWaitsOutABusySceneThenAnswersForTheDirector) {
    Calls calls;
    DrillRanch r("drill_rest");
    ASSERT_TRUE(r.open(fakes(calls, "exchange")));
    Ranch& ranch = *r.h.ranch;
    ranch.set_scene_busy(true);
    const double secs = r.finish(ranch.rest_live(true));
    // The scene stays busy, so the wait runs its full 6 s and the director starts regardless,
    // adding its own second.
    EXPECT_NEAR(secs, 6.0 + 1.0, 0.1);
    EXPECT_EQ(r.h.log.containing("[ranch] rest_live: scene still busy after 6 s"), 1);
    EXPECT_EQ(calls.rest_resumed, "resumed");
    EXPECT_EQ(ranch.rest_answer(), "exchange");
    // Not busy: no wait and no warning.
    ranch.set_scene_busy(false);
    EXPECT_NEAR(r.finish(ranch.rest_live()), 1.0, 0.05);
    EXPECT_EQ(calls.rest_resumed, "fresh");
    // Still the one warning from the first call.
    EXPECT_EQ(r.h.log.containing("[ranch] rest_live"), 1);
    // Without a rest director the monster wakes once the wait is over.
    ranch.directors.rest = nullptr;
    ranch.set_scene_busy(true);
    r.h.run_seconds(1.0);
    const engine::Task t = ranch.rest_live();
    // The task is half a second into its wait when the scene is released, so what remains to be
    // measured is just how quickly it notices.
    r.h.run_seconds(0.5);
    ranch.set_scene_busy(false);
    EXPECT_NEAR(r.finish(t), 0.0, 0.25);
    // An answer must exist even without a director, and it must not be the "exchange" left from
    // the calls before.
    EXPECT_EQ(ranch.rest_answer(), "wake");
}

TEST(RanchDrillStaging, TheBarnLampTakesTheNewerMove) {
    DrillRanch r("drill_lamp");
    ASSERT_TRUE(r.open());
    Ranch& ranch = *r.h.ranch;
    engine::OmniLight3D* lamp = ranch.barn_lamp();
    ASSERT_NE(lamp, nullptr);
    ranch.barn_lamp_on(true, 0.6, 4.2);
    r.h.run_seconds(0.2);
    const engine::TweenHandle first = ranch.drill_staging().lamp_tween();
    ranch.barn_lamp_on(true, 0.5, 1.4);
    // The first move is still running after 0.2 s. It has to be ended, or two moves would write
    // the same light energy and the end value would depend on their order.
    EXPECT_FALSE(static_cast<bool>(first));
    EXPECT_TRUE(static_cast<bool>(ranch.drill_staging().lamp_tween()));
    ASSERT_NE(ranch.barn_bulb(), nullptr);
    EXPECT_NE(ranch.barn_bulb()->material_override, nullptr);
    r.h.run_seconds(1.0);
    // The target of the newer move, not the 4.2 of the first.
    EXPECT_FLOAT_EQ(lamp->light_energy, 1.4f);
    ranch.barn_lamp_on(false, 0.3);
    // Checked before a frame has passed: the bulb goes dark at once, while the light itself still
    // fades for 0.3 s.
    EXPECT_EQ(ranch.barn_bulb()->material_override, nullptr);
    r.h.run_seconds(0.5);
    EXPECT_FLOAT_EQ(lamp->light_energy, 0.0f);
}

TEST(RanchDrillStaging, TheCraggyRockIsSquashedAndSeamless) {
    const float r = 1.42f;
    std::shared_ptr<engine::Mesh> mesh = DrillStaging::craggy_mesh(r);
    ASSERT_EQ(mesh->surface_count(), 1);
    const engine::Surface& s = mesh->surface(0);
    // Starting values beyond anything in the mesh, so the first vertex replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (const Vector3& v : s.positions) {
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    // Squashed to 1.72 r before the lumps (at most 0.94 + 0.14 + 0.05 of it), the base lifted.
    EXPECT_LT(hi, 0.86f * r * 1.13f + 1e-4f);
    // With r = 1.42 the lumps reach at most 1.38 down. What lies deeper than 0.55 r = 0.78 keeps
    // 0.45 of its extra depth: 0.78 + 0.45 * 0.60 gives about 1.05 as the lowest point.
    EXPECT_GT(lo, -0.55f * r - 0.45f * (0.86f * r * 1.13f - 0.55f * r) - 1e-4f);
    // Vertices at one place share one normal: the seam stays closed.
    for (size_t i = 0; i < s.positions.size(); ++i) {
        // Compares each pair once. The mesh may repeat a position in several vertices, and if
        // their normals differed the light would break along that line.
        for (size_t j = i + 1; j < s.positions.size(); ++j) {
            if (glm::length(s.positions[i] - s.positions[j]) < 1e-5f) {
                EXPECT_LT(glm::length(s.normals[i] - s.normals[j]), 1e-4f);
            }
        }
    }
}

}  // namespace
}  // namespace vostrel
