/*
 * Stages a training drill on the ranch, from the close shot of the chosen monster to the props,
 * caption, camera move and barn lamp. scene_begin picks a variation and has its props built; the
 * parts that move are recorded in a rig, which the Ranch coroutines at the end pass to a director
 * that plays the drill. Tower variations go another way, with a study rig and director from the
 * ranch's hooks. training_vignette needs scene_begin to have run, and scene_end drops the props
 * and both rigs. Tweens and coroutines hold nodes weakly, because a node may be freed before they
 * finish.
 */
#include "game/ranch/drill_staging.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/primitives.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/light3d.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/ui/canvas_layer.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/label.hpp"
#include "game/career/game_state.hpp"
#include "game/kit/mb.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_monster.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float PI = 3.14159265358979f;
const Vector3 UP(0.0f, 1.0f, 0.0f);
const Vector3 TRAIN_PROP(-15.8f, 0.0f, 8.0f);

float deg(float d) { return d * PI / 180.0f; }

void no_shadows(engine::Node* node) {
    if (auto* g = dynamic_cast<engine::GeometryInstance3D*>(node)) g->cast_shadow = false;
    for (engine::Node* c : node->children()) no_shadows(c);
}

// Null stands for no model, no such part or a part that is not a Node3D, and callers choose their
// own substitute.
engine::Node3D* named_part(engine::Node3D* model, const char* name) {
    if (model == nullptr) return nullptr;
    return dynamic_cast<engine::Node3D*>(model->find_child(name));
}

// The caption's face, looked up once; the default face when the file is missing.
std::shared_ptr<const engine::Font> caption_font() {
    // A null result is remembered as well, so a font file that turns up later is not noticed until
    // the next start.
    static const std::shared_ptr<const engine::Font> font = []() -> std::shared_ptr<const engine::Font> {
        const std::string path = DrillStaging::CAPTION_FONT;
        if (!engine::asset_exists(path)) return nullptr;
        return engine::Font::load(engine::resolve_asset(path));
    }();
    return font;
}

}  // namespace

// ---- the drill selection ----

bool DrillStaging::select_begin() {
    ranch_.set_scene_busy(true);
    RanchCamera& cam = ranch_.cam();
    cam.release();
    engine::Node3D* m = cam.monster_node();
    if (m == nullptr) return false;
    RanchMonster* actor = cam.monster();
    // The height drives the whole framing. At 3.2 the camera stands 8 away and 1.85 above the
    // monster's origin; heights below 2.88 or above 4.72 meet the distance limits of 7.2 and 11.8.
    const float h = std::clamp(actor != nullptr ? static_cast<float>(actor->height()) : 3.2f, 1.4f, 6.5f);
    const Vector3 dir = glm::normalize(Vector3(-0.28f, 0.0f, 0.96f));
    const float distance = std::clamp(2.5f * h, 7.2f, 11.8f);
    const Vector3 mp = m->global_position();
    Vector3 cam_p = mp + dir * distance + UP * (0.46f * h + 0.38f);
    // Within this x range the camera may not stand behind z = -4.9. Only z is corrected, and the
    // look direction is taken afterwards so that it matches the final position.
    if (cam_p.z < -4.9f && cam_p.x > -13.5f && cam_p.x < 20.5f) cam_p.z = -4.9f;
    Vector3 look = mp - cam_p;
    look.y = 0.0f;
    // The x axis serves when the camera is straight above the monster, where normalising a zero
    // vector would give NaN.
    Vector3 right(1.0f, 0.0f, 0.0f);
    if (glm::length(look) > 1e-5f) right = glm::cross(glm::normalize(look), UP);
    // Aiming to the right of the monster puts it left of the picture's centre. At a distance of 8
    // the shift is 1.76.
    const Vector3 aim = mp + UP * (0.4f * h) + right * (0.22f * distance);
    if (actor != nullptr) {
        actor->hold_still();
        // The mark takes the monster's own height, so only the camera's place on the ground counts
        // for where it faces.
        actor->brain.face_mark = Vector3(cam_p.x, mp.y, cam_p.z);
    }
    // The held pose is the same as the end of the half-second move below; change both together or
    // the shot has two targets.
    cam.held_pos = cam_p;
    cam.held_aim = aim;
    cam.held_since = 0.0;
    cam.mode = "spotlight";
    cam.move_to(RanchCamera::Pose{cam_p, aim}, 0.5, SPOTLIGHT_FOV);
    return true;
}

