/*
 * Tests how the JSON sidecar of a model is located, loaded and read. path_for() derives the
 * sidecar's path, load_for() turns the file into a RigSidecar that is empty when there is no
 * usable object, and readers such as height() and contact() take a value from it or give back the
 * caller's fallback. Most reader tests write real files and go through load_for(), so they cover
 * parsing too. The log sink and the asset folders are global settings, which the tests replace
 * only for as long as they need them.
 */
#include "game/kit/rig_meta.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_paths.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace vostrel {
namespace {

TEST(RigMeta, SidecarPathReplacesOnlyTheFileNamesExtension) {
    struct Case {
        const char* model;
        const char* sidecar;
    };
    // Only the last extension of the file name goes, so "c.tar.glb" gives "c.tar.json". A dot in a
    // folder name is left alone, and a name without an extension just gains ".json".
    const Case cases[] = {
        {"assets/monsters/cairn.glb", "assets/monsters/cairn.json"},
        {"assets/monsters/ghost_armor.gltf", "assets/monsters/ghost_armor.json"},
        {"a.b/c", "a.b/c.json"},
        {"a.b/c.tar.glb", "a.b/c.tar.json"},
        {"cairn", "cairn.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(META::path_for(c.model), c.sidecar) << c.model;
}

TEST(RigMeta, LoadsObjectsAndReadsAnythingElseAsEmpty) {
    struct Case {
        const char* what;
        const char* text;     // nullptr: no file
        // Counts top-level keys only: height, yaw and contact make 3, and the "jab" inside contact
        // is not counted.
        size_t keys;
        int warnings;
    };
    const Case cases[] = {
        {"an object", R"({"height": 3.25, "yaw": 90, "contact": {"jab": 0.42}})", 3, 0},
        {"an array", "[1, 2, 3]", 0, 1},
        {"a plain value", "3.5", 0, 1},
        {"broken JSON", R"({"height": 3.25,)", 0, 1},
        {"no file", nullptr, 0, 0},
    };
    const std::string folder = fixture::fresh_folder("kit_sidecars");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model name for each case keeps the "no file" case from finding a sidecar written
        // by an earlier one. The model itself is not created.
        const std::string model = folder + "/m" + std::to_string(n++) + ".glb";
        if (c.text != nullptr) {
            ASSERT_TRUE(engine::write_file(META::path_for(model), c.text));
        }
        std::vector<std::string> warnings;
        // The sink holds a reference to the local vector, so it is taken off again right after the
        // load, before the vector goes out of scope.
        engine::set_log_sink([&](engine::LogLevel, const std::string& line) { warnings.push_back(line); });
        const RigSidecar meta = META::load_for(model);
        engine::set_log_sink(nullptr);
        EXPECT_EQ(meta.size(), c.keys);
        // A missing sidecar is normal and stays silent, while unusable content gives exactly one
        // warning. The assertion also protects the warnings[0] access below.
        ASSERT_EQ(warnings.size(), static_cast<size_t>(c.warnings));
        if (c.warnings > 0) {
            EXPECT_EQ(warnings[0], "rig_meta: " + META::path_for(model) + " is not a JSON object");
        }
    }
}

// Sends the text through a real file and load_for(), so the readers see what they would get from a
// sidecar on disk.
RigSidecar parse(const char* json) {
    // A folder per test: test programs run side by side.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string path = fixture::fresh_folder("kit_sidecar_" + test) + "/model.glb";
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function
    // has to return one.
    EXPECT_TRUE(engine::write_file(META::path_for(path), json));
    return META::load_for(path);
}

TEST(RigMeta, ReadersFallBackOnAnythingButANumber) {
    // Text counts when all of it is a finite number: "3.25" reads as 3.25, but "nan", "inf" and "
    // 0.3" with its leading space give the fallback. So do booleans, null, lists and objects.
    struct Case {
        const char* json;
        double height, contact_jab, travel_bolt, walk;
    };
    // Fallbacks asked for: height 3.5, contact 0.5, travel 0.3.
    const Case cases[] = {
        {R"({"height": 3, "contact": {"jab": 0.25}, "travel": {"bolt": 1}, "walk_speed": 1.25})", 3.0, 0.25, 1.0,
         1.25},
        {R"({})", 3.5, 0.5, 0.3, -1.0},
        {R"({"contact": 0.8, "travel": [0.2]})", 3.5, 0.5, 0.3, -1.0},
        {R"({"contact": {"hook": 0.8}, "travel": {}})", 3.5, 0.5, 0.3, -1.0},
        {R"({"height": "tall", "walk_speed": true, "contact": {"jab": null}})", 3.5, 0.5, 0.3, -1.0},
        {R"({"height": "3.25", "walk_speed": "0.5", "contact": {"jab": "0.75"}})", 3.25, 0.75, 0.3, 0.5},
        {R"({"height": [3], "walk_speed": {"x": 1}, "contact": {"jab": {"t": 1}}})", 3.5, 0.5, 0.3, -1.0},
        {R"({"height": "nan", "walk_speed": "inf", "contact": {"jab": " 0.3"}})", 3.5, 0.5, 0.3, -1.0},
        {R"({"walk_speed": -2.0})", 3.5, 0.5, 0.3, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const RigSidecar meta = parse(c.json);
        EXPECT_DOUBLE_EQ(META::height(meta, 3.5), c.height);
        EXPECT_DOUBLE_EQ(META::contact(meta, "jab", 0.5), c.contact_jab);
        EXPECT_DOUBLE_EQ(META::travel(meta, "bolt", 0.3), c.travel_bolt);
        // walk_speed() takes no fallback and reports -1 when there is no number. Negative values
        // in the file come through unchanged, as the -2.0 row shows, so a stored -1 looks the same
        // as a missing one.
        EXPECT_DOUBLE_EQ(META::walk_speed(meta), c.walk);
    }
    EXPECT_DOUBLE_EQ(META::yaw(parse(R"({"yaw": -45})"), 90.0), -45.0);
    EXPECT_DOUBLE_EQ(META::yaw(RigSidecar(), 90.0), 90.0);
}

TEST(RigMeta, FlourishesAreTextOrNothing) {
    EXPECT_EQ(META::flourishes(parse(R"({"flourish": ["spin", "bow"]})")),
              (std::vector<std::string>{"spin", "bow"}));
    // List entries that are not text are converted instead of dropped: 2 becomes "2" and true
    // becomes "true". A bare string is not taken as a list of one.
    EXPECT_EQ(META::flourishes(parse(R"({"flourish": ["spin", 2, true]})")),
              (std::vector<std::string>{"spin", "2", "true"}));
    EXPECT_TRUE(META::flourishes(parse(R"({"flourish": "spin"})")).empty());
    EXPECT_TRUE(META::flourishes(RigSidecar()).empty());
}

// A sidecar belongs to its model: real art in the source folder without a sidecar of its own never takes
// the stand-in's numbers from the generated folder.
TEST(RigMeta, SidecarIsReadBesideTheModelThatIsFound) {
    const engine::AssetFolders saved = engine::asset_folders();
    const std::string base = fixture::fresh_folder("kit_sidecar_folders");
    const std::string source = base + "/source", generated = base + "/generated";
    ASSERT_TRUE(engine::make_dirs(source + "/monsters") && engine::make_dirs(generated + "/monsters"));
    // The order matters: source is searched before generated, and either folder can supply what
    // lies under "assets/".
    engine::set_asset_folders({source, generated});
    // Placeholder text is enough, because only the presence of the model file decides which folder
    // is used.
    ASSERT_TRUE(engine::write_file(generated + "/monsters/cairn.glb", "stand-in"));
    ASSERT_TRUE(engine::write_file(generated + "/monsters/cairn.json", R"({"height": 3.5})"));
    // Only the generated folder has the model so far, so its 3.5 is read and not the fallback 1.0.
    EXPECT_EQ(META::height(META::load_for("assets/monsters/cairn.glb"), 1.0), 3.5);
    ASSERT_TRUE(engine::write_file(source + "/monsters/cairn.glb", "real art"));
    // The model is now found in source, which has no cairn.json, so the result is empty even
    // though the generated sidecar still exists.
    EXPECT_TRUE(META::load_for("assets/monsters/cairn.glb").empty());
    engine::set_asset_folders(saved);
}

}  // namespace
}  // namespace vostrel
