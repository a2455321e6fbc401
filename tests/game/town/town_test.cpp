// The town headless: the entry and greetings, the shops' bookings and refusals said by their keepers, the
// upgrades, the open mic's standing, the disc calendar, the bar's stool visit, the views and the props.
#include <gtest/gtest.h>

#include <cmath>

#include "addons/vostrel_bar/bar_menu.hpp"
#include "addons/vostrel_bar/stool_chug.hpp"
#include "addons/vostrel_cards/card_preview.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_market/market_menu.hpp"
#include "engine/render/aabb.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/career/game_state.hpp"
#include "game/town/can_models.hpp"
#include "game/town/drink_models.hpp"
#include "tests/game/town/town_fixture.hpp"

namespace town_test {
namespace {

using engine::Vector3;

// The bounds of every mesh under node, in node's parent frame.
engine::AABB bounds_in_parent(engine::Node3D& node) {
    // Each mesh adds its box, not its vertices, so under a tilt the result can be looser than the
    // true outline. A node with no meshes gives whatever an empty accumulator's box is.
    engine::AABBAccumulator acc;
    node.walk([&](engine::Node& n) {
        auto* mi = dynamic_cast<engine::MeshInstance3D*>(&n);
        if (mi == nullptr || mi->mesh() == nullptr) return;
        engine::Transform3D t;
        // Climbs from the mesh to node itself and stops at node's parent, putting each ancestor's
        // transform on the left. Node's own scale and offset therefore count, while anything above
        // it doesn't. Stopping one step earlier would measure in node's own frame and miss a fit
        // or centring applied to node.
        for (engine::Node* at = &n; at != nullptr && at != node.parent(); at = at->parent())
            if (auto* n3 = dynamic_cast<engine::Node3D*>(at)) t = n3->transform() * t;
        acc.add(mi->aabb().transformed(t));
    });
    return acc.box();
}

// 250 G is chosen so that the limits show: one Mint Leaf costs 120 G and two cost 240 G, but three
// would cost 360 G, and a Nut Oil at 500 G is out of reach from the start.
TEST_F(TownTest, TheFergusGreetingSavesTheFlagFirstAndTheStoreBooksOnce) {
    state_->town_enter = "fergus";
    state_->money = 250;
    open();
    // The request is used up on opening, so coming back to the town later does not enter the shop
    // again.
    EXPECT_EQ(state_->town_enter, "");
    EXPECT_NE(ui().town_menu(), nullptr);
    // The two waits bracket the moment of the greeting: nothing is written at 0.5 s, and the flag
    // is there by 0.65 s.
    seconds(0.5);
    EXPECT_FALSE(state_->story_flags.has("fergus_met"));
    const int saves = state_->saves;
    seconds(0.15);
    EXPECT_TRUE(state_->story_flags.get("fergus_met", false).to_bool());
    EXPECT_EQ(state_->saves, saves + 1);
    // Checked before any line is read: the flag is already in the save file while Fergus is still
    // talking, so quitting in mid-greeting would not bring the greeting back.
    EXPECT_NE(file_text(save_path_).find("fergus_met"), std::string::npos);
    const std::vector<Said> greeting = read_dialogue();
    ASSERT_EQ(greeting.size(), 3u);
    EXPECT_EQ(greeting[0].line, "Well now. A customer. Fergus's the name -- odds and ends, ends and odds.");
    EXPECT_EQ(greeting[2].line, "Browse as long as your money holds out.");

    ASSERT_NE(button("Mint Leaf  120G"), nullptr);
    EXPECT_TRUE(button("Nut Oil  500G")->is_disabled());
    press(button("Mint Leaf  120G"));
    engine::Button* more = button(">");
    ASSERT_NE(more, nullptr);
    press(more);
    EXPECT_EQ(ui().qty(), 2);
    // A third leaf would need 360 G of the 250 G, so the quantity stops at what the purse can pay.
    EXPECT_TRUE(button(">")->is_disabled());
    ASSERT_NE(button("Buy  (240G)"), nullptr);
    const int before = state_->saves;
    press(button("Buy  (240G)"));
    const std::vector<Said> answer = read_dialogue();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].line, "Mint Leaf x2 packed for the ranch. Open Items to give one to your monster.");
    EXPECT_EQ(state_->saves, before + 1);
    EXPECT_EQ(state_->item_count("mint"), 2);
    // 250 - 240 = 10. The label is read after the answer to prove that the purse display follows
    // the booking.
    EXPECT_EQ(ui().money_value()->text(), "10 G");
    EXPECT_NE(button("Leave"), nullptr);
}

