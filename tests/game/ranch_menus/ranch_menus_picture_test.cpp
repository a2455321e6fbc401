// The directors drawn by the GL back end, offscreen through Mesa's software OpenGL at 640 x 360 (the nap at
// 960 x 540, so that its whole panel shows), on the fixture ranch: a drill mid-burst, the study loft over the
// desk, the meal on the truck's counter and the barn nap.
// Saved under test_output/ranch_menus/; skipped where no GL context can be made.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/gui.hpp"
#include "addons/vostrel_ranch/glow_text.hpp"
#include "game/kit/mb.hpp"
#include "game/career/care.hpp"
#include "game/ranch_menus/feeding_director.hpp"
#include "game/ranch_menus/rest_director.hpp"
#include "game/ranch_menus/rest_panel.hpp"
#include "game/ranch_menus/study_book.hpp"
#include "game/ranch_menus/study_director.hpp"
#include "game/ranch_menus/training_director.hpp"
#include "tests/game/ranch_menus/fake_ranch.hpp"
#include "tests/support/picture_test.hpp"

namespace vostrel {
namespace {

using engine::Color;
using engine::Vector3;

constexpr double FRAME = 1.0 / 60.0;

float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class DirectorPicture : public testing::Test {
protected:
    explicit DirectorPicture(int width = 640, int height = 360) : width_(width), height_(height) {}
    void SetUp() override {
        if (!fixture::open_offscreen_window(window_, width_, height_)) GTEST_SKIP() << "no offscreen GL context here";
        renderer_ = engine::make_gl_renderer();
        if (!renderer_) GTEST_SKIP() << "the GL renderer does not start on this context";
        view_ = fixture::add_main_view(tree_, *renderer_, width_, height_);
        view_->clear_color = Color{0.55f, 0.72f, 0.92f, 1};
        auto world = std::make_unique<engine::WorldEnvironment>();
        world->environment->background_mode = engine::BackgroundMode::COLOR;
        world->environment->background_color = Color{0.55f, 0.72f, 0.92f, 1};
        world->environment->ambient_light_source = engine::AmbientSource::COLOR;
        world->environment->ambient_light_color = Color{0.45f, 0.45f, 0.5f, 1};
        tree_.root()->add_child(std::move(world));
        ranch_ = tree_.root()->add_child(std::make_unique<fake::FakeRanch>());
        ranch_->camera()->make_current();
        ranch_->camera()->fov = 50.0f;
        auto sun = std::make_unique<engine::DirectionalLight3D>();
        sun->light_energy = 1.1f;
        sun->set_rotation_degrees(Vector3(-50, 30, 0));
        ranch_->add_child(std::move(sun));
        MB::add(ranch_, "Ground", MB::box(Vector3(200, 0.2f, 200)), MB::mat(Color{0.36f, 0.52f, 0.28f, 1}),
                Vector3(0, -0.1f, 0));
    }
    void TearDown() override {
        if (view_ != nullptr) tree_.root()->remove_child(view_);
        renderer_.reset();
        window_.close();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) tree_.step(FRAME);
    }
    engine::Image draw(const std::string& name) { return fixture::draw_picture(tree_, *view_, "ranch_menus", name); }
    engine::Vector2 screen(Vector3 world) const { return ranch_->camera()->project_to_screen(world); }
    Color at(const engine::Image& image, Vector3 world) const {
        const engine::Vector2 p = screen(world);
        return image.pixel(std::clamp(static_cast<int>(p.x), 0, width_ - 1), std::clamp(static_cast<int>(p.y), 0, height_ - 1));
    }
    // A monster of a box body.
    fake::FakeActor* add_actor(Vector3 at) {
        fake::FakeActor* actor = ranch_->add_monster();
        actor->set_position(at);
        MB::add(actor->model(), "BodyMesh", MB::box(Vector3(1.2f, 2.4f, 1.0f)), MB::mat(Color{0.85f, 0.45f, 0.3f, 1}),
                Vector3(0, 1.2f, 0));
        return actor;
    }

