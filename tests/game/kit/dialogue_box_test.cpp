/*
 * Drives a DialogueBox through a small running scene, from its opening to its finished signal. The
 * box types out a line over time; a press first reveals the rest of the line, the next one goes
 * on, and a press after the last line hides the box. Tests step the tree in fixed frames, send key
 * and mouse events through the router or call the box directly, then read its labels, pictures and
 * signal counts. Portraits are plain pictures written to a folder for each test, so sizes and
 * missing files are known. The later tests cover layout, the player's cut-in and how long it
 * lives, and the loader's cache.
 */
#include "game/kit/dialogue_box.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/render/draw_list_2d.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/picture_rects.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace vostrel {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::Vector2;

// Every timed check below is counted in whole steps of this length.
constexpr double FRAME = 0.05;
const std::string HUNDRED(100, 'a');

// A portrait folder with Sable, Tobin, Lisbet, Quimble (3:4) and the rancher (100 x 142), but no Fergus.
std::string portrait_folder() {
    // The folder takes the running test's name so that tests do not share pictures. This makes the
    // helper usable only inside a test, as there is no current test elsewhere.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string folder = fixture::fresh_folder("kit_portraits_" + test);
    struct Picture {
        const char* key;
        int width, height;
    };
    for (const Picture& p : {Picture{"sable", 90, 100}, {"tobin", 90, 100}, {"lisbet", 80, 100}, {"quim", 60, 80},
                             {"rancher", 100, 142}}) {
        engine::Image image(p.width, p.height, engine::ImageFormat::RGBA8);
        image.fill(engine::Color{0.8f, 0.3f, 0.5f, 1});
        EXPECT_TRUE(image.save_png(folder + "/" + p.key + ".png"));
    }
    return folder;
}

// The tree is declared first because the router and the GUI are built on it, and so it is also
// destroyed after them. The box belongs to the tree; the pointer here is only a view of it.
struct Stage {
    engine::SceneTree tree;
    engine::InputRouter router{tree};
    engine::Gui gui{tree, Vector2(1280, 720)};
    DialogueBox* box;
    int opened = 0;
    int finished = 0;

    explicit Stage(const std::string& folder, engine::ResourceLoader* loader = nullptr) {
        box = tree.root()->add_child(std::make_unique<DialogueBox>(loader, folder));
        // Both handlers capture this Stage by address, so it has to stay where it was built.
        box->opened.connect(nullptr, [this] { ++opened; });
        box->finished.connect(nullptr, [this] { ++finished; });
        tree.step(FRAME);
    }

    void run(double seconds) {
        // The small margin keeps rounding in the sum from adding a frame: run(2.35) is 47 steps. A
        // time that is no multiple of FRAME is rounded up to the next step.
        for (double t = 0; t < seconds - 1e-9; t += FRAME) tree.step(FRAME);
    }

    // The result tells whether something took the event, which is how the tests see that a hidden
    // box or a repeat ignores the key.
    bool press(bool echo = false) { return router.dispatch(InputEvent::key_event(Key::SPACE, true, echo)); }
    void release() { router.dispatch(InputEvent::key_event(Key::SPACE, false)); }
    const std::string& hint() const { return box->hint().text(); }
};

