/*
 * Steps scene changes frame by frame on a fake clock and judges them by the overlay's alpha, the
 * tree's current scene and the captured log. A change darkens the screen, loads, swaps the scene,
 * brightens again and prints one timing line, which the tests parse back into numbers. The main
 * fixture turns the warm-up off, registers its scene builders and opens the ranch before a test
 * begins. Other tests build their own tree to check boot marks, diagnostic switches, the first
 * scene and the models requested ahead of use. Environment values that start() reads have to be
 * set before it is called.
 */
#include "game/kit/transition.hpp"

#include <cmath>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/env.hpp"
#include "engine/core/files.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/picture_rects.hpp"
#include "game/career/species.hpp"
#include "tests/game/kit/kit_fixture.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// One frame is about 16.7 ms, which is why the timing checks below allow 17 ms for each phase that
// ends on a frame boundary.
constexpr double FRAME = 1.0 / 60.0;

// Times are in milliseconds. The pattern accepts digits only, so -1 can't come from a parsed line.
struct TimingLine {
    std::string scene;
    int fade_out = -1, load = -1, swap = -1, fade_in = -1, total = -1;
};

// The whole line has to match, double spaces included, so a change in the log format yields
// nothing and the tests that count timing lines fail. The pattern is compiled once, on the first
// call.
std::optional<TimingLine> parse_timing(const std::string& line) {
    static const std::regex form(
        R"(^\[transition\] (\S+)  fade-out (\d+) ms  load (\d+) ms  swap\+build (\d+) ms  fade-in (\d+) ms  total (\d+) ms$)");
    std::smatch m;
    if (!std::regex_match(line, m, form)) return std::nullopt;
    return TimingLine{m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
}

// A tree stepped at 1/60 s with the clock moved by the same, a loader without threads, a ranch and a town.
class TransitionTest : public testing::Test {
protected:
    void SetUp() override {
        // The tree owns the node; transition_ is a plain pointer that is valid as long as tree_
        // is.
        transition_ = tree_.root()->add_child(std::make_unique<Transition>());
        transition_->registry().add(SCENE_RANCH, [] { return std::make_unique<engine::Node>("Ranch"); });
        transition_->registry().add(SCENE_TOWN, [] { return std::make_unique<engine::Node>("Town"); });
        loader_.attach(tree_);
        // Has to come before start(), or the warm-up would queue requests that the loader works
        // through during the timed changes.
        env_.set("VOSTREL_NO_WARM", "1");
        transition_->start(loader_, nullptr);
        ASSERT_TRUE(transition_->open_first(SCENE_RANCH));
        // open_first() only accepts the scene; it has become the current one after the next tree
        // step.
        step();
        ASSERT_EQ(scene_name(), "Ranch");
    }

    // The clock is set from the running total, so rounding doesn't pile up: 60 steps end at 1000
    // ms, where adding a rounded 17 ms each time would give 1020. It moves before the tree does,
    // so nodes see the new time during their step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            seconds_ += FRAME;
            clock_.set_msec_since_start(static_cast<int64_t>(std::llround(seconds_ * 1000)));
            tree_.step(FRAME);
        }
    }
    // Steps until the running change ends; the number of frames it took.
    int finish(int limit = 600) {
        int frames = 0;
        // The limit of 600 frames is ten seconds of fake time. A change that gets stuck then fails
        // the check below instead of hanging the run.
        while (transition_->is_busy() && frames < limit) {
            step();
            ++frames;
        }
        EXPECT_FALSE(transition_->is_busy());
        return frames;
    }
    std::string scene_name() const {
        const engine::Node* scene = tree_.current_scene();
        return scene != nullptr ? scene->name() : "";
    }
    // Log lines of another form are skipped, so the size of the result is the number of finished
    // changes since the log was last cleared.
    std::vector<TimingLine> timing_lines() const {
        std::vector<TimingLine> lines;
        for (const std::string& line : log_.lines)
            if (std::optional<TimingLine> t = parse_timing(line)) lines.push_back(*t);
        return lines;
    }

    // Members are destroyed from the bottom up: the tree goes first, while the loader, log,
    // environment and clock its nodes may use still exist. Keep each fake above the scoped object
    // that installs it.
    engine::FakeClock clock_;
    engine::ScopedClock scoped_clock_{clock_};
    engine::FakeEnv env_;
    engine::ScopedEnv scoped_env_{env_};
    kit_fixture::LogCapture log_;
    double seconds_ = 0;
    engine::ResourceLoader loader_{0};
    engine::SceneTree tree_;
    Transition* transition_ = nullptr;
};

