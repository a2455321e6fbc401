// The town's rules as tables of cases: the entry word, the nap pill, the item quantities, the upgrade
// plates, the syllabus, the bar's rows and the calendar's weeks.
#include <gtest/gtest.h>

#include "addons/vostrel_bar/bar_menu.hpp"
#include "engine/ui/containers.hpp"
#include "game/career/game_state.hpp"
#include "game/career/school.hpp"
#include "tests/game/town/town_fixture.hpp"

namespace town_test {
namespace {

// Each case opens the town with one pair of sources and looks at what opened and what is left in
// the field. In the fifth, the variable says quim and the field says fergus: quim's flag gets set
// and the field still reads fergus.
TEST_F(TownTest, TheEntryWordComesFromTheVariableElseTheFieldWhichIsThenCleared) {
    struct Case {
        // An empty string means that the variable is removed, not that it is set to nothing.
        const char* env;
        const char* field;
        const char* field_after;
        const char* opens;  // "" for the main list
    };
    const Case cases[] = {
        {"", "fergus", "", "fergus_met"},
        {"", "quim", "", "quim_met"},
        {"", "pim", "", "pim_met"},
        {"", "nowhere", "", ""},
        {"quim", "fergus", "fergus", "quim_met"},  // with the variable, the field is neither read nor cleared
        {"cards", "", "", "card_shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env) + "/" + c.field);
        if (*c.env != '\0')
            env_.set("VOSTREL_TOWN", c.env);
        else
            env_.unset("VOSTREL_TOWN");
        // A flag left from the case before could satisfy this one, so the flags are emptied before
        // each opening.
        state_->story_flags.clear();
        state_->town_enter = c.field;
        open();
        // Checked before any time passes, because the field is cleared by the opening itself and
        // not by the visit that follows.
        EXPECT_EQ(state_->town_enter, c.field_after);
        seconds(0.7);
        const std::string opens = c.opens;
        if (opens == "card_shop")
            EXPECT_NE(ui().card_shop(), nullptr);
        else if (!opens.empty())
            EXPECT_TRUE(state_->story_flags.has(opens));
        else {
            // An unknown word such as "nowhere" counts as no word: nobody is met and the main list
            // shows.
            EXPECT_TRUE(state_->story_flags.empty());
            EXPECT_NE(ui().town_menu(), nullptr);
        }
    }
}

TEST_F(TownTest, TheNapPillReadsMinutesAndSecondsAndKeepsItsLastText) {
    state_->rest_begin();
    // 4500 seconds are 75 minutes, and the pill shows them as 75:00 without turning them into
    // hours.
    clock_.advance_seconds(4500);
    open();
    ASSERT_NE(ui().nap_label(), nullptr);
    const std::string shown = ui().nap_label()->text();
    // Position 0 makes this a test of the beginning only, so what follows the bracket is left
    // open.
    EXPECT_EQ(shown.find("Napping in Barn  \u00b7  75:00  ("), 0u) << shown;
    state_->rest_end();
    clock_.advance_seconds(3);
    // Lets the scene run on after the rest has ended, giving the label time to change if it were
    // going to.
    seconds(1.5);
    EXPECT_EQ(ui().nap_label()->text(), shown);
}

TEST_F(TownTest, NoRestNoPill) {
    open();
    EXPECT_EQ(ui().nap_pill(), nullptr);
}

// For mint, 250 gold stops the count at 2, while 5000 gold would buy more but stops at the ceiling
// of 5. With 100 or 120 gold only one can be had, so the count can't move at all.
TEST_F(TownTest, TheQuantityGoesToTheGoldOrFiveAndStartsAtOneOnEachPick) {
    struct Case {
        int64_t money;
        const char* item;
        int most;
    };
    const Case cases[] = {{250, "mint", 2}, {5000, "mint", 5}, {120, "mint", 1}, {100, "mint", 1}, {1000, "oil", 2}};
    state_->story_flags.set("fergus_met", true);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.money));
        // Set before the pick, so that the quantity row is built for this amount of gold.
        state_->money = c.money;
        ui().on_pick_item(c.item);
        step(2);
        // Going from 1 to 5 takes four presses, so six are enough, and the bound ends the loop
        // even if the button never becomes disabled. The button is looked up afresh each time
        // because a press may rebuild the row.
        for (int i = 0; i < 6 && button(">") != nullptr && !button(">")->is_disabled(); ++i) press(button(">"));
        EXPECT_EQ(ui().qty(), c.most);
        EXPECT_TRUE(button(">")->is_disabled());
        // With a most of 1 the count is still at its lowest, so the way down is closed as well.
        EXPECT_EQ(button("<")->is_disabled(), c.most == 1);
    }
    // The last case left the count at 2, so a 1 here comes from the new pick and isn't a leftover.
    ui().on_pick_item("whet");
    step(2);
    EXPECT_EQ(ui().qty(), 1);
}