TEST(DialogueBox, TypesEachLineOutAndTakesTwoPressesPerLine) {
    Stage s(portrait_folder());
    EXPECT_FALSE(s.box->is_visible());
    s.box->chat({{"sable", "12345"}, {"tobinlisbet", HUNDRED}});
    EXPECT_EQ(s.opened, 1);
    EXPECT_TRUE(s.box->is_visible());
    EXPECT_TRUE(s.box->is_typing());
    EXPECT_EQ(s.box->line_label().visible_characters, 0);
    EXPECT_EQ(s.hint(), "Space / Click to reveal");
    EXPECT_EQ(s.box->name_tag().text(), "Sable");

    // Five characters take the shortest reveal, 0.3 s.
    s.run(0.15);
    EXPECT_GT(s.box->line_label().visible_characters, 0);
    EXPECT_LT(s.box->line_label().visible_characters, 5);
    // Two more frames make 0.25 s, and the two after them 0.35 s. The checks stand on either side
    // of 0.3 s, never on the frame where rounding would decide.
    s.run(0.1);
    EXPECT_TRUE(s.box->is_typing());
    s.run(0.1);
    EXPECT_FALSE(s.box->is_typing());
    EXPECT_EQ(s.box->line_label().visible_characters, 5);
    EXPECT_EQ(s.hint(), "Space / Click to continue");

    // On to the duo's line of 100 characters: 2.4 s of typing.
    EXPECT_TRUE(s.press());
    s.release();
    EXPECT_EQ(s.box->line_index(), 1);
    EXPECT_EQ(s.box->name_tag().text(), "Tobin & Lisbet");
    // 47 frames end at 2.35 s, one short of the full time; two more pass it.
    s.run(2.35);
    EXPECT_TRUE(s.box->is_typing());
    s.run(0.1);
    EXPECT_FALSE(s.box->is_typing());
    EXPECT_EQ(s.box->line_label().visible_characters, 100);

    // The last line is already typed out, so this single press ends the run.
    s.press();
    EXPECT_FALSE(s.box->is_visible());
    EXPECT_EQ(s.finished, 1);
    EXPECT_FALSE(s.press());   // a hidden box takes no press
    s.box->advance_input();
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.opened, 1);
}

TEST(DialogueBox, APressWhileTypingRevealsTheLineAndEchoesDoNothing) {
    Stage s(portrait_folder());
    s.box->say({HUNDRED, "second"});
    s.run(0.2);
    EXPECT_TRUE(s.press());
    EXPECT_FALSE(s.box->is_typing());
    // A line revealed by a press shows all its text as -1, whereas one that types to its end stops
    // at its character count, as the 5 and 100 in the test above.
    EXPECT_EQ(s.box->line_label().visible_characters, -1);
    EXPECT_EQ(s.hint(), "Space / Click to continue");
    // A held key's repeats are not presses.
    EXPECT_FALSE(s.press(true));
    EXPECT_EQ(s.box->line_index(), 0);
    s.release();
    // A click on the box is a press too.
    s.tree.step(FRAME);
    const Vector2 inside = s.box->global_rect().center();
    // The line is already fully shown, so the click moves on to the next one instead of revealing.
    s.router.dispatch(InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, inside));
    EXPECT_EQ(s.box->line_index(), 1);
    EXPECT_TRUE(s.box->is_typing());
    s.router.dispatch(InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, inside));
    // The first call reveals "second", the next one ends the run.
    s.box->advance_input();
    s.box->advance_input();
    EXPECT_EQ(s.finished, 1);
}

TEST(DialogueBox, AStaleRevealNeverChangesTheHint) {
    Stage s(portrait_folder());
    s.box->say({"short", HUNDRED});
    s.run(0.1);
    s.box->advance_input();   // reveal "short" at once
    s.box->advance_input();   // and go on to the long line
    // Past the moment the first line's reveal would have ended, the second is still being typed.
    s.run(0.5);
    // The long line has had 0.5 s of its 2.4 s. A reveal left over from "short" would have ended
    // by now and switched the hint to "continue".
    EXPECT_TRUE(s.box->is_typing());
    EXPECT_EQ(s.hint(), "Space / Click to reveal");
}

TEST(DialogueBox, ANewRunReplacesTheOldOneWithoutFinishingIt) {
    Stage s(portrait_folder());
    s.box->say({"one", "two", "three"});
    // Half a second is more than "one" needs, so a single advance reaches "two".
    s.run(0.5);
    s.box->advance_input();
    EXPECT_EQ(s.box->line_index(), 1);
    s.box->say({"again"}, "pim");
    // The replacement counts as a new opening, but the run it cut off sends no finished signal.
    EXPECT_EQ(s.opened, 2);
    EXPECT_EQ(s.finished, 0);
    EXPECT_EQ(s.box->line_index(), 0);
    EXPECT_EQ(s.box->line_label().text(), "again");
    EXPECT_EQ(s.box->name_tag().text(), "Pim");
    s.box->advance_input();
    s.box->advance_input();
    EXPECT_EQ(s.finished, 1);
}

