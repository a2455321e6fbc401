// The ranch camera on the null renderer: the user's zoom and orbit, the home follow's framing beside a fake
// command list, the barn's indoor cut, the swing around an occluding truck, and the mode switches.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/input_event.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/ui/control.hpp"
#include "game/ranch/ranch_camera.hpp"
#include "game/ranch/ranch_menus_port.hpp"
#include "ranch_fixture.hpp"

namespace vostrel {
namespace {

using engine::InputEvent;
using engine::Vector3;
using ranch_fixture::RanchHarness;

// The menus' layer with a command list whose left edge is where the test puts it.
class FakeMenus : public engine::Node, public RanchMenus {
public:
    // Sets up the list before handing it over. add_child takes ownership and returns the plain
    // pointer that is kept in list.
    explicit FakeMenus(float left) : engine::Node("UI") {
        auto c = std::make_unique<engine::Control>();
        c->set_position(engine::Vector2(left, 120));
        c->set_size(engine::Vector2(260, 400));
        list = add_child(std::move(c));
    }
    // The camera asks for the list through this call and reads its left edge to find how much of
    // the screen is free.
    engine::Control* main_menu() const override { return list; }
    // Does not own the control. The node tree does, so the pointer is good for as long as this
    // layer lives.
    engine::Control* list = nullptr;
};

// Builds the parts for a ranch with a bare monster. Without list_left no menu layer is set, which
// is how the tests get a screen with no command list.
RanchParts stand_in(std::optional<float> list_left = std::nullopt) {
    RanchParts parts;
    parts.monster = [] { return std::make_unique<engine::Node3D>("Monster"); };
    if (list_left) {
        // The value is copied out first, so the factory holds a float of its own and can run after
        // this function has returned.
        const float left = *list_left;
        parts.ui = [left] { return std::make_unique<FakeMenus>(left); };
    }
    return parts;
}

engine::Node3D* monster(RanchHarness& h) { return h.ranch->get_node<engine::Node3D>("Monster"); }

// Takes the event by value, so the handled mark is set on a copy and lost. Tests that check
// is_handled() call unhandled_input with an event of their own.
void send(Ranch& r, InputEvent e) { r.unhandled_input(e); }

TEST(RanchCamera, ZoomAndOrbitFollowTheUserAndStayInBounds) {
    RanchHarness h("cam_input");
    // Set before open(), because the start-up yaw is read while the ranch opens.
    h.env.set("VOSTREL_YAW", "150");
    ASSERT_TRUE(h.open({}, stand_in()));
    RanchCamera& c = h.ranch->cam();
    // A start-up yaw beyond the drag limit holds until the first drag motion.
    EXPECT_DOUBLE_EQ(c.user_yaw, 150.0);
    EXPECT_DOUBLE_EQ(c.user_zoom, RanchCamera::HOME_ZOOM_DEFAULT);
    // Eight notches are enough to run from the default of 1.12 into the lower limit of 0.42. Each
    // one must still be marked handled.
    for (int i = 0; i < 8; ++i) {
        InputEvent wheel = InputEvent::mouse_button_event(engine::MouseButton::WHEEL_UP, true, {600, 300});
        h.ranch->unhandled_input(wheel);
        EXPECT_TRUE(wheel.is_handled());
    }
    EXPECT_DOUBLE_EQ(c.user_zoom, RanchCamera::HOME_ZOOM_MIN);
    InputEvent press = InputEvent::mouse_button_event(engine::MouseButton::RIGHT, true, {600, 300});
    h.ranch->unhandled_input(press);
    EXPECT_TRUE(press.is_handled());
    send(*h.ranch, InputEvent::mouse_motion_event({601, 300}, {1, 0}));
    // One pixel of drag pulls 150 back to the limit of 145, although the motion itself is far
    // smaller than the 5 degrees lost.
    EXPECT_DOUBLE_EQ(c.user_yaw, 145.0);
    // Dragging to the right lowers the yaw, and a very long drag stops at the opposite limit.
    send(*h.ranch, InputEvent::mouse_motion_event({0, 300}, {2000, 0}));
    EXPECT_DOUBLE_EQ(c.user_yaw, -145.0);
    InputEvent release = InputEvent::mouse_button_event(engine::MouseButton::RIGHT, false, {600, 300});
    h.ranch->unhandled_input(release);
    // Letting go ends the drag but leaves the event unhandled, unlike the press, so other
    // listeners can still see the release.
    EXPECT_FALSE(release.is_handled());
    EXPECT_FALSE(c.orbit_dragging);
    // Keys: an echo does nothing, "-" backs off, R resets both.
    send(*h.ranch, InputEvent::key_event(engine::Key::MINUS, true, true));
    EXPECT_DOUBLE_EQ(c.user_zoom, RanchCamera::HOME_ZOOM_MIN);
    InputEvent minus = InputEvent::key_event(engine::Key::PAGE_DOWN, true);
    h.ranch->unhandled_input(minus);
    EXPECT_FALSE(minus.is_handled());
    // One press multiplies the zoom by 1.15, from 0.42 to 0.483. A larger zoom value means a
    // camera further back.
    EXPECT_NEAR(c.user_zoom, 0.42 * 1.15, 1e-9);
    InputEvent pinch;
    pinch.type = engine::InputEventType::MAGNIFY;
    pinch.factor = 0.5f;
    h.ranch->unhandled_input(pinch);
    EXPECT_TRUE(pinch.is_handled());
    // The pinch factor divides the zoom: 0.483 / 0.5 = 0.966. Pinching together therefore backs
    // off.
    EXPECT_NEAR(c.user_zoom, 0.42 * 1.15 * 2.0, 1e-6);
    send(*h.ranch, InputEvent::key_event(engine::Key::R, true));
    EXPECT_DOUBLE_EQ(c.user_zoom, 1.12);
    EXPECT_DOUBLE_EQ(c.user_yaw, 0.0);
    // While busy or away from the home follow, input is ignored and a drag ends.
    send(*h.ranch, InputEvent::mouse_button_event(engine::MouseButton::MIDDLE, true, {600, 300}));
    // The middle button starts a drag just as the right one does. The drag is left open on
    // purpose, so the busy scene has something to end.
    EXPECT_TRUE(c.orbit_dragging);
    h.ranch->set_scene_busy(true);
    InputEvent ignored = InputEvent::mouse_button_event(engine::MouseButton::WHEEL_DOWN, true, {600, 300});
    h.ranch->unhandled_input(ignored);
    EXPECT_FALSE(ignored.is_handled());
    EXPECT_FALSE(c.orbit_dragging);
    EXPECT_DOUBLE_EQ(c.user_zoom, 1.12);
}

TEST(RanchCamera, TheDistanceFitsTheMonsterIntoTheFreeWidth) {
    struct Case {
        double h, aspect, want;
    };
    // Half of the 48 degree home field of view. Twice this tangent, 0.890, is the height seen at
    // distance one.
    const double t = std::tan(24.0 * M_PI / 180.0);
    // The larger of two distances wins, then it is clamped to 5.8 and 30. In the first row the
    // height asks for 11.56 and the width for 4.15. In the second the width asks for 16.62 and
    // beats the same 11.56. The third would be 2.64 and the fourth 50.6 without the clamp.
    const Case cases[] = {
        {3.5, 1.6, 3.5 / (2 * t * 0.34)},           // the height decides
        {3.5, 0.4, 1.15 * 3.5 / (2 * t * 0.4 * 0.68)},  // a narrow free area: the width decides
        {0.8, 1.6, 5.8},                           // the near clamp
        {8.0, 0.3, 30.0},                          // the far clamp
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RanchCamera::home_distance(c.h, c.aspect), c.want, 1e-9) << c.h << " " << c.aspect;
    }
}

TEST(RanchCamera, TheScreenTargetLeavesTheCommandListClear) {
    struct Case {
        std::optional<float> left;
        double want;
    };
    // A list at 700 leaves 700 - 24 = 676 of 1000 pixels free, and the middle of that is 0.338. A
    // list at 200 would give 0.088, too far left for the monster, so the target stays at the
    // centre as it does with no list.
    for (const Case& c : {Case{700.0f, (700.0 - 24.0) / 1000.0 / 2.0}, Case{200.0f, 0.5}, Case{std::nullopt, 0.5}}) {
        RanchHarness h("cam_list");
        ASSERT_TRUE(h.open({}, stand_in(c.left)));
        // The width is set before stepping, because the expected shares are fractions of 1000
        // pixels.
        h.ranch->viewport()->set_size(1000, 720);
        h.step(2);
        EXPECT_NEAR(h.ranch->cam().screen_x, c.want, 1e-9) << (c.left ? *c.left : -1.0f);
    }
}

TEST(RanchCamera, FarZoomWidensTheViewAndCentresTheMonster) {
    RanchHarness h("cam_zoom");
    ASSERT_TRUE(h.open({}, stand_in()));
    RanchCamera& c = h.ranch->cam();
    // Writes the wished zoom. user_zoom_cur follows it over time, which is why three seconds pass
    // before the checks.
    c.user_zoom = RanchCamera::HOME_ZOOM_MAX;
    h.run_seconds(3.0);
    EXPECT_NEAR(c.user_zoom_cur, 4.1, 1e-3);
    EXPECT_NEAR(c.target_fov, 57.5, 1e-9);
    EXPECT_NEAR(c.aim_shift_s, 0.32, 1e-9);
    // The camera's own field of view eases towards target_fov, so it gets a wider tolerance than
    // the target itself.
    EXPECT_NEAR(h.ranch->camera()->fov, 57.5, 0.05);
}

TEST(RanchCamera, WalkingIntoTheBarnCutsInsideAndBackOut) {
    RanchHarness h("cam_barn");
    ASSERT_TRUE(h.open({}, stand_in()));
    engine::Camera3D* cam = h.ranch->camera();
    monster(h)->set_position(Vector3(1, 0, 4));
    // Lets the outdoor view settle, so the jump checked after the next move starts from a camera
    // at rest in front of the barn.
    h.run_seconds(2.0);
    EXPECT_GT(cam->global_position().z, 4.0f);
    monster(h)->set_position(Vector3(1, 0, -12));
    // A single frame is the point of the test: a camera that eased inside would still be outdoors
    // after it.
    h.step();
    // The first frame indoors is a cut to a pose deeper in the barn than the monster, looking out.
    EXPECT_TRUE(h.ranch->cam().home_view_indoors);
    EXPECT_LT(cam->global_position().z, -12.0f);
    EXPECT_NEAR(cam->global_position().x, 0.5f, 1e-4f);
    // A camera looks along its negative z axis, so a positive z here means it faces the door and
    // the yard.
    const Vector3 look = -cam->global_transform().basis[2];
    EXPECT_GT(look.z, 0.0f);
    monster(h)->set_position(Vector3(1, 0, 3));
    // Leaving is a cut as well, again checked after one frame.
    h.step();
    EXPECT_FALSE(h.ranch->cam().home_view_indoors);
    EXPECT_GT(cam->global_position().z, 3.0f);
}

// Deep in a barn shallower than the follow distance the camera must still stand inside, with no drawn wall
// between it and the monster, for every barn size and wherever the monster lies down.
TEST(RanchCamera, TheIndoorViewStaysInFrontOfTheBarnsBackWall) {
    // Strings, because the level is handed over through an environment variable.
    const char* const levels[] = {"1", "2", "3"};
    // From just inside to deep in the barn, with the bed in between. The deep spots are where a
    // camera set at the full follow distance would end up behind the back wall.
    const Vector3 spots[] = {{1, 0, -8}, BARN_BED, {-4, 0, -20}, {4.4f, 0, -24}};
    for (const char* level : levels) {
        RanchHarness h("cam_barn_back");
        h.env.set("VOSTREL_BARN_LEVEL", level);
        ASSERT_TRUE(h.open({}, stand_in()));
        engine::Camera3D* cam = h.ranch->camera();
        const std::vector<Wall> walls = h.ranch->barn_part_bounds();
        // With no walls the blocked() check below would pass without testing anything.
        ASSERT_FALSE(walls.empty()) << level;
        for (const Vector3& spot : spots) {
            // Taking the monster out first makes each spot a fresh entry with its own cut, instead
            // of a move within the barn.
            monster(h)->set_position(Vector3(1, 0, 4));
            h.run_seconds(1.0);
            monster(h)->set_position(spot);
            // Checks the pose right after the cut and again once it has settled. The extra step()
            // makes sure a frame runs even when secs is 0.
            for (double secs : {0.0, 2.0}) {
                h.run_seconds(secs);
                h.step();
                const Vector3 p = cam->global_position();
                SCOPED_TRACE(testing::Message() << "level " << level << " monster at z " << spot.z << " after "
                                                << secs << " s, camera at " << p.x << ", " << p.z);
                EXPECT_TRUE(h.ranch->cam().home_view_indoors);
                EXPECT_LT(p.z, spot.z);
                EXPECT_FALSE(BarnRoutes::blocked(engine::Vector2(p.x, p.z), engine::Vector2(spot.x, spot.z), walls));
            }
        }
    }
}

// Beside the barn's west wall the plain view's camera point lands between the barn's walls unless the
// front limit spans the whole drawn barn.
TEST(RanchCamera, AMonsterBesideTheBarnNeverPutsTheHomeViewInsideIt) {
    for (const char* level : {"1", "3"}) {
        RanchHarness h("cam_barn_side");
        h.env.set("VOSTREL_BARN_LEVEL", level);
        ASSERT_TRUE(h.open({}, stand_in()));
        // Start values beyond any wall, so the first wall sets all three limits.
        float lo = 1e9f, hi = -1e9f, back = 1e9f;
        for (const Wall& w : h.ranch->barn_part_bounds()) {
            lo = std::min(lo, w.position.x);
            hi = std::max(hi, w.position.x + w.size.x);
            // A wall is a flat rectangle in the ground plane, so its y is the world's z. The
            // smallest one is the back of the barn.
            back = std::min(back, w.position.y);
        }
        // One and two units west of the outermost wall, level with the barn's depth, so the
        // monster is outside while a camera placed in front of it could land indoors.
        for (const Vector3 spot : {Vector3(lo - 1.0f, 0, -25), Vector3(lo - 2.0f, 0, -28)}) {
            monster(h)->set_position(spot);
            h.run_seconds(3.0);
            const Vector3 p = h.ranch->camera()->global_position();
            SCOPED_TRACE(testing::Message() << "level " << level << " monster at " << spot.x << ", " << spot.z
                                            << ", camera at " << p.x << ", " << p.z);
            EXPECT_FALSE(h.ranch->cam().home_view_indoors);
            EXPECT_FALSE(p.x > lo && p.x < hi && p.z > back && p.z < BARN_FRONT_Z);
            // The held framings keep the same limit.
            for (const char* held : {"dialogue", "data", "idle"}) {
                h.ranch->set_camera_mode(held);
                h.run_seconds(1.0);
                const Vector3 q = h.ranch->camera()->global_position();
                EXPECT_FALSE(q.x > lo && q.x < hi && q.z > back && q.z < BARN_FRONT_Z) << held << " at " << q.x
                                                                                      << ", " << q.z;
            }
        }
    }
}

// A box mesh under a root of the given name, standing at `at`.
engine::Node3D* add_box_root(Ranch& r, const std::string& name, Vector3 at, Vector3 size) {
    // The ranch owns the node. The returned pointer is for the caller to remove it later with
    // queue_free().
    auto* root = r.add_child(std::make_unique<engine::Node3D>(name));
    root->set_position(at);
    auto* mesh = root->add_child(std::make_unique<engine::MeshInstance3D>("body"));
    mesh->set_mesh(engine::make_box(size));
    return root;
}

TEST(RanchCamera, AnOccludingTruckSwingsTheViewAndItHoldsBeforeEasingBack) {
    RanchHarness h("cam_truck");
    ASSERT_TRUE(h.open({}, stand_in()));
    RanchCamera& c = h.ranch->cam();
    monster(h)->set_position(Vector3(-20, 0, 10));
    h.run_seconds(3.0);
    // The view must be plain before the truck arrives, or a swing seen later could have another
    // cause.
    ASSERT_EQ(c.vantage_goal, RanchCamera::Vantage{});
    // Between the monster and the plain camera point.
    const Vector3 dir = glm::normalize(Vector3(0.2f, 0, 0.98f));
    // Five units along the line of sight puts the box near (-19, 0, 14.9). At 8 tall it cannot be
    // looked over.
    engine::Node3D* truck = add_box_root(*h.ranch, "Truck", Vector3(-20, 0, 10) + dir * 5.0f, Vector3(2, 8, 1));
    // Occluders are cached between scans. Emptying the cache and moving the scan mark far back
    // makes the next frame gather them again, now with the truck.
    c.clear_occluders();
    c.occluders_scanned = -100000;
    h.step(2);
    EXPECT_NE(c.vantage_goal, RanchCamera::Vantage{});
    EXPECT_EQ(c.vantage_goal.yaw, 22.0) << "the first clear yaw of the list";
    EXPECT_EQ(c.vantage_goal.f, 1.0);
    h.run_seconds(1.0);
    // vantage_goal jumps at once but vantage eases after it, so the swing is checked after a
    // second and by a lower bound.
    EXPECT_GT(c.vantage.yaw, 10.0);
    truck->queue_free();
    // 1.3 s is short of the 1.5 s hold, and the further 0.5 s brings the total to 1.8 s, past it.
    // Without the hold the view would swing to and fro whenever something brushes the line of
    // sight.
    h.run_seconds(1.3);
    EXPECT_EQ(c.vantage_goal.yaw, 22.0) << "held while the plain view has been clear for under 1.5 s";
    h.run_seconds(0.5);
    EXPECT_EQ(c.vantage_goal, RanchCamera::Vantage{});
}

TEST(RanchCamera, OffPlainUserViewsEaseTheVantageBack) {
    for (int variant = 0; variant < 2; ++variant) {
        RanchHarness h("cam_offplain");
        ASSERT_TRUE(h.open({}, stand_in()));
        RanchCamera& c = h.ranch->cam();
        // Goal and current value are set together, as if a swing had already finished. The user's
        // own yaw or zoom must then undo it with no truck involved.
        c.vantage = c.vantage_goal = RanchCamera::Vantage{44.0, 0.72};
        if (variant == 0) c.user_yaw = 10.0;
        else c.user_zoom = 1.6;
        h.run_seconds(4.0);
        EXPECT_NEAR(c.vantage.yaw, 0.0, 0.01) << variant;
        EXPECT_NEAR(c.vantage.f, 1.0, 0.001) << variant;
    }
}

TEST(RanchCamera, RebuildingTheBuildingsEmptiesTheOccluderCache) {
    RanchHarness h("cam_rebuild");
    ASSERT_TRUE(h.open({}, stand_in()));
    RanchCamera& c = h.ranch->cam();
    c.refresh_occluders();
    // The cache has to hold something first, or finding it empty after the rebuild would prove
    // nothing. Entries kept across a rebuild would still stand for the old buildings.
    ASSERT_FALSE(c.occluders.empty());
    h.state.house_level = 3;
    h.ranch->rebuild_buildings();
    EXPECT_TRUE(c.occluders.empty());
}

TEST(RanchCamera, ModeSwitchesComposeHoldPanAndReturn) {
    RanchHarness h("cam_modes");
    ASSERT_TRUE(h.open({}, stand_in()));
    Ranch& r = *h.ranch;
    engine::Camera3D* cam = r.camera();
    monster(h)->set_position(Vector3(2, 0, 6));
    h.run_seconds(2.0);
    // The same mode twice does nothing; a busy scene only records the mode.
    r.set_camera_mode("idle");
    // No tween means that no move was started.
    EXPECT_FALSE(r.cam().hold_tw);
    r.set_scene_busy(true);
    const engine::Transform3D before = cam->global_transform();
    r.set_camera_mode("menu");
    EXPECT_EQ(r.cam_mode(), "menu");
    // Time has to pass here, since a wrongly started move would not show in the first frame.
    h.run_seconds(1.0);
    EXPECT_TRUE(engine::is_equal_approx(cam->global_transform(), before));
    r.set_scene_busy(false);
    r.clear_cam_mode();
    r.set_camera_mode("idle");
    h.run_seconds(2.0);
    // "items" records the pose; "idle" flies back to exactly it, at the home field of view.
    const engine::Transform3D origin = cam->global_transform();
    r.set_camera_mode("items");
    h.run_seconds(1.6);
    EXPECT_NEAR(cam->global_position().y, RanchCamera::ITEMS_POS.y, 1e-3);
    EXPECT_NEAR(cam->fov, 62.0f, 1e-4f);
    r.set_camera_mode("idle");
    // The return lasts exactly ninety frames: after 89 it is still under way and the next one
    // lands it.
    h.step(89);
    EXPECT_TRUE(r.cam().items_returning);
    h.step(1);
    EXPECT_TRUE(engine::is_equal_approx(cam->global_transform(), origin, 1e-3f));
    EXPECT_NEAR(cam->fov, 48.0f, 1e-4f);
    EXPECT_FALSE(r.cam().items_returning);
    // The battle board during a return pan is reached by a pan and ends at 62.
    r.set_camera_mode("items");
    h.run_seconds(1.6);
    r.set_camera_mode("idle");
    // Stops partway through the return, so the next switch interrupts it and does not begin from
    // rest.
    h.run_seconds(0.5);
    r.set_camera_mode("battle_menu");
    // The flag is still set here, which shows that the new mode came in during the return. The
    // field of view must then end at 62, not at the 48 the return was heading for.
    EXPECT_TRUE(r.cam().items_returning);
    h.run_seconds(1.6);
    EXPECT_NEAR(cam->fov, 62.0f, 1e-4f);
    EXPECT_NEAR(glm::length(cam->global_position() - r.cam().held_pos), 0.0f, 1e-3f);
}

TEST(RanchCamera, TheTwoViewsReachTheirPosesAndHandBack) {
    RanchHarness h("cam_views");
    ASSERT_TRUE(h.open({}, stand_in()));
    Ranch& r = *h.ranch;
    engine::Camera3D* cam = r.camera();
    monster(h)->set_position(Vector3(3, 0, 5));
    h.step(5);
    r.training_view(true);
    // A view keeps the scene busy from its start until it is handed back, which also keeps the
    // user's zoom and drag out of it.
    EXPECT_TRUE(r.is_scene_busy());
    h.run_seconds(0.8);
    EXPECT_TRUE(engine::is_equal_approx(cam->global_position(), Vector3(6.4f, 1.8f, 9.2f), 1e-3f));
    r.training_view(false);
    EXPECT_FALSE(r.is_scene_busy());
    // The two views hand back to different modes: training returns to "menu" and feeding, below,
    // to "idle".
    EXPECT_EQ(r.cam_mode(), "menu");
    r.feeding_view(true);
    h.run_seconds(1.0);
    EXPECT_TRUE(engine::is_equal_approx(cam->global_position(), Vector3(21.7f, 4.3f, 3.9f), 1e-3f));
    r.feeding_view(false);
    EXPECT_FALSE(r.is_scene_busy());
    EXPECT_EQ(r.cam_mode(), "idle");
}

}  // namespace
}  // namespace vostrel