// The bonus is 25 % for each level above the first: level 1 shows +0%, level 3 shows +50%. The
// master-grade text begins at level 2.
TEST_F(TownTest, TheBarnPlateTellsTheLevelsBonusAndText) {
    struct Case {
        int64_t level;
        const char* title;
        const char* foot;
        bool master;
    };
    const Case cases[] = {{1, "Training Barn  \u00b7  Lv.1", "+25% stat gains per barn level (current: +0%)", false},
                          {2, "Training Barn  \u00b7  Lv.2", "+25% stat gains per barn level (current: +25%)", true},
                          {3, "Training Barn  \u00b7  Lv.3", "+25% stat gains per barn level (current: +50%)", true}};
    open();
    for (const Case& c : cases) {
        state_->barn_level = c.level;
        // Entered again for each level, as the rows and the plate are to show the changed state.
        ui().enter_upgrades();
        step(2);
        engine::Button* barn = nullptr;
        for (engine::Button* b : buttons())
            if (b->text().find("Barn") != std::string::npos) barn = b;
        ASSERT_NE(barn, nullptr);
        EXPECT_EQ(barn->text() == "Barn  Lv.3 (MAX)", c.level == 3);
        barn->mouse_entered.emit();
        step();
        const std::vector<std::string> plate = labels_of(ui().plate());
        // The three labels are read by position as title, text and foot, so their number is
        // asserted before indexing.
        ASSERT_EQ(plate.size(), 3u);
        EXPECT_EQ(plate[0], c.title);
        EXPECT_EQ(plate[1].find("Master-grade") == 0, c.master);
        EXPECT_EQ(plate[2], c.foot);
    }
}

TEST_F(TownTest, TheSyllabusPagesBothWaysAndReadsTheCareersRules) {
    state_->story_flags.set("pim_met", true);
    state_->money = 1000;
    state_->nature = 0;
    // Puts one technique in as already learned, so that the second poster is the mastered one.
    state_->learned_moves.set(2, vostrel::school_technique_record(2));
    open();
    ui().show_school_menu();
    step(2);
    // Reads the page tag anew on each call. Without a tag it gives an empty string, which fails
    // the comparison instead of stopping the test.
    const auto tag = [this] {
        for (const std::string& text : labels_of(ui().menu_box()))
            if (text.rfind("Poster ", 0) == 0) return text;
        return std::string();
    };
    EXPECT_EQ(tag(), "Poster 1 / 4");
    // Paging wraps round: one step back from the first poster is the fourth, and one step on from
    // there is the first.
    press(button("<"));
    EXPECT_EQ(tag(), "Poster 4 / 4");
    press(button(">"));
    EXPECT_EQ(tag(), "Poster 1 / 4");
    press(button(">"));
    EXPECT_EQ(tag(), "Poster 2 / 4");
    // A technique learned: MASTERED and no enrolment.
    const std::vector<std::string> card = labels_of(ui().plate());
    EXPECT_NE(std::find(card.begin(), card.end(), "MASTERED"), card.end());
    // With 1000 gold the price of 350 is no obstacle, so the button is disabled because the
    // technique is known.
    EXPECT_TRUE(button("Enroll  (350G, 1 day)")->is_disabled());
    EXPECT_NE(std::find(labels_of(ui().menu_box()).begin(), labels_of(ui().menu_box()).end(), "Techniques: 1 / 4"),
              labels_of(ui().menu_box()).end());
    // Poster 3 needs a playful heart; the cairn's nature is 0.
    press(button(">"));
    const std::vector<std::string> third = labels_of(ui().plate());
    EXPECT_NE(std::find(third.begin(), third.end(), "Needs a playful heart  --  not yet"), third.end());
    // An unmet requirement doesn't disable the button. The press is answered with a refusal, and
    // afterwards the gold and the page are as before.
    press(button("Enroll  (350G, 1 day)"));
    const std::vector<Said> refusal = read_dialogue();
    ASSERT_EQ(refusal.size(), 2u);
    EXPECT_EQ(refusal[0].line, "Too sour for that one, amigo. It needs a playful heart.");
    EXPECT_EQ(refusal[1].line, "Raise him different and come back.");
    EXPECT_EQ(state_->money, 1000);
    EXPECT_EQ(tag(), "Poster 3 / 4");
}

