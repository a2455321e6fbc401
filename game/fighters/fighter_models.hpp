// Where fighters load their models from: the loader a tree offers as its FighterModels service (tests and
// tools hand their own), else the program's loader that the shell's Transition holds, else a loader of
// this unit that loads on the calling thread. Paths are the game's asset paths ("assets/monsters/..."),
// read from the working folder as everywhere else in the program.
#pragma once

#include "engine/core/object.hpp"

namespace engine {
class ResourceLoader;
class SceneTree;
}  // namespace engine

namespace vostrel {

class FighterModels : public engine::Object {
public:
    explicit FighterModels(engine::ResourceLoader& loader) : loader_(&loader) {}
    engine::ResourceLoader& loader() const { return *loader_; }

    // The loader for fighters in this tree (a null tree gets the fallback).
    static engine::ResourceLoader& loader_for(const engine::SceneTree* tree);

private:
    engine::ResourceLoader* loader_;
};

}  // namespace vostrel
