#include "tools/bake_card_portraits.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "addons/vostrel_cards/monster_cards.hpp"
#include "engine/assets/asset_paths.hpp"
#include "engine/render/image.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/career/species.hpp"
#include "tools/assetgen/card_art.hpp"

namespace {

using engine::AABB;
using engine::Vector3;

TEST(CardPortraitIds, ItemsInOrderWithoutTheEmptyOnes) {
    struct Case {
        const char* list;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"door,,cairn", {"door", "cairn"}},
        {",door,", {"door"}},
        {",,", {}},
        {",", {}},
        {"nosuch", {"nosuch"}},  // kept: the baker skips what the registry does not know
        {"cairn,door,cairn", {"cairn", "door", "cairn"}},
    };
    for (const Case& c : cases) EXPECT_EQ(vostrel::card_portrait_ids(c.list), c.ids) << c.list;

    const std::vector<std::string> base = vostrel::card_portrait_ids("");
    ASSERT_EQ(base.size(), vostrel::MonsterCards::BASE_ORDER.size());
    EXPECT_TRUE(std::equal(base.begin(), base.end(), vostrel::MonsterCards::BASE_ORDER.begin()));
}

// The build bakes every species of the registry; its list lives in CMake.
TEST(CardPortraitIds, TheBuildBakesEverySpeciesOfTheRegistry) {
    std::vector<std::string> built = vostrel::card_portrait_ids(VOSTREL_CARD_PORTRAIT_SPECIES);
    std::vector<std::string> registry;
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG) registry.emplace_back(entry.id);
    std::sort(built.begin(), built.end());
    std::sort(registry.begin(), registry.end());
    EXPECT_EQ(built, registry);
}

TEST(CardPortraitFraming, TheBoxSpansEightNinthsAlongItsWiderAxisSeenAlongSevenThreeNine) {
    const AABB boxes[] = {AABB(Vector3(-1, 0, -1), Vector3(2, 2, 2)), AABB(Vector3(3, -1, 5), Vector3(0.4f, 3.6f, 0.8f)),
                          AABB(Vector3(-4, 0, 0), Vector3(6, 0.5f, 1))};
    for (const AABB& box : boxes) {
        const vostrel::PortraitFraming framing = vostrel::frame_card_portrait(box);
        const Vector3 direction = glm::normalize(Vector3(7, 3, 9));
        EXPECT_LT(glm::length(framing.camera.origin - (box.center() + 40.0f * direction)), 1e-4f);
        // The camera looks down its -Z at the centre, upright.
        const Vector3 forward = -framing.camera.basis[2];
        EXPECT_LT(glm::length(forward + direction), 1e-5f);
        EXPECT_NEAR(framing.camera.basis[0].y, 0.0f, 1e-5f);
        const engine::Transform3D to_camera = framing.camera.affine_inverse();
        float widest = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner = box.position + Vector3(i & 1 ? box.size.x : 0.0f, i & 2 ? box.size.y : 0.0f,
                                                          i & 4 ? box.size.z : 0.0f);
            const Vector3 seen = to_camera.xform(corner);
            widest = std::max({widest, std::abs(seen.x), std::abs(seen.y)});
        }
        // The square is `size` across: the farthest corner sits at 8/9 of its half.
        EXPECT_NEAR(widest / (framing.size / 2.0f), 8.0f / 9.0f, 1e-4f);
    }
}

std::unique_ptr<engine::MeshInstance3D> mesh_node(const char* name, Vector3 size, Vector3 at) {
    auto node = std::make_unique<engine::MeshInstance3D>(name);
    node->set_mesh(engine::make_box(size));
    node->set_position(at);
    return node;
}

TEST(CardPortraitBounds, VisibleMeshesInWorldSpaceWithoutHiddenBranchesOrSpecks) {
    engine::Node3D root("Fighter");
    root.set_position(Vector3(10, 0, 0));
    root.add_child(mesh_node("Body", Vector3(2, 2, 2), Vector3(0, 1, 0)));
    // Placed through every visible 3D node above it.
    auto* head = root.add_child(std::make_unique<engine::Node3D>("Head"));
    head->set_position(Vector3(0, 2, 0));
    head->add_child(mesh_node("Hat", Vector3(1, 1, 1), Vector3(0, 1, 0)));
    // A hidden branch is skipped whole, however visible its children are.
    auto* hidden = root.add_child(std::make_unique<engine::Node3D>("Hidden"));
    hidden->hide();
    hidden->add_child(mesh_node("Far", Vector3(50, 50, 50), Vector3(0, 0, 0)));
    // A hidden mesh node itself, a speck and a node without a mesh give nothing.
    root.add_child(mesh_node("Off", Vector3(30, 30, 30), Vector3(0, 0, 0)))->hide();
    root.add_child(mesh_node("Speck", Vector3(0.0004f, 0.0004f, 0.0004f), Vector3(0, -20, 0)));
    root.add_child(std::make_unique<engine::MeshInstance3D>("Empty"))->set_position(Vector3(0, 40, 0));

    const std::optional<AABB> bounds = vostrel::visible_mesh_bounds(root);
    ASSERT_TRUE(bounds.has_value());
    // Body 9..11 x 0..2; hat up to 3.5; both placed by the fighter's transform.
    EXPECT_LT(glm::length(bounds->position - Vector3(9, 0, -1)), 1e-5f);
    EXPECT_LT(glm::length(bounds->size - Vector3(2, 3.5f, 2)), 1e-5f);

    engine::Node3D bare("Bare");
    bare.add_child(mesh_node("Speck", Vector3(0.0004f, 0.0004f, 0.0004f), Vector3(5, 5, 5)));
    EXPECT_FALSE(vostrel::visible_mesh_bounds(bare).has_value());
}

