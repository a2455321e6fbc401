// The two venues built headless, in the desktop and the web variant: their counts, placements, merged
// groups, flicker, cut-away, relighting and podiums, and the shared batching and merging helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/cpu_particles.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/viewport.hpp"
#include "engine/scene3d/world_environment.hpp"
#include "game/battle_view/arena.hpp"
#include "game/battle_view/arena_blackbox.hpp"
#include "game/battle_view/battle_cam.hpp"
#include "game/battle_view/venue_kit.hpp"
#include "game/kit/mb.hpp"

namespace {

using engine::Vector3;
using vostrel::Arena;
using vostrel::ArenaBlackbox;
using vostrel::VenueOptions;

// One frame at sixty per second. Tests that need an exact clock value subtract it first, because a
// venue's process adds it back.
constexpr double STEP = 1.0 / 60.0;

// Runs inside a folder while it lives.
class WorkingDir {
public:
    // The old folder is read in the initializer, before the body changes it; the other way round,
    // the destructor would restore the wrong one. A folder that doesn't exist throws here, and the
    // working folder then stays as it was.
    explicit WorkingDir(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // The working folder belongs to the whole process, so it has to be put back even when an
    // ASSERT leaves a test early; the destructor runs on that path too.
    ~WorkingDir() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Log lines of a test, kept.
struct LogCapture {
    // Grows with each line the sink receives, in the order they were logged.
    std::vector<std::string> lines;
    LogCapture() {
        // The sink holds a pointer to this object, so a capture must stay where it was made. It is
        // declared before the world in the tests, so it hears the lines logged while a venue is
        // built and outlives that world's teardown.
        engine::set_log_sink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // This clears the sink and does not bring back an earlier one, so captures must not be nested.
    ~LogCapture() { engine::set_log_sink(nullptr); }
    // Counts lines, not occurrences: a line that holds the part twice still adds one. The "exactly
    // one warning" checks rest on that.
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

// A headless scene for one venue: a null renderer, a tree, a main viewport and a current camera.
// Members are destroyed in reverse order, so the tree goes before the renderer to which its
// viewport holds a raw pointer. The view and camera pointers are borrowed from the tree, so keep
// the renderer declared first.
struct VenueWorld {
    std::unique_ptr<engine::Renderer> renderer = engine::make_null_renderer();
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    engine::Camera3D* camera = nullptr;
    VenueWorld() {
        view = tree.root()->add_child(std::make_unique<engine::Viewport>("Main"));
        view->set_main(true);
        view->set_renderer(renderer.get());
        view->set_size(1280, 720);
        auto cam = std::make_unique<engine::Camera3D>("Camera");
        cam->make_current();
        // The unique pointer is empty after the move, so the raw pointer is taken from what
        // add_child returns.
        camera = view->add_child(std::move(cam));
    }
    // Hands the venue to the view and returns it under its own type, so a test can reach members
    // such as brazier_lights or cutaway_z without a cast.
    template <typename T>
    T* add(std::unique_ptr<T> venue) {
        return view->add_child(std::move(venue));
    }
};

// Walks the subtree depth first, each child before what lies below it. The starting node itself is
// left out, and the dynamic_cast also accepts classes derived from T.
template <typename T>
std::vector<T*> all_of(engine::Node& node) {
    std::vector<T*> out;
    for (engine::Node* child : node.children()) {
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        for (T* below : all_of<T>(*child)) out.push_back(below);
    }
    return out;
}

// Counts all nodes below the given one whose name starts with the prefix; the node itself is not
// tested. Longer names count too, so "Banner" would also take in "BannerBatch_0".
int count_prefix(engine::Node& node, const std::string& prefix) {
    int n = 0;
    for (engine::Node* child : node.children()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // starts-with test that doesn't scan the rest of the name.
        if (child->name().rfind(prefix, 0) == 0) ++n;
        n += count_prefix(*child, prefix);
    }
    return n;
}

// Gives -1 when the node is missing, is not a multimesh or has no mesh set, so a failed
// expectation tells a missing batch from an empty one, which gives 0.
int instances(engine::Node& venue, const std::string& name) {
    auto* node = dynamic_cast<engine::MultiMeshInstance3D*>(venue.find_child(name, engine::NameMatch::EXACT, false));
    return node != nullptr && node->multimesh != nullptr ? node->multimesh->instance_count() : -1;
}

// Stone, crowd and roof counts must agree in both variants; fire, lights, dust, sparks and shadows
// are where they part. A failed ASSERT leaves the whole test, so the variant after it is not
// tried.
TEST(StoneColiseum, BuildsItsPartsInBothVariants) {
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web ? "web" : "desktop");
        VenueWorld w;
        Arena* arena = w.add(std::make_unique<Arena>(VenueOptions{web}));
        EXPECT_EQ(arena->name(), "Arena");
        // The ring has 56 segments and three of them, 41 to 43, stay open for the gate, which
        // leaves 53. The sand curb below has no such gap and keeps all 56.
        EXPECT_EQ(instances(*arena, "WallRing"), 53);
        for (const char* kind : {"WallCaps", "WallBeltCourse", "WallPlinth"}) EXPECT_EQ(instances(*arena, kind), 53) << kind;
        EXPECT_EQ(instances(*arena, "Columns"), 27);
        EXPECT_EQ(instances(*arena, "ColumnCaps"), 27);
        EXPECT_EQ(instances(*arena, "SandCurb"), 56);
        int stand_boxes = 0;
        // Only the total over the six tiers is pinned, not how it is spread. A missing tier would
        // add -1 and so still upset the sum.
        for (int i = 0; i < 6; ++i) stand_boxes += instances(*arena, "Tier" + std::to_string(i));
        EXPECT_EQ(stand_boxes, 336);
        int cards = 0;
        for (int d = 0; d < 4; ++d) {
            const int n = instances(*arena, "CrowdBatch" + std::to_string(d));
            EXPECT_GT(n, 0) << d;
            cards += n;
        }
        EXPECT_EQ(cards, 300);
        // The loop above looks at indices 0 to 3 only; this count catches a fifth batch.
        EXPECT_EQ(count_prefix(*arena, "CrowdBatch"), 4);
        for (const char* kind : {"RoofPoles", "RoofFinials", "RoofPennants"}) EXPECT_EQ(instances(*arena, kind), 18) << kind;
        for (const char* kind : {"UpperWall", "ColonnadePiers", "ColonnadeEntablature", "ColonnadeCornice"})
            EXPECT_EQ(instances(*arena, kind), 36) << kind;

        // The banners and their merge, before the sources are freed at the end of the frame.
        engine::Node* banners = arena->find_child("Banners");
        ASSERT_NE(banners, nullptr);
        int banner_parts = 0;
        for (engine::Node* child : banners->children()) {
            const std::string& n = child->name();
            // The merged batches share the "Banner" prefix with their sources, so they have to be
            // ruled out by name.
            if (n.rfind("Banner", 0) == 0 && n.rfind("BannerBatch", 0) != 0) {
                ++banner_parts;
                // Sources are hidden as soon as they are merged but stay in the tree until the
                // frame ends. Left visible, they would be drawn on top of their own merged copy.
                EXPECT_FALSE(static_cast<engine::Node3D*>(child)->is_visible());
            }
        }
        EXPECT_EQ(banner_parts, 12);
        EXPECT_NE(banners->find_child("BannerBatch_0", engine::NameMatch::EXACT, false), nullptr);
        EXPECT_NE(banners->find_child("BannerBatch_1", engine::NameMatch::EXACT, false), nullptr);
        // Batches are numbered from 0, so finding 0 and 1 but not 2 pins the number of groups at
        // two. The gate is checked the same way with five.
        EXPECT_EQ(banners->find_child("BannerBatch_2", engine::NameMatch::EXACT, false), nullptr);
        engine::Node* gate = arena->find_child("Gate");
        ASSERT_NE(gate, nullptr);
        for (int n = 0; n < 5; ++n) EXPECT_NE(gate->find_child("GateBatch_" + std::to_string(n)), nullptr) << n;
        EXPECT_EQ(gate->find_child("GateBatch_5"), nullptr);

        // Braziers at their places; the fire by variant.
        engine::Node* braziers = arena->find_child("Braziers");
        ASSERT_NE(braziers, nullptr);
        // Pairs of x and z. All six lie about 24.15 from the centre, for example the root of 7.14²
        // + 23.07², and they come in pairs mirrored across x = 0.
        const double expected[6][2] = {{-7.14, -23.07}, {7.14, -23.07}, {23.57, -5.27},
                                       {-23.57, -5.27}, {15.39, 18.61}, {-15.39, 18.61}};
        for (int i = 0; i < 6; ++i) {
            auto* b = dynamic_cast<engine::Node3D*>(braziers->find_child("Brazier" + std::to_string(i)));
            ASSERT_NE(b, nullptr) << i;
            EXPECT_NEAR(b->position().x, expected[i][0], 0.01) << i;
            EXPECT_NEAR(b->position().z, expected[i][1], 0.01) << i;
            EXPECT_EQ(b->find_child("Flame") != nullptr, web) << i;
        }
        const int lights = static_cast<int>(all_of<engine::OmniLight3D>(*arena).size());
        EXPECT_EQ(lights, web ? 0 : 4);
        EXPECT_EQ(arena->brazier_lights.size(), web ? 0u : 4u);
        EXPECT_EQ(arena->find_child("SunlitDust") != nullptr, !web);
        // The underscore matters: the web variant's single "Flame" nodes don't match this prefix,
        // so they cannot spoil the zero expected there.
        EXPECT_EQ(count_prefix(*arena, "Flame_"), web ? 0 : 18);
        EXPECT_EQ(count_prefix(*arena, "Sparks"), web ? 0 : 6);
        EXPECT_EQ(count_prefix(*braziers, "BrazierBatch_"), web ? 4 : 3);
        // Crowd batches are passed over here because they cast no shadow in either variant; the
        // loop further down checks them.
        for (auto* batch : all_of<engine::MultiMeshInstance3D>(*arena))
            if (batch->name().rfind("CrowdBatch", 0) != 0) {
                EXPECT_EQ(batch->cast_shadow, !web) << batch->name();
            }
        // The name is searched anywhere, not just at the start, so one loop covers the merged
        // banner, gate and brazier meshes.
        for (auto* mesh : all_of<engine::MeshInstance3D>(*arena))
            if (mesh->name().find("Batch_") != std::string::npos) {
                EXPECT_EQ(mesh->cast_shadow, !web) << mesh->name();
            }
        for (int d = 0; d < 4; ++d)
            EXPECT_FALSE(dynamic_cast<engine::MultiMeshInstance3D*>(arena->find_child("CrowdBatch" + std::to_string(d)))
                             ->cast_shadow);

        w.tree.step(STEP);   // the merged sources are gone
        int left = 0;
        // Anything that isn't a batch counts as left over, so zero means all the hidden banner
        // parts were freed by that single step.
        for (engine::Node* child : banners->children()) left += child->name().rfind("BannerBatch", 0) != 0 ? 1 : 0;
        EXPECT_EQ(left, 0);
    }
}

TEST(StoneColiseum, RingPiecesFaceTheCentre) {
    for (int i = 0; i < 56; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / 56.0;
        // The last argument pulls the piece inward from the radius: 25.5 - 0.4 gives the 25.1
        // expected below. The height passes through unchanged.
        const engine::Transform3D t = Arena::ring_xform(a, 25.5, 2.6, 0.4);
        // The basis columns may carry the piece's scale, so they are normalized before they are
        // compared as directions.
        const Vector3 z = glm::normalize(t.basis[2]);
        const Vector3 x = glm::normalize(t.basis[0]);
        const Vector3 to_centre = glm::normalize(Vector3(-t.origin.x, 0.0f, -t.origin.z));
        // A dot product above 0.9999 allows the piece to be turned away from the centre by about
        // 0.8 degrees at most.
        EXPECT_GT(glm::dot(z, to_centre), 0.9999f) << i;
        EXPECT_NEAR(glm::dot(x, to_centre), 0.0f, 1e-5f) << i;
        EXPECT_NEAR(std::hypot(t.origin.x, t.origin.z), 25.1, 1e-4) << i;
        EXPECT_FLOAT_EQ(t.origin.y, 2.6f);
    }
    // Segments 41 to 43 stay open for the gate.
    for (int i = 0; i < 56; ++i) EXPECT_EQ(Arena::wall_segment_stands(i), i < 41 || i > 43) << i;
    // Every placed wall piece of the batch faces the centre too.
    VenueWorld w;
    Arena* arena = w.add(std::make_unique<Arena>(VenueOptions{true}));
    auto* ring = dynamic_cast<engine::MultiMeshInstance3D*>(arena->find_child("WallRing"));
    ASSERT_NE(ring, nullptr);
    // The loop above tests the formula alone; this one tests the transforms that really ended up
    // in the batch. Height is dropped from the direction, since the pieces stand upright and face
    // the centre on the level.
    for (int k = 0; k < ring->multimesh->instance_count(); ++k) {
        const engine::Transform3D t = ring->multimesh->instance_transform(k);
        const Vector3 in = glm::normalize(Vector3(-t.origin.x, 0.0f, -t.origin.z));
        EXPECT_GT(glm::dot(glm::normalize(t.basis[2]), in), 0.9999f) << k;
    }
}

TEST(StoneColiseum, FlickerPodiumAndFraming) {
    VenueWorld w;
    Arena* arena = w.add(std::make_unique<Arena>(VenueOptions{false}));
    // Flicker energies at three clock values.
    for (const double t : {0.25, 1.0, 3.5}) {
        // process moves the clock on by STEP before the energies count, so starting one step short
        // lands on t exactly.
        arena->clock = t - STEP;
        arena->process(STEP);
        for (int i = 0; i < 4; ++i) {
            const double k = 1.7 * i;
            // Each light is shifted by 1.7 so they don't pulse together. For t = 0.25 and the
            // first light it is 7.2 * (1 + 0.08 * sin 0.95 + 0.04 * sin 2.025), about 7.93. The
            // two waves can move the energy by 12 percent at most, so it stays between 6.33 and
            // 8.07.
            const double want = 7.2 * (1 + 0.08 * std::sin(3.8 * t + k) + 0.04 * std::sin(8.1 * t - k));
            EXPECT_NEAR(arena->brazier_lights[i].get()->light_energy, want, 1e-4) << t << " " << i;
        }
    }
    // A light freed mid-flicker is skipped.
    engine::OmniLight3D* first = arena->brazier_lights[0].get();
    // The list keeps its entry for the light, so the next process call meets a handle with nothing
    // behind it. There is no expectation after it: getting through the call is the check.
    first->parent()->remove_child(first);
    arena->process(STEP);

    for (const bool web : {false, true}) {
        VenueWorld v;
        Arena* a = v.add(std::make_unique<Arena>(VenueOptions{web}));
        EXPECT_DOUBLE_EQ(*a->spawn_victory_podium(Vector3(0.0f), engine::Color{0.91f, 0.78f, 0.48f, 1}), 0.76);
        // A second call replaces the first podium instead of adding one. No frame is stepped in
        // between, so the old one must be out of the way by the time the call returns.
        EXPECT_DOUBLE_EQ(*a->spawn_victory_podium(Vector3(2.0f, 5.0f, 1.0f), engine::Color{1, 0, 0, 1}), 0.76);
        EXPECT_EQ(count_prefix(*a, "VictoryPodium"), 1);
        auto* podium = dynamic_cast<engine::Node3D*>(a->find_child("VictoryPodium"));
        ASSERT_NE(podium, nullptr);
        // The y of 5 that was passed in is ignored: a podium always stands at height 0 here, and
        // only x and z are taken over.
        EXPECT_EQ(podium->position(), Vector3(2.0f, 0.0f, 1.0f));
        EXPECT_EQ(all_of<engine::OmniLight3D>(*podium).size(), web ? 0u : 1u);
        EXPECT_EQ(podium->find_child("ChampionMotes") != nullptr, !web);
        // The coliseum leaves the battle's lighting alone and says so with false; the theatre
        // returns true from the same call.
        EXPECT_FALSE(a->configure_battle(*v.view));
    }
    const vostrel::CeremonyFraming framing = *arena->ceremony_framing();
    EXPECT_EQ(framing.from, Vector3(-13.5f, 4.8f, 17.5f));
    EXPECT_EQ(framing.to, Vector3(11.5f, 5.2f, 16.5f));
    EXPECT_EQ(framing.aim, Vector3(0.0f, 5.4f, -14.0f));
}

TEST(StoneColiseum, FlamesUseTheirShaderOrStayPlainWithOneWarning) {
    {
        LogCapture log;
        // The folder must change before the venue is built, because the shader is looked up by a
        // relative path during construction. From the temp folder that lookup fails, and the
        // flames fall back to a standard material.
        WorkingDir here(std::filesystem::temp_directory_path());
        VenueWorld w;
        Arena* arena = w.add(std::make_unique<Arena>(VenueOptions{false}));
        auto* flame = dynamic_cast<engine::MeshInstance3D*>(arena->find_child("Flame_0_0"));
        ASSERT_NE(flame, nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<engine::StandardMaterial>(flame->active_material(0)), nullptr);
        // The desktop variant has 18 flames, yet the missing shader is reported once, not once per
        // flame.
        EXPECT_EQ(log.count("campfire.glsl"), 1);
    }
    WorkingDir here(VOSTREL_SOURCE_DIR);
    VenueWorld w;
    Arena* arena = w.add(std::make_unique<Arena>(VenueOptions{false}));
    auto* flame = dynamic_cast<engine::MeshInstance3D*>(arena->find_child("Flame_2_1"));
    ASSERT_NE(flame, nullptr);
    auto shaded = std::dynamic_pointer_cast<engine::ShaderMaterial>(flame->active_material(0));
    ASSERT_NE(shaded, nullptr);
    const engine::ShaderValue* phase = shaded->param("phase");
    ASSERT_NE(phase, nullptr);
    // The phase comes from both indices in the name: Flame_2_1 gives 1.9 * 2 + 2.13 * 1 = 5.93, so
    // neighbouring flames don't move alike.
    EXPECT_FLOAT_EQ(std::get<float>(*phase), static_cast<float>(1.9 * 2 + 2.13));
    // A material can carry a parameter its shader never declares, so the shader's own uniform is
    // checked as well as the value.
    EXPECT_TRUE(shaded->shader->has_uniform("phase"));
}

TEST(VenueKit, MergeGroupsByMaterialInOrderAndFreesTheSources) {
    VenueWorld w;
    auto* root = w.view->add_child(std::make_unique<engine::Node3D>("Group"));
    root->set_position(Vector3(5.0f, 0.0f, 0.0f));
    auto red = vostrel::MB::mat(engine::Color{1, 0, 0, 1});
    auto blue = vostrel::MB::mat(engine::Color{0, 0, 1, 1});
    // Grouping goes by material object, not by colour, so this twin ends up in a group of its own:
    // four boxes give three groups.
    auto red_twin = vostrel::MB::mat(engine::Color{1, 0, 0, 1});   // equal, but another object
    // Added before any box, so the walk reaches B, which lies beneath it, before A, although A is
    // created first.
    auto* inner = root->add_child(std::make_unique<engine::Node3D>("Inner"));
    inner->set_position(Vector3(0.0f, 2.0f, 0.0f));
    vostrel::MB::add(root, "A", vostrel::MB::box(Vector3(1.0f)), blue, Vector3(1.0f, 0.0f, 0.0f));
    vostrel::MB::add(inner, "B", vostrel::MB::box(Vector3(1.0f)), red, Vector3(0.0f));
    vostrel::MB::add(root, "C", vostrel::MB::box(Vector3(1.0f)), blue, Vector3(-1.0f, 0.0f, 0.0f));
    vostrel::MB::add(root, "D", vostrel::MB::box(Vector3(1.0f)), red_twin, Vector3(0.0f));
    root->add_child(std::make_unique<engine::MeshInstance3D>("Empty"));   // no mesh: left alone
    const auto merged = vostrel::venue::merge_static_children(*root, "Lot", false);
    // Met in tree order: B (under Inner, the first child), then A and C, then D.
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0]->name(), "Lot_0");
    EXPECT_EQ(merged[2]->name(), "Lot_2");
    EXPECT_EQ(merged[0]->mesh()->surface(0).material, red);
    EXPECT_EQ(merged[1]->mesh()->surface(0).material, blue);
    EXPECT_EQ(merged[2]->mesh()->surface(0).material, red_twin);
    // Boxes A and C share the blue material, so their group holds the vertices of both, with none
    // dropped or welded together.
    EXPECT_EQ(merged[1]->mesh()->surface(0).positions.size(),
              2 * vostrel::MB::box(Vector3(1.0f))->surface(0).positions.size());
    EXPECT_FALSE(merged[0]->cast_shadow);
    // B sits in the group's frame at Inner's offset.
    float top = -1e9f;
    // The unit box reaches 0.5 above its middle and Inner lifts it by 2, hence the 2.5 below.
    // Losing the offset of the nested node would give 0.5.
    for (const Vector3& p : merged[0]->mesh()->surface(0).positions) top = std::max(top, p.y);
    EXPECT_FLOAT_EQ(top, 2.5f);
    w.tree.step(STEP);
    EXPECT_EQ(root->find_child("A"), nullptr);
    EXPECT_EQ(root->find_child("B"), nullptr);
    // Freeing stops at the merged meshes: a plain node stays even when its last child has gone.
    EXPECT_NE(root->find_child("Inner"), nullptr);
    EXPECT_NE(root->find_child("Empty"), nullptr);
    // An empty placement list makes no batch; a rod of zero length makes no rod.
    EXPECT_EQ(vostrel::venue::batch(root, "None", vostrel::MB::box(Vector3(1.0f)), blue, {}), nullptr);
    EXPECT_EQ(vostrel::venue::tube(root, "Rod", Vector3(1.0f), Vector3(1.0f), 0.1f, blue), nullptr);
    engine::MeshInstance3D* rod = vostrel::venue::tube(root, "Rod", Vector3(0.0f), Vector3(0.0f, 0.0f, 2.0f), 0.1f, blue);
    ASSERT_NE(rod, nullptr);
    // The rod's length runs along its local y axis, which must be turned onto the line between the
    // end points; its origin sits halfway, at z = 1 for ends at 0 and 2.
    EXPECT_NEAR(glm::dot(glm::normalize(rod->transform().basis[1]), Vector3(0, 0, 1)), 1.0f, 1e-6f);
    EXPECT_EQ(rod->position(), Vector3(0.0f, 0.0f, 1.0f));
}

TEST(BlackBoxTheatre, BuildsItsPartsInBothVariants) {
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web ? "web" : "desktop");
        VenueWorld w;
        ArenaBlackbox* box = w.add(std::make_unique<ArenaBlackbox>(VenueOptions{web}));
        EXPECT_EQ(box->name(), "Arena");
        EXPECT_EQ(instances(*box, "ChairSeats"), 208);
        EXPECT_EQ(instances(*box, "ChairBacks"), 208);
        EXPECT_EQ(instances(*box, "ChairFrames"), 832);
        EXPECT_EQ(count_prefix(*box, "AisleMarker"), 32);
        // Index 0 is the side towards minus and 1 the side towards plus, as the cut-away test
        // below reads them.
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(box->cutaway_z[s].size(), 8u);
            EXPECT_EQ(box->cutaway_x[s].size(), 2u);
        }
        EXPECT_EQ(count_prefix(*box, "Curtain-1_") + count_prefix(*box, "Curtain1_"), 14);
        EXPECT_EQ(count_prefix(*box, "Valance"), 2);
        EXPECT_EQ(count_prefix(*box, "LightingBar"), 8);
        EXPECT_EQ(count_prefix(*box, "TrussRod"), 96);
        EXPECT_EQ(count_prefix(*box, "FlyBar"), 4);
        // Collected before any podium is spawned, since the desktop podium brings a spot light of
        // its own and would make it seven.
        const auto spots = all_of<engine::SpotLight3D>(*box);
        EXPECT_EQ(spots.size(), 6u);
        int shadowed = 0;
        for (auto* s : spots) {
            EXPECT_FLOAT_EQ(s->spot_angle, 42.0f);
            EXPECT_FLOAT_EQ(s->spot_angle_attenuation, 1.2f);
            EXPECT_FLOAT_EQ(s->spot_range, 32.0f);
            EXPECT_FLOAT_EQ(s->shadow_bias, 0.035f);
            shadowed += s->shadow_enabled ? 1 : 0;
        }
        EXPECT_EQ(shadowed, 2);
        EXPECT_EQ(count_prefix(*box, "ParkedLamp"), 8);
        EXPECT_EQ(count_prefix(*box, "DropClamp"), 6);
        // The warm spot looks at its aim point.
        auto* warm = dynamic_cast<engine::Node3D*>(box->find_child("WarmLeft"));
        ASSERT_NE(warm, nullptr);
        // Lights look along their negative z axis, so the forward direction is that basis column
        // turned round.
        const Vector3 forward = -glm::normalize(warm->global_transform().basis[2]);
        EXPECT_GT(glm::dot(forward, glm::normalize(Vector3(-4, 0, 0) - Vector3(-10, 11.45f, 6))), 0.9999f);
        EXPECT_NE(box->find_child("ExitLabel"), nullptr);
        EXPECT_EQ(count_prefix(*box, "VenueSign"), 2);

        EXPECT_DOUBLE_EQ(*box->spawn_victory_podium(Vector3(0.0f), engine::Color{0.91f, 0.78f, 0.48f, 1}), 0.52);
        EXPECT_DOUBLE_EQ(*box->spawn_victory_podium(Vector3(0.0f), engine::Color{0.91f, 0.78f, 0.48f, 1}), 0.52);
        EXPECT_EQ(count_prefix(*box, "VictoryPodium"), 1);
        auto* podium = box->find_child("VictoryPodium");
        EXPECT_EQ(all_of<engine::SpotLight3D>(*podium).size(), web ? 0u : 1u);
        EXPECT_EQ(podium->find_child("ChampionMotes") != nullptr, !web);
    }
}