// Undoes select_begin: the monster is let go if there is one, the busy flag drops and the camera
// returns to idle.
void DrillStaging::select_cancel() {
    if (RanchMonster* actor = ranch_.cam().monster()) actor->release_mark();
    ranch_.set_scene_busy(false);
    ranch_.clear_cam_mode();
    ranch_.set_camera_mode("idle");
}

// ---- the staged scene ----

void DrillStaging::scene_begin(const std::string& stat) {
    ranch_.set_scene_busy(true);
    RanchCamera& cam = ranch_.cam();
    cam.release();
    const GameState* state = ranch_.services().state;
    // Without a game state the drill counts as not hard.
    const bool hard = state != nullptr && state->train_hard;
    variation_ = picker_.pick(stat, hard);
    build_props(stat, variation_);
    show_caption(variation_.title);
    // A tower variation gets its props and caption only. It has no mark, camera cut or push-in
    // here, and rig_ is empty for it.
    if (variation_.tower) return;

    const Vector3 spot = variation_.spot;
    const Vector3 mark = spot + variation_.edge_off;
    // build_props leaves the edge unset, so this must follow it; edge() then gives the vignette
    // the same mark the monster is sent to.
    if (rig_) rig_->edge = mark;
    if (RanchMonster* actor = cam.monster()) {
        // A monster too far off is set down about 3.3 from the mark, so that it has a short walk
        // in rather than a long one.
        if (glm::length(actor->position() - mark) > MARK_FAR) actor->set_position(mark + Vector3(2.8f, 0.0f, 1.8f));
        actor->goto_mark(mark, spot);
    } else if (engine::Node3D* m = cam.monster_node()) {
        // A plain node has no goto_mark, so it is moved near the mark when far away and otherwise
        // stays where it is.
        if (glm::length(m->position() - mark) > MARK_FAR) m->set_position(mark + Vector3(2.8f, 0.0f, 1.8f));
    }

    engine::Camera3D* c = cam.camera();
    // An earlier push-in would go on writing the camera's position over the new cut, so it is
    // stopped first.
    push_in_.kill();
    push_in_ = engine::TweenHandle();
    if (c == nullptr) return;
    c->fov = static_cast<float>(STAGE_FOV);
    const Vector3 from = spot + variation_.cam_off;
    const Vector3 aim = spot + variation_.look_off;
    c->look_at_from_position(from, aim);
    // The camera covers a tenth of the way to its aim: from 10 away it ends 9 away. It moves along
    // its own line of sight, so the aim stays centred without turning it again.
    const Vector3 to = from + (aim - from) * 0.1f;
    engine::Weak<engine::Camera3D> weak_cam(c);
    push_in_ = ranch_.create_tween();
    push_in_->to(
                [weak_cam, from, to](double u) {
                    if (engine::Camera3D* cc = weak_cam.get()) {
                        cc->set_global_position(from + (to - from) * static_cast<float>(u));
                    }
                },
                0.0, 1.0, PUSH_IN_SECS)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
}

Vector3 DrillStaging::edge() const {
    // With no rig, or a rig without an edge, the answer is the fixed point (-11.2, 0, 9.6).
    if (rig_ && rig_->edge) return *rig_->edge;
    return TRAIN_PROP + Vector3(4.6f, 0.0f, 1.6f);
}

