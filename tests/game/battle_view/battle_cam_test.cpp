// The battle camera: the neutral two-shot keeps both fighters between the margins for every height and
// spacing, the action shots and their cues follow the move's kind, the return blends in 0.56 s, the win
// shots hold their goals, and the manual, borrowed, handed-back and mirrored modes behave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/battle_view/camera_world.hpp"

namespace {

using camera_test::CameraWorld;
using camera_test::STEP;
using vostrel::BattleCam;
using Vec = BattleCam::Vec;

// Multiplying by this turns degrees into the unit of the camera's azim and elev, and dividing
// turns them back, as angles_deg does.
constexpr double DEG = BattleCam::DEG;

// Each value is the share of a half-extent to keep free. One x serves both the left and the right
// edge, while top and bottom differ because the HUD takes unequal strips there.
struct Margins3 { double x, top, bottom; };

// The worst overshoot of the 24 points past the margins, in shares of the half-extents (<= 0: inside).
double worst_overshoot(CameraWorld& w, Margins3 m, double headroom) {
    // For a positive side margin, abs(nx) - (1 - m.x) is at least m.x - 1 and so above -1, which
    // means the start value is replaced by the first point measured.
    double worst = -1.0;
    const engine::Vector2 size = w.cam->view_size();
    for (vostrel::Fighter* f : {static_cast<vostrel::Fighter*>(w.left), static_cast<vostrel::Fighter*>(w.right)})
        for (const Vec& p : w.cam->frame_points(*f, headroom)) {
            const engine::Vector3 point(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
            // A point behind the camera can still project to ordinary screen coordinates, so the
            // margin arithmetic means something only once this holds.
            EXPECT_FALSE(w.cam->is_position_behind(point));
            const engine::Vector2 px = w.cam->project_to_screen(point);
            // Pixels become shares of the half-extents, from -1 to 1 across the view, with y
            // flipped because screen y grows downward. In a view 1280 wide, x = 1152 gives (1152 -
            // 640) / 640 = 0.8, which is exactly on the line for a side margin of 0.2.
            const double nx = (px.x - 0.5 * size.x) / (0.5 * size.x);
            const double ny = (0.5 * size.y - px.y) / (0.5 * size.y);
            worst = std::max(worst, std::abs(nx) - (1.0 - m.x));
            worst = std::max(worst, ny - (1.0 - m.top));
            worst = std::max(worst, -ny - (1.0 - m.bottom));
        }
    return worst;
}

// The largest distance each margin demands at an aim, over all 24 points.
std::pair<double, double> margin_demands(CameraWorld& w, const Vec& aim, const Vec& d, double m_top,
                                         double m_bottom) {
    const BattleCam::Basis3 b = BattleCam::basis(d);
    const double tau = w.cam->tau();
    double top = -1e9, bottom = -1e9;
    for (vostrel::Fighter* f : {static_cast<vostrel::Fighter*>(w.left), static_cast<vostrel::Fighter*>(w.right)})
        for (const Vec& p : w.cam->frame_points(*f, 0.5)) {
            const Vec q = p - aim;
            // This is the bound dot(q, u) <= (1 - m_top) * tau * (dist + dot(q, f)) solved for
            // dist. The next line does the same with the sign of u turned for the bottom edge. The
            // maximum over the points is the smallest distance that satisfies them all.
            top = std::max(top, glm::dot(q, b.u) / ((1 - m_top) * tau) - glm::dot(q, b.f));
            bottom = std::max(bottom, -glm::dot(q, b.u) / ((1 - m_bottom) * tau) - glm::dot(q, b.f));
        }
    return {top, bottom};
}

// The height goes to the CameraWorld constructor and g to set_gap_fraction, where 0 is the
// tightest spacing and 1 the widest.
struct FramingCase { double height; double g; };

class BattleCamFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(BattleCamFraming, NeutralActionAndReturnFramesKeepEveryPointInsideTheMargins) {
    const FramingCase c = GetParam();
    CameraWorld w(c.height, 1.2);
    // The battle takes over the new child and the test keeps only a raw pointer. The 0.2 and 0.3
    // given here are the top and bottom margins that the checks below repeat, so the two must
    // change together.
    auto* hud = w.battle->add_child(std::make_unique<camera_test::Margins>(vostrel::FrameMargins{0.2, 0.3}));
    w.battle->hud = hud;
    w.set_gap_fraction(c.g);
    w.setup();
    // The least camera distance grows with the fighters only above a height of 3.5: heights 1.5
    // and 3.5 both give 7.4, and 7.0 gives 7.4 * 2 = 14.8.
    const double floor = 7.4 * std::max(1.0, c.height / 3.5);

    // The closed-form aim balances the two margins' demands.
    const Vec d = BattleCam::direction(w.cam->azim, w.cam->elev);
    const Vec aim = w.cam->joint_aim(d, 0.2, 0.3);
    const auto [top, bottom] = margin_demands(w, aim, d, 0.2, 0.3);
    // Shifting the aim vertically lowers one demand while it raises the other, so the aim that
    // needs the least distance is the one where both are equal.
    EXPECT_NEAR(top, bottom, 1e-4);

    for (int i = 0; i < 240; ++i) {   // four seconds of sway
        w.frame();
        // The neutral shot is held to a side margin of 0.24 and a headroom of 0.5, the action shot
        // below to 0.2 and 0.55. ASSERT ends the test at the first bad frame, so one failure is
        // not reported hundreds of times.
        ASSERT_LE(worst_overshoot(w, {0.24, 0.2, 0.3}, 0.5), 1e-3) << "neutral frame " << i;
        ASSERT_GE(w.cam->dist, floor - 1e-9);
    }
    w.battle->attacker = w.left;
    w.battle->busy = true;
    w.battle->phase = "windup";
    w.cam->commit(w.left, engine::Dictionary{{"range", 1}}, 0.0);
    for (int i = 0; i < 60; ++i) {
        w.frame();
        // This must hold from the first pass on: the action shot is a cut made on the frame after
        // the commit, not a blend.
        EXPECT_EQ(w.cam->shot, BattleCam::Shot::ACTION);
        ASSERT_LE(worst_overshoot(w, {0.2, 0.2, 0.3}, 0.55), 1e-3) << "action frame " << i;
        ASSERT_GE(w.cam->dist, floor - 1e-9);
    }
    w.battle->busy = false;
    w.battle->attacker.reset();
    // At 60 frames a second the 0.56 s return takes 34 frames, so 40 cover the whole blend and a
    // few neutral frames after it. The check keeps the action shot's looser side margin
    // throughout, because the blend starts from that framing.
    for (int i = 0; i < 40; ++i) {
        w.frame();
        ASSERT_LE(worst_overshoot(w, {0.2, 0.2, 0.3}, 0.55), 1e-3) << "return frame " << i;
        ASSERT_GE(w.cam->dist, floor - 1e-9);
    }
    EXPECT_EQ(w.cam->shot, BattleCam::Shot::NEUTRAL);
}

INSTANTIATE_TEST_SUITE_P(HeightsAndSpacings, BattleCamFraming,
                         ::testing::Values(FramingCase{1.5, 0.0}, FramingCase{1.5, 0.5}, FramingCase{1.5, 1.0},
                                           FramingCase{3.5, 0.0}, FramingCase{3.5, 0.5}, FramingCase{3.5, 1.0},
                                           FramingCase{7.0, 0.0}, FramingCase{7.0, 0.5}, FramingCase{7.0, 1.0}),
                         [](const ::testing::TestParamInfo<FramingCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // values are scaled by ten to lose the decimal point: height 3.5 with
                             // gap 0.5 becomes height35_gap5. The scaled values must also stay
                             // distinct, since names may not repeat within a suite.
                             return "height" + std::to_string(static_cast<int>(info.param.height * 10)) + "_gap" +
                                    std::to_string(static_cast<int>(info.param.g * 10));
                         });

TEST(BattleCam, NeutralSpacingMeasuresAtTheTightestAndWidestGaps) {
    CameraWorld w;
    w.setup();
    w.set_gap_fraction(0.0);
    // As the gap widens, the offset from the side's 90 degrees shrinks from 22 to 9 while the
    // elevation rises from 6.5 to 9.2, and the taper falls from 1 to 0.
    EXPECT_NEAR(w.cam->neutral_angles().azimuth, (90.0 + 22.0) * DEG, 1e-9);
    EXPECT_NEAR(w.cam->neutral_angles().elevation, 6.5 * DEG, 1e-9);
    EXPECT_DOUBLE_EQ(w.cam->neutral_taper(), 1.0);
    w.set_gap_fraction(1.0);
    EXPECT_NEAR(w.cam->neutral_angles().azimuth, (90.0 + 9.0) * DEG, 1e-9);
    EXPECT_NEAR(w.cam->neutral_angles().elevation, 9.2 * DEG, 1e-9);
    EXPECT_DOUBLE_EQ(w.cam->neutral_taper(), 0.0);
    w.battle->spacing = 100.0;   // clamped
    EXPECT_DOUBLE_EQ(w.cam->gap_fraction(), 1.0);
    w.battle->g4 = w.battle->g1;   // bands without a span
    // With both ends equal there is no span to measure the spacing against, and the expected
    // answer is the middle rather than either end.
    EXPECT_DOUBLE_EQ(w.cam->gap_fraction(), 0.5);
    // Crowns at 0.48 of the square's half-width when tight.
    const auto points = w.cam->frame_points(*w.left, 0.5, 1.0);
    // This r is 0.97, so the crown point lies 0.48 * 0.97 = 0.4656 to the side of the fighter. Its
    // height is the full 3.5 plus the headroom of 0.5, and point 1 sits at 0.58 * 3.5 = 2.03.
    const double r = 0.55 * 1.0 + 0.42;
    EXPECT_NEAR(points[2].x - w.left->position().x, -0.48 * r, 1e-6);
    EXPECT_NEAR(points[2].y, 3.5 + 0.5, 1e-6);
    EXPECT_NEAR(points[1].y, 0.58 * 3.5, 1e-6);
}

TEST(BattleCam, TheTallestHeightIsTakenOnceAndWithoutFightersTheFitIsTwelve) {
    CameraWorld w(3.0, 1.0, 5.0);
    w.setup();
    EXPECT_DOUBLE_EQ(w.cam->tallest(), 5.0);
    // A height changed after setup must not reach the camera, or the framing distance would jump
    // in the middle of a bout.
    w.right->set_visual_height(9.0);
    EXPECT_DOUBLE_EQ(w.cam->tallest(), 5.0);
    // One empty seat is enough for both fallbacks, the fixed distance and the fixed aim point. The
    // other fighter is still there.
    w.battle->seat1.reset();
    EXPECT_DOUBLE_EQ(w.cam->fit_distance(Vec(0, 1, 0), BattleCam::direction(1.5, 0.1), 0.24, 0.24, 0.34), 12.0);
    const Vec goal = w.cam->aim_goal();
    EXPECT_EQ(goal, Vec(0.0, 1.8, 0.0));
}

// The profile and move are the input; kind, strike and reaction are what action_kind, strike_kind
// and reaction_kind must hold straight after the commit.
struct KindCase {
    const char* name;
    engine::Dictionary profile;
    engine::Dictionary move;
    std::string kind, strike, reaction;
};

TEST(BattleCam, ShotKindsOfAMoveFollowItsProfile) {
    // The rows pin an order of choice. A known camera_category beats the reaction; launch or
    // pounce gives airborne; range 3 gives ranged even for a heavy reaction; heavy gives power;
    // the rest are melee. A power windup gets a melee strike unless camera_strike names another
    // kind. Names that are not known kinds are passed over.
    const std::vector<KindCase> cases = {
        {"category wins", {{"camera_category", "ranged"}, {"reaction", "launch"}}, {}, "ranged", "", ""},
        {"unknown category falls back", {{"camera_category", "dolly"}, {"reaction", "launch"}}, {}, "airborne", "", ""},
        {"launch", {{"reaction", "launch"}}, {}, "airborne", "", ""},
        {"pounce", {{"reaction", "stagger"}, {"root_motion", "pounce"}}, {}, "airborne", "", ""},
        {"range 3", {{"reaction", "heavy"}}, {{"range", 3}}, "ranged", "", ""},
        {"heavy", {{"reaction", "heavy"}}, {{"range", 2}}, "power", "melee", ""},
        {"plain", {{"reaction", "stagger"}}, {}, "melee", "", ""},
        {"windup overrides", {{"reaction", "stagger"}, {"camera_windup", "power"}}, {}, "power", "melee", ""},
        {"strike given", {{"reaction", "heavy"}, {"camera_strike", "airborne"}}, {}, "power", "airborne", ""},
        {"reaction cue", {{"reaction", "stagger"}, {"camera_reaction", "push"}}, {}, "melee", "", "push"},
        {"unknown cues", {{"reaction", "stagger"}, {"camera_strike", "x"}, {"camera_reaction", "y"}}, {}, "melee", "", ""},
    };
    for (const KindCase& c : cases) {
        // A fresh world for each row keeps the kinds and the new_commit flag of one row from
        // passing into the next.
        CameraWorld w;
        w.setup();
        // The profile has to be in place before the commit, which reads it at once: the kinds are
        // checked without a frame in between.
        w.battle->profile = c.profile;
        w.cam->commit(w.right, c.move, 0.0);
        EXPECT_EQ(w.cam->action_kind, c.kind) << c.name;
        EXPECT_EQ(w.cam->strike_kind, c.strike) << c.name;
        EXPECT_EQ(w.cam->reaction_kind, c.reaction) << c.name;
        EXPECT_TRUE(w.cam->new_commit) << c.name;
        EXPECT_DOUBLE_EQ(w.cam->attack_side, -1.0) << c.name;
    }
}

// The angles on screen, in degrees: the elevation and the azimuth offset from the side's 90 degrees.
std::pair<double, double> angles_deg(const CameraWorld& w) {
    // Multiplying by the side makes both views report the same sign. On side 1 an azimuth of 112
    // degrees gives (112 - 90) * 1 = 22, and on side -1 an azimuth of -112 gives (-112 + 90) * -1
    // = 22.
    return {w.cam->elev / DEG, (w.cam->azim / DEG - w.cam->side() * 90.0) * w.cam->side()};
}

// One world runs through the whole bout, so each part starts from the shot, spacing and phase that
// the part before it left behind. Inserting or reordering steps changes what the later checks see.
TEST(BattleCam, AScriptedBoutCutsReturnsAndEndsOnTheWinShots) {
    CameraWorld w;
    w.set_gap_fraction(0.0);   // band 1
    w.setup();
    w.frames(30);
    ASSERT_EQ(w.cam->shot, BattleCam::Shot::NEUTRAL);

    // A power move without camera_strike: the power angles, then the melee angles at the strike.
    w.battle->profile = engine::Dictionary{{"reaction", "heavy"}};
    w.battle->attacker = w.left;
    w.battle->busy = true;
    w.battle->phase = "windup";
    w.cam->commit(w.left, {}, 0.0);
    w.frame();
    EXPECT_EQ(w.cam->shot, BattleCam::Shot::ACTION);
    EXPECT_NEAR(angles_deg(w).first, 7.2, 1e-9);
    EXPECT_NEAR(angles_deg(w).second, 16.0, 1e-9);
    const double windup_dist = w.cam->dist;
    w.right->set_position(engine::Vector3(0.2f, 0.0f, 0.0f));   // the fighters close in: no shrinking
    w.frame();
    // Within one shot the distance may grow but not shrink, so fighters closing in do not pull the
    // camera after them.
    EXPECT_GE(w.cam->dist, windup_dist);
    w.battle->phase = "strike";
    w.frame();
    EXPECT_EQ(w.cam->action_kind, "melee");
    EXPECT_NEAR(angles_deg(w).first, 11.5, 1e-9);
    EXPECT_NEAR(angles_deg(w).second, 22.0, 1e-9);
    // The right fighter was moved by hand above, so the tight spacing is restored before the
    // return is timed.
    w.set_gap_fraction(0.0);

    // The exchange ends: a 0.56 s return to the two-shot.
    w.battle->busy = false;
    w.battle->attacker.reset();
    w.battle->phase = "neutral";
    int return_frames = 0;
    do {
        w.frame();
        ++return_frames;
    } while (w.cam->shot == BattleCam::Shot::RETURN && return_frames < 100);
    // The loop also counts the frame on which the shot turns neutral. At a step of 1/60 this is
    // 33.6 rounded up to 34. Taking off 1e-9 keeps a quotient that should be whole from being
    // rounded up by floating-point error, and the limit of 100 ends a return that would not
    // finish.
    EXPECT_EQ(return_frames, static_cast<int>(std::ceil(0.56 / STEP - 1e-9)));
    EXPECT_EQ(w.cam->shot, BattleCam::Shot::NEUTRAL);

    // The enemy's move with a reaction cue; one frame from windup straight to reaction spends both cues.
    w.battle->profile =
        engine::Dictionary{{"reaction", "stagger"}, {"camera_strike", "power"}, {"camera_reaction", "airborne"}};
    w.battle->attacker = w.right;
    w.battle->busy = true;
    w.battle->phase = "windup";
    w.cam->commit(w.right, {}, 0.0);
    w.frame();
    EXPECT_NEAR(angles_deg(w).second, -22.0, 1e-9);   // toward the attacker's side
    w.battle->phase = "reaction";
    w.frame();
    EXPECT_TRUE(w.cam->strike_cued);
    EXPECT_TRUE(w.cam->reaction_cued);
    // The phase skips strike, so both cues fall due in the same frame. They are applied in order
    // and the reaction's kind is the one that remains.
    EXPECT_EQ(w.cam->action_kind, "airborne");
    EXPECT_NEAR(angles_deg(w).first, 13.5, 1e-9);

    // Band 4; a new commit during the return cuts at once.
    w.set_gap_fraction(1.0);
    w.battle->busy = false;
    w.battle->attacker.reset();
    // Ten frames are well short of the 34 a return takes, so the commit below arrives in the
    // middle of the blend.
    w.frames(10);
    ASSERT_EQ(w.cam->shot, BattleCam::Shot::RETURN);
    w.battle->attacker = w.left;
    w.battle->busy = true;
    w.battle->phase = "approach";
    w.cam->commit_push(w.left);
    w.frame();
    EXPECT_EQ(w.cam->shot, BattleCam::Shot::ACTION);
    EXPECT_EQ(w.cam->action_kind, "push");
    EXPECT_NEAR(angles_deg(w).first, 9.5, 1e-9);
    EXPECT_NEAR(angles_deg(w).second, 18.0, 1e-9);
    w.battle->phase = "reaction";   // a push has no cues
    w.frame();
    EXPECT_EQ(w.cam->action_kind, "push");

    // A knock-out: the winner drift; commits after it are ignored.
    w.battle->busy = false;
    w.battle->attacker.reset();
    w.cam->win_shot(w.left);
    EXPECT_EQ(w.cam->mode(), BattleCam::WIN);
    w.cam->commit(w.right, {}, 0.0);
    EXPECT_FALSE(w.cam->new_commit);
    // The kick gives the position a shake, and placed is expected to stay free of it, which is why
    // the distances below are taken from placed and not from position().
    w.cam->impact_kick(1.0);
    w.frames(600);
    const double t = w.cam->win_orbit;
    const Vec p(w.left->position().x, 0.0, 0.0);
    // The goal swings 1.15 to either side around 45 percent of the winner's x, with win_orbit as
    // its clock. It moves at up to 1.15 * 0.45, about 0.52 per unit of that clock, so an eased
    // camera stays a little behind and the tolerance is wide.
    const Vec drift_goal(0.45 * p.x + 1.15 * std::sin(0.45 * t), 2.25, 8.6);
    EXPECT_LT(glm::length(w.cam->placed - drift_goal), 0.3);   // trailing the drifting goal; no shake
    EXPECT_LT(glm::length(w.cam->aim - (p + Vec(0, 0.52 * 3.5, 0))), 1e-3);

    // A podium win shot after the plain one: no cut, then the orbit of radius 9.4 at height 2.35.
    const Vec before = w.cam->placed;
    w.cam->win_shot(w.left, true);
    w.frame();
    // Both win shots share the easing, so one frame after the change the camera may have moved
    // only a little from where the plain shot left it.
    EXPECT_LT(glm::length(w.cam->placed - before), 0.5);
    w.frames(600);
    const Vec off = w.cam->placed - p;
    EXPECT_NEAR(std::hypot(off.x, off.z), 9.4, 0.05);
    EXPECT_NEAR(off.y, 2.35, 0.01);
    // A freed winner freezes the shot.
    w.left->queue_free();
    w.frame();
    // The position is sampled one frame after the winner is freed, so the shot has to stand still
    // only from then on.
    const Vec frozen = w.cam->placed;
    w.frames(10);
    EXPECT_EQ(w.cam->placed, frozen);
}

TEST(BattleCam, ManualBorrowedHandedBackAndMirroredModes) {
    {   // Manual: never moves, ignores commits and win shots, but kicks raise the shake.
        CameraWorld w;
        // The variable is set before setup, and the manual mode is checked right after it.
        w.env.set("VOSTREL_CAM", "front");
        w.setup();
        EXPECT_TRUE(w.cam->is_manual());
        const engine::Vector3 at = w.cam->position();
        w.cam->commit(w.left, {}, 0.0);
        w.cam->win_shot(w.left);
        w.cam->impact_kick(2.0);
        w.frames(20);
        EXPECT_EQ(w.cam->position(), at);
        EXPECT_FALSE(w.cam->new_commit);
        EXPECT_EQ(w.cam->mode(), BattleCam::FRAME);
        // Each unit of kick gives 0.55 of shake, so 2.0 gives 1.1. The value is still whole after
        // 20 frames, so manual mode does not let it decay.
        EXPECT_DOUBLE_EQ(w.cam->shake, 1.1);
        EXPECT_TRUE(w.cam->is_in_group(vostrel::BATTLE_CAM_GROUP));
    }
    {   // Borrowed: the shake neither acts nor decays; afterwards it decays from that value; an unprimed
        // borrow jumps straight to the two-shot on its first frame.
        CameraWorld w;
        w.setup();
        w.frames(5);
        w.cam->set_borrowed(true);
        w.cam->set_position(engine::Vector3(30.0f, 9.0f, 2.0f));
        w.cam->impact_kick(0.5);
        w.cam->impact_kick(0.2);
        w.frames(30);
        // The stronger kick stands: 0.5 * 0.55 = 0.275, and the later 0.2 would give only 0.11.
        // Adding them would have made 0.385.
        EXPECT_DOUBLE_EQ(w.cam->shake, 0.275);
        EXPECT_EQ(w.cam->position(), engine::Vector3(30.0f, 9.0f, 2.0f));
        EXPECT_FALSE(w.cam->primed);
        w.cam->set_borrowed(false);
        w.frame();
        // One step of decay is applied to the value held during the borrow. At 1/60 s the factor
        // is about 0.854, which leaves roughly 0.235.
        EXPECT_NEAR(w.cam->shake, 0.275 * std::exp(-9.5 * STEP), 1e-12);
        const BattleCam::Angles goal = w.cam->neutral_angles();
        EXPECT_NEAR(w.cam->azim, goal.azimuth, 1e-12);
        EXPECT_NEAR(w.cam->elev, goal.elevation, 1e-12);
        const Vec jitter = Vec(w.cam->position().x, w.cam->position().y, w.cam->position().z) - w.cam->placed;
        EXPECT_GT(glm::length(jitter), 0.0);
        // The sideways jitter is at most 0.08 per unit of shake, here 0.022. The bound uses the
        // shake before this frame's decay, and 1e-5 covers the float rounding of the position.
        EXPECT_LE(std::abs(jitter.x), 0.08 * 0.275 + 1e-5);
    }
    {   // A primed hand-back eases on from the handed-back placement, its distance of 4 raised to the fit.
        CameraWorld w;
        w.setup();
        w.cam->set_borrowed(true);
        w.frame();
        w.cam->hand_back(engine::Vector3(1.0f, 2.0f, 0.0f), 4.0, 20.0 * DEG, 70.0 * DEG);
        EXPECT_TRUE(w.cam->primed);
        EXPECT_FALSE(w.cam->is_borrowed());
        w.frame();
        // The neutral elevation lies between 6.5 and 9.2 degrees, so a value near 6.5 would mean a
        // jump. The extra 0.01 is in radians, a little over half a degree.
        EXPECT_GT(w.cam->elev, 6.5 * DEG + 0.01);   // eased, not jumped
        EXPECT_LT(w.cam->elev, 20.0 * DEG);
        EXPECT_GE(w.cam->dist, 7.4);
        EXPECT_LE(worst_overshoot(w, {0.24, 0.24, 0.34}, 0.5), 1e-3);
    }
    {   // Mirrored: every placement the z-reflection of the normal one.
        CameraWorld normal, mirrored;
        normal.setup(false);
        mirrored.setup(true);
        EXPECT_DOUBLE_EQ(mirrored.cam->side(), -1.0);
        // The same events reach both worlds on the same frames. The exchange ends at frame 80 and
        // its return at about 114, so the run passes through neutral, action, return, neutral
        // again and the win shot. No kick is given, which keeps shake out of the comparison.
        const auto script = [](CameraWorld& w, int frame) {
            if (frame == 40) {
                w.battle->attacker = w.right;
                w.battle->busy = true;
                w.battle->phase = "windup";
                w.cam->commit(w.right, {}, 0.0);
            }
            if (frame == 80) {
                w.battle->busy = false;
                w.battle->attacker.reset();
            }
            if (frame == 130) w.cam->win_shot(w.right);
        };
        for (int i = 0; i < 200; ++i) {
            script(normal, i);
            script(mirrored, i);
            normal.frame();
            mirrored.frame();
            const engine::Vector3 a = normal.cam->global_position(), b = mirrored.cam->global_position();
            ASSERT_NEAR(a.x, b.x, 1e-4) << i;
            ASSERT_NEAR(a.y, b.y, 1e-4) << i;
            ASSERT_NEAR(a.z, -b.z, 1e-4) << i;
        }
    }
}

TEST(BattleCam, WithoutAFighterOrAViewTheCameraHoldsStill) {
    CameraWorld w;
    w.setup();
    w.frames(3);
    w.right->queue_free();
    w.frame();
    const engine::Vector3 at = w.cam->position();
    // The clock is compared as well as the position: time must not run on while a fighter is gone.
    const double clock = w.cam->broadcast_clock;
    w.cam->impact_kick(1.0);
    w.frames(10);
    EXPECT_EQ(w.cam->position(), at);
    EXPECT_DOUBLE_EQ(w.cam->broadcast_clock, clock);

    // Outside any view the aspect is 1.777 and a commit before setup is ignored.
    vostrel::BattleCam loose;
    EXPECT_DOUBLE_EQ(loose.aspect(), 1.777);
    // The null fighters show that a camera that was never set up turns these calls away before it
    // needs a fighter.
    loose.commit(nullptr, {}, 0.0);
    loose.win_shot(nullptr);
    EXPECT_FALSE(loose.new_commit);
    loose.process(STEP);
}

}  // namespace

#include "tests/support/recording_ports.hpp"

namespace {

TEST(RecordingPorts, RecordWhatTheBattleCalls) {
    camera_test::CameraWorld w;
    battle_test::RecordingCamera cam;
    cam.setup(*w.battle, true);
    cam.commit(w.left, engine::Dictionary{{"id", "jab"}}, 0.0);
    cam.commit_push(w.right);
    cam.set_borrowed(true);
    cam.hand_back(engine::Vector3(1.0f), 6.0, 0.2, 1.6);
    cam.win_shot(w.left, true);
    cam.impact_kick(0.5);
    EXPECT_EQ(cam.setups, std::vector<bool>{true});
    ASSERT_EQ(cam.commits.size(), 1u);
    EXPECT_EQ(cam.commits[0].move.get("id").as_string(), "jab");
    EXPECT_EQ(cam.pushes.size(), 1u);
    // The borrow set above is ended by hand_back alone, without a set_borrowed(false), just as the
    // real camera behaves.
    EXPECT_FALSE(cam.is_borrowed());
    EXPECT_EQ(cam.mode(), 1);
    EXPECT_DOUBLE_EQ(cam.side(), -1.0);
    EXPECT_EQ(cam.kicks, std::vector<double>{0.5});
    battle_test::RecordingVenue venue;
    venue.podium_top = 0.5;
    EXPECT_EQ(venue.spawn_victory_podium(engine::Vector3(0.0f), engine::Color{1, 1, 1, 1}), 0.5);
    EXPECT_FALSE(venue.ceremony_framing().has_value());
    // The question is counted even though it got no framing in answer.
    EXPECT_EQ(venue.framing_asks, 1);
}

}  // namespace
