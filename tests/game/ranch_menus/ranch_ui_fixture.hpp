// The ranch overlay on a stage: the fake ranch as its parent with the fake actor, the counting career of
// the career tests, recording stand-ins for the scene changes, the network and every add-on menu and
// board that is not the add-ons' own, an input router and a Gui, and 60 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addons/vostrel_ranch/monster_status.hpp"
#include "addons/vostrel_ranch/today_board.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/gui.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/ranch_menus/ranch_menu_services.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/game/ranch_menus/fake_ranch.hpp"

namespace vostrel::fake {

constexpr double UI_FRAME = 1.0 / 60.0;

class FakeScenes : public SceneChanger {
public:
    // Dropped while busy, as the shell drops it.
    void go(const std::string& path) override {
        if (!busy) calls.push_back("go(" + path + ")");
    }
    void reload() override { calls.push_back("reload()"); }
    bool can_go(const std::string& path) const override { return reachable.count(path) != 0; }
    void mark(const std::string& label) override { calls.push_back("mark(" + label + ")"); }
    bool is_busy() const override { return busy; }

    bool busy = false;

    std::vector<std::string> calls;
    std::set<std::string> reachable{SCENE_RANCH, SCENE_BATTLE, SCENE_TOWN, SCENE_DISCGOLF};
};

class FakeNet : public RanchNet {
public:
    int host_game() override {
        calls.push_back("host_game()");
        return host_answer;
    }
    std::vector<std::string> local_ips() const override { return ips; }
    void join_game(const std::string& address) override { calls.push_back("join_game(" + address + ")"); }
    void shutdown() override { calls.push_back("shutdown()"); }
    std::string public_server_url() const override { return "wss://arena.example:9777"; }

    int host_answer = 0;
    std::vector<std::string> ips;
    std::vector<std::string> calls;
};

// The add-on's type menu, remembering what it was set up with.
class FakeTypeMenu : public TypeMenu {
public:
    void setup(std::vector<MenuAction> given, std::shared_ptr<const engine::Font> font_given, int size_given,
               float width_given) override {
        actions = given;
        font = font_given;
        size = size_given;
        width = width_given;
        TypeMenu::setup(std::move(given), std::move(font_given), size_given, width_given);
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const MenuAction& a : actions) out.push_back(a.label);
        return out;
    }
    // Runs the entry as a choice would; false when it has none of that label.
    bool choose(const std::string& label) {
        for (MenuAction& a : actions)
            if (a.label == label) {
                std::function<void()> run = a.operation;
                run();
                return true;
            }
        return false;
    }

    std::vector<MenuAction> actions;
    std::shared_ptr<const engine::Font> font;
    int size = 0;
    float width = 0;
};

class FakeMarketMenu : public MarketMenuPort {};

class FakeFeedingDirector : public FeedingDirectorPort {
public:
    engine::Task play(RanchWorld& ranch, std::string food) override {
        (void)ranch;
        played.push_back(food);
        co_await engine::wait(seconds);
    }
    static inline std::vector<std::string> played;
    double seconds = 1.0;
};

class UiStage : public career_test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        FakeFeedingDirector::played.clear();
        state_ = std::make_unique<career_test::TestGameState>();
    }

    // A career with a monster of `species`; the adoption's save is not counted.
    void adopt(const std::string& species = "hare") {
        state_->adopt(species);
        state_->saves = 0;
    }

    RanchMenuServices services() {
        RanchMenuServices s;
        s.state = state_.get();
        s.scenes = &scenes_;
        s.net = &net_;
        s.parts.type_menu = [this] {
            auto m = std::make_unique<FakeTypeMenu>();
            menus_made_++;
            return m;
        };
        s.parts.market_menu = [this]() -> std::unique_ptr<MarketMenuPort> {
            if (market_maker_) return market_maker_();
            return std::make_unique<FakeMarketMenu>();
        };
        s.parts.feeding_director = [] { return std::make_unique<FakeFeedingDirector>(); };
        return s;
    }

    // The ranch, its actor and the overlay, entered; start-up has run its first step.
    void enter(bool with_actor = true) {
        auto ranch = std::make_unique<FakeRanch>();
        ranch_ = ranch.get();
        if (with_actor) actor_ = ranch_->add_monster();
        tree_.root()->add_child(std::move(ranch));
        ui_ = ranch_->add_child(std::make_unique<RanchUi>(services()));
        tree_.step(UI_FRAME);
    }

    void run(double seconds) {
        const int frames = static_cast<int>(seconds / UI_FRAME + 0.5);
        for (int i = 0; i < frames; ++i) tree_.step(UI_FRAME);
    }

    FakeTypeMenu* menu() const { return dynamic_cast<FakeTypeMenu*>(ui_->main_menu()); }

    bool dialogue_up() const { return ui_->dialogue()->is_visible(); }
    std::string dialogue_text() const { return ui_->dialogue()->line_label().text(); }
    std::string speaker() const { return ui_->dialogue()->name_tag().text(); }

    // A press of accept, as a player answers a line, and a frame after it.
    void accept() {
        router_.dispatch(engine::InputEvent::key_event(engine::Key::SPACE, true));
        tree_.step(UI_FRAME);
        router_.dispatch(engine::InputEvent::key_event(engine::Key::SPACE, false));
        tree_.step(UI_FRAME);
    }

    // Answers every line until the box closes; the lines read, in order.
    std::vector<std::string> read_dialogue(int most = 40) {
        std::vector<std::string> read;
        for (int i = 0; i < most && dialogue_up(); ++i) {
            ui_->dialogue()->advance_input();  // the line in full
            if (read.empty() || read.back() != dialogue_text()) read.push_back(dialogue_text());
            ui_->dialogue()->advance_input();  // on
            tree_.step(UI_FRAME);
        }
        return read;
    }

    engine::Button* column_button(const std::string& text) const {
        for (engine::Button* b : ui_->column_buttons())
            if (b->text() == text) return b;
        return nullptr;
    }

    bool press_column(const std::string& text) {
        engine::Button* b = column_button(text);
        if (b == nullptr || b->is_disabled()) return false;
        b->press();
        tree_.step(UI_FRAME);
        return true;
    }

    bool called(const std::vector<std::string>& calls, const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Outlive the tree, whose nodes point at them.
    std::unique_ptr<career_test::TestGameState> state_;
    FakeScenes scenes_;
    FakeNet net_;
    engine::SceneTree tree_;
    engine::InputRouter router_{tree_};
    engine::Gui gui_{tree_, engine::Vector2(1280, 720)};
    FakeRanch* ranch_ = nullptr;
    FakeActor* actor_ = nullptr;
    RanchUi* ui_ = nullptr;
    int menus_made_ = 0;
    // The exchange's maker; the fake market menu when empty.
    std::function<std::unique_ptr<MarketMenuPort>()> market_maker_;
};

}  // namespace vostrel::fake