TEST(BlackBoxTheatre, CurtainVerticesFollowTheFormula) {
    const double W = 7.0, H = 10.8, phi = 3.4;
    const auto mesh = ArenaBlackbox::curtain_mesh(W, H, phi);
    const engine::Surface& s = mesh->surface(0);
    // 14 * 7 = 98 columns of quads need 99 vertices across, and 12 rows need 13 up, so the mesh
    // has 1287 vertices.
    const int n = 98;   // floor(14 W)
    ASSERT_EQ(s.positions.size(), static_cast<size_t>((n + 1) * 13));
    // The samples take in two opposite corners, the middle of the cloth and two points in between.
    for (const auto& [col, row] : std::vector<std::pair<int, int>>{{0, 0}, {17, 3}, {49, 6}, {98, 12}, {60, 11}}) {
        const double u = static_cast<double>(col) / n, v = row / 12.0;
        // Vertices are stored row by row from the bottom: column 17 of row 3 is at 3 * 99 + 17 =
        // 314.
        const Vector3 p = s.positions[row * (n + 1) + col];
        const double x = (u - 0.5) * W;
        const double folds = 0.16 * std::sin(8.3 * x + phi) + 0.035 * std::sin(16.6 * x + 0.5 * phi);
        // The hem's wave fades to nothing at the top, so the upper edge is level at H. At the
        // first vertex it is 0.045 * sin 3.4, about -0.0115, so that corner hangs just below y =
        // 0.
        const double hem = 0.045 * std::sin(23 * u + phi) * (1 - v);
        EXPECT_NEAR(p.x, x, 1e-5);
        EXPECT_NEAR(p.y, v * H + hem, 1e-5);
        // The folds have their full depth at half height and 0.8 of it at the top and bottom
        // edges.
        EXPECT_NEAR(p.z, folds * (0.8 + 0.2 * std::sin(3.14159265358979 * v)), 1e-5);
        const engine::Vector2 uv = s.uvs[row * (n + 1) + col];
        EXPECT_NEAR(uv.x, u * W / 3, 1e-5);
        EXPECT_NEAR(uv.y, v * H / 4, 1e-5);
    }
    // The front faces +z: the smooth normals lean that way.
    double z = 0;
    for (const Vector3& nrm : s.normals) z += nrm.z;
    // Single normals tilt sideways on the flanks of the folds, so only their average is held to a
    // limit.
    EXPECT_GT(z / static_cast<double>(s.normals.size()), 0.8);
    // A cushion's normals point outward everywhere.
    const auto cushion = ArenaBlackbox::cushion(Vector3(0.78f, 0.11f, 0.72f), 0.14);
    const engine::Surface& c = cushion->surface(0);
    // The cushion is built around its own origin, so a vertex's position also serves as its
    // outward direction. A zero normal fails as well, because the comparison is strict.
    for (size_t i = 0; i < c.positions.size(); ++i) EXPECT_GT(glm::dot(c.normals[i], c.positions[i]), 0.0f) << i;
}

