// A new career played on the real ranch (the ranch world, its monster, this overlay and the directors) in
// a headless application at 60 frames a second on a fake clock, with the counting career: the picker, a
// drill with its timing spark, the result board and discipline, a scolding, a nap, the first feeding
// visit, the today board into a battle fought under autoplay and back, and the trips to the town and to
// disc golf through fixture scenes. Every scene entry gets its environment anew; every dialogue line is
// answered with an accept press, as a player would; each step checks the career's saves and fields.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addons/vostrel_ranch/today_board.hpp"
#include "addons/vostrel_ranch/training_board.hpp"
#include "engine/app/application.hpp"
#include "engine/core/format.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/battle/battle.hpp"
#include "game/battle/battle_scene.hpp"
#include "game/career/care.hpp"
#include "game/career/species.hpp"
#include "game/kit/dialogue_box.hpp"
#include "game/kit/scene_registry.hpp"
#include "game/kit/transition.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch/ranch_scene.hpp"
#include "game/ranch_menus/director_parts.hpp"
#include "game/ranch_menus/ranch_menu_setup.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/ranch_menus/spark_bar.hpp"
#include "tests/game/career/career_fixture.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

constexpr double FRAME = 1.0 / 60.0;
using Vars = std::vector<std::pair<std::string, std::string>>;

// A scene standing in for the town or the disc golf course: it notes its entry and walks back to the
// ranch half a second later.
class TripScene : public engine::Node {
public:
    TripScene(const char* name, std::function<void()> entered, Transition& transition)
        : engine::Node(name), entered_(std::move(entered)), transition_(&transition) {}
    void ready() override { entered_(); }
    void process(double delta) override {
        waited_ += delta;
        if (waited_ >= 0.5 && !left_) {
            left_ = true;
            transition_->go(SCENE_RANCH);
        }
    }

private:
    std::function<void()> entered_;
    Transition* transition_;
    double waited_ = 0.0;
    bool left_ = false;
};

struct Line {
    std::string speaker, text;
};