TEST(CardPortraitBounds, TextNamesPositionAndSize) {
    EXPECT_EQ(vostrel::aabb_text(AABB(Vector3(-1.5f, 0, 2), Vector3(3, 3.25f, 1))),
              "[P: (-1.5, 0, 2), S: (3, 3.25, 1)]");
}

// The portraits the build bakes into its generated folder, one per species of the registry: each a clear
// 640 x 640 square with the monster whole and centred in it.
TEST(CardPortraitPictures, EverySpeciesHasAClearCentredPortrait) {
    const std::string folder = engine::asset_folders().generated + "/cards/portraits/";
    for (const vostrel::SpeciesEntry& entry : vostrel::Species::CATALOG) {
        const std::string id(entry.id);
        SCOPED_TRACE(id);
        const std::optional<engine::Image> picture = engine::Image::load_png(folder + id + ".png");
        ASSERT_TRUE(picture.has_value());
        ASSERT_EQ(picture->width(), vostrel::CARD_PORTRAIT_SIDE);
        ASSERT_EQ(picture->height(), vostrel::CARD_PORTRAIT_SIDE);
        ASSERT_EQ(picture->format(), engine::ImageFormat::RGBA8);
        const int side = picture->width();
        for (const auto& [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}})
            EXPECT_EQ(picture->pixel(x, y).a, 0.0f) << "corner " << x << ", " << y;
        // Opaque: more covered than not (the soft contact shadow under the monster is not).
        int left = side, top = side, right = -1, bottom = -1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (picture->pixel(x, y).a >= 0.5f) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "nothing opaque";
        const float span = static_cast<float>(std::max(right - left + 1, bottom - top + 1)) / side;
        // The bounds span 8/9 of the square, and the monster lies within them.
        EXPECT_LE(span, 8.0f / 9.0f + 1.0f / side);
        EXPECT_GE(span, 0.5f);
        EXPECT_NEAR((left + right + 1) / 2.0f / side, 0.5f, 0.05f);
        EXPECT_NEAR((top + bottom + 1) / 2.0f / side, 0.5f, 0.05f);
    }
}

}  // namespace

namespace {

// The stand-in card pictures cover every card of the catalogue, each drawn from its base card's portrait.
TEST(CardArt, EveryCardOfTheCatalogueInOrderWithItsBaseAndStyle) {
    ASSERT_EQ(assetgen::CARD_ART.size(), vostrel::MonsterCards::ORDER.size());
    for (size_t i = 0; i < assetgen::CARD_ART.size(); ++i) {
        const assetgen::CardArtEntry& card = assetgen::CARD_ART[i];
        EXPECT_EQ(card.id, vostrel::MonsterCards::ORDER[i]);
        EXPECT_EQ(card.base, vostrel::MonsterCards::base_id(card.id)) << card.id;
        EXPECT_EQ(card.style, vostrel::MonsterCards::alternate_style(card.id)) << card.id;
    }
}

double mean_difference(const engine::Image& a, const engine::Image& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const engine::Color p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * a.width() * a.height());
}

// What the build made: every card's artwork and its 128 x 192 thumbnail where the catalogue points, and an
// alternate edition's pictures its own, not its base card's.
TEST(CardArt, TheBuildMadeEveryCardsArtworkAndThumbnail) {
    const std::string folder = engine::asset_folders().generated + "/";
    auto load = [&](const std::string& path) { return engine::Image::load_png(folder + path.substr(7)); };
    for (std::string_view id : vostrel::MonsterCards::ORDER) {
        const std::string card(id);
        SCOPED_TRACE(card);
        const std::optional<engine::Image> art = load(vostrel::MonsterCards::art_path(card));
        const std::optional<engine::Image> thumb = load(vostrel::MonsterCards::thumbnail_path(card));
        ASSERT_TRUE(art.has_value());
        ASSERT_TRUE(thumb.has_value());
        EXPECT_EQ(art->width(), assetgen::CARD_ART_W);
        EXPECT_EQ(art->height(), assetgen::CARD_ART_H);
        EXPECT_EQ(thumb->width(), 128);
        EXPECT_EQ(thumb->height(), 192);
        if (!vostrel::MonsterCards::is_alternate(card)) continue;
        const std::string base = vostrel::MonsterCards::base_id(card);
        const std::optional<engine::Image> base_art = load(vostrel::MonsterCards::art_path(base));
        const std::optional<engine::Image> base_thumb = load(vostrel::MonsterCards::thumbnail_path(base));
        ASSERT_TRUE(base_art && base_thumb);
        EXPECT_GT(mean_difference(*art, *base_art), 0.1);
        EXPECT_GT(mean_difference(*thumb, *base_thumb), 0.05);
    }
}

}  // namespace
