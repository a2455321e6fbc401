/*
 * Gives fighters a shared body, driven by one table row per species and, where the row asks for
 * it, by the model's sidecar. The build runs in a fixed order: row numbers, model, sidecar, fit,
 * gait, then the animation player and its clips. An attack restarts a clip and marks the body
 * busy; the clip's end signal clears that mark and brings the idle back. Moves with a flight time
 * also start a coroutine that launches the projectile at the release time. Subclasses can replace
 * single steps or call the helpers in an order of their own.
 */
#include "game/fighters/species_fighter.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <utility>

#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/aabb.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/fighters/fighter_models.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/clip_names.hpp"
#include "game/kit/ghost_sway.hpp"
#include "game/kit/meshy_rig.hpp"

namespace vostrel {

using engine::Vector3;

namespace {

std::string lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The transform of node relative to an ancestor, walking up through the Node3D parents.
engine::Transform3D relative_to(const engine::Node* node, const engine::Node* ancestor) {
    engine::Transform3D out;
    for (const engine::Node* at = node; at != nullptr && at != ancestor; at = at->parent()) {
        // Each parent multiplies from the left, so the point passes through the nearest node
        // first. A mesh at x = 1 under a parent scaled by 2 at x = 3 ends at x = 5. The ancestor's
        // own transform is left out.
        if (const auto* placed = dynamic_cast<const engine::Node3D*>(at)) out = placed->transform() * out;
    }
    return out;
}

}  // namespace

SpeciesFighter::SpeciesFighter(std::string_view species_id)
    : species_id_(species_id), row_(SpeciesTable::row(species_id)) {
    // An unknown id borrows the haunt's row, so row_ can be read without a null check from here
    // on, while species_id_ keeps the id that was passed in.
    if (row_ == nullptr) row_ = SpeciesTable::row("haunt");
    bodiless_attack_ = row_->bodiless_attack;
    set_name(std::string(row_->name));
}

// ---- the build ----

void SpeciesFighter::build_model() {
    // The row's numbers come before the model, so a fighter whose model is missing still has its
    // health, guard and name. The sidecar must be read before the fit and the gait, since both
    // take values from meta_.
    apply_row_numbers();
    engine::Node3D* body = load_model();
    if (body == nullptr) return;
    if (row_->reads_sidecar) read_sidecar();
    const double fitted = fit_model();
    apply_row_gait(fitted);
    if (!row_->has_player) return;
    engine::AnimationPlayer* player = find_player();
    if (player == nullptr) return;
    loop_clips({ClipNames::IDLE, ClipNames::WALK});
    listen_for_clip_ends();
    if (row_->calibrated) RIG::calibrate(this, *body, player);
    idle_from_random_point();
}

void SpeciesFighter::build_moves() {
    std::vector<MoveRecord> list;
    // Only the table is read, so this works before any body exists.
    for (const MoveRow* move : SpeciesTable::moves(row_->id)) list.push_back(SpeciesTable::record(*move));
    set_moves(std::move(list));
}

void SpeciesFighter::apply_row_numbers() {
    set_monster_name(std::string(row_->name));
    set_max_hp(row_->hp);
    set_guts_rate(row_->guts_rate);
    set_guard_scale(row_->guard);
    set_damage_scale(row_->damage);
    set_hit_bonus(row_->hit);
    set_footprint(row_->footprint);
    set_frame_anchor_y(row_->frame_anchor);
    set_ai_style(std::string(row_->ai_style));
    // A walk speed of its own that no model scales (the coppershade's, set before its model loads).
    if (row_->walk == WalkKind::CONSTANT) set_walk_speed(row_->walk_value);
}

engine::Node3D* SpeciesFighter::load_model() { return load_model_at(std::string(row_->model)); }

engine::Node3D* SpeciesFighter::load_model_at(const std::string& path) {
    engine::ResourceLoader& loader = FighterModels::loader_for(tree());
    std::shared_ptr<const engine::Model> loaded;
    if (loader.exists(path)) loaded = loader.load_model(path);
    if (!loaded) {
        if (!missing_model_line_.empty())
            engine::log_error("[fighter] {} ({})", missing_model_line_, path);
        else
            engine::log_error("[fighter] {} model {} is missing", row_->name, path);
        return nullptr;
    }
    engine::Node3D* body = add_child(loaded->instantiate());
    if (body == nullptr) return nullptr;
    set_model(body);
    return body;
}

void SpeciesFighter::read_sidecar() {
    // Keyed by the row's model path, even for a fighter that loaded its body from another path
    // through load_model_at.
    meta_ = META::load_for(std::string(row_->model));
}

// Returns the fitted height for apply_row_gait; 0 means nothing was fitted, and a FITTED visual
// height is then left as it was.
double SpeciesFighter::fit_model() {
    engine::Node3D* body = model();
    if (body == nullptr) return 0.0;
    switch (row_->fit) {
        case FitKind::NONE:
            return 0.0;
        case FitKind::FIXED:
            RIG::fit(*body, row_->fit_height, row_->fit_yaw);
            return row_->fit_height;
        case FitKind::SIDECAR: {
            const double height = META::height(meta_, row_->fit_height);
            RIG::fit(*body, height, META::yaw(meta_, row_->fit_yaw));
            return height;
        }
        case FitKind::OWN:
            own_fit(row_->fit_height, row_->fit_yaw);
            // The position is scaled with the body because it holds the lift that puts the feet on
            // the floor: at a rescale of 1.1 a lift of 0.5 becomes 0.55, and a fit height of 2.0
            // is reported as 2.2.
            if (row_->own_rescale != 1.0) {
                const auto k = static_cast<float>(row_->own_rescale);
                body->set_scale(body->scale() * k);
                body->set_position(body->position() * k);
            }
            return row_->fit_height * row_->own_rescale;
    }
    return 0.0;
}

void SpeciesFighter::own_fit(double height, double yaw_deg) {
    engine::Node3D* body = model();
    if (body == nullptr) return;
    // The old transform is cleared first so that an earlier scale or offset can't enter the
    // measurement. The bounds are taken in the fighter's frame, with the yaw already applied.
    body->set_transform(engine::Transform3D());
    body->set_rotation(Vector3(0.0f, static_cast<float>(yaw_deg) * engine::DEG_TO_RAD, 0.0f));
    engine::AABBAccumulator bounds;
    for (engine::MeshInstance3D* mesh : RIG::meshes(body)) {
        if (!mesh->mesh()) continue;
        bounds.add(mesh->mesh()->aabb().transformed(relative_to(mesh, this)));
    }
    // With no meshes or an almost flat box the division would blow up, so the body keeps the yaw
    // at scale 1.
    if (!bounds.has_any() || bounds.box().size.y <= 0.001f) return;
    const double scale = height / bounds.box().size.y;
    body->set_scale(Vector3(static_cast<float>(scale)));
    // Lifts the lowest point to y = 0. A box 2 high starting at y = -0.5, fitted to 3, gets scale
    // 1.5 and a lift of 0.75, and -0.5 * 1.5 + 0.75 is 0.
    body->set_position(Vector3(0.0f, static_cast<float>(-bounds.box().position.y * scale), 0.0f));
}

void SpeciesFighter::apply_row_gait(double fitted_height) {
    engine::Node3D* body = model();
    if (body == nullptr) return;
    // Walk speeds are stored for the unscaled model, so they grow with the body: a sidecar walk of
    // 1.2 at scale 1.5 gives 1.8. With SIDECAR_AT_LEAST and a row value of 2.0 the larger one
    // counts, giving 3.0.
    const double scale = body->scale().x;
    const double sidecar_walk = META::walk_speed(meta_);
    switch (row_->walk) {
        case WalkKind::SIDECAR_SCALED:
            set_walk_speed(sidecar_walk * scale);
            break;
        case WalkKind::SIDECAR_SCALED_POSITIVE:
            // A sidecar without a positive walk speed leaves the speed set earlier in place.
            if (sidecar_walk > 0.0) set_walk_speed(sidecar_walk * scale);
            break;
        case WalkKind::SIDECAR_AT_LEAST:
            set_walk_speed(std::max(sidecar_walk, row_->walk_value) * std::fabs(scale));
            break;
        case WalkKind::CONSTANT_SCALED:
            set_walk_speed(row_->walk_value * scale);
            break;
        case WalkKind::NONE:
        case WalkKind::CONSTANT:
        case WalkKind::CALIBRATED:
            break;
    }
    if (row_->reach_scale > 0.0) set_reach(row_->reach_scale * std::fabs(scale));
    if (row_->height == HeightKind::PRESET) set_visual_height(row_->height_value);
    if (row_->height == HeightKind::FITTED && fitted_height > 0.0) set_visual_height(fitted_height);
}

engine::AnimationPlayer* SpeciesFighter::find_player() {
    engine::AnimationPlayer* player = RIG::player(model());
    if (player == nullptr) {
        if (!missing_player_line_.empty())
            engine::log_error("[fighter] {} ({})", missing_player_line_, row_->model);
        else
            engine::log_error("[fighter] {} model {} has no animation player", row_->name, row_->model);
        return nullptr;
    }
    set_anim(player);
    return player;
}

void SpeciesFighter::loop_clips(const std::vector<std::string_view>& names) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return;
    // Names the model lacks are skipped, and clips outside the list keep their loop mode;
    // loop_only sets the mode of every clip.
    for (std::string_view name : names)
        if (std::shared_ptr<engine::Animation> clip = player->animation(name))
            clip->set_loop_mode(engine::LoopMode::LINEAR);
}