TEST_F(TransitionTest, AChangeFadesSwapsAndPrintsOneTimingLine) {
    transition_->go(SCENE_TOWN);
    EXPECT_TRUE(transition_->is_busy());
    // Five frames are about 83 ms, well inside the 350 ms fade-out.
    step(5);
    transition_->go(SCENE_RANCH);  // dropped: a change runs
    finish();
    EXPECT_EQ(scene_name(), "Town");
    EXPECT_EQ(transition_->current_path(), SCENE_TOWN);
    const std::vector<TimingLine> lines = timing_lines();
    ASSERT_EQ(lines.size(), 1u) << (log_.lines.empty() ? "" : log_.lines.back());
    const TimingLine& t = lines[0];
    EXPECT_EQ(t.scene, "town");
    // Each phase ends on a frame, so it may be off by one. The expected sum is 350 + 0 + 33 + 450,
    // about 833 ms or 50 frames.
    const int frame_ms = 17;
    EXPECT_NEAR(t.fade_out, 350, frame_ms);
    EXPECT_LE(t.load, frame_ms);
    EXPECT_NEAR(t.swap, 2 * 1000 / 60, frame_ms);      // two frames
    EXPECT_NEAR(t.fade_in, 50 + 400, 2 * frame_ms);    // the hold, then the fade
    // Compared exactly: the printed total has to be the sum of the printed parts, with no rounding
    // gap between them.
    EXPECT_EQ(t.total, t.fade_out + t.load + t.swap + t.fade_in);
    EXPECT_GT(transition_->swap_ms(), 0);
    EXPECT_FLOAT_EQ(transition_->overlay_alpha(), 0.0f);
    EXPECT_EQ(log_.count_starting("[transition] could not load"), 0);
    // Profiling is off: no frame line.
    EXPECT_EQ(log_.count_starting("[transition] frame1"), 0);
}

TEST_F(TransitionTest, AMissingTargetFadesBackKeepsTheSceneAndSaysSo) {
    // The id tells this very node from a rebuilt ranch, which would have the same name.
    const engine::ObjectId ranch = tree_.current_scene()->object_id();
    transition_->registry().add("scenes/empty", [] { return std::unique_ptr<engine::Node>(); });
    // Three ways to fail: no builder under the path, a builder that returns null, and a registered
    // path with an extension added. The last shows that the registry needs the exact path.
    for (const char* path : {"scenes/nowhere", "scenes/empty", "scenes/ranch.tscn"}) {
        SCOPED_TRACE(path);
        log_.lines.clear();
        transition_->go(path);
        float darkest = 0;
        // Collects the highest alpha on the way. It reaches 1, so a failed load still darkens the
        // screen fully before fading back.
        while (transition_->is_busy()) {
            step();
            darkest = std::max(darkest, transition_->overlay_alpha());
        }
        EXPECT_FLOAT_EQ(darkest, 1.0f);
        EXPECT_FLOAT_EQ(transition_->overlay_alpha(), 0.0f);
        EXPECT_EQ(tree_.current_scene()->object_id(), ranch);
        EXPECT_EQ(log_.count_starting(std::string("[transition] could not load ") + path), 1);
        // A failed change prints its timing line too, under the name of the scene that was asked
        // for.
        ASSERT_EQ(timing_lines().size(), 1u);
        EXPECT_EQ(timing_lines()[0].scene, SceneRegistry::file_name(path));
        EXPECT_EQ(transition_->current_path(), SCENE_RANCH);
    }
    transition_->go(SCENE_TOWN);  // accepted after a failed one
    finish();
    EXPECT_EQ(scene_name(), "Town");
}

