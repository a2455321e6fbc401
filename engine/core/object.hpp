// Object identity: every Object has an ObjectId registered while it lives, and Weak<T> turns an id back
// into the object or nullptr, so that code holding another object across frames can ask whether it is gone.
// Objects are created and destroyed on the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// Never reused within a process; 0 names no object.
using ObjectId = uint64_t;
constexpr ObjectId NO_OBJECT = 0;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId object_id() const { return id_; }

protected:
    // Ends this object's registration before its destructors run, so that Weak handles and signal
    // connections already see it as gone while it is torn down. The id keeps its value. Idempotent.
    void retire_id();

private:
    ObjectId id_;
};

namespace detail {

// The id table: a slot per live object, each slot with a generation so that a freed id never answers again.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectRegistry {
    static inline std::vector<ObjectSlot> slots;
    static inline std::vector<uint32_t> free_slots;
    static inline size_t live = 0;
};

}  // namespace detail

// The live object with this id, or nullptr.
inline Object* object_from_id(ObjectId id) {
    const auto index = static_cast<uint32_t>(id & 0xffffffffu);
    const auto generation = static_cast<uint32_t>(id >> 32);
    const auto& slots = detail::ObjectRegistry::slots;
    if (index >= slots.size()) return nullptr;
    const detail::ObjectSlot& slot = slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

inline bool is_instance_valid(ObjectId id) { return object_from_id(id) != nullptr; }

// How many Objects are registered now (alive and not yet retired): tests compare it before and after a
// scene to see that nothing the scene made outlives it.
inline size_t live_object_count() { return detail::ObjectRegistry::live; }

// A handle that does not keep its object alive: get() answers the object while it lives, then nullptr.
template <typename T>
class Weak {
public:
    Weak() = default;
    // From a pointer of this type or a derived one; nullptr gives an empty handle.
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Weak(U* object) : id_(object != nullptr ? object->object_id() : NO_OBJECT), object_(object) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Weak(const Weak<U>& other) : id_(other.id()), object_(other.get()) {}

    // The object with this id if it lives and is a T; otherwise an empty handle.
    static Weak from_id(ObjectId id) {
        Weak weak;
        if (T* object = dynamic_cast<T*>(object_from_id(id))) {
            weak.id_ = id;
            weak.object_ = object;
        }
        return weak;
    }

    // Ids are never reused, so a live id still names the object this handle was made from.
    T* get() const { return object_from_id(id_) != nullptr ? object_ : nullptr; }
    bool is_valid() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { *this = Weak(); }

    friend bool operator==(const Weak& a, const Weak& b) { return a.id_ == b.id_; }

private:
    ObjectId id_ = NO_OBJECT;
    T* object_ = nullptr;
};

template <typename T>
Weak<T> weak(T* object) {
    return Weak<T>(object);
}

template <typename T>
bool is_instance_valid(const Weak<T>& handle) {
    return handle.is_valid();
}

}  // namespace engine
