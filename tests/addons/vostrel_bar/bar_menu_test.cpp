// The bar menu against a host of the test's own: every press books once and the keeper says the career's
// answer unchanged, a refused row is disabled and its card shows the reason, a row drawn before the
// career changed says the career's refusal, and a stool visit claims the house treat once with the visit
// it recorded (none after cancel_stool).
#include "addons/vostrel_bar/bar_menu.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_bar/bar_host.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/containers.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/dialogue_box.hpp"
#include "tests/game/career/career_fixture.hpp"

namespace {

using vostrel::BarMenu;

// A stage that answers each step at once, counting them.
class InstantStage : public vostrel::BarStage {
public:
    // The signal goes out inside the call, with no frame in between, so a visit gets its answer
    // before sit() has returned. The counter shows that the stage was really asked.
    void sit() override {
        ++sat;
        stool_ready.emit();
    }
    void serve_house_drink() override { house_drink_ready.emit(); }
    // With hold_chug set the visit stays waiting at this step, which lets a test cancel it midway
    // and then emit the finishing signal itself.
    void chug_house_drink() override {
        if (hold_chug) return;
        house_drink_finished.emit();
    }
    void clear_actor() override {}
    void empty_house_mug(engine::Node3D&) override {}
    int sat = 0;
    bool hold_chug = false;
};

// Gives the menu a real column and dialogue box, so rows can be pressed and lines read, and
// records cards and refreshes instead of drawing them.
class TestHost : public vostrel::BarHost {
public:
    TestHost(vostrel::GameState& state, engine::Node& root) : state_(state) {
        // The root owns the column and the box. The host keeps plain pointers, which are good only
        // as long as that scene lives.
        column = root.add_child(std::make_unique<engine::VBoxContainer>("Column"));
        box = root.add_child(std::make_unique<vostrel::DialogueBox>());
    }
    vostrel::GameState& career() override { return state_; }
    vostrel::BarStage* stage() override { return &stage_; }
    vostrel::DialogueBox* dialogue() override { return box; }
    void clear_column() override {
        // Freeing is deferred, so old rows are still among the children until a later frame. row()
        // skips them for that reason.
        for (engine::Node* c : column->children()) c->queue_free();
    }
    engine::Button* add_button(const std::string& text) override {
        auto b = std::make_unique<engine::Button>("Row");
        b->set_text(text);
        return column->add_child(std::move(b));
    }
    void add_header(const std::string&, int) override {}
    void open_card(const std::string& title, const std::string&, const std::string&,
                   const std::vector<std::string>& lines, Build) override {
        card_title = title;
        card_lines = lines;
    }
    // Only the lines are emptied. The title of the last card remains.
    void close_card() override { card_lines.clear(); }
    void build_drink(const std::string&, engine::Node3D&, int) override {}
    void refresh() override { ++refreshed; }
    void take_stool() override {}
    void leave_social() override {}

    engine::Button* row(const std::string& start) const {
        for (engine::Node* c : column->children()) {
            auto* b = dynamic_cast<engine::Button*>(c);
            // rfind from position 0 matches at the start of the text only. Rows queued for
            // deletion are passed over, so after a redraw the new row is found and not the old one
            // with the same caption.
            if (b != nullptr && !b->is_queued_for_deletion() && b->text().rfind(start, 0) == 0) return b;
        }
        return nullptr;
    }

    InstantStage stage_;
    engine::VBoxContainer* column = nullptr;
    vostrel::DialogueBox* box = nullptr;
    std::string card_title;
    std::vector<std::string> card_lines;
    int refreshed = 0;

private:
    vostrel::GameState& state_;
};

// Puts a career with a monster, a scene with the menu, and the test host together. The scene owns
// the menu, the fixture owns the host, and the menu works through that host, which fixes the order
// of the teardown.
class BarMenuTest : public career_test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        state_ = adopted("cairn");
        // Enough money that a refusal in these tests does not come from the price.
        state_->money = 1000;
        auto root = std::make_unique<engine::Node>("Root");
        root_ = root.get();
        tree_.change_scene(std::move(root));
        host_ = std::make_unique<TestHost>(*state_, *root_);
        menu_ = root_->add_child(std::make_unique<BarMenu>());
        menu_->setup(*host_);
        menu_->show_menu();
        // Lets the scene change and the first drawing of the menu take effect before a test looks
        // for rows.
        step(2);
    }
    void TearDown() override {
        // The old scene has to be gone before the host is reset, because the menu in it was set up
        // with a reference to that host. The steps carry out the deferred freeing.
        tree_.change_scene(std::make_unique<engine::Node>("Empty"));
        step(2);
        host_.reset();
        CareerTest::TearDown();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) tree_.step(1.0 / 60);
    }
    // The line the keeper says, then the box closed and the menu back.
    std::pair<std::string, std::string> heard() {
        step(2);
        vostrel::DialogueBox& box = *host_->box;
        // Nothing said gives a pair of empty strings, so a test that expects a line fails on the
        // comparison.
        if (!box.is_visible()) return {};
        box.advance_input();
        // Copied before the second advance, which closes the box and brings the menu back.
        const std::pair<std::string, std::string> said{box.name_tag().text(), box.line_label().text()};
        box.advance_input();
        step(3);
        return said;
    }

    std::unique_ptr<career_test::TestGameState> state_;
    engine::SceneTree tree_;
    // Built from tree_, so it must be declared after it; members are destroyed in reverse order
    // and this one goes first.
    engine::Gui gui_{tree_};
    engine::Node* root_ = nullptr;
    std::unique_ptr<TestHost> host_;
    BarMenu* menu_ = nullptr;
};