TEST_F(TransitionTest, ABuilderRegisteredWhileTheScreenDarkensCounts) {
    // Nothing is registered under this path yet, and go() accepts it all the same. Three frames
    // are 50 ms, so the builder arrives during the fade-out, before it is looked up.
    transition_->go("scenes/discgolf");
    step(3);
    transition_->registry().add(SCENE_DISCGOLF, [] { return std::make_unique<engine::Node>("DiscGolf"); });
    finish();
    EXPECT_EQ(scene_name(), "DiscGolf");
    EXPECT_EQ(log_.count_starting("[transition] could not load"), 0);
}

TEST_F(TransitionTest, ReloadWaitsNoHoldAndWithoutADescriptionReloadsAtOnce) {
    transition_->go(SCENE_TOWN);
    finish();
    const engine::ObjectId first_town = tree_.current_scene()->object_id();
    // Drops the timing line of the first change, so the one found below belongs to the reload.
    log_.lines.clear();
    transition_->reload();
    EXPECT_TRUE(transition_->is_busy());
    finish();
    ASSERT_EQ(timing_lines().size(), 1u);
    const TimingLine t = timing_lines()[0];
    EXPECT_EQ(t.scene, "town");
    // A reload fades out in 300 ms where go() takes 350. Its fade-in is one 450 ms stretch, the
    // same sum as the 50 ms hold and 400 ms fade of go().
    EXPECT_NEAR(t.fade_out, 300, 17);
    EXPECT_NEAR(t.fade_in, 450, 17);  // no hold before the fade-in
    EXPECT_NE(tree_.current_scene()->object_id(), first_town);

    // A scene put in place some other way: the engine reloads it at once, no fade, no timing line.
    int made = 0;
    // A factory, unlike a finished node, lets the tree build the scene again. The counter shows
    // it: 1 after this change and 2 after the reload.
    tree_.change_scene(engine::SceneFactory([&made] {
        ++made;
        return std::make_unique<engine::Node>("Arena");
    }));
    step();
    // The path is empty because the current scene was not placed by the transition, and this is
    // what sends reload() down the immediate route.
    EXPECT_EQ(transition_->current_path(), "");
    log_.lines.clear();
    transition_->reload();
    EXPECT_FALSE(transition_->is_busy());
    step();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(timing_lines().empty());

    // ... but not underneath a running change, which finishes as it started.
    transition_->go(SCENE_RANCH);
    step(2);
    // Puts a scene the transition doesn't know under a running change, the very state in which
    // reload() would otherwise act at once.
    tree_.change_scene(std::make_unique<engine::Node>("Stray"));
    step();
    transition_->reload();
    finish();
    EXPECT_EQ(scene_name(), "Ranch");
    // Still 2, so the ignored reload did not run the factory either.
    EXPECT_EQ(made, 2);
    // A scene without a factory cannot be reloaded: one warning.
    tree_.change_scene(std::make_unique<engine::Node>("Stray"));
    step();
    log_.lines.clear();
    transition_->reload();
    EXPECT_EQ(log_.count_starting("[transition]"), 1);
}

