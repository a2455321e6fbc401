/*
 * Runs particle emitters in fixed time steps and checks how many particles live, where they are
 * and when the burst reports its end. The one-shot burst sits in a scene tree and advances with
 * tree.step, while the other emitters are bare nodes advanced by calling simulate directly. Speeds
 * and spawn places vary within their configured ranges, so those checks are bounds with small
 * tolerances instead of fixed positions.
 */
#include "engine/scene3d/cpu_particles.hpp"

#include <memory>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/primitives.hpp"

namespace engine {
namespace {

TEST(CPUParticles3D, OneShotBurstEmitsAtOnceThenFinishes) {
    SceneTree tree;
    auto* burst = tree.root()->add_child(std::make_unique<CPUParticles3D>());
    burst->amount = 12;
    burst->lifetime = 0.32f;
    burst->one_shot = true;
    burst->explosiveness = 1;
    burst->mesh = make_sphere(0.05f, 0.1f, 6, 8);
    burst->direction = Vector3(0, 1, 0);
    // A direction 60 degrees off +y keeps cos(60) = 0.5 of its speed upward, so even the slowest
    // particle starts at 2 * 0.5 = 1 upward and rises above its spawn height of y = 1.
    burst->spread = 60;
    burst->initial_velocity_min = 2;
    burst->initial_velocity_max = 4;
    burst->set_position(Vector3(0, 1, 0));
    int finished = 0;
    burst->finished.connect(burst, [&] { ++finished; });
    tree.step(1.0 / 60);
    EXPECT_EQ(burst->alive_count(), 12);
    // Every particle moves upward within the spread at its speed.
    for (const Vector3& p : burst->particle_positions()) EXPECT_GT(p.y, 1.0f);
    // A lifetime of 0.32 s is about 19 steps of 1/60 s; the limit of 30 ends the loop if the
    // signal never comes.
    for (int i = 0; i < 30 && finished == 0; ++i) tree.step(1.0 / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(burst->alive_count(), 0);
    EXPECT_FALSE(burst->is_emitting());
    tree.step(1.0 / 60);
    EXPECT_EQ(finished, 1);                          // once only
    burst->restart();
    tree.step(1.0 / 60);
    EXPECT_EQ(burst->alive_count(), 12);
}

TEST(CPUParticles3D, EmissionShapesKeepParticlesInside) {
    struct Case { EmissionShape shape; };
    for (EmissionShape shape : {EmissionShape::SPHERE, EmissionShape::BOX, EmissionShape::RING, EmissionShape::POINT}) {
        SCOPED_TRACE(static_cast<int>(shape));
        CPUParticles3D p;
        p.amount = 200;
        p.explosiveness = 1;
        p.lifetime = 10;
        p.gravity = Vector3(0);
        p.emission_shape = shape;
        p.emission_sphere_radius = 2;
        p.emission_box_extents = Vector3(1, 2, 3);
        p.emission_ring_radius = 3;
        p.emission_ring_inner_radius = 2;
        p.emission_ring_height = 0.5f;
        p.emission_ring_axis = Vector3(0, 1, 0);
        // A zero step still emits, and explosiveness 1 releases all 200 at once. No time has
        // passed, so the positions read below are the spawn points themselves.
        p.simulate(0.0);
        ASSERT_EQ(p.alive_count(), 200);
        for (const Vector3& q : p.particle_positions()) {
            switch (shape) {
                case EmissionShape::SPHERE: EXPECT_LE(glm::length(q), 2.0f + 1e-4f); break;
                case EmissionShape::BOX:
                    EXPECT_LE(std::abs(q.x), 1.0f + 1e-4f);
                    EXPECT_LE(std::abs(q.z), 3.0f + 1e-4f);
                    break;
                case EmissionShape::RING: {
                    const float r = std::sqrt(q.x * q.x + q.z * q.z);
                    EXPECT_GE(r, 2.0f - 1e-3f);
                    EXPECT_LE(r, 3.0f + 1e-3f);
                    // The ring's height is its full thickness, centred on the origin: 0.5 allows
                    // 0.25 to either side.
                    EXPECT_LE(std::abs(q.y), 0.25f + 1e-4f);
                    break;
                }
                default: EXPECT_EQ(q, Vector3(0)); break;
            }
        }
    }
}

TEST(CPUParticles3D, ContinuousEmitterKeepsItsAmountAliveAndIsDeterministic) {
    auto run = [] {
        CPUParticles3D p;
        p.amount = 10;
        p.lifetime = 1;
        p.initial_velocity_min = 1;
        p.initial_velocity_max = 2;
        // 150 steps make 2.5 s, two and a half lifetimes, so expired particles have had to be
        // replaced.
        for (int i = 0; i < 150; ++i) p.simulate(1.0 / 60);
        return p.particle_positions();
    };
    const std::vector<Vector3> a = run();
    EXPECT_GE(a.size(), 9u);
    EXPECT_EQ(a, run());
    // Preprocess fills a continuous emitter before its first frame.
    CPUParticles3D warm;
    warm.amount = 10;
    warm.lifetime = 1;
    // One second of preprocessing equals the lifetime, enough for a full round of emission.
    warm.preprocess = 1;
    warm.simulate(1.0 / 60);
    EXPECT_GE(warm.alive_count(), 9);
}

}  // namespace
}  // namespace engine