    int width_, height_;
    engine::Window window_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::SceneTree tree_;
    engine::Viewport* view_ = nullptr;
    fake::FakeRanch* ranch_ = nullptr;
};

TEST_F(DirectorPicture, ADrillMidBurstDustBeyondTheBoulderAndAMarkAboveTheActor) {
    engine::ScopedRng seeded(11);
    const Vector3 spot(0, 0, 0);
    engine::Node3D* props = ranch_->add_child(std::make_unique<engine::Node3D>("TrainProps"));
    TrainingRig rig;
    rig.root = props;
    rig.prop = spot;
    rig.variation = "power_boulder_nudge";
    rig.camera = ranch_->camera();
    // A boulder model stands on the spot with its origin on the ground.
    engine::Node3D* boulder = MB::pivot(props, "Boulder", spot);
    MB::add(boulder, "Rock", MB::sphere(0.95f, 12, 16), MB::mat(Color{0.5f, 0.48f, 0.45f, 1}), Vector3(0, 0.95f, 0));
    rig.boulder = boulder;
    fake::FakeActor* actor = add_actor(spot + Vector3(2.15f, 0, 0));
    // Low on the boulder's far side, so the dust it throws up at its foot is in front of it.
    ranch_->camera()->look_at_from_position(Vector3(-8.0f, 1.2f, 1.5f), Vector3(0.0f, 0.9f, 0));
    auto* director = ranch_->add_child(std::make_unique<TrainingDirector>());
    director->run(*actor, rig, "power", false, true);
    // Into the second burst: its dust has just risen on the far side of the boulder, before it drifts (the
    // boulder's next push may roll over it). The mark is up by then.
    engine::Node3D* dust = nullptr;
    for (int i = 0; i < 60 * 3 && dust == nullptr; ++i) {
        step(1);
        if (i == 50) director->bubble("!", Color{1.0f, 0.85f, 0.35f, 1.0f}, 2.0);
        int seen = 0;
        for (const auto& w : director->fx)
            if (engine::Node3D* n = w.get(); n != nullptr && n->name().rfind("Dust", 0) == 0) {
                if (++seen == 5 && i > 60) dust = n;
            }
    }
    ASSERT_NE(dust, nullptr);
    const engine::Image shot = draw("drill_boulder_mid_burst.png");
    // The puffs lie beyond the boulder (toward -X) and show over what is behind them.
    std::vector<Vector3> puffs;
    engine::Label3D* mark = nullptr;
    for (const auto& w : director->fx) {
        engine::Node3D* n = w.get();
        if (n == nullptr) continue;
        if (n->name().rfind("Dust", 0) == 0) puffs.push_back(n->global_position());
        if (auto* l = dynamic_cast<engine::Label3D*>(n)) mark = l;
    }
    ASSERT_FALSE(puffs.empty());
    ASSERT_NE(mark, nullptr);
    for (const Vector3& p : puffs) EXPECT_LT(p.x, rig.boulder.get()->global_position().x);
    const Vector3 mark_at = mark->global_position();
    EXPECT_GT(mark_at.y, actor->global_position().y + 2.0f);
    for (const auto& w : director->fx)
        if (engine::Node3D* n = w.get()) n->hide();
    const engine::Image bare = draw("drill_boulder_mid_burst_bare.png");
    // Somewhere on each puff's disc, which the boulder may partly hide.
    int changed = 0;
    for (const Vector3& p : puffs) {
        const engine::Vector2 c = screen(p);
        bool shows = false;
        for (int dy = -5; dy <= 5 && !shows; ++dy)
            for (int dx = -5; dx <= 5 && !shows; ++dx) {
                const int x = std::clamp(static_cast<int>(c.x) + dx, 0, width_ - 1);
                const int y = std::clamp(static_cast<int>(c.y) + dy, 0, height_ - 1);
                const Color a = shot.pixel(x, y), b = bare.pixel(x, y);
                shows = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.04f;
            }
        changed += shows ? 1 : 0;
    }
    EXPECT_GE(changed, 1);
    // The mark's letters differ from the sky behind them somewhere near its centre.
    const engine::Vector2 m = screen(mark_at);
    int ink = 0;
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
            const int x = std::clamp(static_cast<int>(m.x) + dx, 0, width_ - 1);
            const int y = std::clamp(static_cast<int>(m.y) + dy, 0, height_ - 1);
            const Color a = shot.pixel(x, y), b = bare.pixel(x, y);
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.1f) ++ink;
        }
    EXPECT_GT(ink, 10);
}

