/*
 * Simulates a pool of particle slots and draws the living ones as instances of one mesh.
 * simulate() scales the frame's delta and runs step(), which first ages and moves the living
 * particles and then calls emit_particle() for slots whose birth time falls within the step.
 * cycle_time_, started_ and cycle_done_ together record where the emission cycle stands, so they
 * are reset together. collect() packs the living particles into the shared MultiMesh before it
 * queues the draw.
 */
#include "engine/scene3d/cpu_particles.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

CPUParticles3D::CPUParticles3D(std::string name) : GeometryInstance3D(std::move(name)) {}

void CPUParticles3D::set_emitting(bool emitting) {
    // Only a change from off to on resets the cycle, so repeated calls with true do not disturb
    // it. Particles still alive are kept.
    if (emitting && !emitting_) {
        // A finished burst starts over.
        cycle_time_ = 0.0f;
        cycle_done_ = false;
        started_ = false;
    }
    emitting_ = emitting;
}

// Unlike set_emitting(true), this also kills the living particles and works while already
// emitting. The generator is not reseeded, so the new run continues its random sequence.
void CPUParticles3D::restart() {
    for (Particle& p : particles_) p.alive = false;
    cycle_time_ = 0.0f;
    cycle_done_ = false;
    started_ = false;
    emitting_ = true;
}

void CPUParticles3D::emit_particle(Particle& p) {
    const auto rf = [&] { return static_cast<float>(rng_.randf()); };
    Vector3 offset(0.0f);
    switch (emission_shape) {
        case EmissionShape::POINT: break;
        case EmissionShape::SPHERE:
        case EmissionShape::SPHERE_SURFACE: {
            // A uniform height and a uniform angle spread points evenly over the sphere's surface,
            // without crowding at the poles.
            const float z = rf() * 2 - 1, a = rf() * 2 * PI;
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            const Vector3 unit(r * std::cos(a), r * std::sin(a), z);
            // The cube root makes the filling even by volume: a draw of 0.5 gives 0.79 of the
            // radius.
            const float dist = emission_shape == EmissionShape::SPHERE ? std::cbrt(rf()) : 1.0f;
            offset = unit * emission_sphere_radius * dist;
            break;
        }
        case EmissionShape::BOX:
            offset = Vector3(rf() * 2 - 1, rf() * 2 - 1, rf() * 2 - 1) * emission_box_extents;
            break;
        case EmissionShape::RING: {
            const float a = rf() * 2 * PI;
            const float inner = emission_ring_inner_radius, outer = emission_ring_radius;
            // Drawing the squared radius evenly fills the ring evenly by area: with inner 0 and
            // outer 1, a draw of 0.25 gives radius 0.5.
            const float r = std::sqrt(inner * inner + (outer * outer - inner * inner) * rf());
            const Vector3 axis = glm::length(emission_ring_axis) > 0 ? glm::normalize(emission_ring_axis)
                                                                    : Vector3(0, 0, 1);
            // The up vector must not be parallel to the axis, so a nearly vertical axis uses X
            // instead of Y.
            const Basis b = basis_looking_at(axis, std::abs(axis.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
            offset = b * Vector3(r * std::cos(a), r * std::sin(a), (rf() - 0.5f) * emission_ring_height);
            break;
        }
    }
    // A direction inside the spread cone around `direction`.
    const Vector3 dir = glm::length(direction) > 0 ? glm::normalize(direction) : Vector3(1, 0, 0);
    const Basis cone = basis_looking_at(dir, std::abs(dir.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
    const float spread_rad = std::clamp(spread, 0.0f, 180.0f) * DEG_TO_RAD;
    const float cos_max = std::cos(spread_rad);
    // Drawing the cosine evenly covers the cone's cap evenly. Spread 0 always gives 1, straight
    // along the direction; spread 180 reaches -1, the full sphere.
    const float cz = 1 - rf() * (1 - cos_max);
    const float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
    const float phi = rf() * 2 * PI;
    // Forward is -Z in the cone's basis. Flatness 1 removes the local y part and leaves a flat
    // fan.
    Vector3 local(sz * std::cos(phi), sz * std::sin(phi) * (1 - flatness), -cz);
    const Vector3 velocity_dir = glm::normalize(cone * local);
    const float speed = initial_velocity_min + (initial_velocity_max - initial_velocity_min) * rf();

    // World-space particles take the emitter's transform once, at birth, and no longer follow the
    // node afterwards. Local ones stay in node space and are placed when drawn.
    const Transform3D emitter = local_coords ? Transform3D() : global_transform();
    p.position = emitter.xform(offset);
    p.velocity = (local_coords ? velocity_dir : emitter.xform_direction(velocity_dir)) * speed;
    p.age = 0.0f;
    // With lifetime 2 and randomness 0.5, lives fall between 1 and 2 seconds.
    p.life = lifetime * (1.0f - randomness * rf());
    p.scale = scale_amount_min + (scale_amount_max - scale_amount_min) * rf();
    p.alive = true;
}

void CPUParticles3D::step(float dt) {
    if (amount <= 0 || lifetime <= 0) return;
    if (static_cast<int>(particles_.size()) != amount) particles_.resize(amount);
    for (Particle& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        p.velocity += gravity * dt;
        if (damping > 0) {
            const float speed = glm::length(p.velocity);
            // Damping takes off speed but keeps the direction; the floor at 0 stops a slow
            // particle from being turned around.
            if (speed > 0) p.velocity *= std::max(0.0f, speed - damping * dt) / speed;
        }
        p.position += p.velocity * dt;
    }
    // This comes after the movement so that living particles finish their lives once emission has
    // ended.
    if (!emitting_ || cycle_done_) return;
    // Slot i is born at phase i / amount of the emission window in each cycle.
    const float window = lifetime * (1.0f - std::clamp(explosiveness, 0.0f, 1.0f));
    const float before = cycle_time_;
    const float after = cycle_time_ + dt;
    for (int i = 0; i < amount; ++i) {
        // With amount 4, lifetime 1 and explosiveness 0 the phases are 0, 0.25, 0.5 and 0.75; with
        // explosiveness 1 all are 0.
        const float phase = window * static_cast<float>(i) / amount;
        // The interval test below excludes its start, so births at phase 0 in the very first step
        // need this case.
        const bool first_birth = !started_ && before == 0.0f && phase == 0.0f;
        // Catches births of the next cycle that fall inside this step. With lifetime 1 and a step
        // from 0.95 to 1.05, the slot at phase 0 is due at 1.0 and has 0.05 left to travel.
        const bool wrapped = !one_shot && phase + lifetime > before && phase + lifetime <= after;
        if (first_birth || (phase > before && phase <= after) || wrapped) {
            Particle& p = particles_[i];
            emit_particle(p);
            // Born partway through the step: it travels for the rest of it.
            const float rest = after - (wrapped ? phase + lifetime : phase);
            p.age = rest;
            p.velocity += gravity * rest;
            p.position += p.velocity * rest;
        }
    }
    started_ = true;
    cycle_time_ = after;
    if (cycle_time_ >= lifetime) {
        if (one_shot) {
            cycle_done_ = true;
        } else {
            // Keeps the overshoot, so 1.05 becomes 0.05 and the next cycle stays in time.
            cycle_time_ = std::fmod(cycle_time_, lifetime);
        }
    }
}

void CPUParticles3D::simulate(double delta) {
    float dt = static_cast<float>(delta) * speed_scale;
    if (!started_ && emitting_ && preprocess > 0) {
        // Pre-run in small steps so that a continuous emitter starts full.
        for (float t = 0; t < preprocess; t += 1.0f / 30) step(1.0f / 30);
    }
    step(dt);
    // The signal waits for the last death, not the last birth. emitting_ is cleared before
    // emitting it, so a handler that calls restart() is not overruled.
    if (one_shot && emitting_ && cycle_done_ && alive_count() == 0) {
        emitting_ = false;
        finished.emit();
    }
}

int CPUParticles3D::alive_count() const {
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.alive; }));
}

std::vector<Vector3> CPUParticles3D::particle_positions() const {
    std::vector<Vector3> out;
    for (const Particle& p : particles_) {
        if (p.alive) out.push_back(p.position);
    }
    return out;
}

AABB CPUParticles3D::aabb() const {
    // Bounds of the living particles in the node's space, with each particle's mesh around it.
    AABBAccumulator all;
    const AABB mesh_box = mesh ? mesh->aabb() : AABB();
    // World-space particles have to be brought back into node space, as the box is expressed
    // there.
    const Transform3D to_local = local_coords ? Transform3D() : global_transform().affine_inverse();
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        const Vector3 c = to_local.xform(p.position);
        all.add(AABB(c + mesh_box.position * p.scale, mesh_box.size * p.scale));
    }
    return all.box();
}

