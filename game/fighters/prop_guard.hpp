// A prop held by a fighter's sequence across its waits: freed when the sequence ends early (its fighter
// freed, which destroys the sequence where it waits) unless the sequence has handed it on.
#pragma once

#include "engine/core/object.hpp"
#include "engine/scene3d/node3d.hpp"

namespace vostrel {

struct PropGuard {
    engine::Weak<engine::Node3D> prop;
    PropGuard() = default;
    explicit PropGuard(engine::Node3D* held) : prop(held) {}
    ~PropGuard() {
        if (engine::Node3D* left = prop.get()) left->queue_free();
    }
    PropGuard(const PropGuard&) = delete;
    PropGuard& operator=(const PropGuard&) = delete;
    engine::Node3D* get() const { return prop.get(); }
    // The prop now runs on by itself.
    void hand_on() { prop = engine::Weak<engine::Node3D>(); }
};

}  // namespace vostrel
