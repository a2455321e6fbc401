// The generated scenery, props, pictures and sounds against what the game looks up in them: the town
// square's budget and its stage, counter and seats where the town's actors stand; the food truck's named
// points; the tabby's skeleton, surfaces and clips as its asset check pins them; the dishes; the pictures'
// sizes and transparency; the sounds' lengths and rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "engine/assets/gltf_import.hpp"
#include "engine/assets/model.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/render/image.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "tests/tools/assetgen/species_table.hpp"

namespace engine {
namespace {

std::string generated(const std::string& path) {
    return fixture::generated_assets_dir() + "/" + path;
}

ModelData load(const std::string& path) {
    GltfImport imported = import_gltf(generated(path));
    EXPECT_TRUE(imported.model.has_value()) << path << ": " << imported.error;
    EXPECT_TRUE(imported.warnings.empty()) << path << ": " << imported.warnings.front();
    return imported.model ? std::move(*imported.model) : ModelData{};
}

struct Counts {
    int triangles = 0, surfaces = 0;
};

Counts count(const ModelData& model) {
    Counts c;
    for (const ModelNode& n : model.nodes) {
        if (n.kind != ModelNodeKind::MESH || n.mesh < 0) continue;
        const Mesh& mesh = *model.meshes[static_cast<size_t>(n.mesh)];
        for (int s = 0; s < mesh.surface_count(); ++s) {
            c.triangles += static_cast<int>(mesh.surface(s).index_count() / 3);
            ++c.surfaces;
        }
    }
    return c;
}

// The point a named node of the model stands at, in the model's frame.
std::optional<Vector3> node_point(const ModelData& model, const std::string& name) {
    int i = model.find_node(name);
    if (i < 0) return std::nullopt;
    Transform3D global;
    for (; i > 0; i = model.nodes[static_cast<size_t>(i)].parent) global = model.nodes[static_cast<size_t>(i)].transform * global;
    return global.origin;
}

TEST(GeneratedProps, BudgetsAndStandingOnTheFloor) {
    struct Case { const char* path; int triangles; float min_height, max_height; };
    const Case cases[] = {
        {"town/town_square.glb", 12000, 8, 40},
        {"ranch/food_truck_tobinlisbets.glb", 1500, 3.4f, 4.0f},
        {"ranch/ranch_cat_tabby.glb", 3000, 0.6f, 2.0f},
        {"ranch/food_spaghetti.glb", 1500, 0.1f, 2.0f},
        {"ranch/food_sushi.glb", 1500, 0.1f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ModelData model = load(c.path);
        const Counts counts = count(model);
        EXPECT_GT(counts.triangles, 0);
        EXPECT_LE(counts.triangles, c.triangles);
        const AABB box = Model(ModelData(model)).mesh_aabb();
        EXPECT_GT(box.size.y, c.min_height);
        EXPECT_LT(box.size.y, c.max_height);
    }
}

TEST(GeneratedProps, TownSquareHoldsTheTownsPlaces) {
    const ModelData town = load("town/town_square.glb");
    const AABB box = Model(ModelData(town)).mesh_aabb();
    // The walkable ground is at y 0 (the slab's top) and the square reaches past the card shop's plot.
    EXPECT_LT(box.position.x, -30.0f);
    EXPECT_GT(box.position.x + box.size.x, 35.0f);
    for (const char* name : {"Bar", "OpenMicStage", "FergusShop", "DiscShack", "School", "TownGround"})
        EXPECT_GE(town.find_node(name), 0) << name;
    // The stage floor: 0.65 high, its edge toward the square at x -15.7.
    const int stage = town.find_node("OpenMicStage");
    ASSERT_GE(stage, 0);
    const Mesh& mesh = *town.meshes[static_cast<size_t>(town.nodes[static_cast<size_t>(stage)].mesh)];
    bool floor_found = false;
    for (int s = 0; s < mesh.surface_count(); ++s) {
        const Surface& surface = mesh.surface(s);
        float right = -1e9f, top = -1e9f;
        for (const Vector3& p : surface.positions) {
            if (p.y < 0.7f) right = std::max(right, p.x), top = std::max(top, p.y);
        }
        floor_found = floor_found || (std::fabs(right + 15.7f) < 0.05f && std::fabs(top - 0.65f) < 0.02f);
    }
    EXPECT_TRUE(floor_found);
}

TEST(GeneratedProps, FoodTruckHasItsNamedPointsAndChildren) {
    const ModelData truck = load("ranch/food_truck_tobinlisbets.glb");
    // The ranch finds the truck as the house root's only child with children of its own.
    int children = 0;
    for (const ModelNode& n : truck.nodes) children += n.parent == 0 ? 1 : 0;
    EXPECT_GE(children, 2);
    struct Point { const char* name; Vector3 at; };
    const Point points[] = {{"KitchenWindow", {1.4f, 2.13f, 1.18f}}, {"ServingPoint", {1.4f, 1.75f, 1.48f}},
                            {"CameraAim", {0.5f, 1.6f, 0}},          {"SmokeStack", {2.25f, 3.6f, -0.35f}},
                            {"TrayStart", {1.4f, 1.77f, 0.86f}},     {"LamppostBase", {-4.2f, 0, 3.6f}}};
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        const std::optional<Vector3> at = node_point(truck, p.name);
        ASSERT_TRUE(at.has_value());
        EXPECT_LT(glm::length(*at - p.at), 1e-3f);
    }
    // Standing on the floor, about as high as its chimney, so the points scale with the truck.
    const AABB box = Model(ModelData(truck)).mesh_aabb();
    EXPECT_NEAR(box.position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(box.position.y + box.size.y, 3.62f, 0.05f);
    // The serving side is +Z: the window's counter reaches out under the serving point.
    bool counter = false;
    for (const std::shared_ptr<Mesh>& mesh : truck.meshes) {
        for (int s = 0; s < mesh->surface_count(); ++s) {
            for (const Vector3& p : mesh->surface(s).positions) {
                counter = counter || (std::fabs(p.y - 1.75f) < 0.01f && p.z > 1.48f && std::fabs(p.x - 1.4f) < 1.2f);
            }
        }
    }
    EXPECT_TRUE(counter);
}

// What the tabby asset check pins: 25 bones, a first mesh of 2 surfaces, the player's eight clips each
// longer than 0.9 s, every bone within 3 units of the skeleton at five moments of each clip.
TEST(GeneratedProps, RanchCatMeetsTheTabbyCheck) {
    const ModelData data = load("ranch/ranch_cat_tabby.glb");
    ASSERT_EQ(data.skeletons.size(), 1u);
    EXPECT_EQ(data.skeletons[0].bones.size(), 25u);
    int first_mesh = -1;
    for (size_t i = 0; i < data.nodes.size() && first_mesh < 0; ++i) {
        if (data.nodes[i].kind == ModelNodeKind::MESH) first_mesh = data.nodes[i].mesh;
    }
    ASSERT_GE(first_mesh, 0);
    EXPECT_EQ(data.meshes[static_cast<size_t>(first_mesh)]->surface_count(), 2);

    Model model{ModelData(data)};
    std::unique_ptr<Node3D> cat = model.instantiate();
    auto* player = cat->get_node<AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(player, nullptr);
    Skeleton3D* skeleton = nullptr;
    for (int i = 0; i < static_cast<int>(data.nodes.size()) && skeleton == nullptr; ++i) {
        if (data.nodes[static_cast<size_t>(i)].kind == ModelNodeKind::SKELETON)
            skeleton = cat->get_node<Skeleton3D>(data.node_path(i));
    }
    ASSERT_NE(skeleton, nullptr);
    for (const char* clip : {"idle", "walk", "look", "sniff", "settle", "sleep", "wake", "hop"}) {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(player->has_animation(clip));
        const double length = player->animation(clip)->length();
        EXPECT_GT(length, 0.9);
        player->play(clip);
        for (double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            player->seek(length * share, true);
            skeleton->force_update_all_bone_transforms();
            for (int b = 0; b < skeleton->bone_count(); ++b) {
                const Vector3 o = skeleton->bone_global_pose(b).origin;
                EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z));
                EXPECT_LT(glm::length(o), 3.0f) << "bone " << b << " at " << share;
            }
        }
    }
    // Lying down brings the body to the floor; the walk keeps it up.
    const int hips = skeleton->find_bone("hips");
    ASSERT_GE(hips, 0);
    player->play("sleep");
    player->seek(0, true);
    skeleton->force_update_all_bone_transforms();
    const float sleeping = skeleton->bone_global_pose(hips).origin.y;
    player->play("walk");
    player->seek(0, true);
    skeleton->force_update_all_bone_transforms();
    EXPECT_LT(sleeping, 0.5f * skeleton->bone_global_pose(hips).origin.y);
}

// ---- pictures ----

std::optional<Image> picture(const std::string& path) {
    std::optional<Image> image = Image::load_png(generated(path));
    EXPECT_TRUE(image.has_value()) << path;
    return image;
}

TEST(GeneratedPictures, PortraitsAreClearAroundAFaceInTheUpperMiddle) {
    for (const char* key : {"sable", "tobin", "lisbet", "quim", "rollo", "pim", "fergus", "rancher"}) {
        SCOPED_TRACE(key);
        const std::optional<Image> image = picture(std::string("portraits/") + key + ".png");
        ASSERT_TRUE(image);
        // The dialogue box's slot is at least 104 px wide; its cut-outs assume 0.885 wide per high.
        EXPECT_GE(image->width(), 104);
        EXPECT_NEAR(static_cast<float>(image->width()) / static_cast<float>(image->height()), 0.885f, 0.01f);
        EXPECT_EQ(image->format(), ImageFormat::RGBA8);
        EXPECT_LT(image->pixel(0, 0).a, 0.01f);
        EXPECT_LT(image->pixel(image->width() - 1, 0).a, 0.01f);
        // The announcer's HUD crop (21-79 % across, 1-59 % down) is mostly face: opaque at its middle.
        const int cx = image->width() / 2, cy = static_cast<int>(0.36f * static_cast<float>(image->height()));
        EXPECT_GT(image->pixel(cx, cy).a, 0.99f);
        // The shoulders reach the bottom edge, so the portrait stands on the box's line.
        EXPECT_GT(image->pixel(cx, image->height() - 1).a, 0.99f);
    }
}

TEST(GeneratedPictures, MeadowTilesAndLabelsWrap) {
    const std::optional<Image> meadow = picture("ranch/ranch_meadow_painted.png");
    ASSERT_TRUE(meadow);
    EXPECT_EQ(meadow->width(), 256);
    EXPECT_EQ(meadow->height(), 256);
    // Tiling: the seam between the last column and the first is no rougher than the picture's inside.
    auto column_step = [&](int a, int b) {
        float sum = 0;
        for (int y = 0; y < meadow->height(); ++y) {
            const Color p = meadow->pixel(a, y), q = meadow->pixel(b, y);
            sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
        }
        return sum;
    };
    float inside = 0;
    for (int x = 0; x + 1 < meadow->width(); ++x) inside += column_step(x, x + 1);
    inside /= static_cast<float>(meadow->width() - 1);
    EXPECT_LT(column_step(meadow->width() - 1, 0), 2.0f * inside);
    for (const char* label : {"town/drinks/apple_soda_label.png", "town/drinks/berry_focus_label.png"}) {
        SCOPED_TRACE(label);
        const std::optional<Image> image = picture(label);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 2 * image->height());  // round the can, twice as long as high
        // It wraps: the left and right edges meet in the same colour.
        for (int y = 0; y < image->height(); y += 8) {
            const Color l = image->pixel(0, y), r = image->pixel(image->width() - 1, y);
            EXPECT_LT(std::fabs(l.r - r.r) + std::fabs(l.g - r.g) + std::fabs(l.b - r.b), 0.05f) << "row " << y;
        }
    }
}

