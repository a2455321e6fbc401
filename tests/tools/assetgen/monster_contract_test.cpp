// Every generated monster, imported with the engine's own importer, against what the game looks up in it:
// bone names and pinned counts, clip names and lengths, named nodes and materials, the budgets, standing on
// the floor, facing +X after the fit's yaw, and its sidecar's contact times on the clips' impact keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/gltf_import.hpp"
#include "engine/assets/model.hpp"
#include "engine/render/material.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "tests/tools/assetgen/species_table.hpp"

namespace engine {
namespace {

// The test sums triangles over the mesh nodes, so this limits the model as it is drawn. A count of
// exactly 3000 still passes.
constexpr int TRIANGLE_BUDGET = 3000;
constexpr int BONE_BUDGET = 40;

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char holds for non-ASCII bytes.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The match ignores case and accepts a part anywhere in the name: "Skin|Body" is met by a material
// called "main_body".
bool has_material(const ModelData& model, const std::string& wanted) {
    // "a|b": either name part will do.
    size_t start = 0;
    while (start <= wanted.size()) {
        // For "a|b" the first bar is at 1 and gives "a"; start then becomes 2, no bar is found,
        // "b" is tried and the loop ends.
        const size_t bar = wanted.find('|', start);
        const std::string part = lower(wanted.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        for (const auto& m : model.materials) {
            if (m && lower(m->resource_name).find(part) != std::string::npos) return true;
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return false;
}

bool has_node_prefix(const ModelData& model, const std::string& prefix) {
    for (const ModelNode& n : model.nodes) {
        // Searching backwards from position 0 can match only at the start, so "Icosphere" finds
        // "Icosphere.001" but not "My_Icosphere".
        if (n.name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// There are three outcomes: nullopt when the file cannot be opened, a null json when it does not
// parse, otherwise the document. The caller can thus tell an absent sidecar from a broken one,
// which then fails its is_object check.
std::optional<nlohmann::json> read_sidecar(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        return nlohmann::json();
    }
}

// A key of any track of the clip at that time.
bool has_key_at(const Animation& clip, double time) {
    for (int t = 0; t < clip.track_count(); ++t) {
        for (int k = 0; k < clip.key_count(t); ++k) {
            // The tolerance is about 4.2 ms, enough for rounded times: a contact at 0.500 accepts
            // a key at 0.503 but not one at 0.505.
            if (std::fabs(clip.key_time(t, k) - time) <= 1.0 / 240) return true;
        }
    }
    return false;
}

class MonsterContract : public ::testing::TestWithParam<fixture::SpeciesSpec> {};

TEST_P(MonsterContract, MeetsWhatTheGameLooksUp) {
    const fixture::SpeciesSpec& spec = GetParam();
    const std::string base = fixture::generated_assets_dir() + "/monsters/" + spec.file;
    GltfImport imported = import_gltf(base + ".glb");
    ASSERT_TRUE(imported.model.has_value()) << imported.error;
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(imported.warnings.empty()) << imported.warnings.front();
    const ModelData& model = *imported.model;

    // Bones.
    if (spec.rigged) {
        // This must be fatal, because skeletons[0] is read right after it and again in the facing
        // check.
        ASSERT_EQ(model.skeletons.size(), 1u);
        const ModelSkeleton& sk = model.skeletons[0];
        std::set<std::string> names;
        for (const ModelBone& b : sk.bones) names.insert(b.name);
        for (const std::string& bone : spec.bones) EXPECT_EQ(names.count(bone), 1u) << "bone " << bone;
        // A count of zero leaves the number of bones free up to the budget.
        if (spec.pinned_bones > 0) {
            EXPECT_EQ(static_cast<int>(sk.bones.size()), spec.pinned_bones);
        }
        EXPECT_LE(static_cast<int>(sk.bones.size()), BONE_BUDGET);
    } else {
        // A species without a rig must bring no clips either, so any clip listed in its spec would
        // fail below.
        EXPECT_TRUE(model.skeletons.empty());
        EXPECT_TRUE(model.animations->animation_list().empty());
    }

    // Clips and their lengths.
    for (const fixture::ClipSpec& c : spec.clips) {
        const std::shared_ptr<Animation> clip = model.animations->animation(c.name);
        // A missing clip is recorded and skipped, so the pointer is not dereferenced and the
        // remaining clips are still checked.
        if (clip == nullptr) {
            ADD_FAILURE() << "missing clip " << c.name;
            continue;
        }
        EXPECT_GE(clip->length(), c.min_seconds - 1e-3) << c.name;
        EXPECT_LE(clip->length(), c.max_seconds + 1e-3) << c.name;
    }

    // Named nodes and materials.
    for (const std::string& n : spec.nodes) EXPECT_TRUE(has_node_prefix(model, n)) << "node " << n;
    for (const std::string& m : spec.materials) EXPECT_TRUE(has_material(model, m)) << "material " << m;
    EXPECT_FALSE(has_node_prefix(model, "Icosphere"));

    // Budgets, counted as the asset check counts them.
    int triangles = 0, surfaces = 0;
    // Nodes are walked rather than meshes, so a mesh counts once for each node that places it: 900
    // triangles on two nodes add 1800, and a mesh on no node adds nothing.
    for (const ModelNode& n : model.nodes) {
        if (n.kind != ModelNodeKind::MESH || n.mesh < 0) continue;
        const Mesh& mesh = *model.meshes[static_cast<size_t>(n.mesh)];
        for (int s = 0; s < mesh.surface_count(); ++s) {
            triangles += static_cast<int>(mesh.surface(s).index_count() / 3);
            ++surfaces;
        }
    }
    EXPECT_LE(triangles, TRIANGLE_BUDGET);
    EXPECT_LE(surfaces, spec.max_surfaces);

    // Standing on the floor at a sensible size. (The sproingo's parts are placed by their nodes, about
    // whose origins its fighter squashes them; it is shown as authored and never fitted.)
    const AABB box = Model(ModelData(model)).mesh_aabb();
    if (spec.id != "sproingo") {
        EXPECT_NEAR(box.position.y, 0.0f, 0.05f);
    }
    EXPECT_GT(box.size.y, 0.4f);
    EXPECT_LT(box.size.y, 12.0f);

    // Facing: after the fit's yaw the head leads the body along +X (as the asset check tells it when the
    // model has no sidecar to say so).
    const Basis yaw = basis_from_euler(Vector3(0, spec.yaw * DEG_TO_RAD, 0));
    // Species with a sidecar are left to its forward vector further down; the head's position is
    // only used where there is none.
    if (spec.rigged && !spec.sidecar) {
        const ModelSkeleton& sk = model.skeletons[0];
        int head = -1;
        // The names are tried in order of preference, and the head < 0 condition keeps the first
        // hit. If none is found, the facing check is skipped.
        for (const char* name : {"head", "Head", "snout", "neck", "Neck"}) {
            for (size_t i = 0; i < sk.bones.size() && head < 0; ++i) {
                if (sk.bones[i].name == name) head = static_cast<int>(i);
            }
        }
        if (head >= 0) {
            // Rest transforms are relative to the parent, so each ancestor is multiplied on the
            // left up to the root, whose parent is negative. Reversing the product would misplace
            // the head.
            Transform3D global = sk.bones[static_cast<size_t>(head)].rest;
            for (int p = sk.bones[static_cast<size_t>(head)].parent; p >= 0; p = sk.bones[static_cast<size_t>(p)].parent)
                global = sk.bones[static_cast<size_t>(p)].rest * global;
            Vector3 lead = yaw * (global.origin - (box.position + box.size * 0.5f));
            // This asks for less than 45 degrees off +X on the ground plane, with height ignored:
            // a lead of (0.6, 1.2, -0.3) passes, (0.3, 1.2, -0.6) does not.
            EXPECT_GT(lead.x, std::fabs(lead.z)) << "the head does not lead along +X";
        }
    }

    // The sidecar.
    const std::optional<nlohmann::json> sidecar = read_sidecar(base + ".json");
    // The check works both ways: a sidecar the spec does not announce fails just as an absent one
    // does.
    ASSERT_EQ(sidecar.has_value(), spec.sidecar);
    if (!sidecar) return;
    ASSERT_TRUE(sidecar->is_object());
    // The defaults are chosen to fail: a missing yaw reads as -1 and a missing height as 0.
    EXPECT_NEAR(sidecar->value("yaw", -1.0), spec.yaw, 1e-6);
    EXPECT_GT(sidecar->value("height", 0.0), 0.0);
    ASSERT_TRUE(sidecar->contains("forward"));
    const nlohmann::json& f = (*sidecar)["forward"];
    ASSERT_TRUE(f.is_array() && f.size() == 3);
    const Vector3 forward(f[0].get<float>(), f[1].get<float>(), f[2].get<float>());
    // The length comes first because the dot product below is a cosine only for a unit vector;
    // 0.98 then allows about 11 degrees off +X.
    EXPECT_NEAR(glm::length(forward), 1.0f, 0.01f);
    EXPECT_GE(glm::dot(yaw * forward, Vector3(1, 0, 0)), 0.98f);
    // Both walk_speed and contact are optional. Each is tested with contains first, since indexing
    // a const json by an absent key is undefined.
    if (sidecar->contains("walk_speed")) {
        EXPECT_GT((*sidecar)["walk_speed"].get<double>(), 0.0);
    }
    if (sidecar->contains("contact")) {
        for (const auto& [clip_name, seconds] : (*sidecar)["contact"].items()) {
            SCOPED_TRACE(clip_name);
            const std::shared_ptr<Animation> clip = model.animations->animation(clip_name);
            ASSERT_NE(clip, nullptr);
            const double t = seconds.get<double>();
            EXPECT_TRUE(has_key_at(*clip, t)) << "no impact key at " << t;
            // The impact must fall in the middle part of the clip: for one of 1.2 seconds, between
            // 0.3 and 0.78, give or take a millisecond.
            EXPECT_GE(t, 0.25 * clip->length() - 1e-3);
            EXPECT_LE(t, 0.65 * clip->length() + 1e-3);
        }
    }
}

// The species id becomes the test name, so ids must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Species, MonsterContract, ::testing::ValuesIn(fixture::species_specs()),
                         [](const ::testing::TestParamInfo<fixture::SpeciesSpec>& info) { return info.param.id; });

// The clips move as their names say: a knock-out falls and stays down, a walk keeps a foot planted while
// the other swings clear, a hook swings something well away from where it started.
class MonsterClips : public ::testing::TestWithParam<fixture::SpeciesSpec> {
protected:
    // A fatal failure or a skip here keeps the test body from running, so the body can use player_
    // and skeleton_ without null checks.
    void SetUp() override {
        GltfImport imported = import_gltf(fixture::generated_assets_dir() + "/monsters/" + GetParam().file + ".glb");
        ASSERT_TRUE(imported.model.has_value()) << imported.error;
        if (imported.model->skeletons.empty()) GTEST_SKIP() << "no skeleton: posed in code";
        data_ = std::move(*imported.model);
        // The model gets its own copy of the data, because data_ is still needed below to find the
        // skeleton's node path.
        model_ = std::make_unique<Model>(ModelData(data_));
        copy_ = model_->instantiate();
        player_ = copy_->get_node<AnimationPlayer>("AnimationPlayer");
        for (int i = 0; i < static_cast<int>(data_.nodes.size()) && skeleton_ == nullptr; ++i) {
            if (data_.nodes[static_cast<size_t>(i)].kind == ModelNodeKind::SKELETON)
                skeleton_ = copy_->get_node<Skeleton3D>(data_.node_path(i));
        }
        ASSERT_NE(player_, nullptr);
        ASSERT_NE(skeleton_, nullptr);
    }

    // Every bone's position at a share of the clip.
    std::vector<Vector3> pose(const std::string& clip, double share) {
        // The clip must exist, since its length is read through the pointer; callers ask
        // has_animation first. Bones are updated after the seek and before reading, so the
        // positions belong to this moment.
        player_->play(clip);
        player_->seek(player_->animation(clip)->length() * share, true);
        skeleton_->force_update_all_bone_transforms();
        std::vector<Vector3> out;
        // Positions are stored by bone index, so find_bone results index the list and two poses
        // can be compared entry by entry.
        for (int b = 0; b < skeleton_->bone_count(); ++b) out.push_back(skeleton_->bone_global_pose(b).origin);
        return out;
    }
    static float top(const std::vector<Vector3>& bones) {
        float y = -1e9f;
        for (const Vector3& p : bones) y = std::max(y, p.y);
        return y;
    }
    // The first name the skeleton knows wins, which lets one call cover both naming styles; -1
    // means none was found.
    int bone(std::initializer_list<const char*> names) const {
        for (const char* n : names) {
            if (skeleton_->find_bone(n) >= 0) return skeleton_->find_bone(n);
        }
        return -1;
    }

    ModelData data_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<Node3D> copy_;
    // This and skeleton_ point into the tree owned by copy_ and are valid only as long as it
    // lives.
    AnimationPlayer* player_ = nullptr;
    Skeleton3D* skeleton_ = nullptr;
};

TEST_P(MonsterClips, MoveAsTheirNamesSay) {
    if (player_->has_animation("ko")) {
        const float standing = top(pose("ko", 0));
        const float late = top(pose("ko", 0.8)), last = top(pose("ko", 1.0));
        // Heights are those of the highest bone. If it stands at 2.0, it must end below 0.8, and
        // at 80% of the clip already be within 0.1 of its final height.
        EXPECT_LT(last, 0.4f * standing) << "the knock-out does not fall";
        EXPECT_NEAR(late, last, 0.05f * standing) << "the knock-out does not stay down";
    }
    const int left = bone({"foot.L", "LeftFoot"}), right = bone({"foot.R", "RightFoot"});
    const std::string walk = player_->has_animation("walk") ? "walk" : "Walking";
    if (left >= 0 && right >= 0 && player_->has_animation(walk)) {
        std::vector<float> low, high;
        // Nine samples cover the walk from start to end. The divisor must be 8.0, as integer
        // division would give 0 for every k below 8.
        for (int k = 0; k <= 8; ++k) {
            const std::vector<Vector3> p = pose(walk, k / 8.0);
            low.push_back(std::min(p[left].y, p[right].y));
            high.push_back(std::max(p[left].y, p[right].y));
        }
        // The floor is the lowest foot bone seen in the walk, not y = 0. With a floor of 0.10, the
        // lower foot must stay under 0.16 in every sample and some foot must rise above 0.18.
        const float floor = *std::min_element(low.begin(), low.end());
        for (float y : low) EXPECT_LT(y - floor, 0.06f) << "no foot is planted";
        EXPECT_GT(*std::max_element(high.begin(), high.end()) - floor, 0.08f) << "no foot lifts";
    }
    for (const char* clip : {"hook", "Lunge_Spin_Kick"}) {
        if (!player_->has_animation(clip)) continue;
        const std::vector<Vector3> start = pose(clip, 0);
        float moved = 0;
        // The largest distance of any bone from its start over three samples counts, so the swing
        // may peak early or late. The end is not sampled, where a clip may be back at its starting
        // pose.
        for (double share : {0.3, 0.45, 0.6}) {
            const std::vector<Vector3> p = pose(clip, share);
            for (size_t i = 0; i < p.size(); ++i) moved = std::max(moved, glm::length(p[i] - start[i]));
        }
        EXPECT_GT(moved, 0.4f) << clip << " does not swing";
    }
}

// The prefix can repeat because the suite name differs. Species without a skeleton are listed here
// too and show as skipped.
INSTANTIATE_TEST_SUITE_P(Species, MonsterClips, ::testing::ValuesIn(fixture::species_specs()),
                         [](const ::testing::TestParamInfo<fixture::SpeciesSpec>& info) { return info.param.id; });

}  // namespace
}  // namespace engine
