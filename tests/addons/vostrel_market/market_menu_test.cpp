// The market menu: the exchange's listings (made once a day for the run, each identity distinct, ids by
// date and row, a bought listing no longer shown, new ones when the date changes), and each page's press
// booking exactly the career's answer: shown unchanged, one save and `purchased` per success, none per
// refusal.
#include "addons/vostrel_market/market_menu.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/career/species.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace {

// Adds nothing to the career fixture; `adopted` and `clock_` come from there.
class MarketMenuTest : public career_test::CareerTest {};

TEST_F(MarketMenuTest, ListingsAreMadeOnceADayAndABoughtOneIsGone) {
    std::unique_ptr<career_test::TestGameState> state = adopted("cairn");
    vostrel::MarketMenu menu(*state);
    const std::vector<engine::Dictionary> first = menu.listings();
    ASSERT_EQ(first.size(), static_cast<size_t>(vostrel::MarketMenu::LISTING_COUNT));
    std::set<std::string> identities;
    for (size_t i = 0; i < first.size(); ++i) {
        const engine::Dictionary record = first[i].get("record", engine::Dictionary{}).as_dictionary();
        EXPECT_TRUE(vostrel::Species::is_valid(record.get("species", "").to_string()));
        identities.insert(record.get("individual_id", "").to_string());
        // The id joins the fixture clock's date and the row, so the third listing is
        // EX-2020-09-16-2.
        EXPECT_EQ(first[i].get("listing_id", "").to_string(), "EX-2020-09-16-" + std::to_string(i));
    }
    EXPECT_EQ(identities.size(), first.size());
    // Equal listings alone would not show that they were kept; an unchanged id counter shows that
    // no new identities were drawn for the second call.
    const int64_t ids = state->ids_given;
    EXPECT_EQ(menu.listings(), first);
    EXPECT_EQ(state->ids_given, ids);
    // A purchase is recorded under the listing's id. The bought row drops out and nothing fills
    // its place, which leaves one fewer than LISTING_COUNT.
    state->exchange_purchased_ids.set(first[2].get("listing_id", ""), true);
    EXPECT_EQ(menu.listings().size(), first.size() - 1);
    // A full day moves the clock to the next date, and with it the date part of the ids.
    clock_.advance_seconds(24 * 3600);
    const std::vector<engine::Dictionary> next = menu.listings();
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next.front().get("listing_id", ""), first.front().get("listing_id", ""));
}

