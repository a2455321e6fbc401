// Each booking the town makes leaves the career exactly as the same call leaves a twin career from the
// same fields, the same dice and the same id counter: all 73 saved fields equal and one save written;
// a refusal changes no field and saves nothing. The keeper says (or the add-on menu shows) the twin's own
// answer unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "addons/vostrel_bar/bar_menu.hpp"
#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_market/market_catalog.hpp"
#include "addons/vostrel_market/market_menu.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/label3d.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "tests/game/town/town_fixture.hpp"

namespace town_test {
namespace {

class TownTwinTest : public TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        // The second week of September 2026.
        clock_.set_local(2026, 9, 9, 10, 0, 0);
        state_->year = 2026;
        state_->month = 9;
        state_->week = 2;
    }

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

    // Reads the dialogue that shows now into heard_.
    void hear(int max_lines = 20) {
        for (Said& said : read_dialogue(max_lines)) heard_.push_back(std::move(said));
    }
    // The line said with the name plate of the speaker key `who` (none for "").
    bool heard(const std::string& who, const std::string& line) const {
        std::string name;
        for (const vostrel::CastEntry& entry : vostrel::DialogueBox::CAST)
            if (entry.key == who) name = std::string(entry.name);
        return std::any_of(heard_.begin(), heard_.end(),
                           [&](const Said& s) { return s.who == name && s.line == line; });
    }

    // The first visible row button of the bar's column whose text starts so.
    engine::Button* row_starting(const std::string& prefix) const {
        for (engine::Button* b : buttons())
            if (b->text().rfind(prefix, 0) == 0) return b;
        return nullptr;
    }
    vostrel::CardShopMenu* shop() const { return dynamic_cast<vostrel::CardShopMenu*>(ui().card_shop()); }
    vostrel::MarketMenu* market() const { return dynamic_cast<vostrel::MarketMenu*>(ui().card_shop()); }
    engine::Button* market_row(const std::string& prefix) const {
        engine::Button* found = nullptr;
        market()->rows()->walk([&](engine::Node& n) {
            auto* b = dynamic_cast<engine::Button*>(&n);
            if (found == nullptr && b != nullptr && b->is_visible() && !b->is_queued_for_deletion() &&
                b->text().rfind(prefix, 0) == 0)
                found = b;
        });
        return found;
    }
    static std::string species_named(const std::string& name) {
        for (const vostrel::MarketRow& row : vostrel::Market::ROWS)
            if (vostrel::Species::display_name(row.id) == name) return std::string(row.id);
        return "";
    }
    std::string stage_key(const career_test::TestGameState& state) const {
        return engine::strf("fergus_stage_%s_%s", state.species, state.individual_id);
    }
    // The open mic's own story-flag write, as the town makes it.
    std::string stage_write(career_test::TestGameState& twin, int64_t standing) const {
        twin.story_flags.set(stage_key(twin), standing);
        twin.save_game();
        return "";
    }

    std::vector<Said> heard_;
    std::string reaction_;
};

std::string line_of(const vostrel::ActionResult& answer) {
    return answer.get("line", "").to_string();
}
std::string message_of(const vostrel::ActionResult& answer) {
    return answer.get("message", "").to_string();
}