void DrillStaging::scene_end() {
    push_in_.kill();
    push_in_ = engine::TweenHandle();
    remove_caption();
    // The study director is stopped and the restore hook called while the rig and props still
    // exist; both are let go only after this block.
    if (study_rig_) {
        if (auto* d = dynamic_cast<RanchStudyDirector*>(study_rig_->director.get())) d->abort();
        if (ranch_.directors.study_restore) ranch_.directors.study_restore(ranch_, *study_rig_);
    }
    if (engine::Node3D* p = props_.get()) p->queue_free();
    props_ = engine::Weak<engine::Node3D>();
    rig_.reset();
    study_rig_.reset();
    if (RanchMonster* actor = ranch_.cam().monster()) actor->drill_end();
    ranch_.training_view(false);
}

void DrillStaging::show_caption(const std::string& title) {
    // The old caption goes even when the new title is empty, so an empty title simply clears it.
    remove_caption();
    if (title.empty()) return;
    auto layer = std::make_unique<engine::CanvasLayer>("TrainCaption", 18);
    auto label = std::make_unique<engine::Label>(title, "Caption");
    label->set_position(engine::Vector2(36.0f, 28.0f));
    label->font = caption_font();
    label->font_size = 24;
    label->font_color = Color{0.95f, 0.91f, 0.82f, 0.92f};
    label->shadow_color = Color{0.04f, 0.04f, 0.03f, 0.85f};
    label->shadow_offset = engine::Vector2(1.0f, 2.0f);
    label->mouse_filter = engine::MouseFilter::IGNORE;
    // Starts fully transparent; the tween below brings it to full strength in 0.55 seconds.
    label->modulate.a = 0.0f;
    // add_child takes ownership and returns the plain pointer, which is needed because label is
    // empty after the move.
    engine::Label* l = layer->add_child(std::move(label));
    caption_ = engine::Weak<engine::CanvasLayer>(ranch_.add_child(std::move(layer)));
    caption_label_ = engine::Weak<engine::Label>(l);
    engine::Weak<engine::Label> weak(l);
    l->create_tween()
        ->to([weak](double a) {
                if (engine::Label* q = weak.get()) q->modulate.a = static_cast<float>(a);
            },
            0.0, 1.0, 0.55)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
}

void DrillStaging::remove_caption() {
    if (engine::CanvasLayer* l = caption_.get()) l->queue_free();
    caption_ = engine::Weak<engine::CanvasLayer>();
    caption_label_ = engine::Weak<engine::Label>();
}

engine::Node3D* DrillStaging::prop_model(const std::string& key, engine::Node3D* parent, Vector3 pos,
                                         Vector3 rot_rad, float scale) {
    engine::ResourceLoader* loader = ranch_.services().loader;
    const std::string path = train_prop_glb(key);
    // Each failure in this method gives null instead of an error, and build_props then uses
    // primitives or leaves the rig's handle empty.
    if (loader == nullptr || path.empty() || !loader->exists(path)) return nullptr;
    std::shared_ptr<const engine::Model> model = loader->load_model(path);
    if (!model) return nullptr;
    std::unique_ptr<engine::Node3D> node = model->instantiate();
    if (!node) return nullptr;
    node->set_position(pos);
    // This rotation is in radians, while MB::pivot and MB::add are given degrees.
    node->set_rotation(rot_rad);
    node->set_scale(Vector3(scale));
    // Done before the model joins the scene, and over the whole subtree, since each mesh carries
    // its own shadow flag.
    if (ranch_.options().web) no_shadows(node.get());
    return parent->add_child(std::move(node));
}

