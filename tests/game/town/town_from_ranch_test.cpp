// A town visit played as a player plays it: the real ranch (its world, its monster and its overlay) opened
// first, its main menu's "Town" entry taken, every place of the square visited through the main list with
// the buttons and the dialogue keys, and "Return to Ranch" taken back, where the save on disk holds what
// the career in memory holds. A second trip starts the week's disc golf round from the calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addons/vostrel_cards/card_shop_menu.hpp"
#include "addons/vostrel_market/market_menu.hpp"
#include "engine/core/format.hpp"
#include "game/career/game_state.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/ranch_menus/director_parts.hpp"
#include "game/ranch_menus/ranch_menu_setup.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "tests/game/town/town_fixture.hpp"

namespace town_test {
namespace {

class TownFromRanchTest : public TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        env_.set("VOSTREL_NO_WARM", "1");
        state_->pending_feed = false;
        state_->money = 3000;
        vostrel::SceneRegistry& registry = transition_->registry();
        vostrel::RanchParts parts;
        parts.ui = vostrel::ranch_ui_part(*state_, *transition_, &loader_, vostrel::RanchMenuParts{});
        parts.directors = vostrel::ranch_directors(*state_);
        vostrel::register_ranch_scene(registry, vostrel::RanchServices{state_.get(), transition_, &loader_}, parts);
        vostrel::register_town_scene(registry, *state_);
    }

    vostrel::Ranch* ranch() const { return dynamic_cast<vostrel::Ranch*>(tree_.current_scene()); }
    vostrel::RanchUi* ranch_ui() const {
        return ranch() != nullptr ? dynamic_cast<vostrel::RanchUi*>(ranch()->find_child("UI")) : nullptr;
    }
    vostrel::Town* current_town() const { return dynamic_cast<vostrel::Town*>(tree_.current_scene()); }

    // Steps the ranch until its main menu shows, answering any line it says on the way as a player would.
    bool at_ranch_menu() {
        return step_until([this] {
            vostrel::RanchUi* ui = ranch_ui();
            if (ui == nullptr) return false;
            if (ui->dialogue() != nullptr && ui->dialogue()->is_visible()) {
                ui->dialogue()->advance_input();
                return false;
            }
            return ui->main_menu() != nullptr && ui->main_menu()->is_visible_in_tree();
        });
    }
    engine::Button* ranch_entry(const std::string& text) const {
        engine::Button* found = nullptr;
        ranch_ui()->main_menu()->walk([&](engine::Node& n) {
            auto* b = dynamic_cast<engine::Button*>(&n);
            if (b != nullptr && b->text() == text) found = b;
        });
        return found;
    }
    // The ranch's "Town" entry, through the fade, to the town's main list. The entry is pressed again
    // while the ranch still refuses it (an arrival sequence running), as a player would.
    bool ranch_to_town() {
        if (!at_ranch_menu()) return false;
        int frame = 0;
        const bool arrived = step_until([&] {
            if (current_town() != nullptr) return true;
            vostrel::RanchUi* ranch_overlay = ranch_ui();
            if (ranch_overlay == nullptr || frame++ % 30 != 0) return false;
            if (ranch_overlay->dialogue() != nullptr && ranch_overlay->dialogue()->is_visible()) {
                ranch_overlay->dialogue()->advance_input();
            } else if (ranch_overlay->main_menu() != nullptr && ranch_entry("Town") != nullptr) {
                ranch_entry("Town")->press();
            }
            return false;
        });
        if (!arrived) return false;
        town_ = current_town();
        // The fade-in ends before the player's first press.
        return step_until([this] { return ui().town_menu() != nullptr && !transition_->is_busy(); });
    }
    void take(const std::string& place) {
        ASSERT_NE(main_entry(place), nullptr) << place;
        press(main_entry(place));
    }
    engine::Button* starting(const std::string& prefix) const {
        for (engine::Button* b : buttons())
            if (b->text().rfind(prefix, 0) == 0) return b;
        return nullptr;
    }
    static std::vector<std::string> names_of(const std::vector<Said>& said) {
        std::vector<std::string> out;
        for (const Said& s : said) out.push_back(s.who);
        return out;
    }
    static engine::Button* button_in(engine::Node* root, const std::string& text) {
        engine::Button* found = nullptr;
        root->walk([&](engine::Node& n) {
            auto* b = dynamic_cast<engine::Button*>(&n);
            if (b != nullptr && b->text() == text && !b->is_queued_for_deletion()) found = b;
        });
        return found;
    }
    // Equal values, the keys of a dictionary in any order.
    static bool same(const engine::Variant& a, const engine::Variant& b) {
        if (a.is_dictionary() && b.is_dictionary()) {
            const engine::Dictionary& x = a.as_dictionary();
            const engine::Dictionary& y = b.as_dictionary();
            if (x.size() != y.size()) return false;
            for (const auto& [key, value] : x) {
                const engine::Variant* other = y.find(key);
                if (other == nullptr || !same(value, *other)) return false;
            }
            return true;
        }
        if (a.is_array() && b.is_array()) {
            const engine::Array& x = a.as_array();
            const engine::Array& y = b.as_array();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!same(x[i], y[i])) return false;
            return true;
        }
        return a == b;
    }
    bool back_on_main_list() const { return ui().town_menu() != nullptr && ui().card_shop() == nullptr; }
};