// The buy button is drawn while 400 G covers the 320 G price, then the gold is lowered behind the
// screen's back. The press must still reach the career, which decides on the gold held now, not on
// the gold at drawing time.
TEST_F(TownTest, ARefusalDrawnBeforeTheGoldDroppedIsSaidAndChangesNothing) {
    state_->story_flags.set("fergus_met", true);
    state_->money = 400;
    open();
    ui().enter_shop("fergus");
    read_dialogue();
    press(button("Whetstone  320G"));
    state_->money = 100;
    const int saves = state_->saves;
    press(button("Buy  (320G)"));
    const std::vector<Said> answer = read_dialogue();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].line, "Your purse says no. The purse is the boss here.");
    EXPECT_EQ(state_->saves, saves);
    EXPECT_EQ(state_->money, 100);
    // The label shows the lowered purse although nothing was bought, so a refusal refreshes the
    // display too.
    EXPECT_EQ(ui().money_value()->text(), "100 G");
}

// 220 G is exactly the price of the Featherweight, so the purchase must succeed at equality and
// leave 0 G.
TEST_F(TownTest, TheDiscShackSellsRefusesAndShowsTheBars) {
    state_->money = 220;
    open();
    ui().enter_shop("quim");
    EXPECT_TRUE(state_->story_flags.has("quim_met"));
    EXPECT_EQ(read_dialogue().size(), 2u);
    press(button("Shop"));
    engine::Button* owned = button("Meadowlark  OWNED");
    ASSERT_NE(owned, nullptr);
    EXPECT_TRUE(owned->is_disabled());
    // The signal is emitted by hand because no pointer moves in a headless run. A disabled row
    // must still describe its disc, so hovering an owned one brings up the plate.
    owned->mouse_entered.emit();
    step();
    EXPECT_NE(ui().plate(), nullptr);
    button("Featherweight  220G")->mouse_entered.emit();
    step();
    ASSERT_EQ(ui().shown_bars().size(), 4u);
    EXPECT_DOUBLE_EQ(ui().shown_bars()[0], 0.5);
    EXPECT_DOUBLE_EQ(ui().shown_bars()[2], 0.02);  // a turn of 0 shows the sliver
    EXPECT_NE(ui().ware_float(), nullptr);
    press(button("Featherweight  220G"));
    press(button("Buy  (220G)"));
    EXPECT_EQ(lines_of(read_dialogue()), std::vector<std::string>{"Featherweight is in the bag!"});
    EXPECT_TRUE(state_->owns_disc("putter"));
    EXPECT_EQ(ui().money_value()->text(), "0 G");
    // The same row now reads OWNED and is disabled, so the list was rebuilt from the career after
    // the sale.
    EXPECT_TRUE(button("Featherweight  OWNED")->is_disabled());
}

