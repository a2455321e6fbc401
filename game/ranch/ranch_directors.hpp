// What the ranch asks of the directors that play its staged activities (a drill, the study loft, the live
// nap). The ranch menus implement them; the ranch adds a director under its root (the study director
// under the drill's props node), awaits it and frees it. Every factory may be empty: the ranch then stages
// the activity as it would without a monster (a drill waits a second, a nap wakes at once).
//
// A task returns no value, so each director keeps its answer, read after its task has ended.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/task.hpp"

namespace engine {
class Node3D;
}

namespace vostrel {

class Ranch;
class RanchMonster;
struct TrainingRig;

// The study loft's record as the ranch sees it; the study director's own record extends it. The ranch
// sets these three fields.
struct RanchStudyRig {
    virtual ~RanchStudyRig() = default;
    bool tower = true;
    std::string variation = "smart_tower_light";
    engine::Weak<engine::Node> director;
};

class RanchTrainingDirector : public engine::Node {
public:
    using engine::Node::Node;
    // Animates the monster and the rig's props for the drill's outcome `ok`.
    virtual engine::Task run(RanchMonster& monster, const TrainingRig& rig, std::string stat, bool hard,
                             bool ok) = 0;
};

class RanchStudyDirector : public engine::Node {
public:
    using engine::Node::Node;
    virtual engine::Task run(Ranch& ranch, RanchStudyRig& rig, bool hard, bool ok) = 0;
    // The running study stops at its next step.
    virtual void abort() = 0;
};

class RanchRestDirector : public engine::Node {
public:
    using engine::Node::Node;
    // The nap; `resumed` when the ranch opens on a nap already running.
    virtual engine::Task run_live(Ranch& ranch, bool resumed) = 0;
    // "wake", "town" or "exchange", once run_live has ended.
    virtual std::string answer() const = 0;
};

struct RanchDirectors {
    std::function<std::unique_ptr<RanchTrainingDirector>()> training;
    std::function<std::unique_ptr<RanchStudyDirector>()> study;
    // The study loft's static side: `study_build` makes the hidden loft under `parent` and snapshots what
    // the study moves; `study_restore` puts it all back, once per rig however often it is called.
    std::function<std::shared_ptr<RanchStudyRig>(Ranch& ranch, engine::Node3D& parent, RanchMonster& monster)>
        study_build;
    std::function<void(Ranch& ranch, RanchStudyRig& rig)> study_restore;
    std::function<std::unique_ptr<RanchRestDirector>()> rest;
};

}  // namespace vostrel
