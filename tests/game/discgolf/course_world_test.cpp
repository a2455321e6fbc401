/*
 * Builds the course scene under a bare scene tree and checks what came out: named parts, the
 * terrain mesh, the marking of the live basket, and the choice between a basket loaded from a file
 * and one made of primitives. Each test runs in a fresh folder with the asset search folders
 * cleared, so a model exists only where the test wrote one. build() fills world_ and course_, and
 * has to run before either is read. Log lines of every level but INFO collect in warnings_, which
 * the model tests use to tell a quiet fallback from a reported failure.
 */
#include "game/discgolf/course_world.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/discgolf/course.hpp"
#include "game/kit/mb.hpp"
#include "game/kit/meshy_rig.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace vostrel {
namespace {

// Runs inside a folder of its own, so that "assets/ranch/..." means the files the test wrote.
class CourseWorldTest : public ::testing::Test {
protected:
    // The working folder and the asset folders belong to the whole process, so their old values
    // are saved before they are changed and put back in TearDown. The folder carries the test's
    // name, which keeps one test's files away from another's.
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = fixture::fresh_folder("discgolf_world_" + test);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        searched_ = engine::asset_folders();
        engine::set_asset_folders({});
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        engine::set_log_sink([this](engine::LogLevel level, const std::string& line) {
            if (level != engine::LogLevel::INFO) warnings_.push_back(line);
        });
    }
    void TearDown() override {
        engine::set_log_sink(nullptr);
        std::filesystem::current_path(previous_);
        engine::set_asset_folders(searched_);
    }

    // The tree owns the new node and course_ only points at it. Without a loader no model can be
    // read, so the baskets come out as primitives; the seed fixes the random turns.
    engine::Node3D* build(engine::ResourceLoader* loader = nullptr, uint64_t seed = 7) {
        engine::Rng random(seed);
        course_ = tree_.root()->add_child(std::make_unique<engine::Node3D>("Course"));
        world_.build(*course_, loader, random);
        return course_;
    }

    // Parts by name; siblings of one name are told apart by a number after it ("hill", "hill2", ...).
    std::map<std::string, int> part_counts() const {
        std::map<std::string, int> counts;
        // Only mesh nodes are counted, so plain group nodes and the sign texts do not appear in
        // the result.
        course_->walk([&counts](engine::Node& node) {
            if (dynamic_cast<engine::MeshInstance3D*>(&node) != nullptr) ++counts[part_name(node.name())];
        });
        return counts;
    }
    // Strips all trailing digits: "hill2" becomes "hill", and "chain11" would become "chain".
    static std::string part_name(std::string name) {
        while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
        return name;
    }

    // A box model `height` tall whose lowest point is at y = -1.
    static void write_box_model(const std::string& path, float height) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        fixture::GltfBuilder b;
        const int node = b.add_node("Basket");
        fixture::GltfBuilder::Primitive p;
        const float w = 0.5f;
        // One slanted quad is enough, because only its bounds matter: with height 2 the y values
        // run from -1 to 1.
        p.positions = {{-w, -1, -w}, {w, -1, -w}, {w, height - 1, w}, {-w, height - 1, w}};
        p.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        p.indices = {0, 1, 2, 0, 2, 3};
        b.set_mesh(node, b.add_mesh("BasketMesh", {p}));
        ASSERT_TRUE(b.write_glb(path));
    }

    std::string folder_;
    std::filesystem::path previous_;
    engine::AssetFolders searched_;
    std::vector<std::string> warnings_;
    engine::SceneTree tree_;
    engine::Node3D* course_ = nullptr;
    CourseWorld world_;
};

TEST_F(CourseWorldTest, EveryPartCarriesItsName) {
    build();
    // Looking up a missing name in the map yields 0, so a part that was renamed or left out fails
    // its count instead of being passed over.
    std::map<std::string, int> counts = part_counts();
    EXPECT_EQ(counts["Terrain"], 1);
    EXPECT_EQ(counts["hill"], 5);
    EXPECT_EQ(counts["pond"], 1);
    EXPECT_EQ(counts["rock"], 7);
    EXPECT_EQ(counts["pillar"], 2);
    EXPECT_EQ(counts["lintel"], 1);
    EXPECT_EQ(counts["pathpad"], 18);
    EXPECT_EQ(counts["fpost"], 9);
    EXPECT_EQ(counts["rail"], 16);
    EXPECT_EQ(counts["tee"], 3);
    EXPECT_EQ(counts["signpost"], 3);
    EXPECT_EQ(counts["signboard"], 3);
    EXPECT_EQ(counts["seat"], 3);
    EXPECT_EQ(counts["leg"], 6);
    for (const char* part : {"pole", "rim", "band", "flagpole", "flag", "ring"}) EXPECT_EQ(counts[part], 3) << part;
    // 36 is 12 chains on each of 3 baskets.
    EXPECT_EQ(counts["link"], 36);

    ASSERT_NE(world_.terrain(), nullptr);
    EXPECT_EQ(world_.terrain()->mesh()->surface(0).positions.size(), 3871u);
    ASSERT_EQ(world_.baskets().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const BasketRecord& basket = world_.baskets()[static_cast<size_t>(i)];
        EXPECT_EQ(basket.root.get()->name(), "Basket" + std::to_string(i));
        ASSERT_EQ(basket.chains.size(), 12u);
        EXPECT_EQ(basket.chains[11].get()->name(), "chain11");
        EXPECT_FALSE(basket.from_model);
        const engine::Vector3 at = basket.root.get()->position();
        EXPECT_FLOAT_EQ(at.y, static_cast<float>(Course::basket_ground(i).y));
    }
    const auto* sign = dynamic_cast<engine::Label3D*>(course_->find_child("SignText"));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->text, "HOLE 1\nTHE MEADOW\nPAR 3");
    EXPECT_EQ(sign->font_size, 40);
    EXPECT_FLOAT_EQ(sign->pixel_size, 0.009f);
    EXPECT_EQ(sign->outline_size, 8);
}