TEST(BlackBoxTheatre, TheCutAwayHidesWhatTheCameraStandsBehind) {
    VenueWorld w;
    ArenaBlackbox* box = w.add(std::make_unique<ArenaBlackbox>(VenueOptions{false}));
    const auto visible = [](const std::vector<engine::Weak<engine::Node3D>>& list) {
        int n = 0;
        for (const auto& node : list) n += node.get()->is_visible() ? 1 : 0;
        return n;
    };
    struct Case { Vector3 at; int minus_z, plus_z, minus_x, plus_x; };
    // The first two cases bracket the limit on the plus z side: at 25.3 its eight pieces vanish,
    // at 25.1 they are back. All cases share one world, so they also test that hidden pieces
    // return once the camera moves inside.
    for (const Case& c : {Case{{0.0f, 5.0f, 25.3f}, 8, 0, 2, 2}, Case{{0.0f, 5.0f, 25.1f}, 8, 8, 2, 2},
                          Case{{-24.3f, 5.0f, 3.0f}, 8, 8, 0, 2}, Case{{-13.5f, 4.2f, 17.5f}, 8, 8, 2, 2},
                          Case{{3.0f, 5.0f, -26.0f}, 0, 8, 2, 2}}) {
        // The camera has to be moved before the step, because visibility is worked out during it.
        w.camera->set_position(c.at);
        w.tree.step(STEP);
        EXPECT_EQ(visible(box->cutaway_z[0]), c.minus_z) << c.at.x << " " << c.at.z;
        EXPECT_EQ(visible(box->cutaway_z[1]), c.plus_z) << c.at.x << " " << c.at.z;
        EXPECT_EQ(visible(box->cutaway_x[0]), c.minus_x) << c.at.x << " " << c.at.z;
        EXPECT_EQ(visible(box->cutaway_x[1]), c.plus_x) << c.at.x << " " << c.at.z;
    }
    // Without a current camera nothing changes.
    w.camera->set_position(Vector3(0.0f, 5.0f, 26.0f));
    w.camera->clear_current();
    w.tree.step(STEP);
    // At z = 26 a current camera would have hidden all eight, as 25.3 did above, so seeing them
    // shows the update was skipped.
    EXPECT_EQ(visible(box->cutaway_z[1]), 8);
}