TEST_F(DirectorPicture, TheStudyLoftOverTheDesk) {
    fake::FakeActor* actor = add_actor(Vector3(-36, 0, -6));
    actor->body_height = 4.0f;
    engine::Node3D* props = ranch_->add_child(std::make_unique<engine::Node3D>("TrainProps"));
    StudyRig rig = StudyDirector::build(*ranch_, *props, *actor, "cairn");
    engine::Node3D* stage = rig.stage.get();
    stage->show();
    ranch_->windmill()->hide();
    const float T = rig.top_floor, h = rig.height;
    actor->set_global_position(stage->to_global(rig.seat));
    actor->set_rotation(Vector3(0, engine::PI / 2.0f, 0));
    ranch_->camera()->look_at_from_position(stage->to_global(Vector3(-2.2f, T + 0.84f * h, -2.25f)),
                                            stage->to_global(Vector3(-0.35f, T + 0.57f * h, 0.35f)));
    ranch_->camera()->fov = 51.0f;
    step(2);
    const engine::Image shot = draw("study_loft_over_the_desk.png");
    // The desk top near the lamp against the stone wall behind it.
    const Vector3 desk = stage->to_global(Vector3(0.9f, T + rig.desk_height + 0.09f, -0.6f));
    const Vector3 wall = stage->to_global(Vector3(rig.radius - 0.2f, T + 2.0f, -2.0f));
    EXPECT_GT(luminance(at(shot, desk)), luminance(at(shot, wall)));
    // The open pages: white paper (between the lines of their images, where the build made them), lit by the
    // lamp and the window.
    const Vector3 page = rig.book.get()->to_global(Vector3(0.35f, 0.15f, 0.0f));
    const Color paper = at(shot, page);
    EXPECT_GT(luminance(paper), 0.55f);
    EXPECT_LT(std::max({paper.r, paper.g, paper.b}) - std::min({paper.r, paper.g, paper.b}), 0.3f);
}

TEST_F(DirectorPicture, TheMealOnTheCounterAtTheBell) {
    engine::ScopedRng seeded(4);
    engine::Node3D* house = ranch_->house_root();
    house->set_position(Vector3(-10, 0, 4));
    auto t = std::make_unique<engine::Node3D>("Truck");
    t->set_scale(Vector3(1.4f));
    engine::Node3D* truck = house->add_child(std::move(t));
    MB::add(truck, "Body", MB::box(Vector3(4.2f, 3.2f, 2.2f)), MB::mat(Color{0.86f, 0.84f, 0.78f, 1}), Vector3(1.4f, 1.6f, 0));
    auto* director = ranch_->add_child(std::make_unique<FeedingDirector>());
    const engine::Task scene = director->play(*ranch_, "bread");
    // Until the bell has rung.
    for (int i = 0; i < 60 * 12 && director->find_child("Bell") == nullptr; ++i) step(1);
    ASSERT_NE(director->find_child("Bell"), nullptr);
    engine::Node3D* tray = director->tray.get();
    ASSERT_NE(tray, nullptr);
    // The fake dish is a bare pivot: give it a colour to be seen by.
    auto* dish = dynamic_cast<engine::Node3D*>(tray->find_child("FoodProp"));
    ASSERT_NE(dish, nullptr);
    MB::add(dish, "Bread", MB::box(Vector3(1.7f, 0.8f, 1.0f)), MB::mat(Color{0.75f, 0.45f, 0.15f, 1}), Vector3(0, 0.4f, 0));
    const engine::Image shot = draw("meal_at_the_bell.png");
    // Across the tray's base two paper tones alternate.
    std::set<int> tones;
    for (int i = -8; i <= 8; ++i) {
        const Color c = at(shot, tray->to_global(Vector3(0.045f * static_cast<float>(i), 0.02f, 0.15f)));
        tones.insert(static_cast<int>(luminance(c) * 8.0f));
    }
    EXPECT_GE(tones.size(), 2u);
    const Color bread = at(shot, dish->to_global(Vector3(0, 0.4f, 0)));
    EXPECT_GT(bread.r, bread.b + 0.1f);
    EXPECT_TRUE(scene.is_running());
}

// With the interface drawn over the 3D view.
class NapPicture : public DirectorPicture {
protected:
    NapPicture() : DirectorPicture(960, 540) {}
    void SetUp() override {
        DirectorPicture::SetUp();
        if (IsSkipped()) return;
        gui_ = std::make_unique<engine::Gui>(tree_, engine::Vector2(static_cast<float>(width_), static_cast<float>(height_)));
        view_->canvas = &gui_->draw_list();
    }
    void TearDown() override {
        if (view_ != nullptr) tree_.root()->remove_child(view_);
        view_ = nullptr;
        gui_.reset();
        DirectorPicture::TearDown();
    }

    std::unique_ptr<engine::Gui> gui_;
};