TEST_F(CourseWorldTest, TheTerrainFacesUpAndCarriesTheTint) {
    const std::shared_ptr<engine::Mesh> mesh = CourseWorld::terrain_mesh();
    const engine::Surface& s = mesh->surface(0);
    ASSERT_EQ(s.positions.size(), 3871u);
    // 48 by 78 cells of two triangles each, over 49 x 79 = 3871 vertices. The land is 96 wide and
    // 156 long, so a cell is 2 m square.
    EXPECT_EQ(s.indices.size(), 48u * 78u * 6u);
    EXPECT_FLOAT_EQ(s.positions.front().x, -48.0f);
    EXPECT_FLOAT_EQ(s.positions.front().z, 16.0f);
    EXPECT_FLOAT_EQ(s.positions.back().x, 48.0f);
    EXPECT_FLOAT_EQ(s.positions.back().z, -140.0f);
    // Texture coordinates are the position divided by 8: 48 / 8 = 6 and -140 / 8 = -17.5.
    EXPECT_FLOAT_EQ(s.uvs.back().x, 6.0f);
    EXPECT_FLOAT_EQ(s.uvs.back().y, -17.5f);
    // Vertex 24 is the middle of the first row: x = -48 + 24 * 2 = 0, at z = 16.
    EXPECT_FLOAT_EQ(s.colors[24].r, Course::tint(0, 16).r);
    // A reversed triangle winding would turn the normals downwards and fail here.
    for (const engine::Vector3& n : s.normals) ASSERT_GT(n.y, 0.5f);
}

// Two courses built from separate generators with the same seed must give equal rock rotations, in
// the same order. Any extra random draw made before or between the rocks has to be the same in
// both builds.
TEST_F(CourseWorldTest, SeededRockTurnsRepeat) {
    engine::Node3D* a = build(nullptr, 11);
    std::vector<engine::Vector3> first;
    // Looks at direct children only, so the rocks have to hang straight under the course node.
    for (engine::Node* child : a->children())
        if (part_name(child->name()) == "rock") first.push_back(static_cast<engine::Node3D*>(child)->rotation());
    CourseWorld again;
    engine::Node3D* b = tree_.root()->add_child(std::make_unique<engine::Node3D>("Again"));
    engine::Rng random(11);
    again.build(*b, nullptr, random);
    std::vector<engine::Vector3> second;
    for (engine::Node* child : b->children())
        if (part_name(child->name()) == "rock") second.push_back(static_cast<engine::Node3D*>(child)->rotation());
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first, second);
}

TEST_F(CourseWorldTest, OnlyTheLiveBasketShowsItsFlagAndRing) {
    build();
    world_.mark_active_basket(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const BasketRecord& basket = world_.baskets()[static_cast<size_t>(i)];
        const bool live = i == 1;
        EXPECT_EQ(basket.flag.get()->is_visible(), live);
        EXPECT_EQ(basket.ring.get()->is_visible(), live);
        for (engine::MeshInstance3D* mesh : RIG::meshes(basket.root.get())) {
            if (mesh == basket.flag.get() || mesh == basket.ring.get()) {
                // The flag and the ring are never dimmed; on the other baskets they are hidden
                // instead.
                EXPECT_EQ(mesh->material_overlay, nullptr);
                continue;
            }
            if (live) {
                EXPECT_EQ(mesh->material_overlay, nullptr) << mesh->name();
            } else {
                // Multiplying darkens whatever the basket's own material drew, so that material
                // needs no change. Being unshaded keeps the factor the same in light and shadow.
                auto* overlay = dynamic_cast<engine::StandardMaterial*>(mesh->material_overlay.get());
                ASSERT_NE(overlay, nullptr) << mesh->name();
                EXPECT_EQ(overlay->blend_mode, engine::BlendMode::MUL);
                EXPECT_EQ(overlay->shading_mode, engine::ShadingMode::UNSHADED);
                EXPECT_EQ(overlay->albedo_color, DIM_BASKET);
            }
        }
    }
    // The live ring pulses 1 -> 1.08 -> 1 over 0.9 s each way, for ever.
    engine::MeshInstance3D* ring = world_.baskets()[1].ring.get();
    // 54 steps of 1/60 s make 0.9 s, one way of the pulse. The third run reaches 1.08 again, which
    // shows that the pulse repeats.
    for (int i = 0; i < 54; ++i) tree_.step(1.0 / 60.0);
    EXPECT_NEAR(ring->scale().x, 1.08f, 1e-4f);
    for (int i = 0; i < 54; ++i) tree_.step(1.0 / 60.0);
    EXPECT_NEAR(ring->scale().x, 1.0f, 1e-4f);
    for (int i = 0; i < 54; ++i) tree_.step(1.0 / 60.0);
    EXPECT_NEAR(ring->scale().x, 1.08f, 1e-4f);
    // The next hole moves the marking on.
    world_.mark_active_basket(2);
    EXPECT_FALSE(world_.baskets()[1].flag.get()->is_visible());
    EXPECT_TRUE(world_.baskets()[2].ring.get()->is_visible());
}