TEST_F(TransitionTest, TheHoldFollowsTheTimeScaleAndTheFadesDoNot) {
    // At a tenth of the speed the 50 ms hold takes 500 ms on the clock while the 400 ms fade stays
    // as it is, which gives the 900 expected below.
    tree_.set_time_scale(0.1);
    std::vector<float> alpha;
    transition_->go(SCENE_TOWN);
    while (transition_->is_busy()) {
        step();
        alpha.push_back(transition_->overlay_alpha());
    }
    ASSERT_EQ(timing_lines().size(), 1u);
    const TimingLine t = timing_lines()[0];
    EXPECT_NEAR(t.fade_out, 350, 17);
    EXPECT_NEAR(t.fade_in, 500 + 400, 2 * 17);
    // The fade-in alone: from the last black frame to clear, 400 ms of real time.
    size_t last_black = 0;
    for (size_t i = 0; i < alpha.size(); ++i)
        if (alpha[i] >= 1.0f) last_black = i;
    // Counts the frames after the last black one: 24 of them at 1/60 s make 400 ms. last_black is
    // an index into alpha, so the unsigned subtraction doesn't wrap.
    const double fade_in_ms = (alpha.size() - 1 - last_black) * FRAME * 1000;
    EXPECT_NEAR(fade_in_ms, 400, 17);
}

// The overlay's quad in the interface's draw list: its alpha, or nothing when it draws nothing.
std::optional<float> overlay_in(const engine::DrawList2D& list) {
    std::optional<float> alpha;
    for (const engine::Vertex2D& v : list.vertices()) {
        // Vertices are recognised by the red and blue of the fade colour. Those with zero alpha
        // don't count, so a clear overlay and one that isn't drawn both give nothing.
        if (std::fabs(v.color.r - TRANSITION_COLOR.r) < 1e-4f && std::fabs(v.color.b - TRANSITION_COLOR.b) < 1e-4f &&
            v.color.a > 0.0f)
            alpha = std::max(alpha.value_or(0.0f), v.color.a);
    }
    return alpha;
}

