// Base of shared render resources (meshes, textures, materials): a unique id for the renderer's caches,
// a life token that tells a cache when its resource is gone, and the resource's name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Resource {
public:
    Resource();
    // A copy is a new resource: new id, new life token, same name.
    Resource(const Resource& other);
    Resource& operator=(const Resource& other);
    virtual ~Resource() = default;

    uint64_t resource_id() const { return id_; }
    // Expires when this resource is destroyed; renderers keep it beside what they built for it.
    std::weak_ptr<const int> life_token() const { return life_; }

    std::string resource_name;           // e.g. the material name from a model file

private:
    uint64_t id_;
    std::shared_ptr<const int> life_;
};

}  // namespace engine
