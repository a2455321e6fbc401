/*
 * Writes small monster models to disk, runs the asset check on each, and compares the report's
 * lines, counts and exit code with what the model was built to provoke. A Fixture describes the
 * model, write_fixture turns it into a .glb with an optional JSON sidecar beside it, and CheckRun
 * loads that path into a fresh tree and steps it once, after which the report can be read. The
 * last tests run with report mode off and drive the viewer with key events and fixed time steps,
 * so no real time passes.
 */
#include "tools/asset_check.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/gltf_writer.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/platform/input_router.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace vostrel {
namespace {

using engine::Vector3;

// A small monster written from code: a chain of bones under "Armature" (the last one "head", ahead of the
// body along +X), a skinned mesh of `triangles` split over `surfaces` surfaces, one clip per entry, the
// materials named per surface.
struct Fixture {
    int triangles = 120;
    int surfaces = 1;
    // Counts the whole chain, "hips" and "head" included.
    int bones = 4;
    std::vector<std::pair<std::string, float>> clips = {{"idle", 2.0f}, {"walk", 1.0f}, {"jab", 0.8f},
                                                        {"hook", 1.0f}, {"bolt", 1.0f}, {"beam", 1.0f},
                                                        {"hit", 0.5f},  {"ko", 1.5f},   {"win", 2.0f}};
    std::vector<std::string> materials;  // per surface; empty: "Skin" on all
    std::vector<int> textures;           // per surface, the texture index (-1 none) of a 4x4 PNG set
    std::string sidecar;                 // JSON text; empty: no sidecar
};

// The picture is never drawn on; the tests depend only on its side length.
std::vector<uint8_t> png_of_size(int side) {
    engine::Image image(side, side, engine::ImageFormat::RGBA8);
    return image.encode_png();
}

// Returns the path of the .glb. The folder is named after the running test, so this can only be
// called inside one, and calls within the same test pass different names to keep their files
// apart.
std::string write_fixture(const std::string& name, const Fixture& f) {
    const std::string folder = fixture::fresh_folder(
        "asset_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name);
    const std::string path = folder + "/" + name + ".glb";
    engine::GltfWriter b;
    const int root = b.add_node("Armature");
    std::vector<int> chain;
    // With the default 4 bones the chain is hips, bone1, bone2, head. Offsets add up along it:
    // hips at height 1.0, then 1.1 and 1.2, and the head at (0.6, 1.5, 0), which puts it 0.6 ahead
    // of the hips along +X.
    for (int i = 0; i < f.bones; ++i) {
        const bool last = i == f.bones - 1;
        const std::string bone = last ? "head" : (i == 0 ? "hips" : "bone" + std::to_string(i));
        chain.push_back(b.add_node(bone, i == 0 ? root : chain.back(),
                                   i == 0 ? Vector3(0, 1.0f, 0) : (last ? Vector3(0.6f, 0.3f, 0) : Vector3(0, 0.1f, 0))));
    }
    const int body = b.add_node("Body", root);
    std::vector<int> texture_ids;
    // Both textures go into every model, used or not. In Fixture::textures, index 0 means the 4x4
    // one and index 1 the 2048x2048 one.
    for (int side : {4, 2048}) texture_ids.push_back(b.add_png_texture("tex" + std::to_string(side), png_of_size(side)));
    std::vector<engine::GltfWriter::Primitive> primitives;
    const int per_surface = f.triangles / f.surfaces;
    for (int s = 0; s < f.surfaces; ++s) {
        // The last surface takes the remainder, so the total stays exact: 120 triangles over 9
        // surfaces give eight of 13 and one of 16.
        const int count = s == f.surfaces - 1 ? f.triangles - per_surface * (f.surfaces - 1) : per_surface;
        engine::GltfWriter::Primitive p;
        for (int t = 0; t < count; ++t) {
            // Triangles fill a grid of 50 columns and 100 rows, then start over on the same places
            // from triangle 5000. The top row ends at 99 * 0.02 + 0.02 = 2.0, so a large count
            // never makes the model taller than the 2 units set below.
            const float x = 0.01f * static_cast<float>(t % 50), y = 0.02f * static_cast<float>(t / 50 % 100);
            const float z = 0.001f * static_cast<float>(s);
            for (Vector3 v : {Vector3(x, y, z), Vector3(x + 0.01f, y, z), Vector3(x, y + 0.02f, z)}) {
                p.positions.push_back(v);
                p.normals.emplace_back(0, 0, 1);
                // Each vertex hangs fully on joint 0, the first bone of the chain.
                p.joints.insert(p.joints.end(), {0, 0, 0, 0});
                p.weights.insert(p.weights.end(), {1, 0, 0, 0});
            }
        }
        // The first triangle stands 2 units tall from the floor, so the model is 2 units tall at any count.
        if (s == 0 && count > 0) p.positions[2] = Vector3(0.0f, 2.0f, 0.0f);
        // No vertex is shared, so the indices just count up, three to a triangle.
        for (uint32_t i = 0; i < p.positions.size(); ++i) p.indices.push_back(i);
        engine::GltfMaterial material;
        // A materials list that isn't empty needs one name per surface. The textures list may be
        // shorter; surfaces past its end get no texture.
        material.name = f.materials.empty() ? "Skin" : f.materials[static_cast<size_t>(s)];
        if (static_cast<size_t>(s) < f.textures.size() && f.textures[static_cast<size_t>(s)] >= 0)
            material.base_color_texture = texture_ids[static_cast<size_t>(f.textures[static_cast<size_t>(s)])];
        p.material = b.add_material(material);
        primitives.push_back(std::move(p));
    }
    // The skin lists its joints in chain order, which is what makes joint 0 the hips.
    b.set_mesh(body, b.add_mesh("Body", primitives), b.add_skin("Skin", chain));
    for (const auto& [clip_name, length] : f.clips) {
        const int clip = b.add_clip(clip_name);
        // Two equal keys of the identity rotation: the clip moves nothing and exists for its name
        // and length alone.
        b.add_channel(clip, chain[0], "rotation", {0.0f, length}, {0, 0, 0, 1, 0, 0, 0, 1});
    }
    // EXPECT and not ASSERT, because ASSERT returns from the function without a value and so
    // doesn't compile in one that returns a string.
    EXPECT_TRUE(b.write_glb(path));
    if (!f.sidecar.empty()) {
        EXPECT_TRUE(engine::write_file(folder + "/" + name + ".json", f.sidecar));
    }
    return path;
}

// The check on a bare tree, as report mode runs it, with the quit status it asked for.
struct CheckRun {
    explicit CheckRun(const std::string& path, bool report_mode = true) {
        // The check's output is swallowed while it runs; the tests read the same information from
        // the report. The sink is set back below so that later logging isn't lost.
        engine::set_log_sink([](engine::LogLevel, const std::string&) {});
        AssetCheckSettings settings;
        settings.asset = path;
        settings.report_mode = report_mode;
        // The tree owns the check; the pointer kept here is valid as long as the tree is.
        check = tree.root()->add_child(std::make_unique<AssetCheck>(loader, settings));
        tree.step(1.0 / 60.0);
        engine::set_log_sink(nullptr);
    }
    const std::vector<std::string>& lines() const { return check->report().lines(); }
    // Matches a whole line exactly, spacing included, while containing() looks for a part of a
    // line.
    bool has(const std::string& line) const { return std::find(lines().begin(), lines().end(), line) != lines().end(); }
    // Counts lines that hold the text, not occurrences, so a line with the text twice counts once.
    int containing(const std::string& text) const {
        return static_cast<int>(std::count_if(lines().begin(), lines().end(),
                                              [&text](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    // The order matters: router takes a reference to tree, and the constructor's body uses tree
    // and loader, which are ready by then.
    engine::SceneTree tree;
    engine::InputRouter router{tree};
    engine::ResourceLoader loader{0};
    AssetCheck* check = nullptr;
};

TEST(AssetCheck, BudgetsPassAtTheirLimitAndNotOneOver) {
    struct Case {
        const char* name;
        int triangles, surfaces, bones;
        const char* line;
        bool is_failure;
        bool shows;
    };
    // Each budget is tried at its limit, where the line must be absent, and one over it, where it
    // must appear. Only the triangle budget is a failure; too many surfaces or bones are reported
    // without adding to the failures.
    const Case cases[] = {
        {"tri_at", 25000, 1, 4, "over the 25000-triangle budget", true, false},
        {"tri_over", 25001, 1, 4, "over the 25000-triangle budget", true, true},
        {"surf_at", 120, 8, 4, "draw calls per monster", false, false},
        {"surf_over", 120, 9, 4, "9 surfaces = 9 draw calls per monster; the budget is 8", false, true},
        {"bones_at", 120, 1, 48, "over the 48-bone budget for the phone build", false, false},
        {"bones_over", 120, 1, 49, "over the 48-bone budget for the phone build", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.triangles = c.triangles;
        f.surfaces = c.surfaces;
        f.bones = c.bones;
        CheckRun run(write_fixture(c.name, f));
        EXPECT_EQ(run.containing(c.line), c.shows ? 1 : 0);
        EXPECT_EQ(run.check->report().failures(), c.shows && c.is_failure ? 1 : 0);
        // Shows that the check counted the triangles the fixture meant to write. The budget line
        // can't match by accident, since it says "25000-triangle" with a hyphen.
        EXPECT_EQ(run.containing(std::to_string(c.triangles) + " triangles"), 1);
    }
}

TEST(AssetCheck, WindowEndsAndContactSharesAtTheirLimitsAreInside) {
    Fixture f;
    f.clips = {{"idle", 4.5f}, {"walk", 1.0f}, {"jab", 0.6f},  {"hook", 1.0f}, {"bolt", 1.0f},
               {"beam", 1.0f}, {"hit", 0.5f},  {"ko", 1.5f},   {"win", 2.0f}};
    // Contact shares are contact time over clip length: jab 0.15 / 0.6 = 25%, hook 65%, bolt 50%,
    // beam 70%. The first two sit on the edges of what passes, wider than the 30-60% named in the
    // warning; only beam falls outside.
    f.sidecar = R"({"height": 3.5, "yaw": 0, "forward": [1, 0, 0], "walk_speed": 0.5,
                   "contact": {"jab": 0.15, "hook": 0.65, "bolt": 0.5, "beam": 0.7}})";
    CheckRun run(write_fixture("edges", f));
    EXPECT_EQ(run.containing("outside the"), 0);
    EXPECT_TRUE(run.has("[asset] ok    clip jab      0.60 s  contact 0.15 s (25%)"));
    EXPECT_TRUE(run.has("[asset] ok    clip hook     1.00 s  contact 0.65 s (65%)"));
    EXPECT_TRUE(run.has("[asset] WARN  beam: contact at 70% of the clip; 30-60% reads best"));
    EXPECT_EQ(run.check->report().warnings(), 1);
    EXPECT_EQ(run.check->report().failures(), 0);
    EXPECT_TRUE(run.has("[asset] ok    authored forward faces +X after sidecar yaw; verify visible face in preview"));
    EXPECT_EQ(run.lines().back(), "[asset] 0 fail, 1 warn");
    // Warnings alone never change the status.
    EXPECT_TRUE(run.tree.is_quit_requested());
    EXPECT_EQ(run.tree.exit_code(), 0);
}

TEST(AssetCheck, TheSidecarForwardIsCheckedAndReplacesTheHeadBone) {
    struct Case {
        const char* forward;
        const char* line;
    };
    // In order: a good vector, one of length 0.9, one with two components, one with a string in
    // it, and a unit vector along +Z that no yaw turns to +X.
    const Case cases[] = {
        {"[1, 0, 0]", "[asset] ok    authored forward faces +X after sidecar yaw; verify visible face in preview"},
        {"[0.9, 0, 0]", "[asset] FAIL  sidecar forward must be finite and normalized"},
        {"[1, 0]", "[asset] FAIL  sidecar forward must contain three unit-vector components"},
        {"[1, \"x\", 0]", "[asset] FAIL  sidecar forward components must be numbers"},
        {"[0, 0, 1]", "[asset] FAIL  authored forward does not face +X after sidecar yaw"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        Fixture f;
        f.sidecar = std::string(R"({"forward": )") + c.forward + "}";
        CheckRun run(write_fixture("forward" + std::to_string(i++), f));
        EXPECT_TRUE(run.has(c.line));
        // The fixture's head does lead along +X, so a fallback to the head bone would show up
        // here, even for a malformed forward.
        EXPECT_EQ(run.containing("head bone"), 0);
        // The head bone's verdict says "after the sidecar yaw" and the forward's says "after
        // sidecar yaw", so this text matches only the former.
        EXPECT_EQ(run.containing("faces +X after the sidecar yaw"), 0);
    }
}

TEST(AssetCheck, WithoutASidecarTheDefaultsHoldAndTheHeadBoneDecides) {
    Fixture f;
    const std::string path = write_fixture("bare", f);
    CheckRun run(path);
    // Swaps the four characters of ".glb" for ".json", the name under which write_fixture would
    // have put a sidecar.
    const std::string sidecar = path.substr(0, path.size() - 4) + ".json";
    EXPECT_TRUE(run.has("[asset] ok    sidecar MISSING (" + sidecar + ")"));
    EXPECT_TRUE(run.has("[asset] ok    roster height 3.50 game units (sidecar 'height' missing, default)"));
    EXPECT_TRUE(run.has("[asset] ok    faces +X after the sidecar yaw (head bone leads the body)"));
    for (const char* attack : ATTACKS) EXPECT_TRUE(run.has(std::string("[asset] WARN  ") + attack + ": no contact time in the sidecar"));
    // Exactly one of the two lines must appear: the walk speed is either measured or reported as
    // missing, not both and not neither.
    EXPECT_EQ(run.containing("walk ground speed measured off the feet") + run.containing("walk_speed missing"), 1);
    EXPECT_EQ(run.check->report().failures(), 0);
}

TEST(AssetCheck, MaterialsAreExaminedOncePerNameAndTexturesCountedOnce) {
    Fixture f;
    f.surfaces = 4;
    f.materials = {"Fur", "Fur", "Eyes", "Claws"};
    f.textures = {0, 1, 0, -1};  // the second "Fur" carries a 2048 texture that must not count
    CheckRun run(write_fixture("materials", f));
    EXPECT_EQ(run.containing("material Fur albedo 4x4"), 1);
    // With the line above, this shows that the albedo line is the only one for Fur, though two
    // surfaces carry that name.
    EXPECT_EQ(run.containing("material Fur"), 1);
    EXPECT_EQ(run.containing("material Eyes albedo 4x4"), 1);
    EXPECT_TRUE(run.has("[asset] ok    material Claws"));
    EXPECT_EQ(run.containing("is over 1024"), 0);
    // Fur and Eyes share texture 0, so one texture counts. At 4 bytes a pixel, 4 x 4 makes 64
    // bytes, which prints as 0.0 MB; the 2048 texture would have added 16 MB.
    EXPECT_TRUE(run.has("[asset] ok    1 unique textures, 0.0 MB uncompressed base levels"));
}

TEST(AssetCheck, AModelThatDoesNotLoadFailsOnceAndTheViewerKeysDoNothingWithoutClips) {
    {
        CheckRun run("assets/monsters/not_there.glb");
        // Just the failure and the closing summary: nothing else is examined once loading has
        // failed.
        EXPECT_EQ(run.lines().size(), 2u);
        EXPECT_EQ(run.lines().back(), "[asset] 1 fail, 0 warn");
        EXPECT_EQ(run.tree.exit_code(), 1);
    }
    {
        Fixture f;
        f.clips.clear();
        CheckRun run(write_fixture("no_clips", f), /*report_mode=*/false);
        EXPECT_TRUE(run.check->clip_list().empty());
        // Stepping through an empty clip list must leave the index at 0 and not crash.
        for (engine::Key key : {engine::Key::SPACE, engine::Key::R, engine::Key::SPACE})
            run.router.dispatch(engine::InputEvent::key_event(key, true));
        run.tree.step(1.0 / 60.0);
        EXPECT_EQ(run.check->clip_index(), 0);
        // With report mode off the check stays open, where report mode asks to quit after its
        // report.
        EXPECT_FALSE(run.tree.is_quit_requested());
    }
}

TEST(AssetCheck, TheViewerCyclesClipsAndFlashesAtTheContact) {
    Fixture f;
    f.sidecar = R"({"contact": {"jab": 0.4}})";
    CheckRun run(write_fixture("viewer", f), /*report_mode=*/false);
    ASSERT_FALSE(run.check->clip_list().empty());
    const std::vector<std::string>& clips = run.check->clip_list();
    const int jab = static_cast<int>(std::find(clips.begin(), clips.end(), "jab") - clips.begin());
    // find gives the end when there is no jab, which would make the index equal to the size.
    ASSERT_LT(jab, static_cast<int>(clips.size()));
    // Relies on the viewer starting at clip 0 and moving one clip on for each press.
    for (int i = 0; i < jab; ++i) run.router.dispatch(engine::InputEvent::key_event(engine::Key::SPACE, true));
    run.router.dispatch(engine::InputEvent::key_event(engine::Key::SPACE, true, /*echo=*/true));  // ignored
    EXPECT_EQ(run.check->clip_index(), jab);
    EXPECT_EQ(run.check->clip_line(), "jab   0.80 s   contact 0.40 s");
    // Switched off before time runs: the steps below add up to 3 s, far past the jab's 0.8 s, and
    // auto-cycling would move to another clip.
    run.router.dispatch(engine::InputEvent::key_event(engine::Key::ENTER, true));
    EXPECT_FALSE(run.check->auto_cycle());
    for (int i = 0; i < 30; ++i) run.tree.step(1.0 / 60.0);  // 0.5 s in: the flash is on
    EXPECT_TRUE(run.check->marker_visible());
    // Now 1.0 s in, 0.6 s after the contact at 0.4 s, and the flash must have gone out.
    for (int i = 0; i < 30; ++i) run.tree.step(1.0 / 60.0);
    EXPECT_FALSE(run.check->marker_visible());
    for (int i = 0; i < 120; ++i) run.tree.step(1.0 / 60.0);  // auto-cycle off: still on the jab
    EXPECT_EQ(run.check->clip_index(), jab);
}

}  // namespace
}  // namespace vostrel