TEST_F(TownFromRanchTest, EveryPlaceOfTheSquarePlaysFromTheRanchsTownEntryAndBack) {
    ASSERT_TRUE(transition_->open_first(vostrel::SCENE_RANCH));
    step();
    ASSERT_NE(ranch(), nullptr);
    ASSERT_TRUE(ranch_to_town());
    EXPECT_EQ(state_->town_enter, "");
    const std::string name = state_->monster_display_name();

    // Fergus's odds and ends: the greeting, one mint bought, and the way out.
    take("Fergus's Odds & Ends");
    EXPECT_EQ(names_of(read_dialogue()), std::vector<std::string>(3, "Fergus"));
    EXPECT_NE(file_text(save_path_).find("fergus_met"), std::string::npos);
    press(button("Mint Leaf  120G"));
    press(button("Buy  (120G)"));
    EXPECT_EQ(lines_of(read_dialogue()),
              std::vector<std::string>{"Mint Leaf x1 packed for the ranch. Open Items to give one to your monster."});
    EXPECT_EQ(state_->item_count("mint"), 1);
    EXPECT_EQ(ui().money_value()->text(), "2880 G");
    press(button("Leave"));
    ASSERT_TRUE(back_on_main_list());

    // The disc shack: the greeting, the Featherweight, and this week's row of the calendar.
    take("Disc Shack");
    EXPECT_EQ(names_of(read_dialogue()), std::vector<std::string>(2, "Quimble"));
    press(button("Shop"));
    press(button("Featherweight  220G"));
    press(button("Buy  (220G)"));
    EXPECT_EQ(lines_of(read_dialogue()), std::vector<std::string>{"Featherweight is in the bag!"});
    EXPECT_NE(button("Featherweight  OWNED"), nullptr);
    press(button("Back"));
    press(button("Play Disc Golf"));
    const std::vector<Said> invite = read_dialogue();
    ASSERT_EQ(invite.size(), 1u);
    EXPECT_NE(invite[0].line.find("is on this week"), std::string::npos);
    std::vector<std::string> open_rows;
    for (engine::Button* b : buttons())
        if (b->text().rfind("wk ", 0) == 0 && !b->is_disabled()) open_rows.push_back(b->text());
    ASSERT_EQ(open_rows.size(), 1u);
    EXPECT_EQ(open_rows[0].rfind(engine::strf("wk %d", state_->week), 0), 0u);
    press(button("Back"));
    press(button("Leave"));
    ASSERT_TRUE(back_on_main_list());

    // The card shop: one card per press, the purse at once, and the close back to the square.
    take("Card Shop");
    auto* shop = dynamic_cast<vostrel::CardShopMenu*>(ui().card_shop());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->rows().size(), 25u);
    EXPECT_EQ(shop->selected(), "door_pop_comic");
    shop->select("ghost_armor");
    shop->buy_button()->press();
    step(2);
    EXPECT_EQ(state_->card_count("ghost_armor"), 1);
    EXPECT_EQ(ui().money_value()->text(), "2585 G");
    shop->close_button()->press();
    step(2);
    ASSERT_TRUE(back_on_main_list());

    // The market: a belt-0 species into the Back Pasture, then the close.
    take("The Vuziz Iradoduv");
    auto* market = dynamic_cast<vostrel::MarketMenu*>(ui().card_shop());
    ASSERT_NE(market, nullptr);
    ASSERT_NE(market->find_button("The Haunt  600G"), nullptr);
    const size_t pasture = state_->retired_monsters.size();
    market->find_button("The Haunt  600G")->press();
    step(2);
    EXPECT_NE(market->message()->text().find("is waiting in your Back Pasture."), std::string::npos);
    EXPECT_EQ(state_->retired_monsters.size(), pasture + 1);
    EXPECT_EQ(ui().money_value()->text(), "1985 G");
    ASSERT_NE(button_in(market, "Close"), nullptr);
    button_in(market, "Close")->press();
    step(2);
    ASSERT_TRUE(back_on_main_list());

    // The upgrades: the barn to level 2, Sable's two lines, and the screen again.
    take("Ranch Upgrades");
    press(button("Upgrade Barn -> Lv.2  (400G)"));
    EXPECT_EQ(names_of(read_dialogue()), std::vector<std::string>(2, "Sable"));
    EXPECT_EQ(state_->barn_level, 2);
    press(button("Back to square"));
    ASSERT_TRUE(back_on_main_list());

    // The school: the greeting, the first poster's card, a week enrolled and the syllabus back.
    take("Pim's School");
    EXPECT_EQ(names_of(read_dialogue()), std::vector<std::string>(4, "Pim"));
    ASSERT_NE(ui().plate(), nullptr);
    const int64_t before_school = state_->money;
    press(starting("Enroll  (350G"));
    press(button("Enroll  (350G)"));
    const std::vector<Said> report = read_dialogue();
    EXPECT_EQ(report.size(), 2u);
    ASSERT_TRUE(step_until([this] { return ui().montage() == nullptr && dlg().is_visible(); }, 60 * 8));
    EXPECT_FALSE(read_dialogue().empty());
    EXPECT_EQ(state_->money, before_school - 350);
    ASSERT_TRUE(step_until([this] { return button("Leave") != nullptr; }));
    EXPECT_EQ(ui().poster(), 1);
    press(button("Leave"));
    ASSERT_TRUE(back_on_main_list());

    // The bar: a ginger brew, then a stool visit and its house treat.
    take("Open-air Bar");
    press(starting("Ginger Brew  "));
    const std::vector<Said> brew = read_dialogue();
    ASSERT_EQ(brew.size(), 1u);
    EXPECT_EQ(brew[0].who, "Sable");
    EXPECT_EQ(brew[0].line, name + " is enjoying Ginger Brew.");
    press(button("Take a stool"));
    EXPECT_EQ(lines_of(read_dialogue()),
              std::vector<std::string>{"Happy for the week! +5% guts recovery in battles."});
    press(button("Back to square"));
    ASSERT_TRUE(back_on_main_list());
    EXPECT_EQ(social().actor(), nullptr);

    // The open mic: asked for, a routine that lands, and the stage offered again.
    take("Fergus's Open Mic");
    press(button("Ask Fergus to perform"));
    EXPECT_EQ(read_dialogue().size(), 2u);
    press(button("Get onstage"));
    ASSERT_NE(social().actor(), nullptr);
    seconds(2.3);
    press(button("The honest mirror"));
    const std::vector<Said> set = read_dialogue(2);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].who, "");
    const std::vector<Said> verdict = read_dialogue();
    ASSERT_EQ(verdict.size(), 1u);
    EXPECT_EQ(verdict[0].who, "Fergus");
    EXPECT_EQ(ui().stage_status(), 1);
    EXPECT_NE(button("Get onstage"), nullptr);
    press(button("Back to square"));
    ASSERT_TRUE(back_on_main_list());

    // Back to the ranch: the career on disk is the career in memory.
    press(main_entry("Return to Ranch"));
    ASSERT_TRUE(step_until([this] { return ranch() != nullptr; }));
    ASSERT_TRUE(at_ranch_menu());
    career_test::TestGameState saved;
    ASSERT_EQ(saved.load_game(), engine::ConfigStatus::OK);
    for (std::string_view key : vostrel::MONSTER_FIELDS)
        EXPECT_TRUE(same(saved.field(key), state_->field(key))) << key;
    for (std::string_view key : vostrel::RANCH_FIELDS)
        EXPECT_TRUE(same(saved.field(key), state_->field(key))) << key;
    EXPECT_EQ(state_->town_enter, "");
    EXPECT_TRUE(state_->pending_discgolf.empty());
    EXPECT_TRUE(asked_.empty());

    // A second trip: the calendar's current week starts its round.
    ASSERT_TRUE(ranch_to_town());
    take("Disc Shack");
    read_dialogue();
    press(button("Play Disc Golf"));
    read_dialogue();
    engine::Button* round = nullptr;
    for (engine::Button* b : buttons())
        if (b->text().rfind("wk ", 0) == 0 && !b->is_disabled()) round = b;
    ASSERT_NE(round, nullptr);
    const int saves = state_->saves;
    press(round);
    EXPECT_EQ(state_->saves, saves + 1);
    EXPECT_EQ(state_->pending_discgolf.get("w", 0).to_int(), state_->week);
    seconds(1.0);
    EXPECT_EQ(asked_, std::vector<std::string>{vostrel::SCENE_DISCGOLF});
}

}  // namespace
}  // namespace town_test