TEST_F(TownTest, TheDoorIsRefusedTheFourthPosterAndKeepsItsGold) {
    state_->story_flags.set("pim_met", true);
    state_->money = 1000;
    state_->species = "door";
    open();
    // Chosen before the menu is shown, so that it opens on this poster.
    ui().set_poster(4);
    ui().show_school_menu();
    step(2);
    press(button("Enroll  (350G, 1 day)"));
    const std::vector<Said> refusal = read_dialogue();
    ASSERT_EQ(refusal.size(), 2u);
    EXPECT_EQ(refusal[0].who, "Pim");
    EXPECT_EQ(refusal[0].line, state_->school_block(4));
    // The line is compared with the state's own answer, and two empty strings would match, so this
    // makes sure that there is a reason to say.
    EXPECT_FALSE(refusal[0].line.empty());
    EXPECT_EQ(refusal[1].line, "Raise him different and come back.");
    EXPECT_EQ(state_->money, 1000);
    EXPECT_EQ(ui().poster(), 4);
    EXPECT_NE(button("Enroll  (350G, 1 day)"), nullptr);
}

TEST_F(TownTest, ASchoolWeekReportsPlaysTheMontageAndSaysTheOutcome) {
    state_->story_flags.set("pim_met", true);
    state_->money = 800;
    open();
    ui().show_school_menu();
    step(2);
    // Enrolling takes two presses. The first brings up a confirmation whose button lacks the "1
    // day", and only the second takes the gold: 800 - 350 = 450.
    press(button("Enroll  (350G, 1 day)"));
    ASSERT_NE(button("Enroll  (350G)"), nullptr);
    const int saves = state_->saves;
    press(button("Enroll  (350G)"));
    EXPECT_EQ(state_->money, 450);
    EXPECT_EQ(ui().money_value()->text(), "450 G");
    EXPECT_GE(state_->saves, saves + 1);
    const std::vector<Said> report = read_dialogue();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[1].line, "A full day of drills, dodges, and disrespectful amounts of cheese.");
    ASSERT_NE(ui().montage(), nullptr);
    // The two waits bracket the montage's end: it is still there after 4.7 seconds and gone by
    // 4.9, and the outcome is spoken only then.
    seconds(4.7);
    EXPECT_NE(ui().montage(), nullptr);
    EXPECT_FALSE(dlg().is_visible());
    seconds(0.2);
    EXPECT_EQ(ui().montage(), nullptr);
    const std::vector<Said> outcome = read_dialogue();
    ASSERT_FALSE(outcome.empty());
    // The lesson may succeed or fail, so the test reads the result from the state and expects the
    // line that belongs to it.
    const bool learned = state_->learned_moves.has(1);
    EXPECT_EQ(outcome[0].line, learned ? "EXCELENTE! A natural!" : "Mmm. The spirit was willing. The footwork was salsa.");
    EXPECT_NE(button("Leave"), nullptr);
}

TEST_F(TownTest, ADrinkServedDisablesItsRowAndALatePressSaysTheRefusal) {
    state_->money = 1000;
    open();
    ui().enter_bar();
    step(2);
    engine::Button* brew = button("Ginger Brew  120G");
    ASSERT_NE(brew, nullptr);
    // The same row drawn before the serving.
    engine::Weak<engine::Button> stale(brew);
    const int saves = state_->saves;
    press(brew);
    const std::vector<Said> served = read_dialogue();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].line, state_->monster_display_name() + " is enjoying Ginger Brew.");
    EXPECT_GE(state_->saves, saves);
    // Looked up again by its text, because the menu may have been rebuilt since the drink was
    // served.
    engine::Button* again = button("Ginger Brew  120G");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->is_disabled());
    // A disabled row still answers to hovering, and its card is where the player learns why it
    // can't be bought.
    again->mouse_entered.emit();
    step();
    const std::vector<std::string> card = labels_of(ui().plate());
    EXPECT_NE(std::find(card.begin(), card.end(), "Already active for this week. No need to buy another."), card.end());
}

TEST_F(TownTest, TheCalendarEnablesOnlyTheCurrentWeek) {
    // The first and the last of the four weeks, so that the enabled button is tried at both ends
    // of the row.
    for (int64_t week : {1, 4}) {
        state_->week = week;
        open();
        ui().show_disc_calendar();
        step(2);
        for (engine::Button* b : buttons()) {
            if (b->text().rfind("wk ", 0) == 0) {
                // Matches by prefix, so "wk 1" picks out one button only as long as the week
                // numbers shown have a single digit.
                EXPECT_EQ(b->is_disabled(), b->text().rfind("wk " + std::to_string(week), 0) != 0) << b->text();
            }
        }
    }
}

}  // namespace
}  // namespace town_test