TEST_F(BarMenuTest, APressBooksOnceAndARefusedRowIsDisabledWithItsReason) {
    // A second career with the same fields makes the same purchase, so the expected line and money
    // come from the career's rules and not from text repeated here.
    career_test::TestGameState twin;
    for (std::string_view key : vostrel::MONSTER_FIELDS) twin.set_field(key, state_->field(key));
    for (std::string_view key : vostrel::RANCH_FIELDS) twin.set_field(key, state_->field(key));
    const std::string expected = twin.buy_drink("ginger_brew").get("line", "").to_string();
    const int saves = state_->saves;
    ASSERT_NE(host_->row("Ginger Brew  "), nullptr);
    host_->row("Ginger Brew  ")->press();
    const auto said = heard();
    EXPECT_EQ(said.second, expected);
    EXPECT_FALSE(said.second.empty());
    // One press, one save. The count is taken as a difference because setting up the career may
    // already have saved.
    EXPECT_EQ(state_->saves, saves + 1);
    EXPECT_EQ(state_->money, twin.money);
    // The menu back: the row refused by the career, its card saying why.
    engine::Button* again = host_->row("Ginger Brew  ");
    ASSERT_NE(again, nullptr);
    const std::string block = state_->drink_block("ginger_brew");
    ASSERT_FALSE(block.empty());
    EXPECT_TRUE(again->is_disabled());
    // Emitted by hand in place of a pointer. The disabled row must still open its card on hover,
    // with the reason as the last line.
    again->mouse_entered.emit();
    ASSERT_FALSE(host_->card_lines.empty());
    EXPECT_EQ(host_->card_lines.back(), block);
}

TEST_F(BarMenuTest, ARowDrawnBeforeTheCareerChangedSaysTheCareersRefusal) {
    engine::Button* stale = host_->row("Ginger Brew  ");
    ASSERT_NE(stale, nullptr);
    ASSERT_FALSE(stale->is_disabled());
    // Served elsewhere after the menu was drawn.
    ASSERT_TRUE(state_->buy_drink("ginger_brew").get("ok", false).to_bool());
    career_test::TestGameState twin;
    for (std::string_view key : vostrel::MONSTER_FIELDS) twin.set_field(key, state_->field(key));
    for (std::string_view key : vostrel::RANCH_FIELDS) twin.set_field(key, state_->field(key));
    // The twin was copied after the purchase, so its own attempt is the second one and yields the
    // refusal to compare with.
    const engine::Dictionary refusal = twin.buy_drink("ginger_brew");
    ASSERT_FALSE(refusal.get("ok", true).to_bool());
    const int saves = state_->saves;
    const int64_t money = state_->money;
    // The row was drawn before the purchase and is still enabled, so the press reaches the career,
    // which has the last word.
    stale->press();
    const auto said = heard();
    EXPECT_EQ(said.second, refusal.get("line", "").to_string());
    EXPECT_EQ(said.second, "Already active for this week. No need to buy another.");
    // A refusal must neither save nor take money.
    EXPECT_EQ(state_->saves, saves);
    EXPECT_EQ(state_->money, money);
}

TEST_F(BarMenuTest, AStoolVisitClaimsTheTreatOnceAndACancelledOneNothing) {
    const std::string expected_first = "Happy for the week! +5% guts recovery in battles.";
    // Holds the first visit at the chug, so that it can be cancelled after sitting down but before
    // the treat is claimed.
    host_->stage_.hold_chug = true;
    menu_->sit();
    EXPECT_EQ(host_->stage_.sat, 1);
    const int saves = state_->saves;
    menu_->cancel_stool();
    // The signal arrives after the cancellation, as it would when an animation ends late. It must
    // bring no line and no save.
    host_->stage_.house_drink_finished.emit();
    step(2);
    EXPECT_FALSE(host_->box->is_visible());
    EXPECT_EQ(state_->saves, saves);
    host_->stage_.hold_chug = false;
    // The cancelled visit must not have used up the treat: this one runs through, claims it and
    // saves once.
    menu_->sit();
    EXPECT_EQ(heard().second, expected_first);
    EXPECT_EQ(state_->saves, saves + 1);
    // A further visit in the same week is answered with the reminder instead of a second treat.
    menu_->sit();
    EXPECT_EQ(heard().second, "Your happy boost is already active this week.");
}

}  // namespace
