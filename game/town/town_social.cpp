/*
 * Stages one monster at a time: sit and perform both go through make_actor, which first clears the
 * previous actor with its drink, chug and tweens. The bar calls build on each other:
 * serve_house_drink needs an actor, and chug_house_drink needs the actor and the drink. The end of
 * each step is announced by a signal (stool_ready, house_drink_ready, house_drink_finished). The
 * scene tree owns the nodes and this class holds weak handles, so a node that is gone reads as
 * null.
 */
#include "game/town/town_social.hpp"

#include <algorithm>
#include <cmath>

#include "addons/vostrel_bar/stool_chug.hpp"
#include "engine/core/log.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/label3d.hpp"
#include "engine/ui/label_rasterizer.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/kit/meshy_rig.hpp"
#include "game/kit/transition.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/town/drink_models.hpp"
#include "game/town/town.hpp"

namespace vostrel {

namespace {

using engine::Vector3;

// Also times the glide to the stage, not just the one to the bar.
constexpr double BAR_VIEW_SECS = 1.2;
constexpr double SEAT_VIEW_SECS = 1.0;
constexpr double HOME_SECS = 1.0;

}  // namespace

TownSocial::TownSocial() : Node3D("TownSocial") {}

TownSocial::~TownSocial() = default;

// Null when the parent is not a Town. The callers check for this and then work without the town's
// state and camera slot.
Town* TownSocial::town() const { return dynamic_cast<Town*>(parent()); }

engine::Camera3D* TownSocial::camera() const {
    return parent() != nullptr ? parent()->get_node<engine::Camera3D>("Camera") : nullptr;
}

void TownSocial::ready() {
    // Taken before any glide moves the camera, because leave() returns to this transform.
    if (engine::Camera3D* cam = camera()) home_ = cam->transform();
    auto board = std::make_unique<engine::Label3D>("MenuBoard");
    board->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
    board->text = MENU_BOARD_TEXT;
    board->font_size = 48;
    board->pixel_size = 0.0055f;
    board->modulate = engine::Color{0.95f, 0.9f, 0.72f, 1};
    // Depth-tested, so whatever stands in front of the board hides it.
    board->no_depth_test = false;
    board->set_position(MENU_BOARD_AT);
    add_child(std::move(board));
}

// ---- camera ----

void TownSocial::camera_to(Vector3 from, Vector3 look, double secs) {
    const engine::Transform3D goal = engine::Transform3D(engine::Basis(1.0f), from).looking_at(look);
    // The town's own camera moves share this slot; a separate tween here could pull the same
    // camera two ways.
    if (Town* root = town()) {
        root->move_camera(goal, secs);
        return;
    }
    glide_camera(*this, own_camera_tween_, camera(), goal, secs);
}

void TownSocial::view(const std::string& place) {
    clear_actor();
    if (place == "bar")
        camera_to(Vector3(26, 6, 13), Vector3(19.5f, 2.1f, 2), BAR_VIEW_SECS);
    else
        camera_to(Vector3(-12, 6, 15), Vector3(-20, 2.1f, 2), BAR_VIEW_SECS);
}

void TownSocial::leave() {
    clear_actor();
    if (Town* root = town()) {
        root->move_camera(home_, HOME_SECS);
        return;
    }
    // A camera looks along its negative Z, so origin minus basis[2] is a point one unit straight
    // ahead of home. camera_to turns that point back into the home direction.
    camera_to(home_.origin, home_.origin - home_.basis[2], HOME_SECS);
}

// ---- actor ----

void TownSocial::clear_actor() {
    // Stopped before the frees below, because the chug was started with this actor and this drink.
    if (StoolChug* running = chug_.get()) {
        running->cancel();
        running->queue_free();
    }
    chug_ = {};
    // Killing the tweens also drops their callbacks, so no stool_ready or house_drink_ready comes
    // for an actor that has been cleared.
    seat_tween_.kill();
    drink_tween_.kill();
    if (engine::Node3D* drink = house_drink_.get()) {
        drink->hide();
        drink->queue_free();
    }
    house_drink_ = {};
    if (RanchMonster* old = actor_.get()) {
        // Hidden at once because queue_free acts later; otherwise the old and the new actor could
        // both show for a moment.
        old->hide();
        old->queue_free();
    }
    actor_ = {};
    posed_ = false;
}

RanchMonster* TownSocial::make_actor(Vector3 at) {
    clear_actor();
    const Transition* shell = Transition::of(tree());
    const GameState* career = town() != nullptr ? &town()->state() : nullptr;
    // The town's loader comes first, then the shell's; with neither, the actor gets null.
    engine::ResourceLoader* loader = town() != nullptr ? town()->loader() : (shell ? shell->loader() : nullptr);
    // No shell for the actor: the boot and profile marks are the ranch's, not the town's.
    auto actor = std::make_unique<RanchMonster>(RanchMonsterServices{career, loader, nullptr});
    actor->set_position(at);
    RanchMonster* made = add_child(std::move(actor));
    made->hold_still();
    // Shrinks but never enlarges: a height of 4.0 gives 2.8 / 4.0 = 0.7, while 2.0 stays at 1. The
    // floor of 0.1 keeps a zero height from dividing by zero.
    const float s = std::min(1.0f, MAX_ACTOR_HEIGHT / std::max(0.1f, static_cast<float>(made->height())));
    made->set_scale(Vector3(s, s, s));
    // The height after scaling, so 2.8 rather than 4.0 in the example above.
    made->set_meta(StoolChug::HEAD_META, made->height() * s);
    actor_ = engine::Weak<RanchMonster>(made);
    return made;
}

void TownSocial::pose_seated(RanchMonster& actor) {
    engine::Skeleton3D* skeleton = actor.model != nullptr ? RIG::skeleton(actor.model) : nullptr;
    // The left thigh and shin decide whether the model counts as a biped. Without them it keeps
    // its idle and its height.
    posed_ = skeleton != nullptr && skeleton->find_bone("thigh_L") >= 0 && skeleton->find_bone("shin_L") >= 0;
    if (!posed_) {
        actor.rest_idle();
        return;
    }
    // Player and processing both stop here, or the next animation step would overwrite the leg
    // rotations set below.
    if (engine::AnimationPlayer* player = actor.anim) player->stop();
    actor.set_process_mode(engine::ProcessMode::DISABLED);
    // Thigh and shin turn by equal and opposite angles, which bends the knee.
    for (const char* side : {"L", "R"}) {
        const int thigh = skeleton->find_bone(std::string("thigh_") + side);
        const int shin = skeleton->find_bone(std::string("shin_") + side);
        if (thigh >= 0)
            skeleton->set_bone_pose_rotation(thigh, engine::Quat(glm::angleAxis(85.0f * engine::DEG_TO_RAD,
                                                                                Vector3(1, 0, 0))));
        if (shin >= 0)
            skeleton->set_bone_pose_rotation(shin, engine::Quat(glm::angleAxis(-85.0f * engine::DEG_TO_RAD,
                                                                               Vector3(1, 0, 0))));
    }
    // Brings the bone transforms up to date before the hip height is read from them.
    skeleton->force_update_all_bone_transforms();
    const int hip = skeleton->find_bone("thigh_L");
    const float hip_y = (skeleton->global_transform() * skeleton->bone_global_pose(hip)).origin.y;
    Vector3 p = actor.position();
    // Shifts the whole actor so that the hip lands at HIP_HEIGHT: a hip found at 1.5 moves it by
    // 1.24 - 1.5 = -0.26.
    p.y += HIP_HEIGHT - hip_y;
    actor.set_position(p);
}

// ---- bar ----

void TownSocial::sit() {
    RanchMonster* seated = make_actor(SEAT_START);
    seated->set_rotation(Vector3(0, engine::PI / 2, 0));
    pose_seated(*seated);
    // Read after pose_seated, which may have changed the height to fit the hip to the stool.
    const Vector3 seat = seated->position();
    seated->set_process_mode(engine::ProcessMode::DISABLED);
    seated->set_position(seat + Vector3(0, 0.28f, 0.65f));
    // The tween may outlive the actor, so its steps look it up again each time.
    engine::Weak<RanchMonster> weak(seated);
    seat_tween_ = create_tween();
    seat_tween_
        ->to([weak](Vector3 p) {
            if (RanchMonster* a = weak.get()) a->set_position(p);
        }, seat + Vector3(0, 0.28f, 0.65f), seat, SEAT_SLIDE_SECS)
        .ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    // Slide and pause together take 0.85 + 0.15 = 1.0 s, as long as the camera glide started
    // below.
    seat_tween_->interval(SEAT_PAUSE_SECS);
    seat_tween_->callback([this, weak] {
        if (RanchMonster* a = weak.get()) {
            a->hold_still();
            // A posed biped stays switched off, or its update could undo the bent legs.
            if (!posed_) a->set_process_mode(engine::ProcessMode::INHERIT);
        }
        stool_ready.emit();
    });
    camera_to(Vector3(24.2f, 4.5f, 8.8f), Vector3(18.5f, 2.15f, 2.7f), SEAT_VIEW_SECS);
}

void TownSocial::serve_house_drink() {
    // Needs an actor, and a second call does nothing while a mug is still there.
    if (actor_.get() == nullptr || house_drink_.get() != nullptr) return;
    engine::Node3D* mug = DrinkModels::build("root_fizz", this);
    mug->set_name("HouseDrink");
    mug->set_scale(Vector3(0.68f, 0.68f, 0.68f));
    mug->set_rotation(Vector3(0, -0.35f, 0));
    const Vector3 start = HOUSE_DRINK_AT + Vector3(-1.75f, 0.12f, -0.15f);
    mug->set_position(start);
    house_drink_ = engine::Weak<engine::Node3D>(mug);
    engine::Weak<engine::Node3D> weak(mug);
    const auto move = [weak](Vector3 p) {
        if (engine::Node3D* m = weak.get()) m->set_position(p);
    };
    // set_rotation replaces all three angles, so the yaw of -0.35 is repeated here.
    const auto tilt = [weak](float z) {
        if (engine::Node3D* m = weak.get()) m->set_rotation(Vector3(0, -0.35f, z));
    };
    // Straight below the start: the mug first drops 0.12 onto counter height, then slides along
    // it. With the small rock at the end this takes 0.2 + 0.85 + 0.09 + 0.18 = 1.32 s before the
    // signal.
    const Vector3 landed(start.x, HOUSE_DRINK_AT.y, start.z);
    drink_tween_ = create_tween();
    drink_tween_->to(move, start, landed, 0.2).ease(engine::Trans::SINE, engine::Ease::OUT);
    drink_tween_->to(move, landed, HOUSE_DRINK_AT, 0.85).ease(engine::Trans::CUBIC, engine::Ease::OUT);
    drink_tween_->to(tilt, 0.0f, -0.045f, 0.09).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    drink_tween_->to(tilt, -0.045f, 0.0f, 0.18).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    drink_tween_->callback([this] { house_drink_ready.emit(); });
}

void TownSocial::chug_house_drink() {
    if (actor_.get() == nullptr || house_drink_.get() == nullptr || chug_.get() != nullptr) return;
    StoolChug* made = add_child(std::make_unique<StoolChug>());
    chug_ = engine::Weak<StoolChug>(made);
    // Connected before start(), so even a chug that finishes at once is reported.
    made->finished.connect(this, [this] { house_drink_finished.emit(); }, engine::ConnectMode::ONE_SHOT);
    made->start(actor_.get(), house_drink_.get());
}

void TownSocial::empty_house_mug(engine::Node3D& mug) { DrinkModels::empty_house_mug(mug); }

// ---- stage ----

void TownSocial::perform() {
    // make_actor clears a seated monster first, so the bar and the stage never show one each.
    RanchMonster* performer = make_actor(Vector3(-15.7f, 0.65f, 3.5f));
    performer->goto_mark(Vector3(-20, 0.65f, 2.5f), Vector3(-20, 0.65f, 9), 0.65);
}

void TownSocial::react(bool laugh) {
    if (RanchMonster* a = actor_.get(); laugh && a != nullptr) a->celebrate();
    // A quick second reaction replaces the first instead of overlapping it.
    if (engine::Label3D* old = reaction_.get()) old->queue_free();
    auto label = std::make_unique<engine::Label3D>("Reaction");
    label->rasterizer = std::make_shared<engine::FontLabelRasterizer>();
    label->text = laugh ? "HA! HA HA!" : "...";
    label->font_size = 60;
    label->pixel_size = 0.012f;
    label->billboard = engine::BillboardMode::ENABLED;
    label->set_position(Vector3(-17, 2.2f, 6.5f));
    engine::Label3D* shown = add_child(std::move(label));
    reaction_ = engine::Weak<engine::Label3D>(shown);
    // Bound to the label, so the tween does not outlast it; that is why the steps below may hold
    // the raw pointer.
    engine::TweenHandle rise = create_tween().bind(shown);
    rise->to([shown](float y) { shown->set_position(Vector3(-17, y, 6.5f)); }, 2.2f, 3.1f, REACT_SECS);
    rise->callback([shown] { shown->queue_free(); });
}

}  // namespace vostrel
