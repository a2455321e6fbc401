// The prototype test arena: a stand-alone fight of a hare prince against a blob creature, with two health
// bars and a banner for the winner. It uses nothing of the game: the scene is built here from primitives.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/scene3d/node3d.hpp"

namespace engine {
class Label;
class ProgressBar;
}  // namespace engine

namespace vostrel {

class CreatureB;
class PrinceHare;

constexpr const char* SCENE_TEST_ARENA = "scenes/test_arena";

// The arena's root: ties each health to its bar and ends the match when one runs out.
class TestArena : public engine::Node3D {
public:
    explicit TestArena(std::string name = "TestArena") : engine::Node3D(std::move(name)) {}

    bool is_over() const { return over_; }
    const std::string& result() const { return result_; }

    void ready() override;

private:
    void end_match(const std::string& text);

    engine::Weak<PrinceHare> prince_;
    engine::Weak<CreatureB> creature_;
    engine::Weak<engine::Label> ko_label_;
    bool over_ = false;
    std::string result_;
};

// The whole scene: the two fighters with their parts and healths, ground, sun, camera and "UI".
std::unique_ptr<TestArena> make_test_arena();

}  // namespace vostrel
