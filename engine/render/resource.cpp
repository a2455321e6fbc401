#include "engine/render/resource.hpp"

#include <atomic>

namespace engine {

namespace {
// Atomic: the resource loader's threads build meshes, textures and materials too.
uint64_t next_resource_id() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace

Resource::Resource() : id_(next_resource_id()), life_(std::make_shared<const int>(0)) {}

Resource::Resource(const Resource& other)
    : resource_name(other.resource_name), id_(next_resource_id()), life_(std::make_shared<const int>(0)) {}

Resource& Resource::operator=(const Resource& other) {
    // Keeps its own identity: assigning copies the contents, not the id.
    resource_name = other.resource_name;
    return *this;
}

}  // namespace engine
