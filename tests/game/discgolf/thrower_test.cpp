/*
 * Tests how the thrower's model, hand and disc are set up and moved, first alone and then inside a
 * played round. Small glTF monsters are written into a scratch folder under the paths the loader
 * looks up, so a test chooses the height, skeleton and clips it needs. ThrowerTest calls the
 * thrower directly and steps its own tree. ThrowerRound goes through the round's key input and
 * reads back the thrower, the lie and the log. In both, the model file has to exist before the
 * thrower is loaded.
 */
#include "game/discgolf/thrower.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/transform3d.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/kit/mb.hpp"
#include "tests/game/discgolf/round_fixture.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace discgolf_test {
namespace {

using engine::Vector3;
using vostrel::Phase;
using vostrel::Thrower;

// Filled by position in the tests, so the order of the fields matters: {2.4f, false} is an
// unskinned body 2.4 tall. An unskinned model gets no clips either, and win is then ignored.
struct ModelSpec {
    float tall = 2.0f;
    bool skinned = true;   // with a skeleton and a right hand bone
    bool win = false;      // with a "win" clip
};

// A monster model: a body `tall` high standing on y = 0, skinned to Hips > Hand_R, with "Idle_11" and
// "Walking" clips (and "win" when asked).
void write_monster(const std::string& path, const ModelSpec& spec) {
    // Relative paths land in the current folder, which the fixture has made the scratch folder. A
    // failed ASSERT here returns from this helper alone; the calling test goes on and fails at its
    // own load.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    fixture::GltfBuilder b;
    fixture::GltfBuilder::Primitive p;
    const float w = 0.4f, t = spec.tall;
    // The box of these points runs from y = 0 to the full height, so the height measured from the
    // model equals spec.tall.
    p.positions = {{-w, 0, 0}, {w, 0, 0}, {w, t, 0}, {-w, t, 0}, {0, 0, -w}, {0, t, w}};
    p.normals = std::vector<Vector3>(6, Vector3(0, 0, 1));
    p.indices = {0, 1, 2, 0, 2, 3, 4, 5, 1};
    if (!spec.skinned) {
        const int body = b.add_node("Body");
        b.set_mesh(body, b.add_mesh("BodyMesh", {p}));
        ASSERT_TRUE(b.write_glb(path));
        return;
    }
    const int armature = b.add_node("Armature");
    const int hips = b.add_node("Hips", armature, Vector3(0, t * 0.5f, 0));
    const int hand = b.add_node("Hand_R", hips, Vector3(0.5f, t * 0.2f, 0));
    const int body = b.add_node("Body", armature);
    // Four joint slots for each of the six vertices, with the full weight on joint 0, the hips.
    // The hand bone moves no vertex and serves as a place to hold the disc.
    p.joints = std::vector<uint16_t>(6 * 4, 0);
    p.weights.clear();
    for (int i = 0; i < 6; ++i) p.weights.insert(p.weights.end(), {1, 0, 0, 0});
    b.set_mesh(body, b.add_mesh("BodyMesh", {p}), b.add_skin("Skin", {hips, hand}));
    const std::vector<float> times = {0.0f, 1.0f};
    // Both keys hold the hips at their rest position, so the clips exist by name and last 1 s but
    // do not move the body.
    const std::vector<float> still = {0, t * 0.5f, 0, 0, t * 0.5f, 0};
    for (const char* clip : {"Idle_11", "Walking"}) b.add_channel(b.add_clip(clip), hips, "translation", times, still);
    if (spec.win) b.add_channel(b.add_clip("win"), hips, "translation", times, still);
    ASSERT_TRUE(b.write_glb(path));
}

// A thrower loaded by itself under a node of a tree, in a scratch folder.
class ThrowerTest : public ::testing::Test {
protected:
    // The current folder and the asset search list belong to the whole process. Both are saved
    // before they are changed, and TearDown puts them back, or later tests would look for their
    // files in this scratch folder.
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = fixture::fresh_folder("discgolf_thrower_" + test);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        searched_ = engine::asset_folders();
        engine::set_asset_folders({});
        parent_ = tree_.root()->add_child(std::make_unique<engine::Node3D>("Course"));
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        engine::set_asset_folders(searched_);
    }

    std::string folder_;
    std::filesystem::path previous_;
    engine::AssetFolders searched_;
    engine::ResourceLoader loader_{0};
    engine::SceneTree tree_;
    engine::Node3D* parent_ = nullptr;
    // Declared last and so destroyed first, before the tree that owns the nodes it was loaded
    // under.
    Thrower thrower_;
};

// An empty species falls back to "haunt". With no file for it load() returns false, yet the height
// stays usable at 3.5, and the calls below must do nothing instead of reaching for a holder that
// is not there.
TEST_F(ThrowerTest, NoModelNoHolder) {
    EXPECT_FALSE(thrower_.load(*parent_, "", &loader_));
    EXPECT_EQ(thrower_.species(), "haunt");
    EXPECT_EQ(thrower_.model_path(), "assets/monsters/haunter.glb");
    EXPECT_FALSE(thrower_.has_holder());
    EXPECT_DOUBLE_EQ(thrower_.model_h(), 3.5);
    thrower_.new_hand_disc("mid");
    thrower_.face({1, 0, 0});
    thrower_.celebrate(true);
    EXPECT_EQ(thrower_.hand_disc(), nullptr);
}