TEST_F(TransitionTest, TheOverlayIsBlackAtTheSwapAndClearAfter) {
    engine::Gui gui(tree_);
    step();
    EXPECT_FALSE(overlay_in(gui.draw_list()).has_value());
    transition_->go(SCENE_TOWN);
    std::optional<float> at_swap;
    while (transition_->is_busy()) {
        // A name that differs across one step marks the swap, and the draw list is read in that
        // same frame. If no swap happens, at_swap stays empty and the assertion below stops the
        // test before it is dereferenced.
        const std::string before = scene_name();
        step();
        if (scene_name() != before) at_swap = overlay_in(gui.draw_list());
    }
    ASSERT_TRUE(at_swap.has_value());
    EXPECT_FLOAT_EQ(*at_swap, 1.0f);
    step();
    EXPECT_FALSE(overlay_in(gui.draw_list()).has_value());

    // The overlay: layer 120, the whole window, the fade colour, and it lets the pointer through.
    auto* fade = dynamic_cast<engine::ColorRect*>(transition_->find_child("Fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->mouse_filter, engine::MouseFilter::IGNORE);
    EXPECT_EQ(fade->size(), gui.viewport_size());
    EXPECT_EQ(dynamic_cast<engine::CanvasLayer*>(fade->parent())->layer, TRANSITION_LAYER);
    // The rectangle covers this point, yet no control is found there, because its mouse filter is
    // IGNORE.
    EXPECT_EQ(gui.control_at(engine::Vector2(100, 100)), nullptr);
}

TEST_F(TransitionTest, BlackAndClearFadeWhateverAChangeDoes) {
    transition_->black(0.2);
    // 0.2 s is 12 frames and 0.1 s is 6; the extra frame in each case absorbs rounding.
    step(13);
    EXPECT_FLOAT_EQ(transition_->overlay_alpha(), 1.0f);
    transition_->clear(0.1);
    step(7);
    EXPECT_FLOAT_EQ(transition_->overlay_alpha(), 0.0f);
}

TEST_F(TransitionTest, MarksCountFromTheLastSwapUnderProfilingOnly) {
    // Set after start() has run, so mark() and the frame line look at the variable when they are
    // used. Boot marks differ: they keep the value found at start-up.
    env_.set("VOSTREL_PROFILE", "1");
    transition_->mark("monster_built");  // no swap yet
    EXPECT_EQ(log_.count_starting("[mark]"), 0);
    transition_->go(SCENE_TOWN);
    finish();
    EXPECT_EQ(log_.count_starting("[transition] frame1 (free old + build new) "), 1);
    transition_->mark("ranch_enter");
    const std::vector<std::string> marks = log_.starting("[mark]");
    ASSERT_EQ(marks.size(), 1u);
    // The label is padded to 20 columns and followed by a space: the 11 letters of ranch_enter, 9
    // blanks, then the separator.
    EXPECT_TRUE(std::regex_match(marks[0], std::regex(R"(^\[mark\] ranch_enter {9} \+\d+ ms$)"))) << marks[0];
    env_.unset("VOSTREL_PROFILE");
    transition_->mark("ranch_ready");
    EXPECT_EQ(log_.count_starting("[mark]"), 1);
}

TEST(TransitionBoot, MarksPrintUnderProfilingAndStopAtBootEnd) {
    struct Case {
        bool profile;
        int lines;
    };
    // With profiling the three lines are the mark start() makes itself, one mark and one note.
    // What comes after boot_end() prints nothing.
    for (const Case& c : {Case{true, 3}, Case{false, 0}}) {
        engine::FakeClock clock;
        engine::ScopedClock scoped_clock(clock);
        engine::FakeEnv env{{"VOSTREL_NO_WARM", "1"}};
        if (c.profile) env.set("VOSTREL_PROFILE", "1");
        engine::ScopedEnv scoped_env(env);
        kit_fixture::LogCapture log;
        engine::ResourceLoader loader(0);
        engine::SceneTree tree;
        Transition* transition = tree.root()->add_child(std::make_unique<Transition>());
        // Set before start(), which prints the singletons mark with the time it finds.
        clock.set_msec_since_start(42);
        transition->start(loader, nullptr);
        env.unset("VOSTREL_PROFILE");  // read once, at start-up
        transition->boot_mark("monster_built", "12 parts");
        transition->boot_note("first frame");
        transition->boot_end();
        EXPECT_TRUE(transition->is_boot_over());
        transition->boot_mark("ranch_enter");
        transition->boot_note("after the end");
        const std::vector<std::string> lines = log.starting("[boot]");
        // An assertion and not an expectation, because the lines are indexed right after it.
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        if (c.profile) {
            // The label fills 14 columns and the time is right-aligned in 6. The two blanks before
            // the detail remain when there is none.
            EXPECT_EQ(lines[0], "[boot] singletons         42 ms  ");
            EXPECT_EQ(lines[1], "[boot] monster_built      42 ms  12 parts");
            EXPECT_EQ(lines[2], "[boot] note: first frame");
        }
    }
}

TEST(TransitionBoot, PageScriptsCarryEveryTextAsAStringLiteral) {
    // Holds a double quote, a backslash, a line break and text that looks like the end of a call.
    // The first three are escaped; the single quote stays as it is, since the literal is enclosed
    // in double quotes.
    const std::string label = "ranch_\"ready\"", detail = "diag: hide=a\\b\nx');alert(1);//";
    EXPECT_EQ(Transition::boot_mark_script(label, 1234, detail),
              "window.vostrelBoot&&window.vostrelBoot.mark(\"ranch_\\\"ready\\\"\",{src:'game',engine_ms:1234,"
              "detail:\"diag: hide=a\\\\b\\nx');alert(1);//\"})");
    // The leading check makes the script do nothing on a page that has no vostrelBoot object.
    EXPECT_EQ(Transition::boot_note_script("a\"b"), "window.vostrelBoot&&window.vostrelBoot.note(\"a\\\"b\")");
    // Label and time are wider than their columns here: both print in full and push the rest to
    // the right.
    EXPECT_EQ(Transition::boot_mark_line("a_label_longer_than_14", 1234567, "d"),
              "[boot] a_label_longer_than_14 1234567 ms  d");
}

TEST(TransitionDiag, TheRulesOfBothPlatforms) {
    struct Case {
        const char* raw;
        bool web, profile;
        bool on, noshadow;
        std::vector<std::string> hide;
        const char* text;
    };
    // On the desktop, non-empty text or profiling turns diagnostics on. On the web, noshadow does
    // so even as noshadow=0, and so does boot, while a bare hide doesn't and perf needs profiling
    // as well. The text lists only switches that have an effect. Names in hide are trimmed and
    // blank ones dropped, so " truck , ,barn " gives truck and barn.
    const Case cases[] = {
        {"noshadow=0", false, false, true, false, {}, ""},
        {"noshadow=0", true, false, true, false, {}, ""},
        {"noshadow", true, false, true, true, {}, "diag: noshadow"},
        {"noshadow=yes", true, false, true, true, {}, "diag: noshadow"},
        {"  hide = truck , ,barn ", false, false, true, false, {"truck", "barn"}, "diag: hide=truck,barn"},
        {"hide", true, false, false, false, {}, ""},
        {"hide", false, false, true, false, {}, ""},
        {"boot&noshadow&hide=truck,barn", true, false, true, true, {"truck", "barn"}, "diag: noshadow hide=truck,barn"},
        {"perf&boot", true, false, true, false, {}, ""},
        {"perf", true, false, false, false, {}, ""},
        {"perf", true, true, true, false, {}, ""},
        {"", false, false, false, false, {}, ""},
        {"", false, true, true, false, {}, ""},
        {"whatever", false, false, true, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raw) + (c.web ? " web" : " desktop") + (c.profile ? " profile" : ""));
        const DiagSwitches d = parse_diag(c.raw, c.web, c.profile);
        EXPECT_EQ(d.on, c.on);
        EXPECT_EQ(d.noshadow, c.noshadow);
        EXPECT_EQ(d.hide, c.hide);
        EXPECT_EQ(d.text, c.text);
    }
}

TEST(TransitionDiag, TheRecordIsParsedOnce) {
    engine::FakeEnv env{{"VOSTREL_DIAG", "noshadow&hide=truck"}};
    engine::ScopedEnv scoped(env);
    // Neither started nor placed in a tree: diag() needs only the environment.
    Transition transition;
    const DiagSwitches& first = transition.diag();
    EXPECT_EQ(first.text, "diag: noshadow hide=truck");
    env.set("VOSTREL_DIAG", "hide=barn");
    // Equal addresses mean that the same record is returned, so a reference taken earlier stays
    // good and later changes to the variable don't show.
    EXPECT_EQ(&transition.diag(), &first);
    EXPECT_EQ(transition.diag().text, "diag: noshadow hide=truck");
}

TEST(TransitionStart, TheFirstSceneIsSimplyThereAndAnUnknownOneIsNot) {
    engine::FakeEnv env{{"VOSTREL_NO_WARM", "1"}};
    engine::ScopedEnv scoped(env);
    kit_fixture::LogCapture log;
    engine::ResourceLoader loader(0);
    engine::SceneTree tree;
    engine::NullRenderer renderer;
    auto* view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
    // start() finds the renderer through the main viewport and gives it the fade colour as clear
    // colour, so frames without a scene match the overlay.
    view->set_main(true);
    view->set_renderer(&renderer);
    Transition* transition = tree.root()->add_child(std::make_unique<Transition>());
    transition->start(loader, nullptr);
    EXPECT_EQ(Transition::of(&tree), transition);
    EXPECT_EQ(renderer.settings().default_clear_color, TRANSITION_COLOR);
    // An unregistered path is refused at once through the return value, and the tree is left
    // without a scene.
    EXPECT_FALSE(transition->open_first(SCENE_RANCH));
    EXPECT_EQ(log.count_starting("[transition] could not load scenes/ranch"), 1);
    tree.step(FRAME);
    EXPECT_EQ(tree.current_scene(), nullptr);
    transition->registry().add(SCENE_RANCH, [] { return std::make_unique<engine::Node>("Ranch"); });
    EXPECT_TRUE(transition->open_first(SCENE_RANCH));
    tree.step(FRAME);
    EXPECT_EQ(tree.current_scene()->name(), "Ranch");
    // The first scene doesn't count as a swap, which is also why a mark made before the first go()
    // prints nothing.
    EXPECT_EQ(transition->swap_ms(), 0);
    EXPECT_FLOAT_EQ(transition->overlay_alpha(), 0.0f);
    EXPECT_EQ(transition->current_path(), SCENE_RANCH);
}

// ---- warm-up against a fixture asset folder ----

class WarmUpTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = kit_fixture::scratch_folder(testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* folder : {"assets/ranch", "assets/portraits", "assets/monsters"})
            fs::create_directories(root_ / folder);
        ASSERT_TRUE(fixture::write_walker((root_ / "assets/ranch/food_truck.glb").string(), {true}));
        // Copies of one valid model. notes.txt has the same bytes, so only its extension can keep
        // it off the list, and tree_cedar_2.glb is a loadable model that the list leaves out.
        for (const char* name : {"barn_1.glb", "zeta.glb", "alpha.glb", "tree_cedar_2.glb", "notes.txt"})
            fs::copy_file(root_ / "assets/ranch/food_truck.glb", root_ / "assets/ranch" / name);
        engine::Image portrait(4, 4, engine::ImageFormat::RGBA8);
        ASSERT_TRUE(portrait.save_png((root_ / "assets/portraits/sable.png").string()));
        ASSERT_TRUE(portrait.save_png((root_ / "assets/portraits/rancher.png").string()));
        fs::copy_file(root_ / "assets/ranch/food_truck.glb", root_ / "assets/monsters/b_monster.glb");
        // Its extension puts it on the list and its content makes the load fail, so listing and
        // loading can be told apart.
        ASSERT_TRUE(engine::write_file((root_ / "assets/monsters/a_broken.glb").string(), "not a model"));
        ASSERT_TRUE(engine::write_file((root_ / "assets/monsters/readme.md").string(), "#"));
        // Relative asset paths resolve against the working directory, which can move only once the
        // folder exists; hence the optional.
        inside_.emplace(root_);
        // Only the fixture's folder: not the source tree's assets nor the build's stand-ins.
        folders_ = engine::asset_folders();
        engine::set_asset_folders({});
    }
    // The asset folders are global to the process, so the saved ones go back for the tests that
    // follow.
    void TearDown() override { engine::set_asset_folders(folders_); }

    engine::AssetFolders folders_;
    fs::path root_;
    std::optional<kit_fixture::ScopedWorkingDir> inside_;
};