// 1400 G pays for exactly the two barn steps, 400 + 1000, which leaves 0 G for the refused house
// upgrade at the end.
TEST_F(TownTest, UpgradesSayTheirLinesByLevelAndARefusalRedrawsSilently) {
    state_->money = 1400;
    open();
    ui().enter_upgrades();
    step();
    engine::Button* barn = button("Upgrade Barn -> Lv.2  (400G)");
    ASSERT_NE(barn, nullptr);
    barn->mouse_entered.emit();
    step();
    // The last label on the plate carries the effect. A barn at level 1 gives +0%, and the first
    // upgrade then announces +25%.
    EXPECT_NE(labels_of(ui().plate()).back().find("current: +0%"), std::string::npos);
    press(barn);
    const std::vector<Said> renovated = read_dialogue();
    ASSERT_EQ(renovated.size(), 2u);
    EXPECT_NE(renovated[1].line.find("+25% stronger"), std::string::npos);
    press(button("Upgrade Barn -> Lv.3  (1000G)"));
    const std::vector<Said> crew = read_dialogue();
    ASSERT_EQ(crew.size(), 2u);
    EXPECT_EQ(crew[1].line, "Your Barn is now Level 3 -- drills will land noticeably harder.");
    ASSERT_NE(button("Barn  Lv.3 (MAX)"), nullptr);
    EXPECT_TRUE(button("Barn  Lv.3 (MAX)")->is_disabled());
    // The house costs 300 and 0 G are left: the career refuses and the screen simply comes back.
    ui().do_upgrade_house();
    step(2);
    EXPECT_FALSE(dlg().is_visible());
    EXPECT_NE(button("Upgrade House -> Lv.2  (300G)"), nullptr);
}

// The standing goes from 0 to 1 for asking, to -1 after the roast, stays there on the insult and
// returns to 1 with the punchline. It is set to these values rather than added up: the roast moves
// 1 straight to -1.
TEST_F(TownTest, TheOpenMicStandingFollowsItsTablePerIndividual) {
    open();
    const std::string key = ui().stage_key();
    // The key joins the species and the individual's id, so two monsters of one species keep
    // separate standings.
    EXPECT_EQ(key, "fergus_stage_cairn_" + state_->individual_id);
    ui().enter_stage();
    step();
    press(button("Ask Fergus to perform"));
    read_dialogue();
    EXPECT_EQ(state_->story_flags.get(key, 0).to_int(), 1);
    press(button("Get onstage"));
    ASSERT_NE(social().actor(), nullptr);
    // The routines are chosen only after the walk on stage, so the test lets 2.3 s pass before it
    // looks for their buttons.
    seconds(2.3);
    press(button("Roast Fergus's customers"));
    // Reading stops after two lines, so the scene is held at Fergus's reaction. Reading on to the
    // end would also take the actor off the stage, and the reaction label could no longer be
    // checked.
    const std::vector<Said> routine = read_dialogue(2);
    ASSERT_EQ(routine.size(), 2u);
    EXPECT_EQ(routine[0].who, "");
    step(2);
    EXPECT_EQ(state_->story_flags.get(key, 0).to_int(), -1);
    ASSERT_NE(social().reaction_label(), nullptr);
    EXPECT_EQ(social().reaction_label()->text, "...");
    read_dialogue();
    EXPECT_EQ(social().actor(), nullptr);
    press(button("Earn Fergus's approval"));
    read_dialogue();
    // Taken after the question is read and just before the insult, so the comparison covers the
    // insult alone.
    const int saves = state_->saves;
    press(button("Your customers are idiots."));
    read_dialogue();
    EXPECT_EQ(state_->saves, saves);
    EXPECT_EQ(state_->story_flags.get(key, 0).to_int(), -1);
    press(button("Earn Fergus's approval"));
    read_dialogue();
    press(button("It still charged me full time."));
    read_dialogue();
    EXPECT_EQ(state_->story_flags.get(key, 0).to_int(), 1);
    // Another individual starts afresh.
    state_->individual_id = std::string(32, 'a');
    // The old individual's flag still holds 1. The status is looked up under the new id, which has
    // no flag yet, and so falls back to 0.
    EXPECT_EQ(ui().stage_status(), 0);
}

