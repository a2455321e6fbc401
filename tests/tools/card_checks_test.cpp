#include "tools/card_checks.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/image.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"

namespace {

using engine::Vector3;

// A 400 x 560 off-screen view with a 30-degree camera on +Z looking at a card at the origin.
struct CardStage {
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    engine::Camera3D* camera = nullptr;
    engine::Node3D* card = nullptr;

    explicit CardStage(float distance) {
        view = tree.root()->add_child(std::make_unique<engine::Viewport>("Stage"));
        view->set_size(400, 560);
        camera = view->add_child(std::make_unique<engine::Camera3D>("Camera"));
        camera->fov = 30.0f;
        camera->look_at_from_position(Vector3(0, 0, distance), Vector3(0, 0, 0));
        view->set_camera(camera);
        card = view->add_child(std::make_unique<engine::Node3D>("Card"));
    }

    void add_mesh(Vector3 size, Vector3 at = Vector3(0.0f)) {
        auto mesh = std::make_unique<engine::MeshInstance3D>("Part");
        mesh->set_mesh(engine::make_box(size));
        mesh->set_position(at);
        card->add_child(std::move(mesh));
    }
};

TEST(CardFraming, CountsEveryCornerAtEveryTiltAndTurn) {
    struct Case {
        const char* what;
        float distance;
        Vector3 size;
        Vector3 offset;  // of the mesh inside the card
        bool invalid;
        bool escaped;
    };
    const Case cases[] = {
        {"fits at every angle", 20.0f, Vector3(2.5f, 3.5f, 0.03f), Vector3(0.0f), false, false},
        {"too near: its corners leave the view", 7.0f, Vector3(2.5f, 3.5f, 0.03f), Vector3(0.0f), false, true},
        // The mesh's own transform places the box: moved sideways, the same card no longer fits.
        {"a part placed off to the side", 20.0f, Vector3(2.5f, 3.5f, 0.03f), Vector3(3.0f, 0, 0), false, true},
        // The camera stands inside the turning card: some corners pass behind it.
        {"the camera inside the card", 1.0f, Vector3(2.5f, 3.5f, 3.0f), Vector3(0.0f), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardStage stage(c.distance);
        stage.add_mesh(c.size, c.offset);
        const Vector3 roll(0.0f, 0.4f, 0.05f);
        stage.card->set_rotation(roll);
        const vostrel::CardFraming framed = vostrel::frame_card(*stage.card, *stage.camera);
        EXPECT_TRUE(framed.has_geometry);
        EXPECT_EQ(framed.corners, 7200);
        EXPECT_EQ(framed.invalid > 0, c.invalid) << framed.invalid;
        if (!c.invalid) {
            EXPECT_EQ(framed.escaped > 0, c.escaped) << framed.escaped;
        }
        // The card's rotation is put back.
        EXPECT_LT(glm::length(stage.card->rotation() - roll), 1e-5f);
    }
}

TEST(CardFraming, ACardWithoutMeshesHasNoGeometry) {
    CardStage stage(20.0f);
    // A child that is not a mesh, and a mesh that is not a direct child, do not count.
    auto* holder = stage.card->add_child(std::make_unique<engine::Node3D>("Holder"));
    auto mesh = std::make_unique<engine::MeshInstance3D>("Deep");
    mesh->set_mesh(engine::make_box(Vector3(1.0f)));
    holder->add_child(std::move(mesh));
    const vostrel::CardFraming framed = vostrel::frame_card(*stage.card, *stage.camera);
    EXPECT_FALSE(framed.has_geometry);
    EXPECT_EQ(framed.corners, 0);
}

// The artwork memory reads the cache under the catalogue's own artwork paths, as the shop loads them.
TEST(CardArtMemory, ListsTheCardsWhoseArtworkTheLoaderHolds) {
    namespace fs = std::filesystem;
    const engine::AssetFolders saved = engine::asset_folders();
    const fs::path root = fs::temp_directory_path() / ("card-art-memory-" + std::to_string(getpid()));
    fs::create_directories(root / "cards/art");
    engine::Image image(4, 4, engine::ImageFormat::RGBA8);
    for (const char* id : {"door", "filament_woodcut"}) ASSERT_TRUE(image.save_png((root / "cards/art" / (std::string(id) + ".png")).string()));
    engine::set_asset_folders(engine::AssetFolders{root.string(), ""});
    {
        engine::ResourceLoader loader(0);
        EXPECT_EQ(vostrel::id_list(vostrel::held_card_art(loader)), "[]");
        ASSERT_NE(loader.load_texture("assets/cards/art/filament_woodcut.png"), nullptr);
        ASSERT_NE(loader.load_texture("assets/cards/art/door.png"), nullptr);
        // In the catalogue's order, base cards first.
        EXPECT_EQ(vostrel::id_list(vostrel::held_card_art(loader)), "[door, filament_woodcut]");
        loader.release("assets/cards/art/door.png");
        EXPECT_EQ(vostrel::id_list(vostrel::held_card_art(loader)), "[filament_woodcut]");
    }
    engine::set_asset_folders(saved);
    fs::remove_all(root);
}

}  // namespace