// ---- sounds ----

// The sound as mono samples at its own rate.
std::vector<float> samples_of(AudioStreamWav& sound) {
    std::vector<float> out;
    double position = 0;
    float frames[2 * 512];
    for (;;) {
        const int got = sound.read(position, 1.0, frames, 512);
        for (int i = 0; i < got; ++i) out.push_back(frames[2 * i]);
        if (got < 512) break;
    }
    return out;
}

float rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

TEST(GeneratedSounds, LengthsRatesAndLoudness) {
    struct Case { const char* path; int rate; double min_seconds, max_seconds; };
    const Case cases[] = {
        {"monsters/bellwraith_fx/knell.wav", 22050, 1.3, 1.6},
        {"monsters/bellwraith_fx/hook.wav", 22050, 0.6, 0.8},
        {"monsters/bellwraith_fx/choir.wav", 22050, 1.7, 2.0},
        // Played from 3.2 s into the antic and faded out by 12.7 s.
        {"audio/door_ranch_guitar.wav", 11025, 9.5, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::shared_ptr<AudioStreamWav> sound = AudioStreamWav::load(generated(c.path));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->mix_rate(), c.rate);
        EXPECT_GE(sound->length_seconds(), c.min_seconds);
        EXPECT_LE(sound->length_seconds(), c.max_seconds);
        const std::vector<float> s = samples_of(*sound);
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 0.95f);
        // No click at the end: the last few milliseconds are near silence.
        EXPECT_LT(rms(s, s.size() - static_cast<size_t>(c.rate / 200), s.size()), 0.02f);
    }
}

TEST(GeneratedSounds, GuitarStrokesFallOnTheBeatFromTheStart) {
    const std::shared_ptr<AudioStreamWav> tune = AudioStreamWav::load(generated("audio/door_ranch_guitar.wav"));
    ASSERT_NE(tune, nullptr);
    const std::vector<float> s = samples_of(*tune);
    const double beat = 60.0 / 90.0;
    const auto window = static_cast<size_t>(0.04 * tune->mix_rate());
    // Every beat before the fade is a stroke: louder just after it than just before it.
    for (int b = 1; b * beat < 9.0; ++b) {
        const auto at = static_cast<size_t>(b * beat * tune->mix_rate());
        EXPECT_GT(rms(s, at, at + window), 1.5f * rms(s, at - window, at)) << "beat " << b;
    }
    EXPECT_GT(rms(s, 0, window), 0.05f);  // beat 0 is the file's first sample
}

}  // namespace
}  // namespace engine
