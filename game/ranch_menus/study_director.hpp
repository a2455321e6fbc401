// StudyDirector: the windmill study loft of the smart drill's tower variations. The static side builds
// the loft hidden when the drill scene begins (`build`, study_loft.cpp) and undoes what the study changed
// when it ends (`restore`); an instance plays the study itself (`run`): the monster walks to the windmill,
// climbs the three flights to the loft and reads the open book, dozing over the second page on a failed
// drill.
//
// The snapshot the undo step puts back holds every object as a weak handle and skips each one that is
// gone, so `restore` may run from the props node's leaving the tree, the director's and the drill's end,
// in any order, also while the whole scene is being freed; it acts once per rig.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/platform/input_router.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/node3d.hpp"
#include "game/ranch/ranch_directors.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

class StudyBook;
class StudyReadingPose;

// What the loft changes, as it was when `build` ran.
struct StudySnapshot {
    bool active = true;
    // The ranch world, reached only while its root lives: the world given to `build` must live as long as
    // the ranch root does.
    RanchWorld* ranch = nullptr;
    engine::Weak<engine::Node3D> ranch_root;
    engine::Weak<engine::Node3D> tower;
    engine::Weak<engine::Node3D> monster;
    RanchActor* actor = nullptr;  // reached only while `monster` lives
    engine::Weak<engine::Node3D> body;
    engine::Weak<engine::Camera3D> camera;
    engine::Vector3 return_position{0.0f};
    engine::Vector3 return_rotation{0.0f};
    std::optional<engine::Transform3D> model_transform;
    engine::Transform3D camera_transform;
    float camera_fov = 75.0f;
    bool tower_visible = true;
    ActorBrain brain;

    // The adapters `ranch` and `actor` point at when the ranch's own factory made them for this loft; kept
    // as long as any copy of the rig.
    std::shared_ptr<RanchWorld> own_ranch;
    std::shared_ptr<RanchActor> own_actor;

    RanchActor* live_actor() const { return monster.get() != nullptr ? actor : nullptr; }
    RanchWorld* live_ranch() const { return ranch_root.get() != nullptr ? ranch : nullptr; }
};

// The loft's drill rig. Copies share one snapshot, so the undo step runs once whichever copy it is given.
struct StudyRig : RanchStudyRig {
    static constexpr float TOP_FLOOR = 12.43f;
    static constexpr int STAIR_TREADS = 36;

    engine::Weak<engine::Node3D> root;
    engine::Vector3 prop = RanchWorld::WINDMILL_POS;
    std::string stat = "smart";
    engine::Weak<engine::Node3D> stage;
    engine::Weak<StudyBook> book;
    std::array<std::vector<engine::Vector3>, 3> routes;
    float height = 0.0f;
    float desk_height = 0.0f;
    engine::Vector3 seat{0.0f};
    float top_floor = TOP_FLOOR;
    std::string phase = "prepared";
    engine::Vector3 entry{0.0f, 0.1f, 4.1f};
    engine::Vector3 stair_start{-3.1f, 0.1f, 2.6f};
    std::shared_ptr<StudySnapshot> state;
    int stair_treads = STAIR_TREADS;
    float radius = 0.0f;
    // Set by the director (the ranch sets tower, variation and director).
    engine::Weak<StudyReadingPose> reading_pose;
};

// The loft's measures from the monster's height.
struct StudyMeasures {
    float h, r, ceiling, desk_height, chair_scale, book_width;
    static StudyMeasures of(std::optional<float> height);
};

class StudyDirector : public RanchStudyDirector, public engine::UnhandledInputHandler {
public:
    static constexpr std::array<float, 4> LEVELS{0.1f, 4.92f, 8.95f, 12.43f};

    StudyDirector();
    ~StudyDirector() override;

    // Builds the loft under `parent`, hidden, at the windmill's place, and ties `restore` to the parent's
    // leaving the tree. `species` is the career's, for the reading place's stand-off. `merge` false keeps
    // every part its own draw, for the benchmark that weighs the merge.
    static StudyRig build(RanchWorld& ranch, engine::Node3D& parent, RanchActor& creature,
                          const std::string& species = "", bool merge = true);
    // Puts the windmill, the actor, the camera and the busy flag back as the snapshot has them; once.
    static void restore(RanchWorld* ranch, StudyRig& data);
    // The z of the reading place by species, so that a bulky body clears the desk.
    static float stand_off(const std::string& species);

    // The study; `data` is kept and its `phase` and `reading_pose` written.
    engine::Task run(RanchWorld& ranch, StudyRig& data, bool is_hard, bool succeeded);
    // The same on the ranch scene itself, for a rig its factory built; another kind of rig runs nothing.
    engine::Task run(Ranch& ranch, RanchStudyRig& data, bool is_hard, bool succeeded) override;
    // The running study stops at its next step and leaves everything for the undo step.
    void abort() override { cancelled = true; }

    void unhandled_input(engine::InputEvent& event) override;

    RanchWorld* farm = nullptr;
    engine::Weak<engine::Node3D> monster;
    engine::Weak<engine::Camera3D> camera;
    StudyRig rig;
    std::string phase;
    bool skipped = false;
    bool cancelled = false;
    bool completed = false;
    double walk_rate = 1.0;
    // Every phase recorded, in order (the rig's `phase` holds the last).
    std::vector<std::string> phases;

protected:
    void exit_tree() override;

private:
    bool stopped() const { return skipped || cancelled; }
    double frame_time() const;
    // The time the last frame loop ran past its end, for the next one; a skip or a cancel drops it.
    double take_carry() {
        const double c = stopped() ? 0.0 : carry_;
        carry_ = 0.0;
        return c;
    }
    void keep_carry(double over) { carry_ = stopped() ? 0.0 : std::max(over, 0.0); }
    RanchActor* actor() const;
    engine::Node3D* stage() const { return rig.stage.get(); }
    engine::Vector3 stage_point(engine::Vector3 p) const;

    void set_phase(const std::string& name);
    void shot(engine::Vector3 at, engine::Vector3 look, float fov);
    engine::Task wait(double seconds);
    void face(engine::Vector3 dir);
    engine::Task turn(engine::Vector3 dir, double seconds = 0.22);
    void play_walk();
    void idle();
    engine::Task walk(engine::Vector3 to, double seconds);
    engine::Task stairs(std::vector<engine::Vector3> route);
    engine::Task nod(float base);
    float roll() const;
    void set_roll(float z);

    StudyRig* data_ = nullptr;  // the caller's rig, alive while `run` is awaited
    double carry_ = 0.0;
    std::unique_ptr<RanchWorld> own_world_;  // the ranch scene's adapter, when run on the scene itself
};

}  // namespace vostrel