TEST_F(ThrowerTest, AHalfScaleModelKeepsTheDiscAtItsTrueSize) {
    // The cairn's fit is 3.5 tall: a body 7 tall is halved.
    write_monster("assets/monsters/cairn.glb", {7.0f});
    ASSERT_TRUE(thrower_.load(*parent_, "cairn", &loader_));
    EXPECT_DOUBLE_EQ(thrower_.model_h(), 3.5);
    EXPECT_NEAR(thrower_.model()->scale().x, 0.5f, 1e-5f);
    EXPECT_TRUE(thrower_.hand_on_bone());
    thrower_.new_hand_disc("mid");
    tree_.step(1.0 / 60.0);
    engine::MeshInstance3D* disc = thrower_.hand_disc();
    ASSERT_NE(disc, nullptr);
    // The disc hangs from a hand that inherits the model's scale of 0.5, so its own scale is 2:
    // 0.5 * 2 = 1 in the world.
    EXPECT_NEAR(disc->scale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(disc->position().z, 0.16f, 1e-5f);
    const Vector3 world_scale = engine::basis_scale(disc->global_basis());
    EXPECT_NEAR(world_scale.x, 1.0f, 1e-3f);
    EXPECT_NEAR(world_scale.y, 1.0f, 1e-3f);
    // The clips under the round's names; idle plays.
    EXPECT_TRUE(thrower_.has_clip("idle"));
    EXPECT_TRUE(thrower_.has_clip("walk"));
    EXPECT_EQ(thrower_.player()->current_animation(), "idle");
    // The fit turned it 90 degrees about the vertical.
    EXPECT_NEAR(thrower_.model()->rotation().y, engine::PI / 2, 1e-4f);
}

TEST_F(ThrowerTest, WithoutABoneTheHandIsAPointOnTheHolder) {
    // The hare has no fit: its own size and turn.
    write_monster("assets/monsters/prince_hare.glb", {2.4f, false});
    ASSERT_TRUE(thrower_.load(*parent_, "hare", &loader_));
    EXPECT_NEAR(thrower_.model_h(), 2.4, 1e-5);
    EXPECT_FALSE(thrower_.hand_on_bone());
    ASSERT_NE(thrower_.hand(), nullptr);
    EXPECT_EQ(thrower_.hand()->parent(), thrower_.holder());
    // The hand's height follows the model, 0.42 * 2.4 = 1.008, while its sideways offset of 0.55
    // is expected as a fixed distance.
    EXPECT_NEAR(thrower_.hand()->position().y, 0.42f * 2.4f, 1e-5f);
    EXPECT_FLOAT_EQ(thrower_.hand()->position().x, 0.55f);
    thrower_.new_hand_disc("driver");
    EXPECT_NEAR(thrower_.hand_disc()->rotation_degrees().x, 8.0f, 1e-4f);
    // Relies on MB::disc giving an equal mesh for the same arguments.
    EXPECT_EQ(thrower_.hand_disc()->mesh(), vostrel::MB::disc("driver", 0.44f));
    EXPECT_FALSE(thrower_.has_clip("walk"));
}

TEST_F(ThrowerTest, Facing) {
    write_monster("assets/monsters/prince_hare.glb", {2.0f, false});
    ASSERT_TRUE(thrower_.load(*parent_, "hare", &loader_));
    // A turn by an angle about the vertical takes +x to (cos, 0, -sin), so a quarter turn points
    // it at -z.
    thrower_.face({0, 0, -1});
    EXPECT_NEAR(thrower_.holder()->rotation().y, engine::PI / 2, 1e-5f);
    // The holder's +x turns onto the direction.
    const Vector3 x = thrower_.holder()->basis()[0];
    EXPECT_NEAR(x.z, -1.0f, 1e-5f);
    // Too short a direction changes nothing.
    thrower_.face({0.0001, 0, 0});
    EXPECT_NEAR(thrower_.holder()->rotation().y, engine::PI / 2, 1e-5f);
    thrower_.wind_up(0.3, 1.0);
    // wind_up sets the turn from the given yaw and does not add to the facing: 0.3 - 0.95 = -0.65,
    // with nothing left of the earlier quarter turn.
    EXPECT_NEAR(thrower_.holder()->rotation().y, 0.3f - 0.95f, 1e-5f);
    EXPECT_NEAR(thrower_.lean(), -0.18, 1e-6);
}

TEST_F(ThrowerTest, Celebrations) {
    // Runs one celebration from a rest height of 1 and returns the number of hops and the highest
    // rise. A hop counts at the first falling frame after a rise, so heights 1.0, 1.2, 1.3, 1.1,
    // 1.0 make one. The 90 frames, 1.5 s, must cover the whole movement, since the holder has to
    // be back at rest at the end.
    const auto peaks = [this](bool big) {
        thrower_.holder()->set_position(Vector3(0, 1, 0));
        thrower_.celebrate(big);
        float top = 0.0f;
        int hops = 0;
        bool rising = false;
        float last = 1.0f;
        for (int i = 0; i < 90; ++i) {
            tree_.step(1.0 / 60.0);
            const float y = thrower_.holder()->position().y;
            if (y > last) rising = true;
            if (y < last && rising) {
                ++hops;
                rising = false;
            }
            top = std::max(top, y);
            last = y;
        }
        EXPECT_NEAR(last, 1.0f, 1e-5f);
        return std::make_pair(hops, top - 1.0f);
    };
    write_monster("assets/monsters/prince_hare.glb", {2.0f, false});
    ASSERT_TRUE(thrower_.load(*parent_, "hare", &loader_));
    const auto small = peaks(false);
    EXPECT_EQ(small.first, 1);
    // The tolerance allows for a peak that falls between two frames.
    EXPECT_NEAR(small.second, 0.3f, 0.01f);
    const auto big = peaks(true);
    EXPECT_EQ(big.first, 2);
    EXPECT_NEAR(big.second, 0.55f, 0.01f);
}

TEST_F(ThrowerTest, ABigCelebrationPlaysTheWinClip) {
    write_monster("assets/monsters/cairn.glb", {3.5f, true, true});
    ASSERT_TRUE(thrower_.load(*parent_, "cairn", &loader_));
    const float y = thrower_.holder()->position().y;
    thrower_.celebrate(true);
    EXPECT_EQ(thrower_.player()->current_animation(), "win");
    // The clip lasts 1 s; 121 frames are just over 2 s, by which time idle must be back.
    for (int i = 0; i < 121; ++i) tree_.step(1.0 / 60.0);
    EXPECT_EQ(thrower_.player()->current_animation(), "idle");
    EXPECT_FLOAT_EQ(thrower_.holder()->position().y, y);
}

// ---- the thrower in a round ----

class ThrowerRound : public RoundTest {};

TEST_F(ThrowerRound, AfterAThrowTheThrowerStandsHalfAMetreAheadAndWalksToTheLie) {
    write_monster("assets/monsters/cairn.glb", {3.5f});
    open(&loader_);
    ASSERT_TRUE(round().thrower().has_holder());
    // A copy, because the lie has moved on by the time the landing is checked.
    const glm::dvec3 tee = round().lie();
    const glm::dvec3 d = round().aim_dir();
    ASSERT_NE(round().thrower().hand_disc(), nullptr);
    // The throw is spelled out instead of using throw_k(), which would run on to the next aim and
    // miss the moment of landing.
    space();
    step(40);
    space();
    ASSERT_TRUE(step_until([this] { return !lines_starting("[discgolf] landed").empty(); }));
    const double landed = tree_.game_time();
    const Vector3 at = round().thrower().holder()->position();
    EXPECT_NEAR(at.x, tee.x + 0.5 * d.x, 1e-4);
    EXPECT_NEAR(at.z, tee.z + 0.5 * d.z, 1e-4);
    // The thrower walks empty-handed and holds a disc again at the new lie.
    EXPECT_EQ(round().thrower().hand_disc(), nullptr);
    // Measured from where the thrower stands, half a metre past the tee, to the new lie. A
    // distance of 6.8 m would mean 0.9 s of waiting and 2 s of walking.
    const double dist = std::hypot(round().lie().x - at.x, round().lie().z - at.z);
    ASSERT_TRUE(until_phase(Phase::AIMING));
    // Landing and aiming are noticed at frame ends, hence the allowance of two frames.
    EXPECT_NEAR(tree_.game_time() - landed, 0.9 + vostrel::walk_seconds(dist), 2 * FRAME);
    const Vector3 stand = round().thrower().holder()->position();
    EXPECT_NEAR(stand.x, round().lie().x, 1e-4);
    EXPECT_NEAR(stand.z, round().lie().z, 1e-4);
    EXPECT_NE(round().thrower().hand_disc(), nullptr);
    EXPECT_EQ(round().flying_disc(), nullptr);
}

TEST_F(ThrowerRound, AnOwnedDiscKeySwapsThePropAtOnce) {
    write_monster("assets/monsters/cairn.glb", {3.5f});
    state_->discs_owned.push_back(engine::Variant("driver"));
    open(&loader_);
    const engine::MeshInstance3D* before = round().thrower().hand_disc();
    // No frame is stepped between the key and the checks, so the swap has to happen while the key
    // event is handled.
    key(engine::Key::NUM_4);
    EXPECT_EQ(round().disc_id(), "driver");
    const engine::MeshInstance3D* after = round().thrower().hand_disc();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->mesh(), vostrel::MB::disc("driver", 0.44f));
    EXPECT_EQ(hud().disc_line().text(), "DISC  Hawkscream  DISTANCE");
}

}  // namespace
}  // namespace discgolf_test
