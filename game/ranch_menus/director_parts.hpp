// The directors as the ranch scene asks for them: its factories of a training, study and rest director,
// each one of this folder's directors reaching the ranch and its actor through the adapters. The game's
// start-up hands them to the ranch scene.
#pragma once

#include <memory>
#include <string>

#include "game/ranch/ranch_directors.hpp"
#include "game/ranch_menus/ranch_world_adapter.hpp"
#include "game/ranch_menus/training_director.hpp"

namespace vostrel {

class GameState;

// The ranch's training director: a TrainingDirector of its own, run on the ranch's actor. Its effects go
// under the ranch root, the nearest 3D node above it.
class TrainingDirectorPart : public RanchTrainingDirector {
public:
    TrainingDirectorPart();

    engine::Task run(RanchMonster& monster, const TrainingRig& rig, std::string stat, bool hard, bool ok) override;

    TrainingDirector* director() const { return director_.get(); }

private:
    std::unique_ptr<RanchMonsterActor> actor_;
    engine::Weak<TrainingDirector> director_;
};

// The factories; the study and rest directors read the career of `state`, which outlives the ranch.
RanchDirectors ranch_directors(const GameState& state);

}  // namespace vostrel
