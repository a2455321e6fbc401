// DishPreview: the feeding menu's plate for one dish: a small 3D view of the dish turning and bobbing in a
// world of its own, beside its title, price, description, effects and the monster's taste for it. The
// plate ignores the pointer, so the menu's buttons under it still take it.
#pragma once

#include <string>

#include "engine/ui/containers.hpp"

namespace engine {
class Node3D;
class TextureRect;
class Viewport;
}  // namespace engine

namespace vostrel {

class GameState;
class RanchWorld;

class DishPreview : public engine::PanelContainer {
public:
    // The dish comes from the ranch's builder; without one the view stays empty.
    DishPreview(const GameState& state, RanchWorld& world, const std::string& food);

    const std::string& food() const { return food_; }
    engine::Viewport* view() const { return view_; }
    engine::TextureRect* picture() const { return picture_; }
    // The dish the ranch built, or none.
    engine::Node3D* dish() const { return dish_; }

protected:
    void ready() override;

private:
    std::string food_;
    engine::Viewport* view_ = nullptr;
    engine::TextureRect* picture_ = nullptr;
    engine::Node3D* dish_ = nullptr;
};

}  // namespace vostrel