// All the week buttons are listed, but just one may be enabled: the one whose text starts with the
// career's own week.
TEST_F(TownTest, TheCalendarOffersOnlyTheCurrentWeekAndStartsItsRound) {
    state_->week = 2;
    open();
    ui().show_disc_calendar();
    step();
    int enabled = 0;
    engine::Button* current = nullptr;
    for (engine::Button* b : buttons())
        if (b->text().rfind("wk ", 0) == 0 && !b->is_disabled()) {
            ++enabled;
            current = b;
        }
    ASSERT_EQ(enabled, 1);
    EXPECT_EQ(current->text().rfind("wk 2", 0), 0u);
    const int saves = state_->saves;
    press(current);
    // The round is saved on the press, before the scene changes, so the pending entry is on disk
    // by the time the disc golf scene is asked for.
    EXPECT_EQ(state_->saves, saves + 1);
    EXPECT_EQ(state_->pending_discgolf.get("w", 0).to_int(), 2);
    EXPECT_EQ(state_->pending_discgolf.get("kind", "").to_string(), "open");
    seconds(1.0);
    // Comparing the whole list also proves that the scene was asked for once and that no other
    // scene was.
    EXPECT_EQ(asked_, std::vector<std::string>{vostrel::SCENE_DISCGOLF});
}

// The shell refuses a change while the town still fades in; a round picked then must still start.
TEST_F(TownTest, ARoundPickedDuringTheFadeInStartsOnceTheFadeEnds) {
    // The town is reached through the real transition here, not through open(), because the fade
    // is what the test is about.
    vostrel::register_town_scene(transition_->registry(), *state_);
    transition_->go(vostrel::SCENE_TOWN);
    // Stops at the first step on which the town is the current scene, while the fade is still
    // running.
    ASSERT_TRUE(step_until([this] { return dynamic_cast<vostrel::Town*>(tree_.current_scene()) != nullptr; }));
    town_ = dynamic_cast<vostrel::Town*>(tree_.current_scene());
    ui().show_disc_calendar();
    step();
    engine::Button* current = nullptr;
    for (engine::Button* b : buttons())
        if (b->text().rfind("wk ", 0) == 0 && !b->is_disabled()) current = b;
    ASSERT_NE(current, nullptr);
    // Guards the test itself: if the fade had already ended, the pick below would start its round
    // directly and prove nothing about waiting.
    ASSERT_TRUE(transition_->is_busy());
    press(current);
    EXPECT_FALSE(state_->pending_discgolf.empty());
    // At 60 steps a second this allows three seconds for the fade to end and the held request to
    // go out.
    EXPECT_TRUE(step_until([this] { return !asked_.empty(); }, 60 * 3));
    EXPECT_EQ(asked_, std::vector<std::string>{vostrel::SCENE_DISCGOLF});
}

// The full second after the press gives a repeated request time to appear, and the list must still
// hold a single entry.
TEST_F(TownTest, ReturnToRanchAsksForTheRanchOnce) {
    open();
    press(main_entry("Return to Ranch"));
    seconds(1.0);
    EXPECT_EQ(asked_, std::vector<std::string>{vostrel::SCENE_RANCH});
}