void DrillStaging::build_props(const std::string& stat, const TrainVariation& v) {
    // The old props and both rigs go first, so at most one kind of rig is set when this method
    // ends.
    if (engine::Node3D* old = props_.get()) old->queue_free();
    rig_.reset();
    study_rig_.reset();
    auto made = std::make_unique<engine::Node3D>("TrainProps");
    engine::Node3D* root = ranch_.add_child(std::move(made));
    props_ = engine::Weak<engine::Node3D>(root);

    if (v.tower) {
        RanchMonster* actor = ranch_.cam().monster();
        // With no monster or no hook the study rig stays null, and the vignette then only waits a
        // second.
        if (actor != nullptr && ranch_.directors.study_build) {
            study_rig_ = ranch_.directors.study_build(ranch_, *root, *actor);
        }
        if (study_rig_) {
            study_rig_->tower = true;
            study_rig_->variation = v.id.empty() ? "smart_tower_light" : v.id;
        }
        return;
    }

    // Filled as a local and moved into rig_ at the end. The lambdas below capture it by reference,
    // so they may only be called before that move.
    TrainingRig rig;
    rig.root = TrainingRig::Prop(root);
    rig.prop = v.spot;
    rig.stat = stat;
    rig.variation = v.id;
    rig.tower = false;
    rig.camera = engine::Weak<engine::Camera3D>(ranch_.camera());
    const Vector3 p = v.spot;
    const std::string& id = v.id;
    const RanchMaterials& mats = ranch_.materials();
    auto rock_at = [root](Vector3 at) {
        std::unique_ptr<engine::Node3D> rock = make_craggy_boulder(1.42f);
        rock->set_position(at);
        return root->add_child(std::move(rock));
    };
    // A pivot lying on its side with the keg model in it; the pivot itself spins when the model is absent.
    auto keg_pivot = [&](const char* name, Vector3 at, float scale) {
        engine::Node3D* pivot = MB::pivot(root, name, at, Vector3(90.0f, 0.0f, 0.0f));
        engine::Node3D* keg = prop_model("barrel", pivot, Vector3(0.0f), Vector3(0.0f), scale);
        rig.barrel = TrainingRig::Prop(pivot);
        rig.barrel_spin = TrainingRig::Prop(keg != nullptr ? keg : pivot);
    };
    auto ram = [&](float scale, float pull_deg) {
        engine::Node3D* frame = prop_model("ram", root, p, Vector3(0.0f, PI / 2, 0.0f), scale);
        // The ram has no substitute from primitives: without the model, ram_root and ram_pend stay
        // empty.
        if (frame == nullptr) return;
        rig.ram_root = TrainingRig::Prop(frame);
        if (engine::Node3D* pend = named_part(frame, "RamPendulum")) {
            // Only the x angle is set, so the pendulum starts drawn back and keeps whatever other
            // turn the model gives it.
            pend->set_rotation(Vector3(deg(pull_deg), pend->rotation().y, pend->rotation().z));
            rig.ram_pend = TrainingRig::Prop(pend);
        }
    };
    auto slalom_line = [&] {
        for (int i = 0; i < 5; ++i) {
            // The posts stand at x offsets -3.5, -1.75, 0, 1.75 and 3.5, with z switching between
            // -0.65 and 0.70, which makes the zigzag. They enter rig.poles in this order.
            const Vector3 at = p + Vector3(1.75f * i - 3.5f, 0.0f, 1.35f * (i % 2) - 0.65f);
            engine::Node3D* post = prop_model("slalom", root, at, Vector3(0.0f, 0.12f * (i % 2), 0.0f), 1.1f);
            if (post == nullptr) {
                post = MB::pivot(root, "pole" + std::to_string(i), at);
                MB::add(post, "rod", MB::cylinder(0.05f, 0.05f, 1.9f), mats.wood_light, Vector3(0.0f, 0.95f, 0.0f));
            }
            rig.poles.push_back(TrainingRig::Prop(post));
        }
    };

    if (id == "power_boulder_nudge") {
        engine::Node3D* b = prop_model("boulder", root, p, Vector3(0.0f, 0.3f, 0.0f), 1.08f);
        // The model is placed at ground level, but the rock's mesh is centred on its origin and
        // has to be raised.
        if (b == nullptr) b = rock_at(p + Vector3(0.0f, 1.18f, 0.0f));
        rig.boulder = TrainingRig::Prop(b);
    } else if (id == "power_keg_roll") {
        keg_pivot("KegRollPivot", p + Vector3(0.0f, 0.54f, 0.0f), 1.15f);
    } else if (id == "power_hay_sled") {
        engine::Node3D* s = prop_model("hay_sled", root, p, Vector3(0.0f, PI / 2, 0.0f), 1.12f);
        if (s == nullptr) s = rock_at(p + Vector3(0.0f, 1.18f, 0.0f));
        rig.sled = TrainingRig::Prop(s);
    } else if (id == "power_anvil_heave" || id == "life_anvil_squat") {
        if (engine::Node3D* a = prop_model("anvil", root, p, Vector3(0.0f), 1.16f)) {
            rig.anvil_root = TrainingRig::Prop(a);
            engine::Node3D* head = named_part(a, "AnvilHead");
            // If the model has no separate head, the whole anvil is what moves.
            rig.anvil_head = TrainingRig::Prop(head != nullptr ? head : a);
        }
    } else if (id == "life_barbell_press" || id == "life_max_snatch") {
        const float s = id == "life_max_snatch" ? 1.16f : 1.04f;
        const Vector3 at = p + Vector3(0.0f, 0.52f * s, 0.0f);
        engine::Node3D* w = prop_model("barbell", root, at, Vector3(0.0f), s);
        // The rest height must belong to the node really placed. Above the spot it is 0.60 for the
        // snatch model, 0.54 for the press model and 0.8 for the primitives.
        float rest_y = at.y;
        if (w == nullptr) {
            rest_y = p.y + 0.8f;
            w = MB::pivot(root, "weights", p + Vector3(0.0f, 0.8f, 0.0f));
            MB::add(w, "bar", MB::cylinder(0.09f, 0.09f, 2.6f), mats.wood_dark, Vector3(0.0f), Vector3(0, 0, 90));
            MB::add(w, "w1", MB::sphere(0.5f, 8, 10), mats.stone, Vector3(-1.25f, 0.0f, 0.0f));
            MB::add(w, "w2", MB::sphere(0.5f, 8, 10), mats.stone, Vector3(1.25f, 0.0f, 0.0f));
        }
        rig.weights = TrainingRig::Prop(w);
        rig.weights_rest_y = rest_y;
    } else if (id == "life_keg_balance") {
        const Vector3 at = p + Vector3(0.0f, 0.64f, 0.0f);
        engine::Node3D* k = prop_model("barrel", root, at, Vector3(0.0f), 1.12f);
        if (k == nullptr) {
            k = MB::pivot(root, "keg", at);
            MB::add(k, "body", MB::cylinder(0.5f, 0.5f, 1.2f), mats.wood_dark, Vector3(0.0f));
        }
        rig.barrel = TrainingRig::Prop(k);
        rig.barrel_rest_y = at.y;
    } else if (id == "skill_scarecrow_spar" || id == "skill_scarecrow_whirlwind") {
        // The model fills dummy_root and dummy_body, the primitives only dummyhead, so the filled
        // handles show which one stands there.
        if (engine::Node3D* d = prop_model("dummy", root, p, Vector3(0.0f, PI / 2, 0.0f), 1.12f)) {
            rig.dummy_root = TrainingRig::Prop(d);
            engine::Node3D* body = named_part(d, "DummyBody");
            rig.dummy_body = TrainingRig::Prop(body != nullptr ? body : d);
        } else {
            MB::add(root, "post", MB::cylinder(0.14f, 0.16f, 2.2f), mats.wood, p + Vector3(0.0f, 1.1f, 0.0f));
            engine::Node3D* head = MB::pivot(root, "dummyhead", p + Vector3(0.0f, 2.3f, 0.0f));
            MB::add(head, "noggin", MB::sphere(0.42f, 8, 10), mats.wood_light, Vector3(0.0f));
            rig.dummyhead = TrainingRig::Prop(head);
        }
    } else if (id == "skill_bullseye_snipe") {
        if (engine::Node3D* t = prop_model("target", root, p, Vector3(0.0f, PI / 2, 0.0f), 1.18f)) {
            rig.target = TrainingRig::Prop(t);
        }
    } else if (id == "skill_twin_targets") {
        rig.targets[0] = TrainingRig::Prop(
            prop_model("target", root, p + Vector3(-2.6f, 0.0f, -1.3f), Vector3(0.0f, deg(28.0f), 0.0f), 1.12f));
        rig.targets[1] = TrainingRig::Prop(
            prop_model("target", root, p + Vector3(2.6f, 0.0f, -1.3f), Vector3(0.0f, deg(-28.0f), 0.0f), 1.12f));
    } else if (id == "speed_pennant_slalom" || id == "speed_double_slalom") {
        slalom_line();
    } else if (id == "speed_hurdle_hop" || id == "speed_windmill_gauntlet") {
        for (int i = 0; i < 3; ++i) {
            engine::Node3D* hurdle =
                prop_model("hurdle", root, p + Vector3(3.1f * i - 3.1f, 0.0f, 0.0f), Vector3(0.0f, PI / 2, 0.0f), 1.05f);
            // Hurdles that fail to load are skipped, so the list can be shorter than three and an
            // index does not fix a position.
            if (hurdle != nullptr) rig.hurdles.push_back(TrainingRig::Prop(hurdle));
        }
        if (id == "speed_windmill_gauntlet") {
            // The two poles stand 2.1 beyond the outer hurdles, which are at 3.1 to either side.
            rig.turn_pole = TrainingRig::Prop(prop_model("slalom", root, p + Vector3(-5.2f, 0.0f, 0.0f), Vector3(0.0f), 1.15f));
            rig.start_pole = TrainingRig::Prop(prop_model("slalom", root, p + Vector3(5.2f, 0.0f, 0.0f), Vector3(0.0f), 1.15f));
        }
    } else if (id == "defense_ram_brace" || id == "defense_heavy_ram") {
        ram(id == "defense_heavy_ram" ? 1.14f : 1.04f, 34.0f);
    } else if (id == "defense_barrel_guard") {
        keg_pivot("GuardKegPivot", p + Vector3(-4.2f, 0.54f, 0.0f), 1.15f);
    } else if (id == "defense_iron_shell") {
        // The one drill with both props; this works because ram and keg_pivot fill different
        // fields of the rig.
        ram(1.08f, 38.0f);
        keg_pivot("FlankKegPivot", p + Vector3(6.2f, 0.54f, 0.1f), 1.1f);
    } else if (id == "smart_pergola_stargaze" || id == "smart_observatory_breakthrough") {
        if (engine::Node3D* desk = prop_model("telescope", root, p, Vector3(0.0f, deg(-24.0f), 0.0f), 1.14f)) {
            rig.scope_root = TrainingRig::Prop(desk);
            rig.scope_tube = TrainingRig::Prop(named_part(desk, "ScopeTube"));
            rig.chalk_art = TrainingRig::Prop(named_part(desk, "EaselChalkArt"));
        }
        // The lamp is added with or without the telescope, and goes with the other props because
        // it hangs under their root.
        auto lamp = std::make_unique<engine::OmniLight3D>("StargazeLamp");
        lamp->set_position(p + Vector3(1.1f, 1.9f, 1.2f));
        lamp->light_color = Color{1.0f, 0.84f, 0.56f, 1.0f};
        lamp->omni_range = 7.5f;
        const std::string& t = ranch_.tod();
        lamp->light_energy = (t == "dusk" || t == "night" || t == "dawn") ? 2.8f : 0.9f;
        root->add_child(std::move(lamp));
    } else {
        // An id that matches no branch still gets a boulder, so the rig is not left without a
        // prop.
        rig.boulder = TrainingRig::Prop(rock_at(p + Vector3(0.0f, 1.18f, 0.0f)));
    }
    rig_ = std::move(rig);
}