TEST_F(WarmUpTest, TheDesktopListInItsOrder) {
    const auto exists = [](const std::string& path) { return engine::file_exists(path); };
    // The barn and the truck lead, then the other ranch models by name, the portraits with sable
    // before rancher, and the monsters by name. Use this order when editing the list, since the
    // vectors are compared element by element.
    const std::vector<std::string> want = {
        "assets/ranch/barn_1.glb",        "assets/ranch/food_truck.glb",     "assets/ranch/alpha.glb",
        "assets/ranch/zeta.glb",          "assets/portraits/sable.png",      "assets/portraits/rancher.png",
        "assets/monsters/a_broken.glb",   "assets/monsters/b_monster.glb",
    };
    EXPECT_EQ(Transition::warm_up_list(false, 1, "hare", exists), want);
}

TEST_F(WarmUpTest, TheWebAsksForTheBarnOfTheLevelAndTheSpeciesModel) {
    // Stands in for the file check, so the paths wanted on the web needn't be in the fixture
    // folder.
    const auto everything = [](const std::string&) { return true; };
    struct Case {
        int64_t level;
        const char* barn;
    };
    // The barn's number is not the level: level 2 gives barn_2 but level 5 gives barn_3, and
    // levels 0 and 1 share the starter barn.
    for (const Case& c : {Case{0, "assets/ranch/barn_starter.glb"}, Case{1, "assets/ranch/barn_starter.glb"},
                          Case{2, "assets/ranch/barn_2.glb"}, Case{5, "assets/ranch/barn_3.glb"}}) {
        const std::vector<std::string> list = Transition::warm_up_list(true, c.level, "", everything);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0], c.barn);
        EXPECT_EQ(list[1], "assets/ranch/food_truck_tobinlisbets.glb");
        EXPECT_EQ(list[2], "assets/ranch/windmill_stone.glb");
    }
    const std::vector<std::string> with_species = Transition::warm_up_list(true, 1, "hare", everything);
    ASSERT_EQ(with_species.size(), 4u);
    EXPECT_EQ(with_species[3], Species::glb("hare"));
    // Only what is there.
    EXPECT_TRUE(Transition::warm_up_list(true, 1, "hare", [](const std::string&) { return false; }).empty());
}

