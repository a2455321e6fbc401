// Each booking the town makes leaves the career exactly as the same call leaves a twin career from the
// same fields, the same dice and the same id counter: all 73 saved fields equal and one save written;
// a refusal changes no field and saves nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "addons/vostrel_bar/bar_menu.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "engine/core/rng.hpp"
#include "game/career/game_state.hpp"
#include "tests/game/town/town_fixture.hpp"

namespace town_test {
namespace {

class TownTwinTest : public TownTest {
protected:
    // A career with the same saved fields and id counter as the town's.
    std::unique_ptr<career_test::TestGameState> twin_of(const career_test::TestGameState& state) const {
        auto twin = std::make_unique<career_test::TestGameState>();
        for (std::string_view key : vostrel::MONSTER_FIELDS) twin->set_field(key, state.field(key));
        for (std::string_view key : vostrel::RANCH_FIELDS) twin->set_field(key, state.field(key));
        twin->ids_given = state.ids_given;
        return twin;
    }
    void expect_same_fields(const career_test::TestGameState& twin) const {
        for (std::string_view key : vostrel::MONSTER_FIELDS)
            EXPECT_EQ(state_->field(key), twin.field(key)) << key;
        for (std::string_view key : vostrel::RANCH_FIELDS)
            EXPECT_EQ(state_->field(key), twin.field(key)) << key;
        EXPECT_EQ(state_->ids_given, twin.ids_given);
    }
};

TEST_F(TownTwinTest, EachBookingLeavesTheCareerAsTheSameCallLeavesATwin) {
    using Call = std::function<void(career_test::TestGameState&)>;
    using Town = std::function<void()>;
    struct Case {
        const char* what;
        int64_t money;
        Town screen;  // drawn before the dice are set
        Town book;    // the town's booking, under the same dice as the twin's call
        Call twin;
        bool books;
    };
    const Case cases[] = {
        {"two mints", 250,
         [this] {
             ui().on_pick_item("mint");
             press(button(">"));
         },
         [this] { ui().do_buy_item("mint"); }, [](career_test::TestGameState& t) { t.buy_item("mint", 2); },
         true},
        {"a whetstone short of gold", 100, [this] { ui().on_pick_item("whet"); },
         [this] { ui().do_buy_item("whet"); }, [](career_test::TestGameState& t) { t.buy_item("whet", 1); },
         false},
        {"the featherweight", 220, [this] { ui().on_pick_disc("putter"); },
         [this] { ui().do_buy_disc("putter"); }, [](career_test::TestGameState& t) { t.buy_disc("putter"); },
         true},
        {"the barn", 400, [this] { ui().enter_upgrades(); }, [this] { ui().do_upgrade_barn(); },
         [](career_test::TestGameState& t) { t.upgrade_barn(); }, true},
        {"a school week", 800, [this] { ui().show_school_menu(); }, [this] { ui().do_school(1); },
         [](career_test::TestGameState& t) { t.school_week(1); }, true},
        {"a school week short of gold", 300, [this] { ui().show_school_menu(); },
         [this] { ui().do_school(1); }, [](career_test::TestGameState& t) { t.school_week(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* flag : {"fergus_met", "quim_met", "pim_met"}) state_->story_flags.set(flag, true);
        state_->money = c.money;
        open();
        c.screen();
        step(2);
        std::unique_ptr<career_test::TestGameState> twin = twin_of(*state_);
        const int saves = state_->saves;
        {
            engine::ScopedRng dice{4242};
            c.twin(*twin);
        }
        {
            engine::ScopedRng dice{4242};
            c.book();
        }
        expect_same_fields(*twin);
        EXPECT_EQ(state_->saves - saves, c.books ? 1 : 0);
        read_dialogue();
        EXPECT_EQ(ui().money_value()->text(), std::to_string(state_->money) + " G");
    }
}

}  // namespace
}  // namespace town_test