// A resumed nap of 6:40: the panel at the top right, its time word and three choices drawn over the shade of
// its dark corner, and the sleep letters rising over the barn, seen from the yard.
TEST_F(NapPicture, ThePanelOverItsDarkCornerAndTheLettersAboveTheBarn) {
    MB::add(ranch_->barn_root(), "BarnBody", MB::box(Vector3(12, 9, 13)), MB::mat(Color{0.55f, 0.16f, 0.12f, 1}),
            Vector3(1.4f, 4.5f, RanchWorld::BARN_FRONT_Z - 6.5f));
    add_actor(Vector3(6, 0, 6));
    RestNap nap;
    nap.seconds = [] { return int64_t{400}; };
    nap.preview = [] { return nap_preview(400, 40.0, 30.0, 1); };
    nap.monster_name = "Pip";
    RestDirector* director = ranch_->add_child(std::make_unique<RestDirector>(nap));
    auto answer = std::make_shared<std::string>();
    engine::Task task = director->run_live(*ranch_, true, answer);
    step(60 * 4);
    ASSERT_EQ(director->phase, "sleeping");
    ASSERT_FALSE(director->letters.empty());
    // The tour drives the ranch's camera; the picture takes its own, facing the barn.
    auto* yard = ranch_->add_child(std::make_unique<engine::Camera3D>());
    yard->fov = 50.0f;
    yard->look_at_from_position(Vector3(1.4f, 7.0f, 22.0f), Vector3(1.4f, 9.5f, RanchWorld::BARN_FRONT_Z));
    yard->make_current();
    const engine::Image shown = draw("rest_nap_panel.png");

    auto bright_pixels = [&](const engine::Image& image, engine::Rect2 r) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.position.y)); y < std::min(height_, static_cast<int>(r.position.y + r.size.y)); ++y)
            for (int x = std::max(0, static_cast<int>(r.position.x)); x < std::min(width_, static_cast<int>(r.position.x + r.size.x)); ++x)
                n += luminance(image.pixel(x, y)) > 0.75f ? 1 : 0;
        return n;
    };
    const engine::Rect2 panel = director->panel.get()->global_rect();
    EXPECT_GT(panel.position.x, width_ / 2.0f);  // the right half, near the top
    EXPECT_LT(panel.position.y, 60.0f);
    EXPECT_EQ(director->time_word.get()->text, "6:40");
    for (engine::Control* word : std::initializer_list<engine::Control*>{
             director->time_word.get(), director->wake_word.get(), director->exchange_button.get(),
             director->town_button.get()}) {
        ASSERT_NE(word, nullptr);
        const engine::Rect2 r = word->global_rect();
        EXPECT_LE(r.position.y + r.size.y, static_cast<float>(height_));
        EXPECT_GT(bright_pixels(shown, r), 20) << word->name();
    }

    // Without the panel and the letters: the corner is lighter, and where each letter stood differs.
    std::vector<Vector3> at;
    for (const RestDirector::Letter& l : director->letters)
        if (engine::Label3D* label = l.label.get(); label != nullptr && label->modulate.a > 0.3f) at.push_back(label->global_position());
    ASSERT_FALSE(at.empty());
    director->layer.get()->set_visible(false);
    for (const RestDirector::Letter& l : director->letters)
        if (engine::Label3D* label = l.label.get()) label->hide();
    const engine::Image bare = fixture::draw_picture(tree_, *view_, "ranch_menus", "rest_nap_bare.png");
    const int cx = static_cast<int>(panel.position.x + panel.size.x) - 6, cy = static_cast<int>(panel.position.y) + 6;
    EXPECT_LT(luminance(shown.pixel(cx, cy)), luminance(bare.pixel(cx, cy)) - 0.05f);
    int changed = 0;
    for (const Vector3& p : at) {
        const engine::Vector2 s = screen(p);
        ASSERT_TRUE(s.x >= 0 && s.y >= 0 && s.x < width_ && s.y < height_);
        EXPECT_GT(p.y, 9.0f);  // above the roof
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = std::clamp(static_cast<int>(s.x) + dx, 0, width_ - 1);
                const int y = std::clamp(static_cast<int>(s.y) + dy, 0, height_ - 1);
                const Color a = shown.pixel(x, y), b = bare.pixel(x, y);
                changed += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.1f ? 1 : 0;
            }
    }
    EXPECT_GT(changed, 10);
    director->leave_napping("town");
    step(2);
    EXPECT_FALSE(task.is_running());
    EXPECT_EQ(*answer, "town");
}

}  // namespace
}  // namespace vostrel