// ---- the craggy rock ----

std::shared_ptr<engine::Mesh> DrillStaging::craggy_mesh(float r) {
    constexpr int RINGS = 12, RADIAL = 16;
    engine::Surface s = engine::sphere_surface(r, 1.72f * r, RINGS, RADIAL);
    // The seam column and the poles repeat a point only to within rounding; made exact, they displace
    // alike and share their smooth normals.
    for (int i = 0; i <= RINGS; ++i) {
        // A row holds 17 points, the last repeating the first: row 3 starts at index 51, and index
        // 67 copies it.
        const size_t row = static_cast<size_t>(i) * (RADIAL + 1);
        s.positions[row + RADIAL] = s.positions[row];
        if (i == 0 || i == RINGS) {
            for (int j = 0; j <= RADIAL; ++j) s.positions[row + j] = Vector3(0.0f, s.positions[row].y, 0.0f);
        }
    }
    for (Vector3& v : s.positions) {
        const float n = std::sin(2.9f * v.x + 0.5f) * std::cos(3.1f * v.y - 0.3f) * std::sin(2.7f * v.z + 1.1f);
        const float w = 0.05f * std::sin(6.3f * v.x - 5.2f * v.z);
        // The factor depends only on the point's position, so equal points stay equal. It lies
        // between 0.75 and 1.13. Positions are not divided by r, so another radius gives another
        // shape, not just another size.
        v *= 0.94f + 0.14f * n + w;
        const float floor_y = -0.55f * r;
        // Flattens the underside without cutting it off. For r = 1.42 the limit is -0.781, and a
        // point at -1.1 rises to about -0.925.
        if (v.y < floor_y) v.y += (floor_y - v.y) * 0.55f;
    }
    // The sphere's normals no longer fit the displaced points, so they are dropped and worked out
    // again.
    s.normals.clear();
    engine::MeshBuilder b;
    b.begin();
    b.append(s);
    b.generate_normals();
    return b.commit_mesh(MB::textured(Color{0.39f, 0.37f, 0.34f, 1.0f}, 2.8, 87, 0.08, 0.95));
}