void SpeciesFighter::loop_only(const std::vector<std::string_view>& names) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return;
    for (const std::string& name : player->animation_list()) {
        // Turning looping off matters as much as turning it on: an attack clip that looped would
        // not finish, and on_clip_finished would not free the body.
        const bool loops = std::find(names.begin(), names.end(), std::string_view(name)) != names.end();
        player->animation(name)->set_loop_mode(loops ? engine::LoopMode::LINEAR : engine::LoopMode::NONE);
    }
}

void SpeciesFighter::copy_libraries() {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return;
    // Each duplicate goes back under its old name, so clip names used elsewhere still resolve. Do
    // this before changing clips that should belong to this fighter alone.
    for (const std::string& name : player->animation_library_list())
        if (std::shared_ptr<engine::AnimationLibrary> library = player->animation_library(name))
            player->replace_animation_library(name, library->duplicate());
}

void SpeciesFighter::widen_culling(double margin) {
    for (engine::MeshInstance3D* mesh : all_meshes(model())) mesh->extra_cull_margin = static_cast<float>(margin);
}

void SpeciesFighter::listen_for_clip_ends() {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr) return;
    player->animation_finished.connect(this, [this](const std::string& clip) { on_clip_finished(clip); });
}

void SpeciesFighter::idle_from_random_point(double rate) {
    engine::AnimationPlayer* player = anim();
    if (player == nullptr || !player->has_animation(ClipNames::IDLE)) return;
    // play() must come first, because the random point is drawn from the length of the clip now
    // current. Fighters of one species therefore don't idle in step.
    player->play(ClipNames::IDLE, -1.0, rate);
    player->seek(engine::rng().randf_range(0.0, player->current_animation_length()));
}

