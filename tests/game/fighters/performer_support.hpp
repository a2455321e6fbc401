// What the tests of the species' own performances share: a species made by the factory on its fixture
// model, a move record by id, props of the arena by name and the step in which one appears or goes.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "game/fighters/species_factory.hpp"
#include "game/fighters/species_fighter.hpp"
#include "tests/game/fighters/fighter_world.hpp"
#include "tests/support/species_fixture.hpp"

namespace fighter_test {

inline vostrel::MoveRecord move_of(vostrel::Fighter& fighter, const std::string& id) {
    for (const vostrel::MoveRecord& move : fighter.moves())
        if (move.get("id").to_string() == id) return move;
    return vostrel::MoveRecord{{"name", "Unknown"}, {"id", id},      {"range", 1},
                               {"cost", 1.0},       {"damage", 1.0}, {"hit", 80}};
}

// A species on its fixture model, at x, squared to the other side (+X faces the foe).
template <typename T = vostrel::Fighter>
T* spawn(ModelWorld& world, const std::string& id, const std::string& name, float x,
         const fixture::SpeciesModelOptions& options = {}) {
    EXPECT_TRUE(fixture::write_species_model(world.folder, id, options));
    vostrel::Fighter* fighter = world.add(vostrel::SpeciesFactory::create(id), name, Vector3(x, 0.0f, 0.0f));
    if (x != 0.0f) fighter->square_to(Vector3(-x, 0.0f, 0.0f));
    return dynamic_cast<T*>(fighter);
}

// A box foe at x that holds still (no idle sway or drift), so that aims can be checked against its place.
inline vostrel::Fighter* still_foe(World& world, float x, double height = 2.0) {
    vostrel::Fighter* foe = world.add(box_fighter(height), "Enemy", Vector3(x, 0.0f, 0.0f));
    foe->set_process_mode(engine::ProcessMode::DISABLED);
    return foe;
}

// The first child of the arena whose name begins with prefix.
inline engine::Node3D* arena_prop(World& world, const std::string& prefix) {
    for (engine::Node* child : world.arena->children())
        if (child->name().rfind(prefix, 0) == 0) return dynamic_cast<engine::Node3D*>(child);
    return nullptr;
}

// Steps up to `seconds`, calling `each` after every step with its number (1 the first).
inline void step_watching(World& world, double seconds, const std::function<void(int)>& each) {
    const int steps = static_cast<int>(std::lround(seconds / STEP));
    for (int i = 1; i <= steps; ++i) {
        world.tree.step(STEP);
        each(i);
    }
}

// The step in which time t is first reached.
inline int step_of(double t) { return static_cast<int>(std::ceil(t / STEP - 1e-9)); }

}  // namespace fighter_test