TEST(BlackBoxTheatre, ConfigureBattleRelightsACopyOfTheEnvironment) {
    VenueWorld w;
    auto* scene = w.view->add_child(std::make_unique<engine::Node3D>("Battle"));
    auto* world = scene->add_child(std::make_unique<engine::WorldEnvironment>("WorldEnvironment"));
    const std::shared_ptr<engine::Environment> original = world->environment;
    original->fog_enabled = true;
    original->glow_enabled = true;
    original->tonemap_exposure = 0.8f;
    // A copy by value, taken after the three settings, against which the shared original can be
    // compared once the relighting is done.
    const engine::Environment before = *original;
    auto* sun = scene->add_child(std::make_unique<engine::DirectionalLight3D>("Sun"));
    sun->shadow_enabled = true;
    auto* rim = scene->add_child(std::make_unique<engine::DirectionalLight3D>("Rim"));
    rim->set_rotation_degrees(Vector3(-20.0f, 150.0f, 0.0f));
    ArenaBlackbox* box = scene->add_child(std::make_unique<ArenaBlackbox>(VenueOptions{false}));
    EXPECT_TRUE(box->configure_battle(*scene));
    // The scene must now hold another environment object. If the theatre wrote into the shared
    // one, its changes would reach everything else that uses it.
    ASSERT_NE(world->environment, original);
    for (const std::string& name : engine::Environment::property_names())
        EXPECT_EQ(original->property(name)->to_string(), before.property(name)->to_string()) << name;
    const engine::Environment& env = *world->environment;
    EXPECT_EQ(env.background_mode, engine::BackgroundMode::COLOR);
    EXPECT_FLOAT_EQ(env.background_color.g, 0.016f);
    EXPECT_EQ(env.ambient_light_source, engine::AmbientSource::COLOR);
    EXPECT_FLOAT_EQ(env.ambient_light_color.b, 0.64f);
    EXPECT_FLOAT_EQ(env.ambient_light_energy, 0.55f);
    EXPECT_FLOAT_EQ(env.ambient_light_sky_contribution, 0.0f);
    EXPECT_EQ(env.sky, nullptr);
    EXPECT_FALSE(env.fog_enabled);
    EXPECT_FLOAT_EQ(env.tonemap_exposure, 1.0f);
    EXPECT_FLOAT_EQ(env.adjustment_contrast, 1.03f);
    EXPECT_FLOAT_EQ(env.adjustment_saturation, 0.94f);
    EXPECT_TRUE(env.glow_enabled);   // everything else as the look left it
    EXPECT_NEAR(sun->rotation_degrees().x, -57.0f, 1e-3f);
    EXPECT_NEAR(sun->rotation_degrees().y, -28.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sun->light_energy, 0.68f);
    EXPECT_FLOAT_EQ(sun->light_specular, 0.3f);
    EXPECT_FALSE(sun->shadow_enabled);
    EXPECT_FLOAT_EQ(rim->light_energy, 0.25f);
    EXPECT_FLOAT_EQ(rim->light_color.b, 0.95f);
    // The rim light is dimmed and recoloured but keeps its direction, whereas the sun is turned as
    // well.
    EXPECT_NEAR(rim->rotation_degrees().y, 150.0f, 1e-3f);
    // A scene without the environment or the lights is relit as far as it goes.
    auto* bare = w.view->add_child(std::make_unique<engine::Node3D>("Bare"));
    EXPECT_TRUE(box->configure_battle(*bare));
    const vostrel::CeremonyFraming framing = *box->ceremony_framing();
    EXPECT_EQ(framing.to, Vector3(12.5f, 4.6f, 17.0f));
}

