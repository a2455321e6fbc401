// WorldEnvironment: gives its view the render environment (sky, ambient light, fog, tone mapping).
// The first one found in a view's world counts; a current camera's own environment wins over it.
#pragma once

#include <memory>

#include "engine/core/node.hpp"
#include "engine/render/environment.hpp"

namespace engine {

class WorldEnvironment : public Node {
public:
    const char* type_name() const override { return "WorldEnvironment"; }
    explicit WorldEnvironment(std::string name = "WorldEnvironment") : Node(std::move(name)) {}

    std::shared_ptr<Environment> environment = std::make_shared<Environment>();
};

}  // namespace engine