TEST_F(CourseWorldTest, BasketModelsAndTheirFallbacks) {
    const auto exists_in = [](std::vector<std::string> there) {
        // The returned check keeps its own copy of the list, so it stays valid after the argument
        // is gone.
        return [there](const std::string& path) {
            return std::find(there.begin(), there.end(), path) != there.end();
        };
    };
    const std::string one(BASKET_MODELS[0]), two(BASKET_MODELS[1]);
    // Hole index 1 prefers the second file and falls back to the first. Index 0 never falls back
    // to the second, and an empty path means that there is no model to use.
    EXPECT_EQ(CourseWorld::basket_model_path(1, exists_in({one, two})), two);
    EXPECT_EQ(CourseWorld::basket_model_path(1, exists_in({one})), one);
    EXPECT_EQ(CourseWorld::basket_model_path(2, exists_in({one, two})), one);
    EXPECT_EQ(CourseWorld::basket_model_path(0, exists_in({two})), "");

    // The first basket file only: every basket is that model, 4.2 tall, standing on its ground.
    write_box_model(one, 2.0f);
    engine::ResourceLoader loader(0);
    build(&loader);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const BasketRecord& basket = world_.baskets()[static_cast<size_t>(i)];
        EXPECT_TRUE(basket.from_model);
        EXPECT_EQ(basket.root.get()->find_child("rim"), nullptr);
        // The box is in the model's own space, before its scale and position, so both are applied
        // by hand below. The file is 2 tall, so a scale of 2.1 gives 4.2; its lowest point then
        // lies at -2.1, and the model has to be raised by 2.1.
        const std::optional<engine::AABB> box = CourseWorld::aabb(*basket.root.get()->child(0));
        ASSERT_TRUE(box.has_value());
        const auto* model = static_cast<engine::Node3D*>(basket.root.get()->child(0));
        EXPECT_NEAR(box->size.y * model->scale().y, 4.2f, 1e-4f);
        EXPECT_NEAR(model->position().y + box->position.y * model->scale().y, 0.0f, 1e-4f);
        EXPECT_EQ(basket.chains.size(), 12u);
        EXPECT_NE(basket.flag.get(), nullptr);
    }
    // The second file is missing here, and falling back to the first is not worth a warning.
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(CourseWorldTest, ABasketFileThatIsNoModelGivesThePrimitiveBasket) {
    std::filesystem::create_directories("assets/ranch");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader looks for it. The file exists but cannot be read as a model, which is a different
    // path from a missing file.
    std::ofstream(std::string(BASKET_MODELS[0])) << "not a model at all";
    engine::ResourceLoader loader(0);
    build(&loader);
    for (const BasketRecord& basket : world_.baskets()) {
        EXPECT_FALSE(basket.from_model);
        EXPECT_NE(basket.root.get()->find_child("rim"), nullptr);
        EXPECT_EQ(basket.chains.size(), 12u);
    }
    int tagged = 0;
    for (const std::string& line : warnings_)
        if (line.rfind("[discgolf] basket model", 0) == 0) ++tagged;
    // One warning for the file, not one per basket that wanted it.
    EXPECT_EQ(tagged, 1);
}

// A tree without meshes has no bounds at all, rather than an empty box at the origin. The unit
// box, scaled by 2 and centred at y = 2, spans y from 1 to 3, so the low corner is 1 and the size
// 2.
TEST_F(CourseWorldTest, BoundsOfAModel) {
    engine::Node3D root("Root");
    EXPECT_FALSE(CourseWorld::aabb(root).has_value());
    auto* part = root.add_child(std::make_unique<engine::MeshInstance3D>("Part"));
    part->set_mesh(MB::box(engine::Vector3(1)));
    part->set_position(engine::Vector3(0, 2, 0));
    part->set_scale(engine::Vector3(2));
    const std::optional<engine::AABB> box = CourseWorld::aabb(root);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(box->size.y, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace vostrel
