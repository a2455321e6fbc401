/*
 * Writes small glTF models to disk, imports them and checks the resulting ModelData, from the node
 * tree and skins to materials and clips. Most tests use the same walker fixture, as text or
 * binary, so the expected names and numbers agree between them. Nodes name their parent by its
 * index in model.nodes, so a check starts at index 0 and goes down by name, turning a found node
 * back into an index for the next step. Later tests feed in damaged files, where an import may
 * fail with a reason or carry on with warnings.
 */
#include "engine/assets/gltf_import.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/files.hpp"
#include "tests/support/gltf_fixture.hpp"

namespace {

using engine::ModelData;
using engine::ModelNodeKind;
using engine::Vector3;

// Finds the first direct child with that name; deeper nodes do not match. The result points into
// model.nodes, so it holds only while the model lives and its node list is unchanged.
const engine::ModelNode* child_named(const ModelData& model, int parent, const std::string& name) {
    for (const engine::ModelNode& node : model.nodes) {
        if (node.parent == parent && node.name == name) return &node;
    }
    return nullptr;
}

// The index comes from pointer subtraction, so the node must belong to this same model. A null
// node gives -1.
int index_of(const ModelData& model, const engine::ModelNode* node) {
    return node == nullptr ? -1 : static_cast<int>(node - model.nodes.data());
}

TEST(GltfImport, WalkerHierarchySkeletonAndJointsInEveryEncoding) {
    const std::string folder = fixture::fresh_folder("walker_encodings");
    struct Case {
        const char* file;
        fixture::WalkerOptions options;
    };
    // Text and binary containers are crossed with two joint encodings. The checks in the loop are
    // the same for the four files, so neither choice may show in the imported model.
    const Case cases[] = {{"walker.gltf", {false, false}},
                          {"walker_shorts.gltf", {false, true}},
                          {"walker.glb", {true, false}},
                          {"walker_shorts.glb", {true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + "/" + c.file;
        ASSERT_TRUE(fixture::write_walker(path, c.options));
        engine::GltfImport result = engine::import_gltf(path);
        ASSERT_TRUE(result.model.has_value()) << result.error;
        const ModelData& model = *result.model;
        // The message is evaluated only when the check fails, which means there is a warning, so
        // front() is not reached on an empty list.
        EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();

        const engine::ModelNode* armature = child_named(model, 0, "Armature");
        ASSERT_NE(armature, nullptr);
        const engine::ModelNode* skeleton = child_named(model, index_of(model, armature), "Skeleton3D");
        ASSERT_NE(skeleton, nullptr);
        // Asserted before the next line, which uses the node's skeleton number as an index into
        // model.skeletons.
        ASSERT_EQ(skeleton->kind, ModelNodeKind::SKELETON);
        const engine::ModelSkeleton& bones = model.skeletons[static_cast<size_t>(skeleton->skeleton)];
        ASSERT_EQ(bones.bones.size(), 5u);
        const char* names[] = {"Hips", "Spine", "Head", "LeftFoot", "RightFoot"};
        // Indices into the same bone list: Head (2) hangs from Spine (1), Spine from Hips (0), and
        // both feet from Hips.
        const int parents[] = {-1, 0, 1, 0, 0};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(bones.bones[i].name, names[i]);
            EXPECT_EQ(bones.bones[i].parent, parents[i]);
        }
        EXPECT_TRUE(engine::is_equal_approx(bones.bones[0].rest.origin, Vector3(0, 1, 0)));

        // The skinned mesh stays where the file has it and points at its skeleton.
        const engine::ModelNode* body = child_named(model, index_of(model, armature), "Body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->kind, ModelNodeKind::MESH);
        // This is an index into model.nodes, unlike the skeleton field used above, which counts in
        // model.skeletons.
        EXPECT_EQ(body->skeleton_node, index_of(model, skeleton));
        ASSERT_GE(body->skin, 0);
        const engine::Skin& skin = *model.skins[static_cast<size_t>(body->skin)];
        ASSERT_EQ(skin.binds.size(), 5u);
        EXPECT_EQ(skin.binds[2].bone, "Head");
        // Head stands at y = 2 in the model, so its inverse bind shifts by -2 and takes a vertex
        // at that height to the joint's own origin.
        EXPECT_TRUE(engine::is_equal_approx(skin.binds[2].inverse_bind.origin, Vector3(0, -2, 0)));
        const engine::Surface& surface = model.meshes[static_cast<size_t>(body->mesh)]->surface(0);
        ASSERT_EQ(surface.joints.size(), 12u);
        for (size_t v = 0; v < 12; ++v) {
            // The body is three rings of four vertices, one ring per joint: vertices 0-3 belong to
            // joint 0, 4-7 to joint 1 and 8-11 to joint 2. Vertex 9, for example, gives 9 / 4 = 2,
            // and bind 2 is Head.
            EXPECT_EQ(surface.joints[v][0], v / 4) << "vertex " << v;
            EXPECT_EQ(surface.weights[v][0], 1.0f);
        }

        // The hat hangs from Head through a bone attachment.
        const engine::ModelNode* follower = child_named(model, index_of(model, skeleton), "Head");
        ASSERT_NE(follower, nullptr);
        EXPECT_EQ(follower->kind, ModelNodeKind::BONE_ATTACHMENT);
        EXPECT_EQ(follower->bone, "Head");
        const engine::ModelNode* hat = child_named(model, index_of(model, follower), "Hat");
        ASSERT_NE(hat, nullptr);
        // Relative to the bone attachment: with Head at y = 2, the hat sits at y = 2.3 in the
        // model.
        EXPECT_TRUE(engine::is_equal_approx(hat->transform.origin, Vector3(0, 0.3f, 0)));

        // Sits directly under the root, next to Armature, and the track paths in the clips start
        // from that same level.
        const engine::ModelNode* player = child_named(model, 0, "AnimationPlayer");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->kind, ModelNodeKind::ANIMATION_PLAYER);
    }
}

TEST(GltfImport, ClipsKeepNamesKeysAndTrackPaths) {
    const std::string path = fixture::fresh_folder("walker_clips") + "/walker.gltf";
    ASSERT_TRUE(fixture::write_walker(path));
    engine::GltfImport result = engine::import_gltf(path);
    ASSERT_TRUE(result.model.has_value()) << result.error;
    const engine::AnimationLibrary& clips = *result.model->animations;
    // The expected order is byte order, where upper-case RESET comes before the lower-case names.
    EXPECT_EQ(clips.animation_list(), (std::vector<std::string>{"RESET", "fold", "idle", "turn", "walk"}));

    const auto walk = clips.animation("walk");
    EXPECT_DOUBLE_EQ(walk->length(), 1.0);
    // A bone track's path is the skeleton's node path, a colon and the bone's name. The track type
    // is part of the lookup.
    const int foot = walk->find_track("Armature/Skeleton3D:LeftFoot", engine::TrackType::POSITION);
    ASSERT_GE(foot, 0);
    EXPECT_EQ(walk->key_count(foot), 2);
    EXPECT_DOUBLE_EQ(walk->key_time(foot, 1), 1.0);
    // The samples lie 0.7 - 0.2 = 0.5 s apart, so the drop in z divided by 0.5 is the foot's
    // speed.
    const Vector3 start = walk->sample_position(foot, 0.2), end = walk->sample_position(foot, 0.7);
    EXPECT_NEAR((start.z - end.z) / 0.5f, fixture::WALK_FOOT_SPEED, 1e-5f);
    const int hips = walk->find_track("Armature/Skeleton3D:Hips", engine::TrackType::POSITION);
    ASSERT_GE(hips, 0);
    // Sampled at both ends of the one-second clip, so this is the whole distance the hips travel
    // in it.
    EXPECT_NEAR(walk->sample_position(hips, 1.0).z - walk->sample_position(hips, 0.0).z,
                fixture::WALK_HIPS_DRIFT, 1e-6f);

    const auto turn = clips.animation("turn");
    const int spine = turn->find_track("Armature/Skeleton3D:Spine", engine::TrackType::ROTATION);
    ASSERT_GE(spine, 0);
    // std::get throws if the key holds another type, so this also checks that a rotation key is
    // stored as a quaternion. A quarter turn about +y takes +x to -z.
    const engine::Quat end_turn = std::get<engine::Quat>(turn->key_value(spine, 1));
    EXPECT_TRUE(engine::is_equal_approx(end_turn * Vector3(1, 0, 0), Vector3(0, 0, -1)));
    EXPECT_EQ(clips.animation("RESET")->track_count(), 3);

    // Blend shape weights become value tracks on the mesh's "blend_shapes/<name>".
    const auto fold = clips.animation("fold");
    // The node path runs through the bone attachment Head down to the mesh node, and what follows
    // the colon is a property instead of a bone.
    const int weight =
        fold->find_track("Armature/Skeleton3D/Head/Hat:blend_shapes/Fold", engine::TrackType::VALUE);
    ASSERT_GE(weight, 0);
    // Weight and time are equal here, as the weight grows by one per second.
    EXPECT_DOUBLE_EQ(fold->sample_value(weight, 0.25).to_real(), 0.25);
}

TEST(GltfImport, MaterialsTexturesBoundsWindingAndBlendShapes) {
    const std::string path = fixture::fresh_folder("walker_materials") + "/walker.glb";
    ASSERT_TRUE(fixture::write_walker(path, {true, false}));
    engine::GltfImport result = engine::import_gltf(path);
    ASSERT_TRUE(result.model.has_value()) << result.error;
    const ModelData& model = *result.model;

    ASSERT_EQ(model.materials.size(), 2u);
    // dynamic_cast gives null for another kind of material, so both pointers are checked before
    // use. The model keeps ownership.
    const auto* skin = dynamic_cast<const engine::StandardMaterial*>(model.materials[0].get());
    const auto* felt = dynamic_cast<const engine::StandardMaterial*>(model.materials[1].get());
    ASSERT_TRUE(skin != nullptr && felt != nullptr);
    EXPECT_EQ(skin->resource_name, "Skin");
    EXPECT_EQ(skin->albedo_color, (engine::Color{1, 0, 0, 1}));
    ASSERT_NE(skin->albedo_texture, nullptr);
    EXPECT_EQ(skin->albedo_texture->width(), 2);
    EXPECT_EQ(skin->albedo_texture->image().pixel(1, 1), (engine::Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(skin->metallic, 0.25f);
    EXPECT_FLOAT_EQ(skin->roughness, 0.75f);
    // Decided per material: the colours on the hat must not switch the flag on for Skin.
    EXPECT_FALSE(skin->vertex_color_use_as_albedo);
    EXPECT_EQ(felt->resource_name, "Felt");
    EXPECT_TRUE(felt->emission_enabled);
    EXPECT_EQ(felt->emission, (engine::Color{0, 0, 1, 1}));
    EXPECT_TRUE(felt->vertex_color_use_as_albedo);  // the hat carries COLOR_0

    const engine::ModelNode* body = &model.nodes[static_cast<size_t>(model.find_node("Body"))];
    const engine::Mesh& body_mesh = *model.meshes[static_cast<size_t>(body->mesh)];
    EXPECT_EQ(body_mesh.resource_name, "BodyMesh");
    // Compares pointers: the surface shares the material object in the model's list and has no
    // copy of its own.
    EXPECT_EQ(body_mesh.surface_material(0), model.materials[0]);
    // The position is the lowest corner, so the body reaches from -0.2 to 0.2 in x and z, and from
    // 1 to 2 in y.
    EXPECT_TRUE(engine::is_equal_approx(body_mesh.aabb().position, Vector3(-0.2f, 1, -0.2f)));
    EXPECT_TRUE(engine::is_equal_approx(body_mesh.aabb().size, Vector3(0.4f, 1, 0.4f)));

    const engine::ModelNode* hat = &model.nodes[static_cast<size_t>(model.find_node("Hat"))];
    const engine::Mesh& hat_mesh = *model.meshes[static_cast<size_t>(hat->mesh)];
    // glTF's counter-clockwise front face becomes the engine's clockwise one.
    EXPECT_EQ(hat_mesh.surface(0).indices, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(hat_mesh.find_blend_shape("Fold"), 0);
    ASSERT_EQ(hat_mesh.surface(0).blend_shapes.size(), 1u);
    // Blend shape positions are offsets from the base vertex, not places: at weight 1 the hat's
    // tip sinks by 1, at weight 0.5 by half that.
    EXPECT_EQ(hat_mesh.surface(0).blend_shapes[0].positions[2], Vector3(0, -1, 0));
    EXPECT_EQ(hat_mesh.surface(0).colors.size(), 3u);
}

TEST(GltfImport, MissingCorruptAndTruncatedFilesFailCleanly) {
    const std::string folder = fixture::fresh_folder("walker_broken");
    EXPECT_FALSE(engine::import_gltf(folder + "/absent.glb").model.has_value());
    // An absent file has this fixed error text, while the unparsable file below need only give
    // some reason.
    EXPECT_EQ(engine::import_gltf(folder + "/absent.glb").error, "missing");

    ASSERT_TRUE(engine::write_file(folder + "/garbage.gltf", "{ this is not json"));
    engine::GltfImport garbage = engine::import_gltf(folder + "/garbage.gltf");
    EXPECT_FALSE(garbage.model.has_value());
    EXPECT_FALSE(garbage.error.empty());

    // Every cut of a real GLB either fails with a reason or loads what it can; none may crash.
    ASSERT_TRUE(fixture::write_walker(folder + "/whole.glb", {true, false}));
    std::string bytes;
    ASSERT_TRUE(engine::read_file(folder + "/whole.glb", bytes));
    // Starts with an empty file and stops short of the whole one. GLB data is aligned to 4 bytes
    // and 37 is 4 * 9 + 1, so successive cuts fall at each offset within a 4-byte word.
    for (size_t cut = 0; cut < bytes.size(); cut += 37) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(engine::write_file(folder + "/cut.glb", bytes.substr(0, cut)));
        engine::GltfImport cut_result = engine::import_gltf(folder + "/cut.glb");
        if (!cut_result.model) {
            EXPECT_FALSE(cut_result.error.empty());
        }
    }
}

TEST(GltfImport, AccessorsOutsideTheirBuffersAreLeftOutWithAWarning) {
    // An index that points past the vertices, and a view longer than its buffer.
    const std::string folder = fixture::fresh_folder("walker_bounds");
    fixture::GltfBuilder b;
    const int node = b.add_node("Shard");
    fixture::GltfBuilder::Primitive p;
    p.positions = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    // With three vertices the highest valid index is 2, so 7 points past the end.
    p.indices = {0, 1, 7};
    b.set_mesh(node, b.add_mesh("ShardMesh", {p}));
    ASSERT_TRUE(b.write_gltf(folder + "/bad_index.gltf"));
    engine::GltfImport result = engine::import_gltf(folder + "/bad_index.gltf");
    ASSERT_TRUE(result.model.has_value()) << result.error;
    EXPECT_FALSE(result.warnings.empty());
    // The import as a whole succeeds and the node survives, but without its mesh it is a plain
    // NODE3D instead of a MESH.
    EXPECT_EQ(result.model->nodes[static_cast<size_t>(result.model->find_node("Shard"))].kind,
              ModelNodeKind::NODE3D);

    std::string text;
    ASSERT_TRUE(engine::read_file(folder + "/bad_index.gltf", text));
    // 36 bytes are three positions of three 4-byte floats. The match includes the spacing, so if
    // the fixture printed its JSON differently the ASSERT below would stop the test before it
    // tried an unedited file.
    const std::string needle = "\"byteLength\": 36";
    const size_t at = text.find(needle);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, needle.size(), "\"byteLength\": 36000");
    ASSERT_TRUE(engine::write_file(folder + "/bad_view.gltf", text));
    engine::GltfImport view = engine::import_gltf(folder + "/bad_view.gltf");
    // Both outcomes are accepted: refusing the file, or loading it with a warning about the view.
    if (view.model) {
        EXPECT_FALSE(view.warnings.empty());
    }
}

TEST(GltfImport, OutsideSimpleSkinFixture) {
    const std::string path = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
    // GTEST_SKIP returns from the test, so the checks below run only on machines that have the
    // model.
    if (!engine::file_exists(path)) GTEST_SKIP() << "assimp-testmodels is not installed";
    engine::GltfImport result = engine::import_gltf(path);
    ASSERT_TRUE(result.model.has_value()) << result.error;
    const ModelData& model = *result.model;
    ASSERT_EQ(model.skeletons.size(), 1u);
    EXPECT_EQ(model.skeletons[0].bones.size(), 2u);
    EXPECT_EQ(model.skeletons[0].bones[1].parent, 0);
    ASSERT_EQ(model.animations->size(), 1u);
    // The clip's name is taken from the list instead of being assumed; the size check above makes
    // entry 0 valid.
    const auto clip = model.animations->animation(model.animations->animation_list()[0]);
    ASSERT_EQ(clip->track_count(), 1);
    EXPECT_EQ(clip->track_type(0), engine::TrackType::ROTATION);
    EXPECT_NE(clip->track_path(0).find("Skeleton3D:"), std::string::npos);
    int skinned = 0;
    // A node without a skin has a negative skin index, so this counts the skinned ones.
    for (const engine::ModelNode& node : model.nodes) skinned += node.skin >= 0 ? 1 : 0;
    EXPECT_EQ(skinned, 1);
}

}  // namespace
