/*
 * Poses a lamp model from a table of numbered rows instead of from keyed bones. The clips built
 * here carry just a clock; on each frame refresh_pose() turns the assigned clip and its position
 * into a fractional row, mixes the two rows around it, cross-fades from the pose shown before and
 * lets place() write the result to the parts, supports, glow and light. start() runs once and
 * builds the pivot, materials, supports, light and player in the order they depend on each other,
 * so the pose data and rest tips must be set before ready(). Leaving the tree removes the frame
 * hook and re-entering adds it back.
 */
#include "game/species_visuals/lamp_rig.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/frame_stage.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/species_visuals/tube_sweep.hpp"

namespace vostrel {

namespace {

using engine::Quat;
using engine::Variant;
using engine::Vector3;

// After the players have advanced this frame.
constexpr int REFRESH_ORDER = 50;
// Used both in the clips' track path and in set_animated_property(), which must agree or the
// track's value is refused.
constexpr const char* CLOCK_PROPERTY = "clip_clock";
constexpr float CULL_MARGIN = 3.5f;
constexpr int TUBE_SIDES = 8;
// Point of the unposed hat that place() turns it about and carries to hat_p.
const Vector3 HAT_REST(0, 1.99f, 0);
const Vector3 JOINT_REST[3] = {Vector3(0, 1.96f, 0.005f), Vector3(-0.01f, 1.54f, 0), Vector3(0.014f, 1.24f, -0.01f)};
// The order is the index order of the pose's tips and joints, and the tags complete the node
// names, as in LampTip_heart for tip 0.
const char* const TIP_TAGS[3] = {"heart", "left", "right"};
const char* const HAT_PARTS[3] = {"LampHat", "LampFringe", "LampTies"};
// Indexed like the pose's curves and the support tubes; the first is the thick one.
const float TUBE_RADIUS[4] = {0.02f, 0.0115f, 0.0115f, 0.0115f};
// Greatest extra z offset of tip 2 in the hook clip, reached halfway through it.
constexpr double HOOK_REACH = 0.28;

// ---- row maps ----

struct Point {
    // Clip time in seconds and the table row shown then; rows count from 1.
    double t, row;
};

// Straight-line interpolation between points that must be listed by rising t, with the first and
// last rows held outside the range. For walk at t = 0.195 the segment 0.14 to 0.25 is half done,
// so rows 27 and 32 give 29.5. The list must not be empty.
double piecewise(std::initializer_list<Point> points, double t) {
    const Point* first = points.begin();
    const Point* last = points.end() - 1;
    if (t <= first->t) return first->row;
    if (t >= last->t) return last->row;
    for (const Point* p = first; p < last; ++p) {
        const Point* q = p + 1;
        if (t <= q->t) return p->row + (q->row - p->row) * (t - p->t) / (q->t - p->t);
    }
    // Reached when t is not a number, since each comparison above then fails.
    return last->row;
}

// One cycle runs from row 16 to row 91 in 1.25 s at an uneven pace. Times past the end hold row
// 91, so a caller that wants repeats has to wrap t itself, as the win clip does.
double walk_row(double t) {
    return piecewise({{0, 16}, {0.14, 27}, {0.25, 32}, {0.49, 41}, {0.77, 54}, {0.89, 57}, {1.07, 63}, {1.25, 91}}, t);
}

// A cosine swing over 4.8 s: row 1 at t = 0, row 16 at 2.4 and row 1 again at 4.8, so the loop has
// no seam.
double idle_row(double t) { return 1.0 + 15.0 * (0.5 - 0.5 * std::cos(2.0 * engine::PI * t / 4.8)); }

// ---- the table ----

bool finite(double v) { return std::isfinite(v); }

// Exactly three finite numbers or nothing; a stray infinity in the table would otherwise spread
// through every blend that uses the row.
std::optional<Vector3> point_of(const Variant& v) {
    if (!v.is_array() || v.as_array().size() != 3) return std::nullopt;
    const engine::Array& a = v.as_array();
    for (const Variant& c : a)
        if (!c.is_number() || !finite(c.to_real())) return std::nullopt;
    return Vector3(static_cast<float>(a[0].to_real()), static_cast<float>(a[1].to_real()),
                   static_cast<float>(a[2].to_real()));
}

std::optional<Quat> rotation_of(const Variant& v) {
    if (!v.is_array() || v.as_array().size() != 4) return std::nullopt;
    const engine::Array& a = v.as_array();
    for (const Variant& c : a)
        if (!c.is_number() || !finite(c.to_real())) return std::nullopt;
    // The list stores x, y, z, w while the constructor takes w first. The list 0, 0, 0, 2
    // therefore becomes the identity after the division by its length.
    const Quat q(static_cast<float>(a[3].to_real()), static_cast<float>(a[0].to_real()),
                 static_cast<float>(a[1].to_real()), static_cast<float>(a[2].to_real()));
    const float length = glm::length(q);
    // A rotation of almost no length has no direction to normalise. Written as a negation so that
    // a length that is not a number is refused too.
    if (!(length > 1e-6f)) return std::nullopt;
    return q / length;
}

// Null for a value that is not a dictionary as well as for a missing key, so callers need one
// check for both.
const Variant* field(const Variant& row, const char* key) {
    if (!row.is_dictionary()) return nullptr;
    return row.as_dictionary().find(Variant(key));
}

// Fills `out` from one row; an empty answer, else what is wrong with it.
std::string convert_row(const Variant& row, LampPose& out) {
    if (!row.is_dictionary()) return "is not a record";
    for (const char* key : {"lift", "tuck"}) {
        const Variant* v = field(row, key);
        if (v == nullptr || !v->is_number() || !finite(v->to_real())) return std::string("\"") + key + "\" is not a number";
    }
    // The loop above has already proved that both fields exist and hold numbers, so they can be
    // read without another check.
    out.lift = static_cast<float>(field(row, "lift")->to_real());
    out.tuck = static_cast<float>(field(row, "tuck")->to_real());
    for (const char* key : {"root_q", "hat_q"}) {
        const Variant* v = field(row, key);
        const std::optional<Quat> q = v != nullptr ? rotation_of(*v) : std::nullopt;
        if (!q) return std::string("\"") + key + "\" is not a rotation of 4 numbers";
        (std::string(key) == "root_q" ? out.root_q : out.hat_q) = *q;
    }
    const Variant* hat_p = field(row, "hat_p");
    const std::optional<Vector3> hp = hat_p != nullptr ? point_of(*hat_p) : std::nullopt;
    if (!hp) return "\"hat_p\" is not a point of 3 numbers";
    out.hat_p = *hp;

    const Variant* tips = field(row, "tips");
    if (tips == nullptr || !tips->is_array() || tips->as_array().size() != 3) return "\"tips\" does not hold 3 tips";
    // Tips are counted from 0 in the messages, while convert() numbers the rows from 1.
    for (int i = 0; i < 3; ++i) {
        const Variant& tip = tips->as_array()[i];
        const Variant* p = field(tip, "p");
        const Variant* q = field(tip, "q");
        const std::optional<Vector3> pp = p != nullptr ? point_of(*p) : std::nullopt;
        const std::optional<Quat> qq = q != nullptr ? rotation_of(*q) : std::nullopt;
        if (!pp || !qq) return "tip " + std::to_string(i) + " needs a point \"p\" and a rotation \"q\"";
        out.tips[i] = LampTipPose{*pp, *qq};
    }
    const Variant* curves = field(row, "curves");
    if (curves == nullptr || !curves->is_array() || curves->as_array().size() != 4) return "\"curves\" does not hold 4 curves";
    for (int c = 0; c < 4; ++c) {
        const Variant& curve = curves->as_array()[c];
        // Curves may differ in length from each other, but each needs two points to have a
        // direction to sweep along.
        if (!curve.is_array() || curve.as_array().size() < 2) return "curve " + std::to_string(c) + " has fewer than 2 points";
        out.curves[c].clear();
        for (const Variant& v : curve.as_array()) {
            const std::optional<Vector3> p = point_of(v);
            if (!p) return "curve " + std::to_string(c) + " holds something that is not a point";
            out.curves[c].push_back(*p);
        }
    }
    for (const char* key : {"collars", "joints"}) {
        const Variant* list = field(row, key);
        if (list == nullptr || !list->is_array() || list->as_array().size() != 3)
            return std::string("\"") + key + "\" does not hold 3 points";
        for (int i = 0; i < 3; ++i) {
            const std::optional<Vector3> p = point_of(list->as_array()[i]);
            if (!p) return std::string("\"") + key + "\" holds something that is not a point";
            (std::string(key) == "collars" ? out.collars[i] : out.joints[i]) = *p;
        }
    }
    // The empty text is the success answer convert() tests for.
    return {};
}

// The table of a parsed pose file, or what is wrong with it.
std::shared_ptr<const LampPoseTable> convert(const Variant& data, std::string& error) {
    const Variant* poses = field(data, "poses");
    if (poses == nullptr || !poses->is_array()) {
        error = "no \"poses\" list";
        return nullptr;
    }
    const engine::Array& rows = poses->as_array();
    // The count has to be exact because refresh_pose() limits its row index by ROWS and not by the
    // size of the table.
    if (rows.size() != static_cast<size_t>(LampRig::ROWS)) {
        error = std::to_string(rows.size()) + " rows, not " + std::to_string(LampRig::ROWS);
        return nullptr;
    }
    auto table = std::make_shared<LampPoseTable>();
    table->rows.resize(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string wrong = convert_row(rows[r], table->rows[r]);
        if (!wrong.empty()) {
            // Counted from 1 to match the row numbers used in row_for().
            error = "row " + std::to_string(r + 1) + ": " + wrong;
            return nullptr;
        }
        // Each curve must keep the point count it has in row 1, since mix() pairs points by index.
        // Row 1 is converted first, so it is there to compare with.
        for (int c = 0; c < 4; ++c) {
            if (table->rows[r].curves[c].size() != table->rows[0].curves[c].size()) {
                error = "row " + std::to_string(r + 1) + ": curve " + std::to_string(c) + " has " +
                        std::to_string(table->rows[r].curves[c].size()) + " points, row 1 has " +
                        std::to_string(table->rows[0].curves[c].size());
                return nullptr;
            }
        }
    }
    return table;
}

// Every copy of the model shares one parsed table: convert it once, and say once when it is unusable.
struct TableCacheEntry {
    // Weak, so the cache does not keep the parsed file alive; its expiry marks the entry as stale.
    std::weak_ptr<const Variant> data;
    std::shared_ptr<const LampPoseTable> table;
};

std::shared_ptr<const LampPoseTable> table_for(const std::shared_ptr<const Variant>& data) {
    static std::vector<TableCacheEntry> cache;
    // Stale entries go before the lookup. A rig still using such a table keeps it through its own
    // shared pointer.
    cache.erase(std::remove_if(cache.begin(), cache.end(), [](const TableCacheEntry& e) { return e.data.expired(); }),
                cache.end());
    for (const TableCacheEntry& e : cache)
        if (e.data.lock() == data) return e.table;
    std::string error;
    // Dereferences data, so the caller must not pass null; start() checks first.
    std::shared_ptr<const LampPoseTable> table = convert(*data, error);
    if (!table) engine::log_error("[lamp] pose table unusable: {}", error);
    // A failed conversion is stored as a null table, so the next copy of the model gets the null
    // from the loop above without converting or logging again.
    cache.push_back(TableCacheEntry{data, table});
    return table;
}

// ---- blending ----

LampPose mix(const LampPose& a, const LampPose& b, double weight) {
    // Weight 0 gives a and weight 1 gives b. Points are blended linearly and rotations by slerp.
    const float w = static_cast<float>(weight);
    LampPose out = a;
    out.lift = a.lift + (b.lift - a.lift) * w;
    out.tuck = a.tuck + (b.tuck - a.tuck) * w;
    out.root_q = engine::slerp(a.root_q, b.root_q, w);
    out.hat_q = engine::slerp(a.hat_q, b.hat_q, w);
    out.hat_p = glm::mix(a.hat_p, b.hat_p, w);
    for (int i = 0; i < 3; ++i) {
        out.tips[i].p = glm::mix(a.tips[i].p, b.tips[i].p, w);
        out.tips[i].q = engine::slerp(a.tips[i].q, b.tips[i].q, w);
        out.collars[i] = glm::mix(a.collars[i], b.collars[i], w);
        out.joints[i] = glm::mix(a.joints[i], b.joints[i], w);
    }
    for (int c = 0; c < 4; ++c) {
        for (size_t i = 0; i < out.curves[c].size(); ++i) {
            // The result has as many points as a; where b has no partner for one, the point stays
            // where a has it.
            const Vector3 other = i < b.curves[c].size() ? b.curves[c][i] : a.curves[c][i];
            out.curves[c][i] = glm::mix(a.curves[c][i], other, w);
        }
    }
    return out;
}

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

// ---- rig ----

LampRig::LampRig() : engine::Node("LampRig") {}

LampRig::~LampRig() = default;

// Looks at direct children and no deeper, and returns the first rig among them, or null.
LampRig* LampRig::of(engine::Node* model) {
    if (model == nullptr) return nullptr;
    for (engine::Node* child : model->children())
        if (auto* rig = dynamic_cast<LampRig*>(child)) return rig;
    return nullptr;
}

// Maps a clip name and its time in seconds to a fractional row counted from 1. The clips overlap
// in the table: several read the same rows at another speed or backwards.
double LampRig::row_for(std::string_view clip, double t) {
    if (clip == "walk") return walk_row(t);
    // Subtracting the floor keeps the fraction of the 1.4 s cycle, so this wraps by itself: t =
    // 0.7 and t = 2.1 both give row 264.
    if (clip == "hat_walk") return 248.0 + 32.0 * (t / 1.4 - std::floor(t / 1.4));
    // Runs once and holds its end: t = 0.9 gives row 302, and anything from 1.8 on gives 322.
    if (clip == "hat_rise") return 282.0 + 40.0 * engine::clamp(t / 1.8, 0.0, 1.0);
    if (clip == "jab") return piecewise({{0, 169}, {0.36, 181}, {0.5, 185}, {0.66, 190}, {1.2, 201}}, t);
    // The same rows as the jab, played slower: row 185 comes at 0.78 s here and at 0.5 s there.
    // refresh_pose() adds the longer reach on top.
    if (clip == "hook") return piecewise({{0, 169}, {0.63, 181}, {0.78, 185}, {1.02, 190}, {1.8, 201}}, t);
    if (clip == "bolt") return piecewise({{0, 97}, {0.65, 117}, {0.95, 121}, {1.3, 153}, {1.7, 168}}, t);
    // Goes up to row 226 at 1.35 s and then back down through the same rows, passing 213.5 at
    // 1.825 s.
    if (clip == "beam") return piecewise({{0, 201}, {1, 220}, {1.35, 226}, {2.3, 201}}, t);
    // Drops quickly from row 91 to 60, then takes the rest of the 0.7 s to return.
    if (clip == "hit") return piecewise({{0, 91}, {0.12, 60}, {0.7, 91}}, t);
    if (clip == "ko") return piecewise({{0, 233}, {0.75, 246}, {1.5, 267}}, t);
    if (clip == "win") {
        // Two walk cycles fill the first 2.5 s. Negative times are raised to 0 first because fmod
        // would keep their sign.
        if (t < 2.5) return walk_row(std::fmod(std::max(t, 0.0), 1.25));
        // The last part runs from row 63 to 91 in 0.7 s and then holds; t = 2.85 gives row 77.
        return 63.0 + 28.0 * engine::clamp((t - 2.5) / 0.7, 0.0, 1.0);
    }
    // Follows the ko rows up to 267 in 1.2 s instead of 1.5, then goes on to row 322, where
    // hat_rise ends too.
    if (clip == "peek") return piecewise({{0, 233}, {0.6, 246}, {1.2, 267}, {2, 282}, {3.8, 322}}, t);
    if (clip == "stretch") return piecewise({{0, 201}, {1.2, 220}, {1.8, 226}, {3, 201}}, t);
    // Serves idle and also every name not listed above, so an unknown clip still shows a valid
    // pose.
    return idle_row(t);
}

engine::Node3D* LampRig::root() const { return dynamic_cast<engine::Node3D*>(parent()); }
engine::Node3D* LampRig::pivot() const { return pivot_.get(); }
engine::AnimationPlayer* LampRig::player() const { return player_.get(); }
engine::OmniLight3D* LampRig::light() const { return light_.get(); }

std::vector<std::pair<std::string, engine::MeshInstance3D*>> LampRig::parts() const {
    std::vector<std::pair<std::string, engine::MeshInstance3D*>> out;
    // Parts are held weakly, so those already freed are left out of the list.
    for (const auto& [name, part] : parts_)
        if (engine::MeshInstance3D* live = part.get()) out.emplace_back(name, live);
    return out;
}

engine::MeshInstance3D* LampRig::part(const std::string& name) const {
    for (const auto& [part_name, part] : parts_)
        if (part_name == name) return part.get();
    return nullptr;
}

std::vector<engine::MeshInstance3D*> LampRig::tubes() const {
    std::vector<engine::MeshInstance3D*> out;
    for (const engine::Weak<engine::MeshInstance3D>& tube : tubes_)
        if (engine::MeshInstance3D* live = tube.get()) out.push_back(live);
    return out;
}

// Accepts the number the clips' track writes and refuses everything else. The pose does not depend
// on it: refresh_pose() takes its time from the player's position.
bool LampRig::set_animated_property(std::string_view property, const Variant& value) {
    if (property != CLOCK_PROPERTY || !value.is_number()) return false;
    clip_clock_ = value.to_real();
    return true;
}

void LampRig::ready() {
    if (!started_) start();
}

void LampRig::enter_tree() {
    // On the first entry started_ is still false and start() adds the hook later; this covers a
    // rig that left the tree and came back.
    if (started_ && hook_ == 0) add_refresh_hook();
}

// Does not look at hook_ itself, so it must be called with none registered, or the old id would be
// lost and could not be removed.
void LampRig::add_refresh_hook() {
    engine::SceneTree* tree = this->tree();
    if (tree == nullptr) return;
    hook_tree_ = tree;
    hook_ = tree->add_stage_hook(
        engine::FrameStage::ANIMATION,
        [this](double game_delta, double) {
            if (can_process()) refresh_pose(game_delta);
        },
        REFRESH_ORDER, this);
}

void LampRig::exit_tree() {
    if (hook_ != 0 && hook_tree_ != nullptr) hook_tree_->remove_stage_hook(hook_);
    hook_ = 0;
    hook_tree_ = nullptr;
}

void LampRig::start() {
    // Set before the checks below, so a start that gives up is not tried again.
    started_ = true;
    engine::Node3D* rig_root = root();
    if (rig_root == nullptr) {
        engine::log_error("[lamp] the lamp rig needs a 3D model root above it");
        return;
    }
    if (pose_data) table_ = table_for(pose_data);
    // Rest pivots of the tips: three points, else the table cannot be placed.
    if (table_) {
        bool tips_ok = rest_tips.size() >= 3;
        for (size_t i = 0; tips_ok && i < 3; ++i) {
            const std::optional<Vector3> p = point_of(rest_tips[i]);
            if (!p) tips_ok = false;
            else rest_tips_[i] = *p;
        }
        if (!tips_ok) {
            engine::log_error("[lamp] pose table unusable: the rest tips are not 3 points");
            // Without the rest tips place() could not offset the tip meshes, so the table is
            // dropped. The rest is still built, but refresh_pose() then returns early and the
            // model stays unposed.
            table_.reset();
        }
    }

    // Has to exist before collect_parts(), which moves the model's meshes under it.
    auto* pivot = rig_root->add_child(std::make_unique<engine::Node3D>("LampPose"));
    pivot_ = engine::Weak<engine::Node3D>(pivot);
    collect_parts(*rig_root);

    metal_ = std::make_shared<engine::StandardMaterial>();
    metal_->albedo_color = engine::Color{0.055f, 0.06f, 0.057f, 1.0f};
    metal_->metallic = 0.35f;
    metal_->roughness = 0.43f;
    for (int i = 0; i < 4; ++i) {
        auto* tube = pivot->add_child(std::make_unique<engine::MeshInstance3D>("FlexibleSupport" + std::to_string(i)));
        // Each support owns its mesh because place() rewrites its surface from its own curve; the
        // material can be shared by the four.
        tube->set_mesh(std::make_shared<engine::Mesh>());
        tube->material_override = metal_;
        tube->extra_cull_margin = CULL_MARGIN;
        tubes_.emplace_back(tube);
    }
    // A child of the root and not of the pivot, so place() has to apply the pivot's transform to
    // its position.
    auto* light = rig_root->add_child(std::make_unique<engine::OmniLight3D>("WarmLamplight"));
    light->light_color = engine::Color{1.0f, 0.67f, 0.3f, 1.0f};
    light->omni_range = 2.6f;
    light->light_energy = 0.65f;
    light->shadow_enabled = false;
    light_ = engine::Weak<engine::OmniLight3D>(light);
    make_player(*rig_root);

    add_refresh_hook();
    // Comes after make_player(), since refresh_pose() does nothing without a player. The snap
    // shows the first pose at full weight instead of fading in.
    refresh_pose(0.0, true);
}

void LampRig::collect_parts(engine::Node3D& rig_root) {
    // Gathered first because reparenting changes the child list that this loop walks.
    std::vector<engine::MeshInstance3D*> found;
    for (engine::Node* child : rig_root.children())
        if (auto* mesh = dynamic_cast<engine::MeshInstance3D*>(child)) found.push_back(mesh);
    for (engine::MeshInstance3D* part : found) {
        part->reparent(pivot_.get(), true);
        part->extra_cull_margin = CULL_MARGIN;
        make_materials(*part);
        parts_.emplace_back(part->name(), engine::Weak<engine::MeshInstance3D>(part));
        if (part->name() == "LampFringe" && part->mesh()) {
            fringe_ = engine::Weak<engine::MeshInstance3D>(part);
            const std::vector<std::string>& names = part->mesh()->blend_shape_names();
            // Matches by part of the name; when several names match, the last one is kept.
            for (size_t i = 0; i < names.size(); ++i) {
                if (contains(names[i], "Fold")) tuck_index_ = static_cast<int>(i);
                if (contains(names[i], "Soft")) sway_index_ = static_cast<int>(i);
            }
        }
    }
}

void LampRig::make_materials(engine::MeshInstance3D& part) {
    if (!part.mesh()) return;
    for (int s = 0; s < part.mesh()->surface_count(); ++s) {
        auto source = std::dynamic_pointer_cast<engine::StandardMaterial>(part.active_material(s));
        if (!source) continue;
        // The changes go to a copy set as this part's override, so other users of the source
        // material keep their look.
        std::shared_ptr<engine::StandardMaterial> copy = source->copy();
        copy->vertex_color_use_as_albedo = true;
        // Tested before Glow, so a name holding both words is treated as glass.
        if (contains(source->resource_name, "Glass")) {
            copy->transparency = engine::Transparency::ALPHA;
            copy->albedo_color = engine::Color{0.8f, 0.9f, 1.0f, 0.14f};
            copy->metallic = 0.0f;
            copy->roughness = 0.15f;
            copy->cull_mode = engine::CullMode::DISABLED;
        } else if (contains(source->resource_name, "Glow")) {
            copy->shading_mode = engine::ShadingMode::UNSHADED;
            copy->albedo_color = engine::Color{1.0f, 0.72f, 0.31f, 1.0f};
            copy->emission_enabled = true;
            copy->emission = engine::Color{1.0f, 0.57f, 0.2f, 1.0f};
            copy->emission_energy_multiplier = 1.6f;
            // Kept so that place() can dim these materials during the ko clip.
            glows_.push_back(copy);
        }
        part.set_surface_override_material(s, copy);
    }
}

// Gives the model ordinary clips with the right lengths and loop modes, while the motion itself
// stays in the pose table.
void LampRig::make_player(engine::Node3D& rig_root) {
    auto library = std::make_shared<engine::AnimationLibrary>();
    const std::string path = name() + ":" + CLOCK_PROPERTY;
    for (const LampClip& c : CLIPS) {
        auto clip = std::make_shared<engine::Animation>();
        clip->set_length(c.length);
        clip->set_loop_mode(c.loops ? engine::LoopMode::LINEAR : engine::LoopMode::NONE);
        const int track = clip->add_track(engine::TrackType::VALUE, path);
        // Two keys whose values equal their times make the track's value the clip time in seconds.
        clip->insert_key(track, 0.0, Variant(0.0));
        clip->insert_key(track, c.length, Variant(c.length));
        library->add_animation(c.name, clip);
    }
    auto* player = rig_root.add_child(std::make_unique<engine::AnimationPlayer>("AnimationPlayer"));
    // The unnamed library lets clips be played by their bare names, the same names row_for()
    // compares with.
    player->add_animation_library("", library);
    player->play("idle");
    player_ = engine::Weak<engine::AnimationPlayer>(player);
}

void LampRig::refresh_pose(double delta, bool snap) {
    engine::AnimationPlayer* ap = player();
    if (ap == nullptr || !table_ || pivot() == nullptr) return;
    // The assigned clip is still reported after it has ended, so a finished ko keeps its last
    // pose.
    std::string clip = ap->assigned_animation();
    if (clip.empty()) clip = "idle";
    const double t = ap->current_animation_position();

    // Turns the row number into an index from 0. Idle at t = 1.2 gives row 8.5, so r is 7.5 and
    // the entries at 7 and 8 are mixed half and half.
    const double r = engine::clamp(row_for(clip, t), 1.0, static_cast<double>(ROWS)) - 1.0;
    const int lo = static_cast<int>(std::floor(r));
    // On the last row there is no next one; both indices are then the same and the weight is 0.
    const int hi = std::min(lo + 1, ROWS - 1);
    LampPose desired = mix(table_->rows[lo], table_->rows[hi], r - lo);
    if (clip == "hook") {
        // A half sine over 1.8 s: no extra reach at the start, 0.28 at 0.9 s and none again at the
        // end.
        const double e = std::max(0.0, std::sin(engine::clamp(t / 1.8, 0.0, 1.0) * engine::PI)) * HOOK_REACH;
        desired.tips[2].p.z += static_cast<float>(e);
        std::vector<Vector3>& curve = desired.curves[3];
        const size_t n = curve.size();
        // The shift grows along the curve so that its first point stays put and its last moves as
        // far as the tip. With 5 points and e = 0.28 the shifts are 0, 0.07, 0.14, 0.21 and 0.28.
        // The test for n > 1 avoids dividing by zero.
        for (size_t i = 0; i < n && n > 1; ++i) curve[i].z += static_cast<float>(e * i / (n - 1));
    }

    // A fade starts from the pose last shown, even when that was itself halfway through a fade, so
    // a quick change of clips does not jump. Playing the same clip again starts no fade.
    if (clip != last_clip_) {
        from_ = pose_;
        blend_ = 0.0;
        last_clip_ = clip;
    }
    // Counts the finished share of the fade, from 0 to 1.
    blend_ = snap ? 1.0 : std::min(1.0, blend_ + delta / CROSSFADE);
    // The old pose stays frozen while the new clip already runs. The smoothstep eases both ends: a
    // quarter of the way in, the new pose weighs about 0.16. With no earlier pose, the new one is
    // shown directly.
    const LampPose shown =
        (snap || !from_ || blend_ >= 1.0) ? desired : mix(*from_, desired, engine::smoothstep(0.0, 1.0, blend_));
    place(shown, t, clip);
    // Stored for the next fade and for lamp_world_position().
    pose_ = shown;
}

// Writes one pose to the nodes. The pivot must be there, as refresh_pose() has checked; absent
// parts are skipped.
void LampRig::place(const LampPose& pose, double t, const std::string& clip) {
    engine::Node3D* p = pivot();
    p->set_quaternion(pose.root_q);
    p->set_position(Vector3(0.0f, pose.lift, 0.0f));
    for (const char* name : HAT_PARTS) {
        if (engine::MeshInstance3D* hat = part(name)) {
            hat->set_quaternion(pose.hat_q);
            // Subtracting the turned rest point makes the hat rotate about HAT_REST and puts that
            // point at hat_p. With no rotation and hat_p at height 2.09, the hat just moves up by
            // 0.1.
            hat->set_position(pose.hat_p - pose.hat_q * HAT_REST);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (engine::MeshInstance3D* tip = part(std::string("LampTip_") + TIP_TAGS[i])) {
            tip->set_quaternion(pose.tips[i].q);
            // The same rule as for the hat, about the rest pivots start() read from rest_tips.
            tip->set_position(pose.tips[i].p - pose.tips[i].q * rest_tips_[i]);
        }
        // Collars take their table point as the position directly, while joints below take the
        // difference from their rest point.
        if (engine::MeshInstance3D* collar = part("LampCollar_" + std::to_string(i))) collar->set_position(pose.collars[i]);
        if (engine::MeshInstance3D* joint = part(std::string("LampJoint_") + TIP_TAGS[i]))
            joint->set_position(pose.joints[i] - JOINT_REST[i]);
    }
    if (engine::MeshInstance3D* fringe = fringe_.get()) {
        if (tuck_index_ >= 0) fringe->set_blend_shape_value(tuck_index_, pose.tuck);
        // Swings between 0.12 and 0.68 while untucked and fades to 0 as tuck reaches 1, so the two
        // shapes do not add up at full tuck.
        if (sway_index_ >= 0)
            fringe->set_blend_shape_value(sway_index_,
                                          static_cast<float>((0.4 + 0.28 * std::sin(3.2 * t)) * (1.0 - pose.tuck)));
    }
    // The supports are swept anew each frame, for the picture only.
    const bool seen = tree() == nullptr || !tree()->is_unwatched();
    // While the tree is unwatched the supports keep their last surface; the other parts are still
    // placed, so positions read from the rig stay current.
    for (size_t i = 0; i < tubes_.size() && seen; ++i) {
        engine::MeshInstance3D* tube = tubes_[i].get();
        if (tube == nullptr || !tube->mesh()) continue;
        // Cleared first, or each frame would add another surface to the mesh.
        tube->mesh()->clear_surfaces();
        tube->mesh()->add_surface(sweep_tube(pose.curves[i], TUBE_RADIUS[i], TUBE_SIDES));
    }
    const bool ko = clip == "ko";
    // In the ko clip the glow falls from 1.6 to 0.12 within 0.75 s, passing 0.86 at 0.375 s. Other
    // clips set 1.6 again, which restores it after a ko.
    const float glow = ko ? static_cast<float>(engine::lerp(1.6, 0.12, engine::clamp(t / 0.75, 0.0, 1.0))) : 1.6f;
    for (const std::shared_ptr<engine::StandardMaterial>& material : glows_) material->emission_energy_multiplier = glow;
    if (engine::OmniLight3D* lamp = light()) {
        // Tip points are in the pivot's space, so its transform brings them to the root's, where
        // the light lives. The light hangs 0.18 below tip 0.
        lamp->set_position(p->transform().xform(pose.tips[0].p - Vector3(0.0f, 0.18f, 0.0f)));
        // Unlike the glow, the light drops to its ko level at once. Otherwise it dims with the
        // tuck, giving 0.425 at half tuck.
        lamp->light_energy = ko ? 0.08f : static_cast<float>(engine::lerp(0.65, 0.2, pose.tuck));
    }
}

Vector3 LampRig::lamp_world_position(int index) const {
    const engine::Node3D* rig_root = root();
    const engine::Node3D* p = pivot();
    // Before the first pose there are no tips to read; the answer is then a point 1 above the
    // model's origin, or above the world's origin without a root.
    if (!pose_ || p == nullptr) {
        const Vector3 base = rig_root != nullptr ? rig_root->global_position() : Vector3(0.0f);
        return base + Vector3(0.0f, 1.0f, 0.0f);
    }
    // Out-of-range indices use the nearest tip: -1 reads tip 0 and 5 reads tip 2.
    const int i = std::clamp(index, 0, 2);
    return p->global_transform().xform(pose_->tips[i].p - Vector3(0.0f, 0.16f, 0.0f));
}

std::string LampRig::ranch_walk_clip(bool allow_hat) const {
    // The random number is drawn only when the hat is allowed, so other calls leave the shared
    // generator's sequence as it was.
    return allow_hat && engine::rng().randf() < 0.25 ? "hat_walk" : "walk";
}

std::string LampRig::ranch_stop_clip() const {
    const engine::AnimationPlayer* ap = player();
    // The hat walk ends near row 280 and hat_rise begins at 282, so that stop continues from it;
    // other clips, or no player, lead to idle.
    return ap != nullptr && ap->assigned_animation() == "hat_walk" ? "hat_rise" : "idle";
}

}  // namespace vostrel
