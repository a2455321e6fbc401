/*
 * Supplies the ranch scene with factories that make directors on demand and fit the ranch and its
 * monster to the interfaces those directors use. Adapters have to outlast the work done through
 * them, so the training part keeps its actor as a member and the study rig's state shares
 * ownership of its pair. The study-build and rest lambdas capture the career state by reference,
 * so it must outlive the returned struct.
 */
#include "game/ranch_menus/director_parts.hpp"

#include "game/career/game_state.hpp"
#include "game/ranch/ranch.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch_menus/rest_director.hpp"
#include "game/ranch_menus/study_director.hpp"

namespace vostrel {

TrainingDirectorPart::TrainingDirectorPart() : RanchTrainingDirector("TrainingDirectorPart") {}

engine::Task TrainingDirectorPart::run(RanchMonster& monster, const TrainingRig& rig, std::string stat, bool hard,
                                       bool ok) {
    // This destroys the actor of an earlier run, so that run has to be over first.
    actor_ = std::make_unique<RanchMonsterActor>(monster);
    TrainingDirector* d = add_child(std::make_unique<TrainingDirector>());
    director_ = d;
    co_await engine::until(d->run(*actor_, rig, std::move(stat), hard, ok));
}

RanchDirectors ranch_directors(const GameState& state) {
    RanchDirectors d;
    d.training = [] { return std::make_unique<TrainingDirectorPart>(); };
    d.study = [] { return std::make_unique<StudyDirector>(); };
    d.study_build = [&state](Ranch& ranch, engine::Node3D& parent,
                             RanchMonster& monster) -> std::shared_ptr<RanchStudyRig> {
        // The loft reaches the ranch and the actor through adapters that live as long as its snapshot.
        auto world = std::make_shared<RanchWorldAdapter>(ranch);
        auto actor = std::make_shared<RanchMonsterActor>(monster);
        auto rig = std::make_shared<StudyRig>(StudyDirector::build(*world, parent, *actor, state.species));
        if (rig->state) {
            rig->state->own_ranch = world;
            rig->state->own_actor = actor;
        }
        return rig;
    };
    d.study_restore = [](Ranch&, RanchStudyRig& r) {
        // A rig of another type fails the cast and is left alone; one without a state is restored
        // with a null ranch.
        if (auto* rig = dynamic_cast<StudyRig*>(&r)) StudyDirector::restore(rig->state ? rig->state->live_ranch() : nullptr, *rig);
    };
    d.rest = [&state] { return std::make_unique<RestDirector>(RestNap::of(state)); };
    return d;
}

}  // namespace vostrel