void SpeciesFighter::own_materials(
    engine::Node* root, bool vertex_colors,
    const std::function<void(engine::StandardMaterial&, const std::string&)>& edit, const MaterialSwap& replace) {
    if (root == nullptr) return;
    root->walk([&](engine::Node& node) {
        auto* mesh = dynamic_cast<engine::MeshInstance3D*>(&node);
        if (mesh == nullptr || !mesh->mesh()) return;
        for (int surface = 0; surface < mesh->mesh()->surface_count(); ++surface) {
            auto standard =
                std::dynamic_pointer_cast<engine::StandardMaterial>(mesh->active_material(surface));
            if (!standard) continue;
            // Edits go to a copy set as this mesh's override, so the material shared through the
            // model stays as loaded. Surfaces whose material isn't a StandardMaterial are skipped.
            std::shared_ptr<engine::StandardMaterial> copy = standard->copy();
            if (vertex_colors) copy->vertex_color_use_as_albedo = true;
            const std::string name = lower(standard->resource_name);
            if (edit) edit(*copy, name);
            // The replacement sees the copy after the edit and gets its name in lower case;
            // returning null keeps the edited copy.
            std::shared_ptr<engine::Material> other = replace ? replace(*copy, name) : nullptr;
            if (other)
                mesh->set_surface_override_material(surface, std::move(other));
            else
                mesh->set_surface_override_material(surface, copy);
        }
    });
}

// ---- clips ----

bool SpeciesFighter::has_clip(std::string_view name) const {
    engine::AnimationPlayer* player = anim();
    return player != nullptr && !name.empty() && player->has_animation(name);
}