std::unique_ptr<engine::Node3D> DrillStaging::make_craggy_boulder(float r) {
    auto rock = std::make_unique<engine::MeshInstance3D>("CraggyRock");
    rock->set_mesh(craggy_mesh(r));
    return rock;
}

// ---- the barn lamp ----

void DrillStaging::barn_lamp_on(bool on, double secs, double energy) {
    engine::OmniLight3D* lamp = ranch_.barn_lamp();
    if (lamp == nullptr) return;
    // Two moves on one light would fight over its energy: the newer one wins.
    lamp_tw_.kill();
    // Starting from the present energy lets a fade that was cut short turn round without a jump.
    const float from = lamp->light_energy;
    const float to = on ? static_cast<float>(energy) : 0.0f;
    engine::Weak<engine::OmniLight3D> weak(lamp);
    lamp_tw_ = ranch_.create_tween();
    // A zero or negative time is raised to 0.0001 seconds, so the tween has a positive length.
    lamp_tw_->to(
                [weak, from, to](double u) {
                    if (engine::OmniLight3D* l = weak.get()) l->light_energy = from + (to - from) * static_cast<float>(u);
                },
                0.0, 1.0, std::max(secs, 1e-4))
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    // The glass changes at once while the light fades. The glow material is made on first use and
    // kept for later switches.
    if (engine::MeshInstance3D* bulb = ranch_.barn_bulb()) {
        if (on) {
            if (!bulb_glow_) bulb_glow_ = MB::glow(Color{1.0f, 0.82f, 0.5f, 1.0f}, 2.6);
            bulb->material_override = bulb_glow_;
        } else {
            bulb->material_override = nullptr;
        }
    }
}

}  // namespace vostrel