// Packs the living particles at the front, so an instance's index is not its slot's index.
// Capacity stays at amount, and only the visible count follows births and deaths.
void CPUParticles3D::refresh_instances() const {
    MultiMesh& mm = *instances_;
    mm.mesh = mesh;
    mm.use_colors = true;
    if (mm.instance_count() != amount) mm.set_instance_count(amount);
    int n = 0;
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        Color c = color;
        if (fade_out && p.life > 0) c.a *= 1.0f - p.age / p.life;
        mm.set_instance_transform(n, Transform3D(Basis(p.scale), p.position));
        mm.set_instance_color(n, c);
        ++n;
    }
    mm.set_visible_instance_count(n);
}

void CPUParticles3D::collect(RenderFrame& frame, const Transform3D& global) const {
    if (!mesh || alive_count() == 0) return;
    refresh_instances();
    // World-space positions already include the emitter's transform, and applying global again
    // would move them twice.
    const Transform3D placed = local_coords ? global : Transform3D();
    const AABB world = instances_->aabb().grown(extra_cull_margin).transformed(placed);
    for (int i = 0; i < mesh->surface_count(); ++i) {
        const Material* material = material_override ? material_override.get() : mesh->surface(i).material.get();
        add_surface_items(frame, mesh.get(), i, material, placed, instances_.get(), world);
    }
}

}  // namespace engine
