// The ranch's views on the GL back end, offscreen at 1280 x 720: the home follow beside a stub command
// list, the drill spotlight and a held "data" framing with the stand-in monster, two drill stagings with
// their fallback props and caption, the seven dishes in a row, and the stage rig lit and unlit. Skipped
// where no GL context can be made.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/control.hpp"
#include "game/ranch/food_props.hpp"
#include "game/ranch/ranch_menus_port.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch/theatre.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "tests/game/ranch/ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::Vector3;
using ranch_fixture::RanchHarness;

// Runs three steps before reading the view, so that changes made just before the call reach the
// picture; each capture therefore also moves the scene on a little. A failed capture or save is
// recorded without stopping the test, and the image comes back either way.
engine::Image capture(RanchHarness& h, const std::string& file) {
    h.step(3);
    engine::Image image;
    EXPECT_TRUE(h.app().main_view()->capture(image));
    std::filesystem::create_directories(ranch_fixture::output_root());
    EXPECT_TRUE(image.save_png((ranch_fixture::output_root() / file).string()));
    return image;
}

// The weights are those of Rec. 709 and add up to 1, so white gives 1.0 and the thresholds in the
// tests read as fractions of full brightness.
double luminance(engine::Color c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// Averages every second pixel both ways, with x1 and y1 exclusive. The box is clipped to the
// image, and one that lies wholly outside gives 0.0 instead of a division by zero.
double box_luminance(const engine::Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height()); y += 2) {
        for (int x = std::max(x0, 0); x < std::min(x1, image.width()); x += 2) {
            sum += luminance(image.pixel(x, y));
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// Projects through the camera as it stands at the call, not as it stood when the picture was
// taken, so measure before the view changes. With r = 4 the box runs from -4 to +4 around the
// point, which makes 5 x 5 = 25 samples.
double patch_luminance(const engine::Image& image, engine::Camera3D* cam, Vector3 world, int r = 4) {
    const engine::Vector2 p = cam->project_to_screen(world);
    return box_luminance(image, static_cast<int>(p.x) - r, static_cast<int>(p.y) - r, static_cast<int>(p.x) + r + 1,
                         static_cast<int>(p.y) + r + 1);
}

// The ranch by day with the stand-in "haunt" in the yard.
class ViewRanch {
public:
    // Species, hour and weather are fixed here, ahead of open(), so the ranch starts up with them
    // already in place.
    explicit ViewRanch(const std::string& folder) : h(folder, engine::Display::WINDOW, true) {
        h.state.species = "haunt";
        h.env.set("VOSTREL_TOD", "day");
        h.env.set("VOSTREL_WEATHER", "clear");
    }
    // A false return is what the tests turn into a skip, so nothing may touch the ranch or the
    // actor before this has succeeded.
    bool open() {
        // The hook needs the loader of the application it is handed, so it has to be assigned
        // before h.open().
        h.on_start = [](engine::Application& app) { register_species_import_hooks(app.loader()); };
        RanchParts parts;
        // Reads h.app() and h.transition only when the factory is called. It captures this, so the
        // object must stay where it is until the ranch has been built.
        parts.monster = [this]() -> std::unique_ptr<engine::Node3D> {
            auto m = std::make_unique<RanchMonster>(RanchMonsterServices{&h.state, &h.app().loader(), h.transition});
            m->set_position(Vector3(4, 0, 10));
            return m;
        };
        if (!h.open({}, parts)) return false;
        actor = h.ranch->get_node<RanchMonster>("Monster");
        // The spotlight test takes the monster's body point once and projects it much later, which
        // only works while the monster keeps its place.
        actor->brain_on = false;
        return actor != nullptr;
    }
    RanchHarness h;
    // A fixed seed keeps the random draws the same from run to run. Declared after h, it is in
    // force before open() and is released before the harness is destroyed.
    engine::ScopedRng rng{20260415};
    RanchMonster* actor = nullptr;
};

TEST(RanchViewsPicture, TheSpotlightAndTheDataFramingPlaceTheMonster) {
    ViewRanch r("views_standins");
    if (!r.open()) GTEST_SKIP() << "no GL window here";
    Ranch& ranch = *r.h.ranch;
    engine::Camera3D* cam = ranch.camera();
    // Half the monster's height above its feet, so the framing is judged by the middle of the
    // body.
    const Vector3 body = r.actor->position() + Vector3(0, 0.5f * static_cast<float>(r.actor->height()), 0);
    ranch.training_select_begin();
    r.h.run_seconds(0.8);
    capture(r.h, "ranch_drill_spotlight.png");
    // 640 is the middle of the 1280 wide picture, so the body has to project left of x = 544; the
    // data framing below needs it right of x = 704. The gap on either side keeps a centred monster
    // from passing.
    EXPECT_LT(cam->project_to_screen(body).x, 640.0f * 0.85f) << "the monster stands left of centre";
    ranch.training_select_cancel();
    r.h.step();
    ranch.set_camera_mode("data");
    r.h.run_seconds(1.0);
    capture(r.h, "ranch_data_framing.png");
    EXPECT_GT(cam->project_to_screen(body).x, 640.0f * 1.1f) << "the monster stands right of centre";
}

TEST(RanchViewsPicture, TwoDrillStagingsWithTheirFallbackPropsAndCaption) {
    ViewRanch r("views_standins");
    if (!r.open()) GTEST_SKIP() << "no GL window here";
    Ranch& ranch = *r.h.ranch;
    for (const char* id : {"power_boulder_nudge", "speed_pennant_slalom"}) {
        SCOPED_TRACE(id);
        // Names the staging to play, so it must be set before training_scene_begin().
        r.h.env.set("VOSTREL_TRAIN_VAR", id);
        // The drill is the part of the id before the first underscore: "power_boulder_nudge" gives
        // "power" and "speed_pennant_slalom" gives "speed".
        ranch.training_scene_begin(std::string(id).substr(0, std::string(id).find('_')));
        r.h.run_seconds(1.0);
        const engine::Image shot = capture(r.h, std::string("ranch_drill_") + id + ".png");
        // A reference into the running staging, used only up to training_scene_end() at the foot
        // of the loop.
        const TrainingRig& rig = *ranch.drill_staging().rig();
        engine::Camera3D* cam = ranch.camera();
        // The fallback props are in the picture: hiding them changes their place on screen.
        const Vector3 prop = rig.boulder.get() != nullptr ? rig.boulder.get()->global_position()
                                                          : rig.poles[2].get()->global_position() + Vector3(0, 1.2f, 0);
        // Measured before the next capture steps the scene, so the projection belongs to this
        // shot. The point is the boulder if the rig has one, otherwise 1.2 above the origin of the
        // third pole.
        const double with_props = patch_luminance(shot, cam, prop);
        rig.root.get()->hide();
        const engine::Image bare = capture(r.h, std::string("ranch_drill_") + id + "_bare.png");
        // The difference is taken without its sign, because a prop may be darker or lighter than
        // what lies behind it.
        EXPECT_GT(std::abs(with_props - patch_luminance(bare, cam, prop)), 0.01);
        rig.root.get()->show();
        // The caption: brighter pixels in its box at the top left than with it hidden.
        auto* layer = dynamic_cast<engine::CanvasLayer*>(ranch.find_child("TrainCaption", engine::NameMatch::EXACT, false));
        // Stops the test here if the caption is absent, as the next lines call through the
        // pointer.
        ASSERT_NE(layer, nullptr);
        const engine::Image with_caption = capture(r.h, std::string("ranch_drill_") + id + "_caption.png");
        layer->hide();
        const engine::Image without = capture(r.h, std::string("ranch_drill_") + id + "_nocaption.png");
        // Adds up only what exceeds a gain of 0.1 per pixel, so small changes in the moving scene
        // behind count for nothing and darker pixels do not cancel brighter ones. A pixel going
        // from 0.3 to 0.9 adds 0.5, so just over 40 of the 13,104 in the box are enough.
        double brighter = 0;
        for (int y = 28; y < 64; ++y) {
            for (int x = 36; x < 400; ++x) {
                brighter += std::max(0.0, luminance(with_caption.pixel(x, y)) - luminance(without.pixel(x, y)) - 0.1);
            }
        }
        EXPECT_GT(brighter, 20.0);
        ranch.training_scene_end();
        r.h.step();
    }
}

TEST(RanchViewsPicture, TheSevenDishesInARow) {
    RanchHarness h("views_standins", engine::Display::WINDOW, true);
    h.env.set("VOSTREL_TOD", "day");
    h.env.set("VOSTREL_WEATHER", "clear");
    if (!h.open()) GTEST_SKIP() << "no GL window here";
    Ranch& ranch = *h.ranch;
    engine::Camera3D* cam = ranch.camera();
    const char* foods[] = {"Spaghetti", "Sushi", "Potato", "Tendies", "Lollipop", "Tablet", "Meat"};
    const Vector3 centre(0, 1.5f, 14);
    // The camera is placed by hand and must stay put until the last patch is measured, since both
    // pictures are compared at the same projected points.
    cam->look_at_from_position(centre + Vector3(0, 3, 11), centre);
    cam->fov = 50.0f;
    auto* row = ranch.add_child(std::make_unique<engine::Node3D>("DishRow"));
    // The baseline: taken with the row still empty, from the same view as the picture with the
    // dishes.
    const engine::Image empty = capture(h, "ranch_dishes_empty.png");
    std::vector<Vector3> at;
    for (int i = 0; i < 7; ++i) {
        auto* place = row->add_child(std::make_unique<engine::Node3D>(std::string("Place") + foods[i]));
        // Spreads the places evenly about the centre: i = 0 stands at x = -6.3, i = 3 at 0 and i =
        // 6 at 6.3.
        place->set_position(centre + Vector3(2.1f * (i - 3), 0, 0));
        ASSERT_NE(ranch.build_food_prop(foods[i], *place), nullptr);
        at.push_back(place->global_position());
    }
    const engine::Image dishes = capture(h, "ranch_dishes.png");
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(foods[i]);
        // A radius of 3 gives 4 x 4 = 16 samples around each dish's origin, compared with the same
        // spot in the empty picture.
        EXPECT_GT(std::abs(patch_luminance(dishes, cam, at[i], 3) - patch_luminance(empty, cam, at[i], 3)), 0.02);
    }
}

TEST(RanchViewsPicture, TheStageRigLitAndUnlit) {
    RanchHarness h("views_standins", engine::Display::WINDOW, true);
    h.env.set("VOSTREL_TOD", "night");
    h.env.set("VOSTREL_WEATHER", "clear");
    if (!h.open()) GTEST_SKIP() << "no GL window here";
    Ranch& ranch = *h.ranch;
    engine::Camera3D* cam = ranch.camera();
    const Vector3 p(2, 0, 14);
    cam->look_at_from_position(p + Vector3(0, 4, 9), p + Vector3(0, 1, 0));
    // A bare node without a mesh, so it marks the spot without covering the floor that is
    // measured.
    auto* subject = ranch.add_child(std::make_unique<engine::Node3D>("Subject"));
    subject->set_position(p);
    auto* theatre = ranch.add_child(std::make_unique<Theatre>());
    const engine::Image unlit = capture(h, "ranch_stage_unlit.png");
    theatre->stage_on(subject, Vector3(0.4f, 0, 1), 2.6);
    // Long enough for the dim-in and the lamp-up, which the rig's own test sees finished after
    // 0.75 s.
    h.run_seconds(1.0);
    ASSERT_TRUE(theatre->is_on());
    const engine::Image lit = capture(h, "ranch_stage_lit.png");
    // Measures just above the floor at the subject's feet. The sign counts here: the lit floor
    // must be brighter by more than 0.05, not merely different.
    EXPECT_GT(patch_luminance(lit, cam, p + Vector3(0, 0.06f, 0)), patch_luminance(unlit, cam, p + Vector3(0, 0.06f, 0)) + 0.05);
}

// The menus' layer with a command list whose left edge stands at 70 % of the width.
class StubMenus : public engine::Node, public RanchMenus {
public:
    StubMenus() : engine::Node("UI") {
        auto c = std::make_unique<engine::Control>();
        // The left edge falls at x = 896, the figure the home follow test works from.
        c->set_position(engine::Vector2(0.7f * 1280, 140));
        c->set_size(engine::Vector2(300, 380));
        list = add_child(std::move(c));
    }
    engine::Control* main_menu() const override { return list; }
    // Borrowed: the node tree owns the control once add_child has taken it.
    engine::Control* list = nullptr;
};

TEST(RanchViewsPicture, TheHomeFollowFramesTheMonsterBesideTheCommandList) {
    RanchHarness h("views_standins", engine::Display::WINDOW, true);
    h.state.species = "haunt";
    h.env.set("VOSTREL_TOD", "day");
    h.env.set("VOSTREL_WEATHER", "clear");
    h.on_start = [](engine::Application& app) { register_species_import_hooks(app.loader()); };
    engine::ScopedRng rng{20260415};
    RanchParts parts;
    parts.monster = [&h]() -> std::unique_ptr<engine::Node3D> {
        auto m = std::make_unique<RanchMonster>(RanchMonsterServices{&h.state, &h.app().loader(), h.transition});
        m->set_position(Vector3(3, 0, 9));
        return m;
    };
    // Hands the ranch a menu layer with a known list position, so the expected framing can be
    // worked out in numbers.
    parts.ui = [] { return std::make_unique<StubMenus>(); };
    if (!h.open({}, parts)) GTEST_SKIP() << "no GL window here";
    auto* actor = h.ranch->get_node<RanchMonster>("Monster");
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->model, nullptr);
    actor->brain_on = false;
    // Gives the follow camera time to settle before the monster's centre and its place on screen
    // are read.
    h.run_seconds(2.0);
    engine::Camera3D* cam = h.ranch->camera();
    const Vector3 centre = actor->global_position() + Vector3(0, 0.5f * static_cast<float>(actor->height()), 0);
    const engine::Image shot = capture(h, "ranch_home_follow.png");
    // The middle of the space left of the list, less 24 pixels: (896 - 24) / 2 = 436. The
    // tolerance is 64 pixels, so 372 to 500 passes.
    const double target_x = (0.7 * 1280 - 24) / 2.0;
    EXPECT_NEAR(cam->project_to_screen(centre).x, target_x, 0.05 * 1280);
    // The monster's own colour at its projected centre: hiding it changes that pixel.
    actor->model->hide();
    const engine::Image without = capture(h, "ranch_home_follow_without.png");
    // Both patches are projected after the second capture, so they cover the same pixels in the
    // two pictures.
    EXPECT_GT(std::abs(patch_luminance(shot, cam, centre) - patch_luminance(without, cam, centre)), 0.02);
}

}  // namespace
}  // namespace vostrel
