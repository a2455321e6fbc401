// CPUParticles3D: particles simulated on the CPU and drawn as one instanced mesh. One-shot bursts emit
// `amount` particles once (all at the start when explosiveness is 1) and then report `finished`;
// continuous emitters keep `amount` particles alive, each living `lifetime` seconds. Particles live in
// world space unless local_coords is set. Randomness comes from the emitter's own seeded generator.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/multimesh.hpp"
#include "engine/scene3d/visual_instance.hpp"

namespace engine {

enum class EmissionShape { POINT, SPHERE, SPHERE_SURFACE, BOX, RING };

class CPUParticles3D : public GeometryInstance3D {
public:
    const char* type_name() const override { return "CPUParticles3D"; }
    explicit CPUParticles3D(std::string name = "CPUParticles3D");

    // ---- settings ----
    int amount = 8;
    float lifetime = 1.0f;
    bool one_shot = false;
    float preprocess = 0.0f;             // seconds simulated at once when emission starts
    float explosiveness = 0.0f;          // 0: births spread over the lifetime; 1: all at once
    float randomness = 0.0f;             // random share of each particle's life cut short
    float speed_scale = 1.0f;
    bool local_coords = false;
    std::shared_ptr<Mesh> mesh;          // drawn for each particle (its material or the override)

    EmissionShape emission_shape = EmissionShape::POINT;
    float emission_sphere_radius = 1.0f;
    Vector3 emission_box_extents{1, 1, 1};     // half-extents
    float emission_ring_radius = 1.0f;
    float emission_ring_inner_radius = 0.0f;
    float emission_ring_height = 1.0f;
    Vector3 emission_ring_axis{0, 0, 1};

    Vector3 direction{1, 0, 0};
    float spread = 45.0f;                // degrees around direction
    float flatness = 0.0f;
    Vector3 gravity{0, -9.8f, 0};
    float initial_velocity_min = 0.0f;
    float initial_velocity_max = 0.0f;
    float damping = 0.0f;                // metres per second lost each second
    float scale_amount_min = 1.0f;
    float scale_amount_max = 1.0f;
    Color color{1, 1, 1, 1};
    bool fade_out = false;               // alpha falls to 0 over each particle's life

    // ---- control ----
    bool is_emitting() const { return emitting_; }
    // Starting restarts a finished one-shot; stopping lets the living particles finish.
    void set_emitting(bool emitting);
    void restart();
    void set_seed(uint64_t seed) { rng_.seed(seed); }
    Signal<> finished;

    // Advances the particles; process() calls it with each frame's game delta.
    void simulate(double delta);
    int alive_count() const;
    // World (or local) positions of the living particles, for tests and effects.
    std::vector<Vector3> particle_positions() const;

    AABB aabb() const override;
    void collect(RenderFrame& frame, const Transform3D& global) const override;

protected:
    void process(double delta) override { simulate(delta); }

private:
    struct Particle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f;
        float life = 0.0f;
        float scale = 1.0f;
        bool alive = false;
    };

    void emit_particle(Particle& p);
    void step(float dt);
    void refresh_instances() const;

    std::vector<Particle> particles_;
    Rng rng_{0x5eed};
    float cycle_time_ = 0.0f;
    bool emitting_ = true;
    bool started_ = false;
    bool cycle_done_ = false;            // a one-shot that has emitted its burst
    mutable std::shared_ptr<MultiMesh> instances_ = std::make_shared<MultiMesh>();
};

}  // namespace engine