TEST(BlackBoxTheatre, TheFloorIsPlainWithoutItsShader) {
    LogCapture log;
    WorkingDir here(std::filesystem::temp_directory_path());
    VenueWorld w;
    ArenaBlackbox* box = w.add(std::make_unique<ArenaBlackbox>(VenueOptions{false}));
    auto* floor = dynamic_cast<engine::MeshInstance3D*>(box->find_child("TheatreFloor"));
    ASSERT_NE(floor, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<engine::StandardMaterial>(floor->active_material(0)), nullptr);
    EXPECT_EQ(log.count("blackbox_floor.glsl"), 1);
}

TEST(MakeVenue, ChoosesByTheArenaId) {
    EXPECT_NE(dynamic_cast<ArenaBlackbox*>(vostrel::make_venue("blackbox").get()), nullptr);
    // The id is matched exactly, case included; an empty or unknown one falls back to the
    // coliseum, never to null.
    for (const char* id : {"stone", "", "BLACKBOX", "mars"}) {
        auto venue = vostrel::make_venue(id);
        EXPECT_NE(dynamic_cast<Arena*>(venue.get()), nullptr) << id;
        // Both venues go by the same node name, so callers can look up "Arena" without knowing
        // which was built.
        EXPECT_EQ(venue->name(), "Arena");
    }
}

}  // namespace