class RanchCareerWalk : public career_test::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        clock_.set_local(2026, 4, 15, 12, 0, 0);
        state_ = std::make_unique<career_test::TestGameState>();
        state_->year = 2026;
        state_->month = 4;
        state_->week = 3;
        engine::ApplicationSettings settings;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.hidden = true;
        settings.loader_threads = 0;
        app_ = std::make_unique<engine::Application>(settings);
        ASSERT_TRUE(app_->start(engine::Display::HEADLESS));
        transition_ = app_->tree().root()->add_child(std::make_unique<Transition>());
        transition_->start(app_->loader(), state_.get());
        register_scenes();
    }

    void TearDown() override {
        app_.reset();
        CareerTest::TearDown();
    }

    // What every entry's environment holds besides the step's own variables.
    void fresh_env(const Vars& vars) {
        env_ = engine::FakeEnv{{"VOSTREL_SAVE", save_path_}, {"VOSTREL_NO_WARM", "1"}, {"VOSTREL_FOOLERY", "0"},
                               {"HOME", dir_}};
        for (const auto& [k, v] : vars) env_.set(k, v);
    }

    void register_scenes() {
        SceneRegistry& registry = transition_->registry();
        RanchParts parts;
        parts.ui = ranch_ui_part(*state_, *transition_, &app_->loader(), RanchMenuParts{});
        parts.directors = ranch_directors(*state_);
        // The drill's vignette starts with its director: note the save count the drill reached by then.
        auto make_training = parts.directors.training;
        parts.directors.training = [this, make_training] {
            saves_at_vignette_ = state_->saves;
            return make_training();
        };
        const RanchServices services{state_.get(), transition_, &app_->loader()};
        parts.monster = [services]() -> std::unique_ptr<engine::Node3D> {
            return std::make_unique<RanchMonster>(
                RanchMonsterServices{services.state, services.loader, services.transition});
        };
        registry.add(
            SCENE_RANCH,
            [this, services, parts] {
                ++ranch_entries_;
                fresh_env(next_vars_);
                next_vars_.clear();
                return std::unique_ptr<engine::Node>(
                    make_ranch_scene(services, RanchOptions::current(), parts).release());
            },
            ranch_preload());
        registry.add(SCENE_BATTLE, [this] {
            ++battle_entries_;
            fresh_env({{"VOSTREL_AUTOPLAY", "1"}});
            BattleOptions options;
            options.seed = 77;
            return std::unique_ptr<engine::Node>(
                build_battle_scene(BattleServices{*state_, transition_}, BattleViewFactories{}, options).release());
        });
        registry.add(SCENE_TOWN, [this] {
            return std::make_unique<TripScene>("Town", [this] { towns_.push_back(state_->town_enter); }, *transition_);
        });
        registry.add(SCENE_DISCGOLF, [this] {
            return std::make_unique<TripScene>(
                "DiscGolf", [this] { rounds_.push_back(state_->pending_discgolf); }, *transition_);
        });
    }

    bool open(const Vars& vars) {
        next_vars_ = vars;
        if (!transition_->open_first(SCENE_RANCH)) return false;
        frame();
        return ui() != nullptr;
    }

    RanchUi* ui() const {
        engine::Node* scene = app_->tree().current_scene();
        return scene != nullptr ? dynamic_cast<RanchUi*>(scene->find_child("UI", engine::NameMatch::EXACT, false))
                                : nullptr;
    }
    Ranch* ranch() const { return dynamic_cast<Ranch*>(app_->tree().current_scene()); }

    // Events go in as the window's do: queued, and routed at the start of the next frame. A key goes down
    // in one frame and up in the next.
    void key(engine::Key k) {
        press(k);
        frame();
    }
    void press(engine::Key k) {
        app_->input_router().push_event(engine::InputEvent::key_event(k, true));
        held_ = k;
        held_frames_ = 0;
    }

    // One frame; every dialogue line read, and answered with Space once it has shown a while (the first
    // press shows it whole, the next goes on).
    void frame() {
        if (held_ != engine::Key::NONE && held_frames_++ > 0) {
            app_->input_router().push_event(engine::InputEvent::key_event(held_, false));
            held_ = engine::Key::NONE;
        }
        clock_.advance_seconds(FRAME);
        app_->step(FRAME);
        RanchUi* u = ui();
        if (u == nullptr || !u->dialogue()->is_visible()) {
            shown_for_ = 0;
            return;
        }
        const std::string text = u->dialogue()->line_label().text();
        if (shown_for_ == 0 || said_.empty() || said_.back().text != text)
            said_.push_back({u->dialogue()->name_tag().text(), text});
        if (++shown_for_ % 12 == 0 && held_ == engine::Key::NONE) press(engine::Key::SPACE);
    }

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) frame();
    }
    // Frames until done() holds; false after `most` seconds.
    bool run_until(const std::function<bool()>& done, double most) {
        for (int i = 0; i < static_cast<int>(most / FRAME); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // A settled ranch: no lock, no sequence, no dialogue, a main menu.
    bool settled() const {
        RanchUi* u = ui();
        return u != nullptr && !u->is_locked() && !u->is_sequence_running() && !u->dialogue()->is_visible() &&
               u->main_menu() != nullptr && !transition_->is_busy();
    }

    engine::Button* column_button(const std::string& text) const {
        if (RanchUi* u = ui())
            for (engine::Button* b : u->column_buttons())
                if (b->text() == text) return b;
        return nullptr;
    }
    // A left click in the middle of a command-column button.
    bool click(const std::string& text) {
        engine::Button* b = column_button(text);
        if (b == nullptr || b->is_disabled()) return false;
        const engine::Rect2 r = b->global_rect();
        const engine::Vector2 at = r.position + r.size * 0.5f;
        app_->input_router().push_event(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
        app_->input_router().push_event(engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
        frame();
        return true;
    }
    // A main-menu entry chosen by keys: Up/Down to its row, then accept.
    bool choose(const std::string& entry) {
        RanchUi* u = ui();
        if (u == nullptr || u->main_menu() == nullptr) return false;
        std::vector<engine::Button*> rows;
        u->main_menu()->walk([&rows](engine::Node& n) {
            if (auto* b = dynamic_cast<engine::Button*>(&n)) rows.push_back(b);
        });
        for (engine::Button* b : rows)
            if (b->text() == entry) {
                const engine::Rect2 r = b->global_rect();
        const engine::Vector2 at = r.position + r.size * 0.5f;
                app_->input_router().push_event(
                    engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, true, at));
                app_->input_router().push_event(
                    engine::InputEvent::mouse_button_event(engine::MouseButton::LEFT, false, at));
                frame();
                return true;
            }
        return false;
    }

    size_t said_count() const { return said_.size(); }
    std::vector<std::string> said_since(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < said_.size(); ++i) out.push_back(said_[i].text);
        return out;
    }
    bool banner_shows(const std::string& text) const {
        RanchUi* u = ui();
        return u != nullptr && u->result_label()->text() == text && u->result_panel()->modulate.a > 0.5f;
    }

    // Declared before the application, which holds nodes pointing at it.
    std::unique_ptr<career_test::TestGameState> state_;
    // The build's stand-in models and pictures, wherever the test runs from.
    ranch_fixture::AssetRoot assets_{ranch_fixture::output_root() / "career_walk_assets", true};
    std::unique_ptr<engine::Application> app_;
    Transition* transition_ = nullptr;
    Vars next_vars_;
    int ranch_entries_ = 0;
    int battle_entries_ = 0;
    std::vector<std::string> towns_;
    std::vector<engine::Dictionary> rounds_;
    int saves_at_vignette_ = -1;
    std::vector<Line> said_;
    int shown_for_ = 0;
    engine::Key held_ = engine::Key::NONE;  // let go a frame after it went down
    int held_frames_ = 0;
};

TEST_F(RanchCareerWalk, ANewCareerFromThePickerToABattleAndBack) {
    // ---- 1. an empty career: only the picker; VOSTREL_PICK adopts after half a second ----
    ASSERT_TRUE(open({{"VOSTREL_PICK", "hare"}}));
    {
        SCOPED_TRACE("picker");
        RanchUi* u = ui();
        EXPECT_EQ(u->main_menu(), nullptr);
        std::vector<std::string> offered;
        if (engine::Node* grid = u->find_child("PickerGrid"))
            grid->walk([&offered](engine::Node& n) {
                if (auto* b = dynamic_cast<engine::Button*>(&n)) offered.push_back(b->text());
            });
        std::vector<std::string> roster;
        for (const char* id : {"haunt", "kettlewisp", "hare", "sproingo", "purrbot", "patchpaw"})
            roster.push_back(Species::display_name(id));
        EXPECT_EQ(offered, roster);
        bool note = false;
        u->walk([&note](engine::Node& n) {
            if (auto* l = dynamic_cast<engine::Label*>(&n))
                note = note || l->text() == "A violet ghost visits after you earn a Blue Belt.";
        });
        EXPECT_TRUE(note);
        run(0.4);
        EXPECT_TRUE(state_->species.empty());
        run(0.2);
        EXPECT_EQ(state_->species, "hare");
        EXPECT_EQ(state_->saves, 1);  // adopt
        ASSERT_TRUE(run_until([this] { return ranch_entries_ == 2 && settled(); }, 5.0));
        EXPECT_TRUE(said_.empty());  // no ritual after the reload
        EXPECT_EQ(state_->saves, 1);
    }

    // ---- 2. a drill: the board, the light spark hit at the middle, the result board, the tail ----
    next_vars_ = {{"VOSTREL_TRAINMENU", "power"}, {"VOSTREL_EVENT", "coins"}};
    transition_->reload();
    ASSERT_TRUE(run_until([this] { return ranch_entries_ == 3 && ui() != nullptr; }, 3.0));
    {
        SCOPED_TRACE("drill");
        const double fatigue_before = state_->fatigue;
        const double power_before = state_->stats.get("power", 0.0).to_real();
        const int64_t money_before = state_->money;
        ASSERT_TRUE(run_until([this] { return ui()->training_board() != nullptr && ui()->active_train_key() == "power"; },
                              3.0));
        EXPECT_EQ(ui()->training_board()->preview(), "power");
        EXPECT_FALSE(state_->train_hard);
        key(engine::Key::ENTER);  // picks the browsed drill
        ASSERT_TRUE(run_until([this] { return ui()->spark_bar() != nullptr; }, 1.0));
        const double spark_opened = app_->tree().game_time();
        // Accept with the cursor at the middle of the light window: a hit.
        ASSERT_TRUE(run_until([this] { return ui()->spark_bar()->cursor >= 0.49; }, 1.65));
        const double cursor_rate = ui()->spark_bar()->cursor / (app_->tree().game_time() - spark_opened);
        EXPECT_NEAR(1.0 / cursor_rate, 1.65, 0.1);
        EXPECT_EQ(state_->saves, 1);
        key(engine::Key::SPACE);
        ASSERT_NE(ui()->spark_bar(), nullptr);
        EXPECT_TRUE(ui()->spark_bar()->hit);
        EXPECT_NEAR(ui()->spark_bar()->cursor, 0.5, 0.02);
        // train() decides and saves the drill before the vignette starts.
        ASSERT_TRUE(run_until([this] { return saves_at_vignette_ >= 0; }, 5.0));
        EXPECT_EQ(saves_at_vignette_, 2);
        ASSERT_TRUE(run_until([this] { return ui()->find_child("ResultBoard") != nullptr; }, 30.0));
        const double board_at = app_->tree().game_time();
        std::string banner;
        ui()->find_child("ResultBoard")->walk([&banner](engine::Node& n) {
            if (auto* l = dynamic_cast<engine::Label*>(&n); l != nullptr && banner.empty()) banner = l->text();
        });
        // After 2.4 s (a success) or 2.8 s the plain finish shows its notes or "Auto saved"; any other
        // outcome says its lines and asks for discipline.
        const size_t lines_before = said_count();
        ASSERT_TRUE(run_until([&] { return said_count() > lines_before || banner_shows("Auto saved"); }, 4.0));
        const double waited = app_->tree().game_time() - board_at;
        const bool plain = banner == "SPARK BOOSTED DRILL!";
        SCOPED_TRACE("banner " + banner);
        if (plain) {
            EXPECT_NEAR(waited, 2.4, 0.05);
            EXPECT_GT(state_->stats.get("power", 0.0).to_real(), power_before);
        } else {
            // The spark hit, so the board names one of the other outcomes.
            EXPECT_NEAR(waited, 2.8, 0.05);
            EXPECT_TRUE(banner == "\u2605  GREAT SUCCESS!  \u2605" || banner == "CAUGHT CHEATING!" ||
                        banner == "SLACKED OFF" || banner == "FRAYED OUT")
                << banner;
            ASSERT_TRUE(run_until([this] { return !ui()->dialogue()->is_visible() && !ui()->column_buttons().empty(); },
                                  20.0));
            const std::string first = ui()->column_buttons().front()->text();
            const std::string expected = banner == "CAUGHT CHEATING!"                   ? "Scold  (Cut Spoil)"
                                         : banner == "\u2605  GREAT SUCCESS!  \u2605" ? "Praise  (+Bond & Momentum)"
                                                                                       : "Praise";
            EXPECT_EQ(first, expected);
            ASSERT_TRUE(click(first));
            EXPECT_EQ(state_->saves, 3);  // the answer's career call
        }
        ASSERT_TRUE(run_until([this] { return banner_shows("Auto saved"); }, 20.0));
        ASSERT_TRUE(run_until([this] { return settled(); }, 30.0));
        // The tail after "Auto saved": the clock followed, the event's line, then the condition line if
        // the career gives one.
        EXPECT_EQ(ranch()->tod(), Ranch::clock_tod());
        const std::vector<std::string> lines = said_since(lines_before);
        const auto event = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("dug something out of the pasture -- a pouch of") != std::string::npos;
        });
        ASSERT_NE(event, lines.end());
        EXPECT_EQ(*event, engine::strf("%s dug something out of the pasture -- a pouch of %d G!",
                                       state_->monster_display_name(), state_->money - money_before));
        EXPECT_GE(state_->money - money_before, 40);
        ASSERT_LE(lines.end() - event, 2);
        if (lines.end() - event == 2) {
            bool condition = false;
            for (std::string_view c : CONDITION_LINES)
                condition = condition || event[1] == engine::strf(std::string(c), state_->monster_display_name());
            EXPECT_TRUE(condition) << event[1];
        }
        // train, the discipline answer when one was asked, and the event.
        EXPECT_EQ(state_->saves, plain ? 3 : 4);
        EXPECT_GT(state_->fatigue, fatigue_before);
    }

    // ---- the trip to town and back through the main menu ----
    next_vars_ = {{"VOSTREL_DISCIPLINE", "slacked"}};
    {
        SCOPED_TRACE("town");
        const int saves = state_->saves;
        ASSERT_TRUE(choose("Town"));
        ASSERT_TRUE(run_until([this] { return towns_.size() == 1u; }, 3.0));
        EXPECT_EQ(towns_.front(), "");
        ASSERT_TRUE(run_until([this] { return ranch_entries_ == 4 && ui() != nullptr; }, 3.0));
        EXPECT_EQ(state_->saves, saves);
    }

    // ---- 3. a scolding ----
    {
        SCOPED_TRACE("discipline");
        const int saves = state_->saves;
        const int64_t scolds = state_->scold_count;
        const double stress_before = state_->stress;
        ASSERT_TRUE(run_until([this] { return column_button("Scold") != nullptr; }, 3.0));
        const size_t from = said_count();
        ASSERT_TRUE(click("Scold"));
        EXPECT_EQ(state_->saves, saves + 1);  // scold(false)
        EXPECT_EQ(state_->scold_count, scolds + 1);
        ASSERT_TRUE(run_until([this] { return banner_shows("Auto saved"); }, 20.0));
        const std::vector<std::string> lines = said_since(from);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], engine::strf("You scolded %s firmly.", state_->monster_display_name()));
        const char* second = stress_before >= 60   ? "It flinches like you struck it. It won't forget this one."
                             : state_->nature <= -30 ? "It glares back. There's a mean streak growing in there."
                                                     : "It hangs its head... and takes it to heart.";
        EXPECT_EQ(lines[1], second);
        ASSERT_TRUE(run_until([this] { return settled(); }, 30.0));
        EXPECT_EQ(state_->saves, saves + 1);
    }

    // ---- 4. a nap woken after 15 s of sleep; the quiet tail spends the condition line ----
    next_vars_ = {{"VOSTREL_REST", "1"}, {"VOSTREL_REST_WAKE", "15"}};
    clock_.advance_seconds(700);  // the condition line's window has passed
    state_->peak_left = 2;        // so that there is a condition line to give
    transition_->reload();
    ASSERT_TRUE(run_until([this] { return ranch_entries_ == 5 && ui() != nullptr; }, 3.0));
    {
        SCOPED_TRACE("rest");
        const int saves = state_->saves;
        ASSERT_TRUE(run_until([this] { return state_->resting_since != 0; }, 3.0));
        EXPECT_EQ(state_->saves, saves + 1);  // rest_begin
        const double fatigue = state_->fatigue, stress = state_->stress;
        const size_t from = said_count();
        const double began = app_->tree().game_time();
        ASSERT_TRUE(run_until([this] { return state_->resting_since == 0; }, 60.0));
        // Fifteen seconds of sleep after the walk to the barn and the settling in.
        EXPECT_GE(app_->tree().game_time() - began, 15.0);
        EXPECT_LT(app_->tree().game_time() - began, 40.0);
        EXPECT_EQ(state_->saves, saves + 2);  // rest_end
        ASSERT_TRUE(run_until([this] { return settled(); }, 30.0));
        const std::vector<std::string> lines = said_since(from);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
        const std::string name = state_->monster_display_name();
        const auto fatigue_off = static_cast<int64_t>(fatigue - state_->fatigue);
        const auto stress_off = static_cast<int64_t>(stress - state_->stress);
        EXPECT_GT(fatigue_off + stress_off, 0);
        EXPECT_EQ(lines[0].rfind(name + " took a quick catnap.", 0), 0u) << lines[0];
        // The figures the nap took off, as the career counted them (to the point; the fields keep fractions).
        int said_fatigue = -1, said_stress = -1;
        ASSERT_EQ(std::sscanf(lines[0].c_str() + name.size(), " took a quick catnap. Fatigue down %d, stress down %d.",
                              &said_fatigue, &said_stress),
                  2)
            << lines[0];
        EXPECT_LE(std::abs(said_fatigue - fatigue_off), 1) << lines[0];
        EXPECT_LE(std::abs(said_stress - stress_off), 1) << lines[0];
        // The quiet tail asked for the condition line (restarting its window) and showed nothing.
        EXPECT_EQ(state_->condition_line(), "");
        EXPECT_EQ(state_->saves, saves + 2);
    }

    // ---- 5. the first feeding visit ----
    next_vars_ = {{"VOSTREL_FEED", "1"}};
    transition_->reload();
    ASSERT_TRUE(run_until([this] { return ranch_entries_ == 6 && ui() != nullptr; }, 3.0));
    {
        SCOPED_TRACE("feed");
        const int saves = state_->saves;
        EXPECT_FALSE(state_->story_flags.get("tobinlisbet_met", false).to_bool());
        const size_t from = said_count();
        ASSERT_TRUE(run_until([this] { return column_button("Potato  0G  (loves)") != nullptr; }, 10.0));
        const std::vector<std::string> greeting = said_since(from);
        ASSERT_EQ(greeting.size(), 2u);
        EXPECT_EQ(greeting[0], "Tobin: Heyyy, I'm Tobin!\nLisbet: And I'm Lisbet. He cooks, I run the window.");
        EXPECT_EQ(said_[from].speaker, "Tobin & Lisbet");
        EXPECT_EQ(said_[from + 1].speaker, "Tobin & Lisbet");
        EXPECT_TRUE(ui()->is_locked());
        ASSERT_TRUE(click("Potato  0G  (loves)"));
        ASSERT_TRUE(click("Serve it  (0G)"));
        EXPECT_EQ(state_->saves, saves + 1);  // feed, carrying the cooks' flag
        EXPECT_TRUE(state_->story_flags.get("tobinlisbet_met", false).to_bool());
        ASSERT_TRUE(run_until([this] { return ranch()->find_child("FeedingDirector") != nullptr; }, 10.0));
        EXPECT_EQ(said_.back().text, "Comin' right up!");
        ASSERT_TRUE(run_until([this] { return settled(); }, 60.0));
        EXPECT_EQ(ranch()->find_child("FeedingDirector"), nullptr);
        EXPECT_FALSE(ranch()->is_scene_busy());  // feeding_view(false)
        EXPECT_EQ(ranch()->cam_mode(), "idle");
        EXPECT_EQ(state_->saves, saves + 1);
    }

    // ---- 6. the today board into a battle under autoplay, and home ----
    next_vars_ = {{"VOSTREL_BATTLEMENU", "1"}};
    transition_->reload();
    ASSERT_TRUE(run_until([this] { return ranch_entries_ == 7 && ui() != nullptr; }, 3.0));
    {
        SCOPED_TRACE("battle");
        const int saves = state_->saves;
        const int64_t fought = state_->battles_won + state_->battles_lost;
        const size_t from = said_count();
        ASSERT_TRUE(run_until([this] { return ui()->dialogue()->is_visible(); }, 3.0));
        EXPECT_TRUE(state_->story_flags.get("rollo_met", false).to_bool());
        EXPECT_EQ(state_->saves, saves + 1);  // rollo_met, before the lines
        ASSERT_TRUE(run_until([this] { return ui()->today_board() != nullptr && !ui()->dialogue()->is_visible(); },
                              20.0));
        ASSERT_EQ(said_since(from).size(), 3u);
        for (size_t i = from; i < from + 3; ++i) EXPECT_EQ(said_[i].speaker, "Rollo");
        key(engine::Key::ENTER);  // launches the first card
        EXPECT_TRUE(state_->from_ranch);
        EXPECT_FALSE(state_->pending_battle.empty());
        ASSERT_TRUE(run_until([this] { return battle_entries_ > 0; }, 3.0));
        auto* battle = dynamic_cast<Battle*>(app_->tree().current_scene());
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(run_until([this] { return ranch_entries_ == 8 && ui() != nullptr; }, 240.0));
        EXPECT_EQ(battle_entries_, 1);
        EXPECT_EQ(state_->battles_won + state_->battles_lost, fought + 1);
        EXPECT_FALSE(state_->from_ranch);
        EXPECT_EQ(state_->saves, saves + 2);  // rollo_met and the booking
        // Back home the rituals play what the battle left pending, and nothing more.
        const bool mail = state_->pending_mail;
        const std::string promotion = state_->pending_promotion;
        const size_t home_from = said_count();
        ASSERT_TRUE(run_until([this] { return settled(); }, 60.0));
        EXPECT_FALSE(state_->pending_mail);
        EXPECT_TRUE(state_->pending_promotion.empty());
        if (!mail && promotion.empty()) {
            EXPECT_TRUE(said_since(home_from).empty());
        }
        if (mail) {
            EXPECT_GE(said_since(home_from).size(), 3u);
        }
        // open_mail and the promotion's flag each save once.
        EXPECT_EQ(state_->saves, saves + 2 + (mail ? 1 : 0) + (promotion.empty() ? 0 : 1));
    }

    // ---- the today board's disc golf offer: the course with the offer as its round, and back ----
    {
        SCOPED_TRACE("disc golf");
        const int saves = state_->saves;
        ASSERT_TRUE(choose("Battle"));
        ASSERT_NE(ui()->today_board(), nullptr);
        EXPECT_FALSE(ui()->dialogue()->is_visible());  // the announcer is met already
        key(engine::Key::RIGHT);  // "Activities": the two disc golf offers first
        key(engine::Key::ENTER);
        ASSERT_TRUE(run_until([this] { return rounds_.size() == 1u; }, 3.0));
        EXPECT_FALSE(rounds_.front().get("name", "").to_string().empty());
        EXPECT_EQ(state_->saves, saves);
        ASSERT_TRUE(run_until([this] { return ranch_entries_ == 9 && settled(); }, 10.0));
    }
}

}  // namespace
}  // namespace vostrel