bool SpeciesFighter::restart_clip(std::string_view name, double blend) {
    // False means nothing was touched. Callers rely on this to lock the body only when a clip is
    // really running.
    if (!has_clip(name)) return false;
    engine::AnimationPlayer* player = anim();
    player->speed_scale = 1.0;
    player->play(name, blend);
    // Puts the clip back at its start, so a second hit during the first plays from the beginning.
    player->seek(0.0);
    return true;
}

void SpeciesFighter::on_clip_finished(const std::string& clip) {
    // After a knock-out neither the busy mark nor the pose may change, whichever clip ends late.
    if (is_defeated() || clip == ClipNames::KO) return;
    set_busy(false);
    if (engine::AnimationPlayer* player = anim(); player != nullptr && player->has_animation(ClipNames::IDLE))
        player->play(ClipNames::IDLE, idle_blend_, idle_speed_);
}

void SpeciesFighter::loop_win(double blend) {
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    // Set here because the win clip isn't among those that the build loops; once looping, it
    // doesn't end and so doesn't fall back to idle.
    anim()->animation(ClipNames::WIN)->set_loop_mode(engine::LoopMode::LINEAR);
    restart_clip(ClipNames::WIN, blend);
}

void SpeciesFighter::clip_death(double blend) {
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    restart_clip(ClipNames::KO, blend);
}

void SpeciesFighter::add_sway(const std::vector<std::string>& bones) {
    engine::Skeleton3D* skeleton = RIG::skeleton(model());
    if (skeleton == nullptr) return;
    auto sway = std::make_unique<SWAY>();
    sway->bone_names = bones;
    skeleton->add_child(std::move(sway));
}

// ---- attacks ----

std::optional<double> SpeciesFighter::table_release(std::string_view move_id) const {
    const MoveRow* move = SpeciesTable::move(row_->id, move_id);
    return move != nullptr ? move->release : std::nullopt;
}

std::optional<double> SpeciesFighter::table_travel(std::string_view move_id) const {
    const MoveRow* move = SpeciesTable::move(row_->id, move_id);
    return move != nullptr ? move->travel : std::nullopt;
}

double SpeciesFighter::release_for(const std::string& id, double fallback) const {
    // The caller's fallback gives way to the table, and the result is handed to the sidecar lookup
    // as its default. With a fallback of 0.5 and a table release of 0.6, 0.6 is what the sidecar
    // may replace.
    const double table = table_release(id).value_or(fallback);
    return row_->reads_sidecar ? META::contact(meta_, id, table) : table;
}

std::optional<double> SpeciesFighter::flight_for(const std::string& id) const {
    const std::optional<double> table = table_travel(id);
    // The table alone decides whether a move has a flight; the sidecar can only adjust the time of
    // one that does.
    if (!table) return std::nullopt;
    return row_->reads_sidecar ? META::travel(meta_, id, *table) : *table;
}

std::string SpeciesFighter::attack_clip(const MoveRecord& move) const {
    return move.get("id").to_string();
}

double SpeciesFighter::play_attack(const MoveRecord& move, engine::Node3D* target) {
    if (anim() == nullptr) return bodiless_attack_;
    const std::string id = move.get("id").to_string();
    // The body is locked only for a clip the model has: its end is what frees the attacker.
    if (restart_clip(attack_clip(move), attack_blend())) set_busy(true);
    const double release = release_for(id, release_fallback_);
    if (const std::optional<double> flight = flight_for(id)) {
        // The launch runs on its own while this call returns at once. With a release of 0.6 and a
        // flight of 0.4, launch happens at 0.6 and the caller is told 1.0, the moment of arrival.
        release_after(release, id, engine::Weak<engine::Node3D>(target), *flight, ticket());
        return release + *flight;
    }
    return release;
}

// The id is taken by value and the target weakly because both must last across the wait: a
// reference could dangle, and the target may be freed meanwhile.
engine::Task SpeciesFighter::release_after(double delay, std::string id, engine::Weak<engine::Node3D> target,
                                           double flight, int64_t attack_ticket) {
    co_await engine::wait(delay);
    engine::Node3D* aim = target.get();
    // Checked only after the wait, since a knock-out, a lost target or a newer ticket can all come
    // during it. Any of them drops the projectile.
    if (is_defeated() || aim == nullptr || !ticket_current(attack_ticket)) co_return;
    launch(id, *aim, flight);
}

