/*
 * Keeps a drawn control's batch current: a draw first rebuilds it if it is marked changed or
 * outgrown, then flushes it through frame().
 */
#include "game/kit/batched_control.hpp"

namespace vostrel {

void BatchedControl::refresh() {
    if (!changed_ && (!follows_size() || built_size_ == size())) return;
    batch_.clear();
    build(batch_);
    built_size_ = size();
    // Cleared after build(), so a mark_changed() made inside build() is dropped.
    changed_ = false;
    ++rebuilds_;
}

void BatchedControl::draw(engine::Canvas& canvas) {
    refresh();
    batch_.flush(canvas, frame());
}

}  // namespace vostrel