// Follows one visit through its three signals: seated, drink served, drink finished. The frame
// counts pin the animation's length at 60 steps a second.
TEST_F(TownTest, AStoolVisitSeatsServesChugsAndClaimsTheTreatOnce) {
    open();
    ui().enter_bar();
    step();
    ASSERT_NE(ui().bar_drinks(), nullptr);
    int ready = 0, served = 0, finished = 0;
    social().stool_ready.connect(nullptr, [&] { ++ready; });
    social().house_drink_ready.connect(nullptr, [&] { ++served; });
    social().house_drink_finished.connect(nullptr, [&] { ++finished; });
    // Pressed on the button itself, so no step comes between the press and the start of the count.
    button("Take a stool")->press();
    int frames = 0;
    // The cap of 600 frames, ten seconds, makes a signal that never comes fail the test instead of
    // hanging it.
    while (ready == 0 && frames < 600) {
        step();
        ++frames;
    }
    // 0.85 s of slide and 0.15 s of pause.
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_NE(social().house_drink(), nullptr);
    // The count restarts at the moment of being seated: 1.32 s x 60 = 79.2 frames, hence 79 give
    // or take one.
    frames = 0;
    while (served == 0 && frames < 600) {
        step();
        ++frames;
    }
    // The drop, the slide and the wobble: 0.2 + 0.85 + 0.09 + 0.18 s.
    EXPECT_NEAR(frames, 79, 1);
    const std::vector<Said> treat = read_dialogue();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(lines_of(treat), std::vector<std::string>{"Happy for the week! +5% guts recovery in battles."});
    EXPECT_TRUE(social().house_drink()->meta("empty", false).to_bool());
    // A second visit in the same week still seats and serves the monster, but the career answers
    // that the boost is already active.
    press(button("Take a stool"));
    EXPECT_EQ(lines_of(read_dialogue()), std::vector<std::string>{"Your happy boost is already active this week."});
}

// Leaving in mid-drink must take down the actor, the glass and the chug together, and must not
// report the drink as finished, since finishing is what claims the treat.
TEST_F(TownTest, TheStageViewWhileSeatedEndsTheVisitWithoutAFinish) {
    open();
    ui().enter_bar();
    step();
    int finished = 0;
    social().house_drink_finished.connect(nullptr, [&] { ++finished; });
    press(button("Take a stool"));
    // Seating takes about 1.0 s and serving 1.32 s, so at 2.5 s the drink has arrived and the chug
    // has begun.
    seconds(2.5);
    ASSERT_NE(social().chug(), nullptr);
    ui().enter_stage();
    step(2);
    EXPECT_EQ(social().actor(), nullptr);
    EXPECT_EQ(social().house_drink(), nullptr);
    EXPECT_EQ(social().chug(), nullptr);
    // Long enough for a timer left over from the visit to fire; neither a finish nor a dialogue
    // may follow.
    seconds(3.0);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(dlg().is_visible());
}

TEST_F(TownTest, ViewsTheLastAskedWinsAndHomeIsTheSocialHome) {
    open();
    EXPECT_TRUE(engine::is_equal_approx(social().home(), town().cam_home()));
    // The two views are asked for with no step between them, so the move home must replace the
    // move to the cards rather than run beside it. After 1.05 s the camera has to rest exactly at
    // home.
    town().shop_view("cards", true);
    town().shop_view("", false);
    seconds(1.05);
    EXPECT_TRUE(engine::is_equal_approx(town().camera()->transform(), town().cam_home()));
    // A name without a view of its own gets the same view as quim, so an unknown place still
    // yields a usable camera position.
    EXPECT_TRUE(engine::is_equal_approx(vostrel::Town::place_view("quim"), vostrel::Town::place_view("anything")));
    // One slot: a social move asked after a place view wins.
    town().shop_view("fergus", true);
    social().leave();
    seconds(1.05);
    EXPECT_TRUE(engine::is_equal_approx(town().camera()->transform(), town().cam_home()));
}

// The order matters: tilting a prop that was already centred can shift the middle of its box, so
// the centre is measured with the tilt applied.
TEST_F(TownTest, PropsAreFittedAndCentredAfterTheirTilt) {
    open();
    engine::Node3D holder("Holder");
    for (const char* id : {"mint", "honey", "root", "whet", "oil"}) {
        engine::Node3D* ware = town().build_item_prop(id, &holder);
        const engine::AABB box = bounds_in_parent(*ware);
        // The longest side sets the scale. A ware measuring 2 x 1 x 0.5 would be scaled by 0.8 to
        // 1.6 x 0.8 x 0.4.
        EXPECT_NEAR(std::max({box.size.x, box.size.y, box.size.z}), 1.6f, 1e-3) << id;
        EXPECT_NEAR(glm::length(box.center()), 0.0f, 1e-3) << id;
    }
    for (const char* id : {"putter", "mid", "fairway", "driver"}) {
        engine::Node3D* disc = town().build_disc_prop(id, &holder);
        const engine::AABB box = bounds_in_parent(*disc);
        // Fitted in the pivot's own frame: its largest side there is 1.7; centred after the tilt.
        EXPECT_NEAR(glm::length(box.center()), 0.0f, 1e-3) << id;
    }
    // An unknown id still gives a node with a child, and that child is neither scaled nor turned,
    // as there is nothing to fit.
    engine::Node3D* empty = town().build_item_prop("nothing", &holder);
    EXPECT_EQ(static_cast<engine::Node3D*>(empty->child(0))->transform().basis, engine::Basis(1.0f));
}

