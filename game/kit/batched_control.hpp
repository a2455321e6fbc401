// BatchedControl: a control drawn in code from one triangle batch. The engine draws controls every frame,
// so the batch is kept and built again only when what it shows changes (a setting, or the size for shapes
// that follow it); each drawing is then one flush.
#pragma once

#include <string>

#include "engine/ui/control.hpp"
#include "game/kit/ui_batch2d.hpp"

namespace vostrel {

class BatchedControl : public engine::Control {
public:
    explicit BatchedControl(std::string name) : engine::Control(std::move(name)) {}

    void draw(engine::Canvas& canvas) override;

    // Builds the batch again when it is out of date (draw does this first).
    void refresh();
    // The batch as last built.
    const Batch2D& batch() const { return batch_; }
    // How many times the shapes were built.
    int rebuild_count() const { return rebuilds_; }

protected:
    // Adds the shapes to an empty batch.
    virtual void build(Batch2D& batch) = 0;
    // Whether the shapes follow the control's size; fixed-pixel drawings do not.
    virtual bool follows_size() const { return true; }
    // Where the batch's coordinates land in the control's pixels.
    virtual engine::Transform2D frame() const { return engine::Transform2D(); }
    // What is shown changed: build again before the next drawing.
    void mark_changed() { changed_ = true; }

private:
    Batch2D batch_;
    engine::Vector2 built_size_{-1.0f};
    bool changed_ = true;
    int rebuilds_ = 0;
};

}  // namespace vostrel
