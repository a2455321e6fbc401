// ---- distance ----
#include <algorithm>
#include <cmath>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/battle/battle.hpp"

namespace vostrel {

namespace {

// The start tint lasts until the first visible update, which then picks one of the other three
// through ribbon_color().
const engine::Color RIBBON_START{0.92f, 0.88f, 0.78f, 0.28f};
const engine::Color RIBBON_READY{0.84f, 0.9f, 0.68f, 0.34f};
const engine::Color RIBBON_SHORT{0.95f, 0.8f, 0.44f, 0.24f};
const engine::Color RIBBON_IDLE{0.9f, 0.86f, 0.78f, 0.14f};

}  // namespace

// Built anew on each call, so changed footprints or a replaced fighter count at once. The
// footprints are filled in only when both fighters exist.
RangeModel Battle::range_model() const {
    RangeModel model;
    const Fighter* p = player();
    const Fighter* e = enemy();
    model.have_both = p != nullptr && e != nullptr;
    if (model.have_both) {
        model.footprint_player = p->footprint();
        model.footprint_enemy = e->footprint();
    }
    return model;
}

double Battle::range_gap(int band) const { return range_model().range_gap(band); }
double Battle::min_gap() const { return range_model().min_gap(); }
double Battle::max_gap() const { return range_model().max_gap(); }
int Battle::band_for(double g) const { return range_model().band_for(g); }
double Battle::range_progress() const { return range_model().progress(gap_); }

// Derives the band from the gap and does nothing until the band changes. distance_ is stored
// before the signal goes out, so listeners that read it see the new band.
void Battle::update_range() {
    const int band = band_for(gap_);
    if (band == distance_) return;
    distance_ = band;
    Fighter* local = local_mon();
    const bool goal_valid = local != nullptr && player_move_goal >= 0 &&
                            player_move_goal < static_cast<int>(local->moves().size());
    if (goal_valid) {
        // The goal is dropped on arrival: with a range 2 move as goal, passing through band 3
        // keeps it and entering band 2 clears it. While a goal is valid, the selection is not
        // synced to the band.
        if (local->moves()[static_cast<size_t>(player_move_goal)].get("range").to_int() == band) player_move_goal = -1;
    } else if (!autoplay) {
        sync_selection_to_range(band);
    }
    distance_changed.emit(band);
    trace_line(engine::strf("[trace] entered range %d at gap %.2f", band, gap_));
}

// Places the player at center - gap/2 and the enemy at center + gap/2: center 0 and gap 4 give -2
// and 2.
void Battle::follow_gap(double delta) {
    (void)delta;
    Fighter* p = player();
    Fighter* e = enemy();
    const engine::Vector3 home_p(static_cast<float>(center - gap_ / 2.0), 0.0f, 0.0f);
    const engine::Vector3 home_e(static_cast<float>(center + gap_ / 2.0), 0.0f, 0.0f);
    for (auto [fighter, home] : {std::pair{p, home_p}, std::pair{e, home_e}}) {
        if (fighter == nullptr) continue;
        fighter->set_home_position(home);
        // Busy, stunned or lunging fighters get the new home but are not moved, so an animation in
        // progress keeps control of the body.
        if (fighter->is_busy() || fighter->stunned() > 0.0 || fighter->is_lunging()) continue;
        engine::Vector3 at = fighter->position();
        // Only x follows the gap; height and depth stay as they are.
        at.x = home.x;
        fighter->set_position(at);
    }
}

// Goes the other way from update_range(): the band sets the gap. Spacing is stopped first so that
// no walk or shove keeps changing the gap, and facing comes last because it needs the new
// positions.
void Battle::apply_distance(bool animate) {
    (void)animate;
    stop_spacing();
    gap_ = range_gap(distance_);
    follow_gap(0.0);
    face_off();
}

void Battle::face_off() {
    Fighter* p = player();
    Fighter* e = enemy();
    if (p == nullptr || e == nullptr) return;
    p->square_to(e->position());
    e->square_to(p->position());
}

// Ends what can move the gap: held input, footwork, the shove tween and both fighters' travel. The
// flag is handed on inverted, so preserve_walk true means clear_local_walk(false).
void Battle::stop_spacing(bool preserve_walk) {
    clear_local_walk(!preserve_walk);
    end_held_spacing_response();
    held_dir_ = 0;
    if (footwork) footwork->stop();
    shove_tween_.kill();
    for (Fighter* f : {player(), enemy()})
        if (f != nullptr) f->stop_travel();
}

// The three parts share one material, so a single colour change tints the whole ribbon. The scene
// owns the nodes. The order bar, low tick, high tick matters, because update_floor_ribbon() finds
// them by index.
void Battle::build_floor_ribbon() {
    auto root = std::make_unique<engine::Node3D>("FloorRangeRibbon");
    ribbon_material_ = std::make_shared<engine::StandardMaterial>();
    ribbon_material_->shading_mode = engine::ShadingMode::UNSHADED;
    ribbon_material_->transparency = engine::Transparency::ALPHA;
    ribbon_material_->albedo_color = RIBBON_START;
    ribbon_parts_.clear();
    // The bar is 1 unit long, so its x scale is its length on the floor.
    const engine::Vector3 sizes[] = {{1.0f, 0.01f, 0.03f}, {0.036f, 0.012f, 0.3f}, {0.036f, 0.012f, 0.3f}};
    const char* names[] = {"Bar", "TickLow", "TickHigh"};
    for (int i = 0; i < 3; ++i) {
        auto part = std::make_unique<engine::MeshInstance3D>(names[i]);
        part->set_mesh(engine::make_box(sizes[i]));
        part->material_override = ribbon_material_;
        part->cast_shadow = false;
        ribbon_parts_.emplace_back(root->add_child(std::move(part)));
    }
    root->hide();
    ribbon_ = engine::Weak<engine::Node3D>(add_child(std::move(root)));
}

// Uses the same range and cost tests as try_move(), so the ready tint matches a move that passes
// them. The short tint means right band, too few guts.
engine::Color Battle::ribbon_color() const {
    const Fighter* local = local_mon();
    if (local == nullptr || selected_ < 0 || selected_ >= static_cast<int>(local->moves().size())) return RIBBON_IDLE;
    const MoveRecord& move = local->moves()[static_cast<size_t>(selected_)];
    if (move.get("range").to_int() != distance_) return RIBBON_IDLE;
    return local->guts() >= move.get("cost").to_real() ? RIBBON_READY : RIBBON_SHORT;
}

void Battle::update_floor_ribbon() {
    engine::Node3D* root = ribbon_.get();
    if (root == nullptr || ribbon_parts_.size() != 3) return;
    const Fighter* p = player();
    const Fighter* e = enemy();
    const bool visible = battle_started_ && !is_over_ && active_attacker_.get() == nullptr && !exchange_busy() &&
                         p != nullptr && e != nullptr;
    root->set_visible(visible);
    if (!visible) return;
    const double px = p->position().x, ex = e->position().x;
    // Fighters at -2 and 2 give 4 - 1.35 = 2.65, with ticks at -1.325 and 1.325. At 1.5 apart the
    // result would be 0.15, so the 0.35 minimum applies.
    const double span = std::max(std::fabs(ex - px) - 1.35, 0.35);
    const double mid = (px + ex) / 2.0;
    if (auto* bar = ribbon_parts_[0].get()) {
        bar->set_position(engine::Vector3(static_cast<float>(mid), 0.024f, 0.0f));
        bar->set_scale(engine::Vector3(static_cast<float>(span), 1.0f, 1.0f));
    }
    if (auto* low = ribbon_parts_[1].get())
        low->set_position(engine::Vector3(static_cast<float>(mid - span / 2.0), 0.026f, 0.0f));
    if (auto* high = ribbon_parts_[2].get())
        high->set_position(engine::Vector3(static_cast<float>(mid + span / 2.0), 0.026f, 0.0f));
    ribbon_material_->albedo_color = ribbon_color();
}

// Gap and center are both stored before follow_gap() reads them, and the band is checked last,
// once the fighters have been placed.
void Battle::set_gap_center(double new_gap, double new_center) {
    gap_ = new_gap;
    center = new_center;
    follow_gap(0.0);
    update_range();
}

}  // namespace vostrel