// The pack size decides the scale, 0.37 for the carton of 24 and 0.77 for the pack of 4, and each
// can is an instance of one multimesh rather than a node.
TEST_F(TownTest, TheDrinkPropsBuildAsDescribed) {
    engine::Node3D holder("Holder");
    engine::Node3D* carton = vostrel::DrinkModels::build("berry_focus", &holder, 24);
    EXPECT_FLOAT_EQ(carton->scale().x, 0.37f);
    auto* display = carton->get_node<engine::Node3D>("Display");
    ASSERT_NE(display, nullptr);
    EXPECT_NEAR(display->rotation_degrees().x, 20.0f, 1e-3);
    EXPECT_NEAR(display->rotation_degrees().y, -20.0f, 1e-3);
    auto* cans = display->get_node<engine::MultiMeshInstance3D>("Cans");
    ASSERT_NE(cans, nullptr);
    EXPECT_EQ(cans->multimesh->instance_count(), 24);
    int labels = 0;
    display->walk([&](engine::Node& n) { labels += dynamic_cast<engine::Label3D*>(&n) != nullptr; });
    EXPECT_EQ(labels, 2);
    EXPECT_FLOAT_EQ(vostrel::DrinkModels::build("apple_soda", &holder, 4)->scale().x, 0.77f);
    const auto can = vostrel::CanModels::can_mesh("apple_soda");
    // Asking twice returns the same mesh, so cans of one flavour share it. Changing it for one
    // prop would change it for the others.
    EXPECT_EQ(can, vostrel::CanModels::can_mesh("apple_soda"));
    EXPECT_EQ(can->surface_count(), 3);
    const engine::Surface band = vostrel::CanModels::label_band();
    // 288 positions are 48 strips around the can with two triangles, or 6 vertices, each.
    EXPECT_EQ(band.positions.size(), 288u);
    // Seen from outside: the first triangle, from +Z, winds clockwise (the engine's front faces).
    const size_t mid = 6 * 23;  // the strip at u = 0.479..0.5 faces +Z
    const Vector3 a = band.positions[mid], b = band.positions[mid + 1], c = band.positions[mid + 2];
    // The z part of the cross product of the first triangle's two edges. Seen from +Z with y up, a
    // negative value means clockwise; a positive one would turn the label's faces inward.
    EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
    EXPECT_EQ(vostrel::DrinkModels::build("ginger_brew", &holder, 24)->get_node("Cup") != nullptr, true);
    engine::Node3D* mug = vostrel::DrinkModels::build("root_fizz", &holder);
    vostrel::DrinkModels::empty_house_mug(*mug);
    int hidden = 0;
    // Looks at direct children only, since emptying the mug hides those parts and leaves the rest
    // standing.
    for (engine::Node* child : mug->children())
        if (auto* n3 = dynamic_cast<engine::Node3D*>(child); n3 != nullptr && !n3->is_visible()) ++hidden;
    EXPECT_EQ(hidden, 11);
    EXPECT_TRUE(mug->meta("empty", false).to_bool());
}

