/*
 * Gives each object an id that pairs a registry slot with that slot's generation, and raises the
 * generation when the object retires, so old ids stop matching once the slot is reused. The slot
 * freed last is reused first.
 */
#include "engine/core/object.hpp"

#include <limits>

namespace engine {

namespace {

ObjectId make_id(uint32_t index, uint32_t generation) {
    return (static_cast<ObjectId>(generation) << 32) | index;
}

}  // namespace

Object::Object() {
    auto& slots = detail::ObjectRegistry::slots;
    auto& free_slots = detail::ObjectRegistry::free_slots;
    uint32_t index;
    if (!free_slots.empty()) {
        index = free_slots.back();
        free_slots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = this;
    id_ = make_id(index, slots[index].generation);
    ++detail::ObjectRegistry::live;
}

Object::~Object() { retire_id(); }

// Runs twice for a node freed through NodeDeleter, from Node::retire and again from the
// destructor; the second call finds the id no longer leads here and returns.
void Object::retire_id() {
    if (object_from_id(id_) != this) return;
    auto& slot = detail::ObjectRegistry::slots[static_cast<uint32_t>(id_ & 0xffffffffu)];
    slot.object = nullptr;
    --detail::ObjectRegistry::live;
    // A slot whose generation would wrap is never handed out again, so no id ever comes back.
    if (slot.generation != std::numeric_limits<uint32_t>::max()) {
        ++slot.generation;
        detail::ObjectRegistry::free_slots.push_back(static_cast<uint32_t>(id_ & 0xffffffffu));
    }
}

}  // namespace engine