engine::MeshInstance3D* SpeciesFighter::add_prop(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                                 std::shared_ptr<engine::Material> material,
                                                 Vector3 local_from) {
    // The prop becomes a sibling of the fighter, so it doesn't follow the body's later moves. Its
    // start is therefore converted from the fighter's frame through the world into the parent's.
    engine::Node* holder = parent();
    if (holder == nullptr) return nullptr;
    auto prop = std::make_unique<engine::MeshInstance3D>(name);
    prop->set_mesh(std::move(mesh));
    prop->set_surface_override_material(0, std::move(material));
    prop->set_position(in_parent(to_global(local_from)));
    prop->set_rotation(Vector3(0.0f, rotation().y, 0.0f));
    return holder->add_child(std::move(prop));
}

Vector3 SpeciesFighter::in_parent(Vector3 world) const {
    if (const auto* holder = dynamic_cast<const engine::Node3D*>(parent())) return holder->to_local(world);
    // A parent without a 3D transform adds no offset, so the world point is used as it is.
    return world;
}

void SpeciesFighter::fly(engine::MeshInstance3D& prop, Vector3 to, double flight,
                         std::optional<Vector3> end_scale, std::optional<Vector3> end_rotation) {
    engine::MeshInstance3D* moving = &prop;
    engine::TweenHandle tween = moving->create_tween();
    // Both ends are in the parent's frame. Scale and rotation run in parallel with the move over
    // the same time, and the prop is freed after them.
    tween->to([moving](Vector3 p) { moving->set_position(p); }, moving->position(), to, flight);
    if (end_scale)
        tween->parallel().to([moving](Vector3 s) { moving->set_scale(s); }, moving->scale(), *end_scale,
                             flight);
    if (end_rotation) {
        tween->parallel().to([moving](Vector3 r) { moving->set_rotation(r); }, moving->rotation(),
                             *end_rotation, flight);
    }
    tween->callback([moving] { moving->queue_free(); });
}

engine::MeshInstance3D* SpeciesFighter::shoot(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                              std::shared_ptr<engine::Material> material, Vector3 local_from,
                                              Vector3 aim, double flight, std::optional<Vector3> end_scale) {
    engine::MeshInstance3D* shot = add_prop(name, std::move(mesh), std::move(material), local_from);
    if (shot == nullptr) return nullptr;
    const Vector3 to = in_parent(aim);
    // Must come before fly, because the direction is measured from the prop's starting position.
    point_along(*shot, to);
    fly(*shot, to, flight, end_scale);
    return shot;
}

void SpeciesFighter::point_along(engine::MeshInstance3D& prop, Vector3 to) {
    const Vector3 direction = to - prop.position();
    // Start and target almost coincide, so there is no direction to normalize; the prop keeps the
    // rotation it has.
    if (glm::length(direction) < 1e-5f) return;
    // -Z of the look basis along the flight, then a quarter turn about X puts +Y there.
    const engine::Basis look = engine::basis_looking_at(glm::normalize(direction));
    // Turning by -90 degrees about X takes (0, 1, 0) to (0, 0, -1), the look direction, so a mesh
    // built along Y flies lengthwise.
    const engine::Basis quarter = engine::basis_from_euler(Vector3(-engine::PI / 2.0f, 0.0f, 0.0f));
    prop.set_basis(look * quarter);
}

// ---- hit, win and death by clip ----

void SpeciesFighter::play_hit() {
    // The flash comes before the check, so a defeated fighter still flashes but keeps its
    // knock-out pose.
    flash();
    if (is_defeated()) return;
    restart_clip(ClipNames::HIT, hit_blend_);
}

void SpeciesFighter::play_win() {
    if (!has_clip(ClipNames::WIN)) {
        base_play_win();
        return;
    }
    // When this clip ends, on_clip_finished clears the mark and the idle returns, unlike loop_win,
    // where the clip keeps running.
    set_busy(true);
    restart_clip(ClipNames::WIN, win_blend_);
}

void SpeciesFighter::play_death() {
    if (!has_clip(ClipNames::KO)) {
        base_play_death();
        return;
    }
    // This mark stays set, because on_clip_finished returns early for the knock-out clip.
    set_busy(true);
    restart_clip(ClipNames::KO, ko_blend_);
}

}  // namespace vostrel