// The rest begins before the town opens and the clock is moved by 125 s, which the pill must show
// as 2:05. The text is matched only up to the bracket.
TEST_F(TownTest, TheNapPillReadsTheRestAndTheMissingSquareSaysSoOnce) {
    state_->rest_begin();
    clock_.advance_seconds(125);
    open();
    ASSERT_NE(ui().nap_pill(), nullptr);
    EXPECT_EQ(ui().nap_label()->text().find("Napping in Barn  \u00b7  2:05  ("), 0u);
    // Counted over the whole log rather than searched for, so a warning repeated on every build
    // would fail.
    int missing = 0;
    for (const std::string& line : lines_)
        missing += line.find("[town] no town square at assets/town/town_square.glb: a plain plaza stands in") !=
                   std::string::npos;
    EXPECT_EQ(missing, 1);
    EXPECT_NE(town().get_node("TownArchitecture"), nullptr);
}

// Both variables are set before the town opens. The capture is due at 0.2 s, and the wait of 0.5 s
// leaves room for it to fail and ask the program to quit.
TEST_F(TownTest, ACaptureThatCannotBeWrittenQuitsWithOne) {
    env_.set("VOSTREL_SHOT", dir_ + "/shot.png");
    env_.set("VOSTREL_SHOT_TIME", "0.2");
    open();
    seconds(0.5);
    EXPECT_TRUE(tree_.is_quit_requested());
    EXPECT_EQ(tree_.exit_code(), 1);
    bool warned_path = false;
    // Both pieces must stand in the same log line, so the warning names the file that could not be
    // written.
    for (const std::string& line : lines_) warned_path |= line.find("[town]") != std::string::npos &&
                                                           line.find("shot.png") != std::string::npos;
    EXPECT_TRUE(warned_path);
}

// The scene is replaced while Pim's greeting is under way, and five more seconds then run out
// whatever was still waiting. There is no value left to compare: the test passes if none of it
// touches the freed town.
TEST_F(TownTest, AFreedSceneEndsItsGreetingAndTimers) {
    state_->town_enter = "pim";
    open();
    seconds(0.7);
    EXPECT_TRUE(state_->story_flags.has("pim_met"));
    tree_.change_scene(std::make_unique<engine::Node>("Empty"));
    step(2);
    seconds(5.0);
    SUCCEED();
}

}  // namespace
}  // namespace town_test

namespace town_test {
namespace {

// A card costs 75 G, so one press takes 500 G to 425 G and raises the ghost armor from one copy to
// two.
TEST_F(TownTest, TheCardShopBooksOneCardPerPressAndClosesBackToTheSquare) {
    state_->money = 500;
    state_->card_stock = engine::Dictionary{{"door", 2}, {"ghost_armor", 1}};
    state_->town_enter = "cards";
    open();
    seconds(0.7);
    auto* shop = dynamic_cast<vostrel::CardShopMenu*>(ui().card_shop());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->selected(), "door_pop_comic");
    EXPECT_EQ(shop->rows().size(), 25u);
    shop->select("ghost_armor");
    const int saves = state_->saves;
    shop->buy_button()->press();
    EXPECT_EQ(state_->card_count("ghost_armor"), 2);
    EXPECT_EQ(state_->money, 425);
    EXPECT_EQ(state_->saves, saves + 1);
    EXPECT_EQ(ui().money_value()->text(), "425 G");
    shop->binder_button()->press();
    EXPECT_TRUE(shop->is_binder());
    // The binder counts kinds, not copies: two doors and two ghost armors are four cards but 2 of
    // 25.
    EXPECT_EQ(shop->progress()->text(), "2 / 25 collected");
    shop->select("cairn");
    EXPECT_TRUE(shop->preview()->concealed());
    // In the binder this button buys nothing. It leads back to the shop with the same card
    // selected, and only a press there books it.
    shop->buy_button()->press();
    EXPECT_FALSE(shop->is_binder());
    EXPECT_EQ(shop->selected(), "cairn");
    EXPECT_EQ(state_->card_count("cairn"), 0);
    // One G short of the price, to test the edge of the refusal.
    state_->money = 74;
    shop->buy_button()->press();
    EXPECT_EQ(shop->message()->text(), "You need 75 G for this card.");
    EXPECT_EQ(state_->money, 74);
    shop->closed.emit();
    step(2);
    EXPECT_EQ(ui().card_shop(), nullptr);
    EXPECT_NE(ui().town_menu(), nullptr);
    // Entered and left with no step between, so the camera must end at home although the move to
    // the shop had just been asked for.
    ui().enter_card_shop();
    ui().leave_shop();
    seconds(1.2);
    EXPECT_TRUE(engine::is_equal_approx(town().camera()->transform(), town().cam_home()));
}

}  // namespace
}  // namespace town_test