TEST_F(WarmUpTest, TheWarmUpHoldsWhatLoadsAndDropsWhatFails) {
    engine::FakeEnv env;
    engine::ScopedEnv scoped(env);
    engine::ResourceLoader loader(0);
    engine::SceneTree tree;
    // The loader has no threads, so its requests move forward only as the tree is stepped.
    loader.attach(tree);
    Transition* transition = tree.root()->add_child(std::make_unique<Transition>());
    transition->start(loader, nullptr);
    EXPECT_TRUE(transition->pending().empty());  // the warm-up runs at the end of the start-up frame
    tree.step(FRAME);
    // The eight paths of the desktop list, the broken model among them, since listing doesn't open
    // the files.
    EXPECT_EQ(transition->pending().size(), 8u);
    for (int i = 0; i < 3 && !transition->pending().empty(); ++i) tree.step(FRAME);
    EXPECT_TRUE(transition->pending().empty());
    for (const char* path : {"assets/ranch/barn_1.glb", "assets/ranch/zeta.glb", "assets/portraits/sable.png",
                             "assets/monsters/b_monster.glb"})
        EXPECT_TRUE(transition->is_held(path)) << path;
    // The broken model has left the pending list without being held, so a failed load doesn't keep
    // the warm-up waiting.
    EXPECT_FALSE(transition->is_held("assets/monsters/a_broken.glb"));
    EXPECT_FALSE(transition->is_held("assets/ranch/tree_cedar_2.glb"));

    // hold: one more path, once.
    fs::copy_file("assets/ranch/zeta.glb", "assets/ranch/tree_cedar_2_copy.glb");
    transition->hold("assets/ranch/tree_cedar_2_copy.glb");
    transition->hold("assets/ranch/tree_cedar_2_copy.glb");
    transition->hold("assets/ranch/zeta.glb");
    // Of the three calls only the first adds a request: the second finds the path pending, and
    // zeta.glb is held already.
    EXPECT_EQ(transition->pending().size(), 1u);
    tree.step(FRAME);
    tree.step(FRAME);
    EXPECT_TRUE(transition->is_held("assets/ranch/tree_cedar_2_copy.glb"));
}

TEST_F(WarmUpTest, NoWarmRequestsNothing) {
    engine::FakeEnv env{{"VOSTREL_NO_WARM", "yes"}};
    engine::ScopedEnv scoped(env);
    engine::ResourceLoader loader(0);
    engine::SceneTree tree;
    loader.attach(tree);
    Transition* transition = tree.root()->add_child(std::make_unique<Transition>());
    transition->start(loader, nullptr);
    tree.step(FRAME);
    tree.step(FRAME);
    EXPECT_TRUE(transition->pending().empty());
    EXPECT_FALSE(transition->is_held("assets/ranch/barn_1.glb"));
    // The loader's own status shows that the path was never requested, which an empty pending list
    // alone would not prove.
    EXPECT_EQ(loader.status("assets/ranch/barn_1.glb"), engine::ResourceStatus::INVALID);
}

}  // namespace
}  // namespace vostrel