// One press on a page against the same call made directly on a twin career from the same state.
TEST_F(MarketMenuTest, EachPagesPressBooksExactlyTheCareersAnswer) {
    using Page = vostrel::MarketMenu::Page;
    using Twin =
        std::function<engine::Dictionary(career_test::TestGameState&, const engine::Dictionary& listing)>;
    struct Case {
        const char* what;
        Page page;
        // Set on the career before the twin is copied from it.
        int64_t money;
        const char* button;  // the start of the row's text
        // Makes the career call that the press should lead to. The listing it is handed matters
        // only to the exchange buys.
        Twin twin;
    };
    const Case cases[] = {
        {"a market buy", Page::MARKET, 5000, "The Haunt  ",
         [](career_test::TestGameState& t, const engine::Dictionary&) {
             return t.market_buy("haunt", false);
         }},
        {"a market buy short of gold", Page::MARKET, 100, "The Haunt  ",
         [](career_test::TestGameState& t, const engine::Dictionary&) {
             return t.market_buy("haunt", false);
         }},
        {"a sale without a win", Page::SELL, 100, "Sell ",
         [](career_test::TestGameState& t, const engine::Dictionary&) {
             return t.market_sell(t.market_offerables()[0].as_dictionary());
         }},
        {"an exchange buy", Page::EXCHANGE, 99999, "Buy ",
         [](career_test::TestGameState& t, const engine::Dictionary& listing) {
             return t.exchange_buy_listing(listing, false);
         }},
        {"an exchange buy short of gold", Page::EXCHANGE, 0, "Buy ",
         [](career_test::TestGameState& t, const engine::Dictionary& listing) {
             return t.exchange_buy_listing(listing, false);
         }},
        {"a listing for sale", Page::LISTINGS, 100, "List ",
         [](career_test::TestGameState& t, const engine::Dictionary&) {
             const engine::Dictionary entry = t.market_offerables()[0].as_dictionary();
             // This has to equal the price the page asks, or the two careers part ways. It is
             // twice the value, held between 200 and 999999: a value of 80 gives 160 and so 200,
             // one of 150 gives 300.
             const int64_t ask = std::clamp<int64_t>(
                 2 * t.market_value(entry.get("record", engine::Dictionary{}).as_dictionary()), 200, 999999);
             return t.exchange_list_player_monster(entry, ask, "sale");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the tree, and so destroyed after it: the menu in the tree never outlives
        // the career it was built on.
        std::unique_ptr<career_test::TestGameState> state = adopted("cairn");
        state->money = c.money;
        engine::SceneTree tree;
        engine::Gui gui(tree);
        auto root = std::make_unique<engine::Node>("Root");
        vostrel::MarketMenu* menu = root->add_child(std::make_unique<vostrel::MarketMenu>(*state));
        tree.change_scene(std::move(root));
        tree.step(1.0 / 60);
        // Asked for before the twin is made, so the ids spent on the listings are already in the
        // counter that the twin takes over.
        const std::vector<engine::Dictionary> listings = menu->listings();
        ASSERT_FALSE(listings.empty());
        menu->show_page(c.page);
        tree.step(1.0 / 60);
        engine::Button* press = nullptr;
        // Takes the first live button whose text starts with the case's prefix; `rfind` with
        // position 0 looks only at the start. Buttons queued for deletion are passed over, since
        // changing the page can leave old rows in the tree for a while.
        menu->rows()->walk([&](engine::Node& n) {
            auto* b = dynamic_cast<engine::Button*>(&n);
            if (press == nullptr && b != nullptr && !b->is_queued_for_deletion() &&
                b->text().rfind(c.button, 0) == 0)
                press = b;
        });
        ASSERT_NE(press, nullptr);
        // The twin is a separate career filled field by field. `ids_given` is copied by hand
        // because it is a counter of the test state, and new ids on both sides must continue from
        // the same number.
        career_test::TestGameState twin;
        for (std::string_view key : vostrel::MONSTER_FIELDS) twin.set_field(key, state->field(key));
        for (std::string_view key : vostrel::RANCH_FIELDS) twin.set_field(key, state->field(key));
        twin.ids_given = state->ids_given;
        // The two careers were set up differently, so saves are compared as increases and not as
        // totals.
        const int saves = state->saves;
        const int twin_saves = twin.saves;
        int purchased = 0;
        menu->purchased.connect(nullptr, [&purchased] { ++purchased; });
        engine::Dictionary expected;
        {
            // Each run gets its own generator with the same seed, in its own scope. One generator
            // for both would give the press the draws that follow the twin's, and the outcomes
            // could differ.
            engine::ScopedRng same{77};
            // The front listing matches the first "Buy " button, the one the walk above has
            // picked.
            expected = c.twin(twin, listings.front());
        }
        {
            engine::ScopedRng same{77};
            press->press();
        }
        tree.step(1.0 / 60);
        const bool ok = expected.get("ok", false).to_bool();
        EXPECT_EQ(menu->message()->text(), expected.get("message", "").to_string());
        EXPECT_EQ(state->saves - saves, twin.saves - twin_saves);
        // Equality with the twin would also hold if neither had saved, so the count is tied to the
        // answer as well: one save on success, none on a refusal.
        EXPECT_EQ(state->saves - saves, ok ? 1 : 0);
        EXPECT_EQ(purchased, ok ? 1 : 0);
        EXPECT_EQ(state->money, twin.money);
        EXPECT_EQ(state->ids_given, twin.ids_given);
    }
}

}  // namespace