namespace town_test {
namespace {

// Of the four actions only the purchase may write a save. The refused purchase, the refused sale
// and the ghost spar must leave the save count where it was.
TEST_F(TownTest, TheExchangeBooksTheCareersAnswersAndAGhostSparSavesNothing) {
    state_->money = 700;
    state_->town_enter = "market";
    open();
    seconds(0.7);
    auto* market = dynamic_cast<vostrel::MarketMenu*>(ui().card_shop());
    ASSERT_NE(market, nullptr);
    int bought = 0;
    market->purchased.connect(nullptr, [&] { ++bought; });
    int saves = state_->saves;
    ASSERT_NE(market->find_button("The Haunt  600G"), nullptr);
    market->find_button("The Haunt  600G")->press();
    step(2);
    EXPECT_NE(market->message()->text().find("is waiting in your Back Pasture"), std::string::npos);
    EXPECT_EQ(state_->saves, saves + 1);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(ui().money_value()->text(), "100 G");
    saves = state_->saves;
    market->find_button("Sproingo  650G")->press();
    step(2);
    // 700 - 600 leaves 100 G, and 650 - 100 = 550. The row can still be pressed, so the refusal
    // comes from the career as a message.
    EXPECT_EQ(market->message()->text(), "You need 550 more G.");
    EXPECT_EQ(state_->saves, saves);
    market->show_page(vostrel::MarketMenu::Page::SELL);
    engine::Button* sell = nullptr;
    market->rows()->walk([&](engine::Node& n) {
        auto* b = dynamic_cast<engine::Button*>(&n);
        // Changing the page can leave old rows in the tree until they are deleted, and no step has
        // passed since. Skipping hidden and queued buttons makes sure that the press lands on a
        // row of the sell page.
        if (sell == nullptr && b != nullptr && b->is_visible() && !b->is_queued_for_deletion() &&
            b->text().rfind("Sell ", 0) == 0)
            sell = b;
    });
    ASSERT_NE(sell, nullptr);
    const int64_t money = state_->money;
    sell->press();
    step(2);
    EXPECT_FALSE(market->message()->text().empty());
    EXPECT_EQ(state_->money, money);
    EXPECT_EQ(state_->saves, saves);
    const std::vector<engine::Dictionary> listings = market->listings();
    ASSERT_FALSE(listings.empty());
    market->ghost_spar(listings.front());
    EXPECT_TRUE(state_->pending_battle.get("ghost_spar", false).to_bool());
    // The battle receives the listing's record unchanged, so the ghost fought is the one that was
    // offered.
    EXPECT_EQ(state_->pending_battle.get("ghost_record", engine::Dictionary{}),
              listings.front().get("record", engine::Dictionary{}));
    EXPECT_EQ(state_->pending_battle.get("kind", "").to_string(), "exhibition");
    EXPECT_TRUE(state_->from_ranch);
    EXPECT_TRUE(state_->ghost_return_exchange);
    seconds(1.0);
    EXPECT_EQ(asked_, std::vector<std::string>{vostrel::SCENE_BATTLE});
    // The hand-over to the battle lives in memory only: the pending fight and the return flags are
    // set without writing a save.
    EXPECT_EQ(state_->saves, saves);
}

}  // namespace
}  // namespace town_test
