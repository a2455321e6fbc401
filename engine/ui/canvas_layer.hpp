// CanvasLayer: a layer of the interface with an order index; higher layers draw over lower ones (and
// take the pointer first). Controls outside any layer are on layer 0. Hiding a layer hides what is in it.
#pragma once

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1) : Node(std::move(name)), layer(layer) {}

    int layer = 1;
    bool is_visible() const { return visible_; }
    void set_visible(bool visible) {
        if (visible_ == visible) return;
        visible_ = visible;
        visibility_changed.emit();
    }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    Signal<> visibility_changed;

private:
    bool visible_ = true;
};

}  // namespace engine
