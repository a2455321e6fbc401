// The disc golf course as nodes: the sky and sun, the tinted terrain, the hills, the pond, the dressing
// (rocks, the ruin, the paths, the fence), the three tees with their signs and benches and the three
// baskets with their chains, flags and glowing rings; and the marking of the live basket. Built once under
// the scene's root; every part made with MB::add carries its part name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/aabb.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class DirectionalLight3D;
class MeshInstance3D;
class Node;
class Node3D;
class ResourceLoader;
class WorldEnvironment;
}  // namespace engine

namespace vostrel {

struct BasketRecord {
    engine::Weak<engine::Node3D> root;
    std::vector<engine::Weak<engine::Node3D>> chains;  // "chain0" .. "chain11"
    engine::Weak<engine::MeshInstance3D> flag;
    engine::Weak<engine::MeshInstance3D> ring;
    bool from_model = false;
};

// What the live-basket marking multiplies the other baskets by.
constexpr engine::Color DIM_BASKET{0.55f, 0.55f, 0.58f, 1};

class CourseWorld {
public:
    // Sky and lights, terrain, hills, pond, dressing, then each hole's basket and tee, under parent. The
    // basket models come through the loader (without one, or without the files, primitive baskets); the
    // rocks' turns are drawn from `random`.
    void build(engine::Node3D& parent, engine::ResourceLoader* loader, engine::RandomSource& random);
    // Flag and ring on the live basket only, the others dimmed; the live ring pulses.
    void mark_active_basket(int hole);

    const std::vector<BasketRecord>& baskets() const { return baskets_; }
    engine::WorldEnvironment* environment() const { return environment_.get(); }
    engine::DirectionalLight3D* sun() const { return sun_.get(); }
    engine::MeshInstance3D* terrain() const { return terrain_.get(); }

    // A material with the texture as albedo, roughness 0.95 and the texture scale uv on all axes.
    static std::shared_ptr<engine::StandardMaterial> mat(std::shared_ptr<engine::Texture> t, double uv = 1.0);
    // The bounds of a model in root's frame: skinned meshes as they stand, others moved by their transform.
    static std::optional<engine::AABB> aabb(engine::Node& root);
    static std::shared_ptr<engine::Mesh> terrain_mesh();
    // The model file the hole's basket uses: its own entry when there, else the first; "" with neither.
    static std::string basket_model_path(int hole, const std::function<bool(const std::string&)>& exists);

private:
    void build_sky(engine::Node3D& parent);
    void build_terrain(engine::Node3D& parent);
    void build_hills(engine::Node3D& parent);
    void build_pond(engine::Node3D& parent);
    void build_dressing(engine::Node3D& parent, engine::RandomSource& random);
    void build_tee(engine::Node3D& parent, int hole);
    void build_basket(engine::Node3D& parent, int hole, engine::ResourceLoader* loader);

    std::vector<BasketRecord> baskets_;
    engine::Weak<engine::WorldEnvironment> environment_;
    engine::Weak<engine::DirectionalLight3D> sun_;
    engine::Weak<engine::MeshInstance3D> terrain_;
    std::set<std::string> bad_models_;  // warned about once
    std::shared_ptr<engine::StandardMaterial> dim_;
    engine::TweenHandle pulse_;
};

}  // namespace vostrel