#include "game/battle_view/venue_view.hpp"

namespace {

TEST(VenueView, AStillBoutInEitherVenueReportsItsFirstFrameAndWhereThePartsAre) {
    for (const std::string id : {"", "blackbox"}) {
        LogCapture log;
        VenueWorld w;
        engine::Node* scene = w.view->add_child(vostrel::make_venue_view(id));
        auto* venue = scene->find_child("Arena", engine::NameMatch::EXACT, false);
        ASSERT_NE(venue, nullptr);
        EXPECT_EQ(dynamic_cast<ArenaBlackbox*>(venue) != nullptr, id == "blackbox");
        // Several frames are stepped on purpose: the reports below must appear once in total, not
        // once per frame.
        for (int i = 0; i < 3; ++i) w.tree.step(STEP);
        EXPECT_EQ(log.count("[venue] first frame drawn"), 1) << id;
        EXPECT_EQ(log.count("[venue] at player="), 1) << id;
        EXPECT_EQ(log.count(" flame="), id.empty() ? 1 : 0) << "a flame in view of the coliseum's two-shot";
        auto* cam = dynamic_cast<vostrel::BattleCam*>(scene->find_child("BattleCamera"));
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(cam->primed);
        EXPECT_GE(cam->dist, 7.4);
    }
}

}  // namespace

#include "engine/core/env.hpp"

namespace {

TEST(StoneColiseum, ProfilePrintsItsThreeStretches) {
    for (const bool profiled : {false, true}) {
        engine::FakeEnv env;
        if (profiled) env.set("VOSTREL_PROFILE", "1");
        engine::ScopedEnv scoped(env);
        LogCapture log;
        VenueWorld w;
        w.add(std::make_unique<Arena>(VenueOptions{true}));
        // The trailing blanks are part of the match, so a change to the column padding of these
        // log lines fails the profiled round.
        for (const char* line : {"[arena] floor    ", "[arena] wall+gate ", "[arena] crowd    "})
            EXPECT_EQ(log.count(line), profiled ? 1 : 0) << line;
    }
}

}  // namespace