// ---- the ranch's awaitable steps ----

namespace vostrel {

engine::Task Ranch::training_select_begin() {
    if (!staging_.select_begin()) co_return;
    // Shorter than the half-second camera move, so the caller goes on while the camera is still
    // travelling.
    co_await engine::wait(0.18);
}

// stat is taken by value because the coroutine outlives the call's arguments once it suspends.
engine::Task Ranch::training_vignette(std::string stat, bool hard, bool ok) {
    engine::Weak<RanchMonster> actor(cam_.monster());
    if (actor.get() == nullptr) {
        co_await engine::wait(1.0);
        co_return;
    }
    if (staging_.is_tower()) {
        // This shared copy keeps the rig alive for the director even if scene_end resets the
        // staging's own pointer during the wait.
        std::shared_ptr<RanchStudyRig> rig = staging_.study_rig();
        engine::Node3D* props = staging_.props();
        std::unique_ptr<RanchStudyDirector> made = rig && props != nullptr && directors.study ? directors.study() : nullptr;
        if (!made) {
            co_await engine::wait(1.0);
            co_return;
        }
        RanchStudyDirector* d = props->add_child(std::move(made));
        engine::Weak<RanchStudyDirector> director(d);
        // Must be set before the run starts, because scene_end finds the director to abort through
        // this handle.
        rig->director = engine::Weak<engine::Node>(d);
        co_await engine::until(d->run(*this, *rig, hard, ok));
        if (RanchStudyDirector* done = director.get()) done->queue_free();
        co_return;
    }
    if (!directors.training || !staging_.rig()) {
        co_await engine::wait(1.0);
        co_return;
    }
    // The monster gets a moment to reach its mark; one that does not is released where it stands.
    const Vector3 edge = staging_.edge();
    // Waits at most 22 times 0.1, or 2.2 seconds, and stops early when the monster is near enough
    // or gone.
    for (int step = 0; step < 22; ++step) {
        RanchMonster* m = actor.get();
        if (m == nullptr || glm::length(m->position() - edge) <= DrillStaging::MARK_NEAR) break;
        co_await engine::wait(0.1);
    }
    // Fetched again because the monster may have been freed during the waits.
    RanchMonster* m = actor.get();
    std::unique_ptr<RanchTrainingDirector> made = m != nullptr ? directors.training() : nullptr;
    if (!made) co_return;
    // The director reads this copy: the staging's own record goes at the scene end.
    const TrainingRig rig = *staging_.rig();
    m->release_mark();
    RanchTrainingDirector* d = add_child(std::move(made));
    engine::Weak<RanchTrainingDirector> director(d);
    co_await engine::until(d->run(*m, rig, stat, hard, ok));
    if (RanchTrainingDirector* done = director.get()) done->queue_free();
}

engine::Task Ranch::rest_live(bool resumed) {
    // This answer stands when there is no rest director, or when it is freed before its run ends.
    rest_answer_ = "wake";
    // Allows up to 30 times 0.2, or 6 seconds, for the scene to come free; after that the rest
    // goes ahead with a warning.
    for (int step = 0; step < 30 && scene_busy_; ++step) co_await engine::wait(0.2);
    // The menus' activity lock keeps this from happening in play: two owners of the one busy flag.
    if (scene_busy_) engine::log_warn("[ranch] rest_live: scene still busy after 6 s");
    std::unique_ptr<RanchRestDirector> made = directors.rest ? directors.rest() : nullptr;
    if (!made) co_return;
    RanchRestDirector* d = add_child(std::move(made));
    engine::Weak<RanchRestDirector> director(d);
    co_await engine::until(d->run_live(*this, resumed));
    if (RanchRestDirector* done = director.get()) {
        // The answer is read before the director is queued for freeing.
        rest_answer_ = done->answer();
        done->queue_free();
    }
}

}  // namespace vostrel