TEST(DialogueBox, ARunWithoutLinesFinishesOnTheNextFrame) {
    Stage s(portrait_folder());
    // The cut-in is shown first so that the checks below can see even an empty run hide it.
    s.box->player_cutin(true);
    // The opened signal comes at once, but finished waits for the next frame, so the caller's code
    // after say() runs before any finished handler.
    s.box->say({});
    EXPECT_EQ(s.opened, 1);
    EXPECT_EQ(s.finished, 0);
    EXPECT_FALSE(s.box->is_visible());
    EXPECT_FALSE(s.box->cutin()->is_visible());
    s.tree.step(FRAME);
    EXPECT_EQ(s.finished, 1);
    s.tree.step(FRAME);
    EXPECT_EQ(s.finished, 1);

    // An empty run replaced before its frame ends never finishes: only the new run does.
    s.box->chat({});
    s.box->say({"hello"});
    s.tree.step(FRAME);
    // The count is still the 1 from the first empty run.
    EXPECT_EQ(s.finished, 1);
    EXPECT_TRUE(s.box->is_visible());
}

TEST(DialogueBox, DressesForEachSpeaker) {
    std::vector<std::string> logged;
    // Installed before the Stage so that lines logged while the box is being built are caught too.
    engine::set_log_sink([&](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    Stage s(portrait_folder());

    // An empty speaker key means nobody is named: both the name plate and the portrait slot go
    // away.
    s.box->say({"..."}, "");
    s.tree.step(FRAME);
    EXPECT_FALSE(s.box->name_plate().is_visible());
    EXPECT_FALSE(s.box->portrait_slot().is_visible());
    EXPECT_EQ(s.box->name_tag().text(), "");

    // A key outside the table reads as Sable but looks for its own picture.
    s.box->say({"..."}, "stranger");
    EXPECT_EQ(s.box->name_tag().text(), "Sable");
    EXPECT_EQ(s.box->monogram().text(), "S");
    EXPECT_TRUE(s.box->monogram().is_visible());
    EXPECT_FALSE(s.box->portrait().is_visible());
    EXPECT_TRUE(s.box->portrait_slot().is_visible());

    // Fergus has no picture in this folder: his monogram stands in, and nothing is logged about it.
    s.box->say({"..."}, "fergus");
    EXPECT_EQ(s.box->name_tag().text(), "Fergus");
    EXPECT_EQ(s.box->monogram().text(), "F");
    EXPECT_TRUE(s.box->monogram().is_visible());
    EXPECT_FALSE(s.box->portrait().is_visible());
    s.tree.step(FRAME);
    EXPECT_EQ(s.box->portrait_slot().custom_minimum_size.x, 104.0f);

    // Quimble's cut-out takes his picture's own proportions (3:4).
    s.box->say({"..."}, "quim");
    s.tree.step(FRAME);
    EXPECT_EQ(s.box->name_tag().text(), "Quimble");
    EXPECT_TRUE(s.box->portrait().is_visible());
    EXPECT_FALSE(s.box->monogram().is_visible());
    ASSERT_NE(s.box->portrait().material, nullptr);
    EXPECT_FLOAT_EQ(s.box->portrait().material->uniform("portrait_aspect", -1), 0.75f);
    // The height is 0.2 of the 720 px screen, and the width follows from the 60 x 80 picture: 144
    // x 0.75 = 108.
    EXPECT_FLOAT_EQ(s.box->portrait().size().y, 144.0f);
    EXPECT_FLOAT_EQ(s.box->portrait().size().x, 108.0f);
    EXPECT_FALSE(s.box->partner().is_visible());

    // Pim has no cut-out: no material.
    s.box->say({"..."}, "pim");
    // Quimble's material was set just before, so this also proves that a change of speaker clears
    // it.
    EXPECT_EQ(s.box->portrait().material, nullptr);
    engine::set_log_sink(nullptr);
    // The strangers to this folder are "stranger", "fergus" and "pim"; a line with a file name
    // would mean that a missing picture was reported.
    for (const std::string& line : logged) EXPECT_EQ(line.find(".png"), std::string::npos) << line;
}

TEST(DialogueBox, PlacesPortraitsOnTheBoxsFloor) {
    Stage s(portrait_folder());
    s.box->say({"..."}, "tobinlisbet");
    s.tree.step(FRAME);
    // The box: 16 % to 84 % of 1280 px, from 232 px to 106 px above the bottom of 720.
    EXPECT_FLOAT_EQ(s.box->position().x, 204.8f);
    // 720 - 232 = 488 for the top edge, and 232 - 106 = 126 for the height.
    EXPECT_FLOAT_EQ(s.box->position().y, 488.0f);
    EXPECT_FLOAT_EQ(s.box->size().y, 126.0f);
    const engine::TextureRect& tobin = s.box->portrait();
    const engine::TextureRect& lisbet = s.box->partner();
    ASSERT_TRUE(tobin.is_visible() && lisbet.is_visible());
    EXPECT_EQ(s.box->name_tag().text(), "Tobin & Lisbet");
    // A duo is also limited by the screen's width, here to 147.2 px, so the 144 px from the
    // screen's height still stands.
    EXPECT_LE(tobin.size().y, 0.115f * 1280);
    EXPECT_FLOAT_EQ(tobin.size().y, 144.0f);
    // The ratio is fixed at 0.885 for this cut-out; the picture file itself is 90 x 100, which
    // would give 0.9.
    EXPECT_FLOAT_EQ(tobin.size().x, 144.0f * 0.885f);
    EXPECT_NEAR(lisbet.size().x, tobin.size().x, 1e-3);
    EXPECT_NEAR(lisbet.size().y, tobin.size().y, 1e-3);
    // The partner starts 0.84 of a width along, so the two pictures overlap by 0.16 of a width.
    EXPECT_FLOAT_EQ(lisbet.position().x - tobin.position().x, 0.84f * tobin.size().x);
    EXPECT_FLOAT_EQ(tobin.position().x, 12.0f);
    // The result is -24: the portrait stands 6 px above the box's floor and rises out over its top
    // edge.
    EXPECT_FLOAT_EQ(tobin.position().y, 126.0f - 6.0f - 144.0f);
    // One full width plus the 0.84 shift makes 1.84 widths, and the slot adds 4 px: about 238.5 px
    // here.
    EXPECT_NEAR(s.box->portrait_slot().custom_minimum_size.x, 1.84f * tobin.size().x + 4.0f, 1e-3);
    ASSERT_NE(lisbet.material, nullptr);

    // On a screen 600 px tall Sable is 120 px high and 106.2 px wide; a duo would be held to 0.115 of the width.
    s.gui.set_viewport_size(Vector2(1280, 600));
    s.box->say({"..."});
    s.tree.step(FRAME);
    EXPECT_FLOAT_EQ(s.box->portrait().size().y, 120.0f);
    EXPECT_NEAR(s.box->portrait().size().x, 106.2f, 1e-4);
    EXPECT_FALSE(s.box->partner().is_visible());
    // A single portrait needs its own width plus the same 4 px: 106.2 + 4.
    EXPECT_NEAR(s.box->portrait_slot().custom_minimum_size.x, 110.2f, 1e-4);
    s.gui.set_viewport_size(Vector2(800, 900));
    s.box->say({"..."}, "tobinlisbet");
    s.tree.step(FRAME);
    // The height would allow 0.2 x 900 = 180 px, but the duo's width limit of 0.115 x 800 = 92 px
    // is smaller and wins.
    EXPECT_FLOAT_EQ(s.box->portrait().size().y, 92.0f);
}

TEST(DialogueBox, ThePlayersCutInStaysUntilRemoved) {
    Stage s(portrait_folder());
    s.box->player_cutin(true);
    // Asking again while the cut-in is up must not add a second picture; the count of drawn
    // batches below checks this.
    s.box->player_cutin(true);
    s.tree.step(FRAME);
    ASSERT_NE(s.box->cutin(), nullptr);
    const engine::TextureRect& cutin = *s.box->cutin();
    EXPECT_TRUE(cutin.is_visible());
    EXPECT_FLOAT_EQ(cutin.size().y, 142.0f);
    EXPECT_FLOAT_EQ(cutin.size().x, 100.0f);
    // The left edge is at 796 px, which leaves 384 px between the picture and the right side of
    // the screen.
    EXPECT_EQ(cutin.global_rect().position, Vector2(1280 - 384 - 100, 24));
    // One picture drawn whether or not the box shows a line.
    int drawn = 0;
    for (const engine::DrawBatch2D& batch : s.gui.draw_list().batches())
        if (batch.texture == cutin.texture) ++drawn;
    EXPECT_EQ(drawn, 1);
    s.box->say({"hi"});
    EXPECT_FALSE(cutin.is_visible());
    s.box->player_cutin(true);
    EXPECT_TRUE(cutin.is_visible());
    s.box->player_cutin(false);
    EXPECT_FALSE(cutin.is_visible());

    // The cut-in's layer goes with the box.
    const engine::Weak<const engine::TextureRect> picture(s.box->cutin());
    // Freeing is put off until the tree steps. After that frame neither s.box nor the cutin
    // reference may be used, only the weak handle.
    s.box->queue_free();
    s.tree.step(FRAME);
    EXPECT_FALSE(picture.is_valid());

    // Without the player's picture nothing shows.
    Stage bare(fixture::fresh_folder("kit_portraits_none"));
    // With no picture to load, no cut-in node is made at all, so callers get null and not a hidden
    // picture.
    bare.box->player_cutin(true);
    EXPECT_EQ(bare.box->cutin(), nullptr);
}

TEST(DialogueBox, TheCutInGoesWhenTheMenuHoldingTheBoxIsFreed) {
    const std::string folder = portrait_folder();
    // Built without Stage, which hangs its box directly under the root; here the box has to sit
    // inside a menu layer.
    engine::SceneTree tree;
    engine::Gui gui(tree, Vector2(1280, 720));
    auto* menu = tree.root()->add_child(std::make_unique<engine::CanvasLayer>("Menu", 5));
    auto* box = menu->add_child(std::make_unique<DialogueBox>(nullptr, folder));
    box->player_cutin(true);
    ASSERT_NE(box->cutin(), nullptr);
    const engine::Weak<const engine::TextureRect> picture(box->cutin());
    // The cut-in hangs in a canvas layer, which has to take the box's layer number to be drawn at
    // the menu's level.
    const auto* layer = dynamic_cast<const engine::CanvasLayer*>(box->cutin()->parent());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layer, 5);   // the box's own layer
    tree.step(FRAME);
    // Only the menu is told to go, so the cut-in has to be cleaned up without any call on the box
    // itself.
    menu->queue_free();
    tree.step(FRAME);
    EXPECT_FALSE(picture.is_valid());
    EXPECT_EQ(tree.root()->find_child("DialogueCutin"), nullptr);
}

TEST(DialogueBox, PortraitsComeFromTheLoadersCacheWhenGiven) {
    const std::string folder = portrait_folder();
    engine::ResourceLoader loader(0);
    // Comparing the texture handles tells a cache hit from a second load: reading the file again
    // would give equal pixels in another object.
    const auto warmed = loader.load_texture(folder + "/sable.png");
    ASSERT_TRUE(warmed);
    Stage s(folder, &loader);
    s.box->say({"..."});
    EXPECT_EQ(s.box->portrait().texture, warmed);
}

}  // namespace
}  // namespace vostrel