TEST_F(TownTwinTest, EachBookingLeavesTheCareerAsTheSameCallLeavesATwin) {
    // The twin's call returns the answer the town must give: said by `who` (or, with no speaker, shown in
    // the add-on menu's message); "" when the answer is not one line of the career's.
    using Call = std::function<std::string(career_test::TestGameState&)>;
    using Town = std::function<void()>;
    using Shown = std::function<std::string()>;
    struct Case {
        const char* what;
        int64_t money;
        Town screen;  // drawn before the dice are set
        Town book;    // the town's booking, under the same dice as the twin's call
        Call twin;
        bool books;
        const char* who = "";
        Shown shown = nullptr;  // where an add-on menu shows the answer
        const char* enter = "";
        std::string says = "";  // the answer's text, where it matters which
    };
    // The steps most visits share: a place entered and drawn once, a button pressed and its line heard.
    const auto entered = [this](void (vostrel::TownUi::*enter)()) -> Town {
        return [this, enter] {
            (ui().*enter)();
            step();
        };
    };
    const auto pressed = [this](const char* text) -> Town {
        return [this, text] {
            press(button(text));
            hear();
        };
    };
    const Call house_treat = [](career_test::TestGameState& t) {
        return line_of(t.claim_house_treat(t.individual_id, t.house_month(), t.week_index()));
    };
    const Call no_call = [](career_test::TestGameState&) { return std::string(); };
    const Case cases[] = {
        {"two mints", 250,
         [this] {
             ui().on_pick_item("mint");
             press(button(">"));
         },
         [this] { ui().do_buy_item("mint"); },
         [](career_test::TestGameState& t) { return line_of(t.buy_item("mint", 2)); }, true, "fergus"},
        {"a whetstone short of gold", 100, [this] { ui().on_pick_item("whet"); },
         [this] { ui().do_buy_item("whet"); },
         [](career_test::TestGameState& t) { return line_of(t.buy_item("whet", 1)); }, false, "fergus"},
        {"the featherweight", 220, [this] { ui().on_pick_disc("putter"); },
         [this] { ui().do_buy_disc("putter"); },
         [](career_test::TestGameState& t) { return line_of(t.buy_disc("putter")); }, true, "quim"},
        {"the barn", 400, [this] { ui().enter_upgrades(); }, [this] { ui().do_upgrade_barn(); },
         [](career_test::TestGameState& t) {
             t.upgrade_barn();
             return std::string();
         },
         true},
        {"a school week", 800, [this] { ui().show_school_menu(); }, [this] { ui().do_school(1); },
         [](career_test::TestGameState& t) {
             t.school_week(1);
             return std::string();
         },
         true},
        {"a school week short of gold", 300, [this] { ui().show_school_menu(); },
         [this] { ui().do_school(1); },
         [](career_test::TestGameState& t) { return line_of(t.school_week(1)); }, false, "pim"},

        // The bar: a drink, a press on a row drawn before the same drink was served, a package, a can from
        // the stash, the house treat of a stool visit and a second visit in the same week.
        {"a ginger brew", 500,
         entered(&vostrel::TownUi::enter_bar),
         [this] { press(row_starting("Ginger Brew  ")); },
         [](career_test::TestGameState& t) { return line_of(t.buy_drink("ginger_brew")); }, true, "sable", nullptr,
         "", engine::strf("%s is enjoying Ginger Brew.", state_->monster_display_name())},
        {"a ginger brew row drawn before the serving", 500,
         [this] {
             state_->drink_perk = engine::Dictionary{};
             ui().enter_bar();
             step();
             ASSERT_FALSE(row_starting("Ginger Brew  ")->is_disabled());
             state_->buy_drink("ginger_brew");
         },
         [this] { press(row_starting("Ginger Brew  ")); },
         [](career_test::TestGameState& t) { return line_of(t.buy_drink("ginger_brew")); }, false, "sable", nullptr,
         "", "Already active for this week. No need to buy another."},
        {"four cans of apple soda", 500,
         entered(&vostrel::TownUi::enter_bar),
         [this] { press(row_starting("Orchard Apple Soda x4  ")); },
         [](career_test::TestGameState& t) { return line_of(t.buy_drink_package("apple_soda", 4)); }, true,
         "sable"},
        {"a can from the stash", 500,
         entered(&vostrel::TownUi::enter_bar),
         [this] { press(row_starting("Open a stored Orchard Apple Soda")); },
         [](career_test::TestGameState& t) { return line_of(t.use_stored_drink("apple_soda")); }, true, "sable"},
        {"the house treat", 500,
         entered(&vostrel::TownUi::enter_bar),
         pressed("Take a stool"),
         house_treat,
         true, "sable", nullptr, "", "Happy for the week! +5% guts recovery in battles."},
        {"a second stool visit", 500,
         entered(&vostrel::TownUi::enter_bar),
         pressed("Take a stool"),
         house_treat,
         false, "sable", nullptr, "", "Your happy boost is already active this week."},

        // The open mic: the standing the town writes, saved at once, and the insult that writes nothing.
        {"asking for a set", 0,
         entered(&vostrel::TownUi::enter_stage),
         pressed("Ask Fergus to perform"),
         [this](career_test::TestGameState& t) { return stage_write(t, 1); }, true},
        {"the roast", 0,
         [this] {
             ui().enter_stage();
             step();
             press(button("Get onstage"));
             seconds(2.3);
         },
         [this] {
             press(button("Roast Fergus's customers"));
             hear(2);
             step(2);
             reaction_ = social().reaction_label() != nullptr ? social().reaction_label()->text : "";
             hear();
         },
         [this](career_test::TestGameState& t) { return stage_write(t, -1); }, true},
        {"the insult", 0,
         [this] {
             ui().enter_stage();
             step();
             press(button("Earn Fergus's approval"));
             hear();
         },
         pressed("Your customers are idiots."),
         no_call, false},
        {"the punchline", 0,
         [this] {
             ui().enter_stage();
             step();
             press(button("Earn Fergus's approval"));
             hear();
         },
         pressed("It still charged me full time."),
         [this](career_test::TestGameState& t) { return stage_write(t, 1); }, true},

        // The card shop: one card per press, and a press the purse cannot pay.
        {"a ghost armor card", 500,
         [this] {
             state_->card_stock = engine::Dictionary{{"door", 2}, {"ghost_armor", 1}};
             ui().enter_card_shop();
             step();
             shop()->select("ghost_armor");
         },
         [this] {
             shop()->buy_button()->press();
             step(2);
         },
         [](career_test::TestGameState& t) { return message_of(t.buy_monster_card("ghost_armor")); }, true, "",
         [this] { return shop()->message()->text(); }},
        {"a card at 74 G", 74,
         [this] {
             ui().enter_card_shop();
             step();
             shop()->select("ghost_armor");
         },
         [this] {
             shop()->buy_button()->press();
             step(2);
         },
         [](career_test::TestGameState& t) { return message_of(t.buy_monster_card("ghost_armor")); }, false, "",
         [this] { return shop()->message()->text(); }, "", "You need 75 G for this card."},

        // The exchange, entered as the ranch or a ghost spar's return asks: a belt-0 species into the Back
        // Pasture, one the purse cannot pay, a sale the career refuses, and a ghost spar that books nothing.
        {"the haunt into the back pasture", 700, [this] { seconds(0.7); },
         [this] {
             market()->find_button("The Haunt  600G")->press();
             step(2);
         },
         [](career_test::TestGameState& t) { return message_of(t.market_buy(species_named("The Haunt"), false)); },
         true, "", [this] { return market()->message()->text(); }, "market"},
        {"sproingo short of gold", 100, [this] { seconds(0.7); },
         [this] {
             market()->find_button("Sproingo  650G")->press();
             step(2);
         },
         [](career_test::TestGameState& t) { return message_of(t.market_buy(species_named("Sproingo"), false)); },
         false, "", [this] { return market()->message()->text(); }, "market", "You need 550 more G."},
        {"a sale without a win", 100,
         [this] {
             seconds(0.7);
             market()->show_page(vostrel::MarketMenu::Page::SELL);
             step();
         },
         [this] {
             market_row("Sell ")->press();
             step(2);
         },
         [](career_test::TestGameState& t) {
             return message_of(t.market_sell(t.market_offerables().front().as_dictionary()));
         },
         false, "", [this] { return market()->message()->text(); }, "market"},
        {"a ghost spar", 100,
         [this] {
             seconds(0.7);
             market()->show_page(vostrel::MarketMenu::Page::EXCHANGE);
             step();
         },
         [this] {
             market()->ghost_spar(market()->listings().front());
             seconds(1.0);
         },
         no_call, false, "", nullptr, "market"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* flag : {"fergus_met", "quim_met", "pim_met"}) state_->story_flags.set(flag, true);
        state_->money = c.money;
        state_->town_enter = c.enter;
        heard_.clear();
        open();
        c.screen();
        step(2);
        if (HasFatalFailure()) return;
        std::unique_ptr<career_test::TestGameState> twin = twin_of(*state_);
        const std::unique_ptr<career_test::TestGameState> before = twin_of(*state_);
        const int saves = state_->saves;
        std::string answer;
        {
            engine::ScopedRng dice{4242};
            answer = c.twin(*twin);
        }
        {
            engine::ScopedRng dice{4242};
            c.book();
        }
        if (HasFatalFailure()) return;
        expect_same_fields(*twin);
        if (!c.books) expect_same_fields(*before);
        EXPECT_EQ(state_->saves - saves, c.books ? 1 : 0);
        if (!c.says.empty()) {
            EXPECT_EQ(answer, c.says);
        }
        if (c.shown) {
            EXPECT_FALSE(answer.empty());
            EXPECT_EQ(c.shown(), answer);
        }
        if (town_.get() == nullptr) continue;  // the town has handed over to another scene
        hear();
        if (!c.shown && !answer.empty()) {
            EXPECT_TRUE(heard(c.who, answer)) << c.who << " says " << answer;
        }
        EXPECT_EQ(ui().money_value()->text(), std::to_string(state_->money) + " G");
    }
    // The silence after the roast and the ghost spar's hand-over.
    EXPECT_EQ(reaction_, "...");
    EXPECT_TRUE(state_->pending_battle.get("ghost_spar", false).to_bool());
    EXPECT_TRUE(state_->pending_battle.has("ghost_record"));
    EXPECT_TRUE(state_->from_ranch);
    EXPECT_TRUE(state_->ghost_return_exchange);
    EXPECT_EQ(std::count(asked_.begin(), asked_.end(), std::string(vostrel::SCENE_BATTLE)), 1);
}

}  // namespace
}  // namespace town_test
