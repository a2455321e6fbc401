// The door's guitar: the model built in code, and the ranch antic on the generated door model loaded through
// the species hooks.
#include "game/species_visuals/door_guitar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_player.hpp"
#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/scene3d/skeleton3d.hpp"
#include "game/species_visuals/door_guitar_model.hpp"
#include "game/species_visuals/door_rig.hpp"
#include "game/species_visuals/portal_clip.hpp"
#include "tests/game/species_visuals/visuals_world.hpp"

namespace {

using engine::Transform3D;
using engine::Vector3;
using vostrel::DoorGuitar;
using vostrel::DoorGuitarModel;
using vostrel::DoorRig;
using namespace visuals_test;

// ---- the model ----

TEST(DoorGuitarModel, SixColouredSurfacesEachWithItsOwnPortalClip) {
    std::unique_ptr<engine::MeshInstance3D> guitar = DoorGuitarModel::build();
    EXPECT_EQ(guitar->name(), "AcousticGuitar");
    EXPECT_EQ(guitar->extra_cull_margin, 2.0f);
    const std::shared_ptr<engine::Mesh>& mesh = guitar->mesh();
    ASSERT_EQ(mesh->surface_count(), 6);
    // The order is the surface index, and the tests below rely on it: surface 0 carries the back
    // face and surface 1 the front.
    const char* order[6] = {"543026", "bf8644", "dbbc81", "271c19", "100c09", "b7aea0"};
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(order[s]);
        auto material = std::dynamic_pointer_cast<engine::ShaderMaterial>(mesh->surface_material(s));
        ASSERT_NE(material, nullptr);
        // The shader is one shared object, while the material around it belongs to a single
        // surface.
        EXPECT_EQ(material->shader, vostrel::portal_clip_shader());
        EXPECT_EQ(std::get<engine::Color>(*material->param("color")), engine::hex_color(order[s]));
        EXPECT_EQ(std::get<float>(*material->param("roughness_value")), 0.64f);
        EXPECT_TRUE(mesh->surface(s).is_valid());
    }
    // About 1.45 tall from the body's bottom to the headstock's top.
    const engine::AABB box = mesh->aabb();
    EXPECT_NEAR(box.size.y, 1.445, 0.01);

    // A second build shares nothing.
    std::unique_ptr<engine::MeshInstance3D> other = DoorGuitarModel::build();
    EXPECT_NE(other->mesh(), mesh);
    // A parameter set on a shared material would change both guitars, so each build has to make
    // its own.
    for (int s = 0; s < 6; ++s) EXPECT_NE(other->mesh()->surface_material(s), mesh->surface_material(s));
}

TEST(DoorGuitarModel, TheBodyOutlineFacesAndFrets) {
    const std::vector<engine::Vector2> outline = DoorGuitarModel::outline();
    // Fourteen anchors with four points each. Index 28 is therefore the anchor halfway round, at
    // the top of the body, opposite index 0 at the bottom.
    ASSERT_EQ(outline.size(), 56u);
    EXPECT_NEAR(outline[0].x, 0.0f, 1e-6);   // every fourth point is an anchor
    EXPECT_NEAR(outline[0].y, -0.36f, 1e-6);
    EXPECT_NEAR(outline[28].y, 0.355f, 1e-6);
    // The twelfth fret halves the string: 0.88 - 0.68 * (1 - 1/2) = 0.54. The first fret takes off
    // about 0.038, which gives about 0.842.
    EXPECT_NEAR(DoorGuitarModel::fret_y(12), 0.54, 1e-9);
    EXPECT_NEAR(DoorGuitarModel::fret_y(1), 0.88 - 0.68 * (1 - std::pow(2.0, -1.0 / 12)), 1e-9);

    // The back face (side colour, z -0.075) and the front (top colour, z +0.075) hold the same triangles
    // in opposite orders.
    std::unique_ptr<engine::MeshInstance3D> guitar = DoorGuitarModel::build();
    // Collects the triangles whose three corners all lie in the plane z and carry the given
    // normal. This picks out one flat face and leaves out the rim and the other parts that share
    // its surface.
    auto face = [](const engine::Surface& s, float z, Vector3 normal) {
        std::vector<std::array<Vector3, 3>> out;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            std::array<Vector3, 3> t{s.positions[s.indices[i]], s.positions[s.indices[i + 1]],
                                     s.positions[s.indices[i + 2]]};
            bool on = true;
            for (int k = 0; k < 3; ++k)
                on = on && std::fabs(t[k].z - z) < 1e-6 && glm::length(s.normals[s.indices[i + k]] - normal) < 1e-6;
            if (on) out.push_back(t);
        }
        return out;
    };
    const auto back = face(guitar->mesh()->surface(0), -0.075f, Vector3(0, 0, -1));
    const auto front = face(guitar->mesh()->surface(1), 0.075f, Vector3(0, 0, 1));
    // Cutting a simple polygon of n points into triangles gives n - 2 of them.
    ASSERT_EQ(back.size(), 54u);   // 56 - 2 triangles, the concave waist included
    ASSERT_EQ(front.size(), back.size());
    // Corner k of a front triangle is corner 2 - k of the back one. Reversing the corners flips
    // the winding, so each face is visible from its own side. The comparison also needs both faces
    // to list their triangles in the same order.
    for (size_t i = 0; i < back.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(front[i][k].x, back[i][2 - k].x, 1e-6);
            EXPECT_NEAR(front[i][k].y, back[i][2 - k].y, 1e-6);
        }
}

TEST(DoorGuitarModel, EveryFlatFaceIsSeenFromTheSideItsNormalPointsTo) {
    // Front faces wind clockwise as seen: the winding's normal agrees with the vertex normals.
    std::unique_ptr<engine::MeshInstance3D> guitar = DoorGuitarModel::build();
    for (int surface = 0; surface < 6; ++surface) {
        const engine::Surface& s = guitar->mesh()->surface(surface);
        int agreeing = 0, total = 0;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const Vector3 a = s.positions[s.indices[i]], b = s.positions[s.indices[i + 1]],
                          c = s.positions[s.indices[i + 2]];
            // The factors are swapped from the usual order because front faces wind clockwise. For
            // a = (0, 0, 0), b = (0, 1, 0), c = (1, 0, 0), clockwise as seen from +Z, the result
            // is (0, 0, 1), toward the viewer.
            const Vector3 wound = glm::cross(c - a, b - a);
            // A triangle with no area has no direction to compare, so it is left out of both
            // counts.
            if (glm::length(wound) < 1e-12f) continue;
            // The sum is not normalized, since only the sign of the dot product matters.
            const Vector3 n = s.normals[s.indices[i]] + s.normals[s.indices[i + 1]] + s.normals[s.indices[i + 2]];
            ++total;
            agreeing += glm::dot(wound, n) > 0.0f ? 1 : 0;
        }
        EXPECT_EQ(agreeing, total) << "surface " << surface;
    }
}

// ---- the antic ----

struct Concert : AssetWorld {
    engine::Node3D* model = nullptr;
    DoorRig* rig = nullptr;
    DoorGuitar* antic = nullptr;

    // The files are copied before the model is loaded, and the antic is in the scene before it is
    // configured with that model. The closing step gives the tree one frame before a test begins
    // the antic.
    explicit Concert(const std::string& name, bool with_tune = true) : AssetWorld(name) {
        copy_stand_in(vostrel::DOOR_MODEL);
        copy_stand_in(DoorRig::BOOT_MODEL);
        // Leaving the file out is how a test gets a concert without music.
        if (with_tune) copy_stand_in(DoorGuitar::TUNE);
        model = add_model(vostrel::DOOR_MODEL);
        rig = DoorRig::of(model);
        antic = scene()->add_child(std::make_unique<DoorGuitar>());
        antic->configure(model);
        tree.step(1.0 / 60);
    }
    void run(double seconds) {
        // Rounded rather than cut off, so that a product a hair below a whole number does not lose
        // a frame. 3.1 s gives 186 frames.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) tree.step(1.0 / 60);
    }
    // The door bone's yaw and the guitar's place along the root bone's z.
    double door_yaw() const {
        // For a turn about the y axis, q.y is the sine and q.w the cosine of half the angle, so
        // twice their arctangent gives the signed yaw.
        const engine::Quat q = rig->skeleton()->bone_pose_rotation(rig->door_bone());
        return 2.0 * std::atan2(q.y, q.w);
    }
    double guitar_z() const {
        engine::Skeleton3D& sk = *rig->skeleton();
        const Transform3D root = sk.global_transform() * sk.bone_global_pose(rig->root_bone());
        // Taking the position into the root bone's frame makes the result independent of where the
        // door stands and which way it faces.
        return root.affine_inverse().xform(antic->guitar()->global_position()).z;
    }
};

TEST(DoorGuitar, TheTimelineOpensDrawsPlaysStowsAndCloses) {
    Concert concert("guitar_table");
    ASSERT_NE(concert.antic->guitar(), nullptr);
    ASSERT_NE(concert.antic->voice(), nullptr);
    EXPECT_EQ(concert.antic->voice()->name(), "DoorGuitarTune");
    EXPECT_EQ(concert.antic->voice()->playback.volume_db, -9.0f);
    EXPECT_EQ(concert.antic->voice()->unit_size, 12.0f);
    EXPECT_EQ(concert.antic->voice()->max_distance, 65.0f);
    EXPECT_EQ(concert.antic->voice()->attenuation_filter_cutoff_hz, 10000.0f);
    for (int s = 0; s < 6; ++s) {
        auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(concert.antic->guitar()->mesh()->surface_material(s));
        // The guitar's materials must be registered with the rig among those it clips at the
        // portal.
        EXPECT_NE(std::find(concert.rig->clipped().begin(), concert.rig->clipped().end(), m), concert.rig->clipped().end());
    }
    ASSERT_TRUE(concert.antic->begin());
    EXPECT_FALSE(concert.antic->begin());   // refused while running

    struct Case {
        double t;
        bool open, guitar;
        double reveal, opened;
    };
    // A rise multiplied by a fall: 0 before 1.35 s, 1 from 2.9 to 12.2 s, and 0 again after 14.05
    // s. At 12.5 s it is about 0.93, which puts the guitar at -0.88 + 1.6 * 0.93, or about 0.61
    // along z.
    auto reveal = [](double t) { return engine::smoothstep(1.35, 2.9, t) * (1 - engine::smoothstep(12.2, 14.05, t)); };
    // The door's window encloses the guitar's: it is fully open at 1.25 s, before the guitar moves
    // at 1.35 s, and starts to close at 14.25 s, after the guitar is back at 14.05 s.
    auto opened = [](double t) { return engine::smoothstep(0.35, 1.25, t) * (1 - engine::smoothstep(14.25, 15.2, t)); };
    // At 1.0 s and 14.5 s the door is partly open while the guitar is hidden. At 0 and 15.2 s, the
    // two ends, everything is shut.
    const Case cases[] = {
        {0.0, false, false, 0, 0},           {1.0, true, false, 0, opened(1.0)},
        {2.0, true, true, reveal(2.0), 1},   {5.3, true, true, 1, 1},
        {12.5, true, true, reveal(12.5), 1}, {14.5, true, false, 0, opened(14.5)},
        {15.2, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Poses the rig for a given time without stepping the tree, so exact moments can be
        // checked, including both ends.
        concert.antic->apply_pose(c.t);
        EXPECT_EQ(concert.rig->is_open(), c.open);
        EXPECT_EQ(concert.rig->opening()->is_visible(), c.open);
        EXPECT_EQ(concert.rig->gloves()->is_visible(), c.open);
        EXPECT_EQ(concert.antic->guitar()->is_visible(), c.guitar);
        // The open door stands at -2.05 radians. At 1.0 s it is about 0.81 of the way there, at
        // -1.66.
        EXPECT_NEAR(concert.door_yaw(), -2.05 * c.opened, 1e-4);
        EXPECT_NEAR(concert.guitar_z(), engine::lerp(-0.88, 0.72, c.reveal), 2e-3);
        EXPECT_FALSE(concert.rig->boot()->is_visible());   // the held boot never shows
        for (int b = 0; b < concert.rig->skeleton()->bone_count(); ++b) {
            // A degenerate basis or a division by zero in the arm poses would show up here as NaN
            // or infinity, which the visibility checks could not notice.
            const Transform3D p = concert.rig->skeleton()->bone_global_pose(b);
            EXPECT_TRUE(std::isfinite(p.origin.x) && std::isfinite(p.basis[0].x));
        }
    }
}

TEST(DoorGuitar, TheTuneStartsOnTheBeatAndFadesOut) {
    Concert concert("guitar_tune");
    ASSERT_NE(concert.antic->voice()->playback.stream, nullptr);
    ASSERT_TRUE(concert.antic->begin());
    // Together with the next run this brackets the start of the tune: silent at 3.1 s, playing by
    // 3.6 s.
    concert.run(3.1);
    EXPECT_FALSE(concert.antic->voice()->is_playing());
    concert.run(0.5);   // 3.6 s after the start
    EXPECT_TRUE(concert.antic->active());
    EXPECT_TRUE(concert.antic->voice()->is_playing());
    EXPECT_EQ(concert.antic->voice()->playback.volume_db, -9.0f);
    concert.run(9.1);   // 12.7 s
    // The fade has brought the voice down by 36 dB from its playing level of -9, shortly before
    // the tune is over.
    EXPECT_NEAR(concert.antic->voice()->playback.volume_db, -45.0f, 0.05f);
    concert.run(2.6);   // past 15.2 s: over, idle again
    EXPECT_FALSE(concert.antic->active());
    EXPECT_FALSE(concert.antic->voice()->is_playing());
    // The volume has to return to its starting level, or a second concert would begin at the faded
    // one.
    EXPECT_EQ(concert.antic->voice()->playback.volume_db, -9.0f);
    EXPECT_TRUE(concert.rig->player()->is_playing());
    EXPECT_EQ(concert.rig->player()->assigned_animation(), "idle");
    EXPECT_FALSE(concert.rig->is_open());
    EXPECT_TRUE(concert.antic->begin());   // it can start again
}

TEST(DoorGuitar, WithoutItsTuneTheConcertIsSilent) {
    Concert concert("guitar_silent", false);
    // A missing tune must not keep the antic from running; it just plays without sound.
    ASSERT_TRUE(concert.antic->begin());
    concert.run(5.0);
    EXPECT_TRUE(concert.antic->active());
    EXPECT_FALSE(concert.antic->voice()->is_playing());
}

TEST(DoorGuitar, AClipStartedOnThePlayerEndsItAndKeepsPlaying) {
    Concert concert("guitar_interrupted");
    ASSERT_TRUE(concert.antic->begin());
    concert.run(5.0);
    concert.rig->player()->play("jab");
    // The antic finds out about the foreign clip when the tree steps, so one frame is needed
    // before it can end itself.
    concert.tree.step(1.0 / 60);
    EXPECT_FALSE(concert.antic->active());
    EXPECT_FALSE(concert.antic->guitar()->is_visible());
    EXPECT_FALSE(concert.antic->voice()->is_playing());
    // Ending this way must not put the idle back as cancel() does, or it would cut off the clip
    // that interrupted the concert.
    EXPECT_EQ(concert.rig->player()->assigned_animation(), "jab");
    EXPECT_TRUE(concert.rig->player()->is_playing());
}

TEST(DoorGuitar, CancelHidesEverythingAndResumesTheIdle) {
    Concert concert("guitar_cancel");
    ASSERT_TRUE(concert.antic->begin());
    // At 5.3 s the door is fully open and the guitar fully drawn, so there is something for the
    // cancel to hide.
    concert.run(5.3);
    ASSERT_TRUE(concert.rig->opening()->is_visible());
    ASSERT_TRUE(concert.antic->guitar()->is_visible());
    // Takes effect at once: the checks below run without another step.
    concert.antic->cancel();
    EXPECT_FALSE(concert.antic->active());
    EXPECT_FALSE(concert.rig->opening()->is_visible());
    EXPECT_FALSE(concert.rig->gloves()->is_visible());
    EXPECT_FALSE(concert.antic->guitar()->is_visible());
    EXPECT_FALSE(concert.antic->voice()->is_playing());
    EXPECT_EQ(concert.rig->player()->assigned_animation(), "idle");
    EXPECT_TRUE(concert.rig->player()->is_playing());
    concert.antic->cancel();   // not running: nothing
    // Leaving the tree stops the tune.
    ASSERT_TRUE(concert.antic->begin());
    concert.run(4.0);
    ASSERT_TRUE(concert.antic->voice()->is_playing());
    // Fetched before the removal, so that the check below does not have to go through the antic.
    engine::AudioPlayer3D* voice = concert.antic->voice();
    concert.scene()->remove_child(concert.antic);
    EXPECT_FALSE(voice->is_playing());
}

TEST(DoorGuitar, WithoutADoorRigThereIsNothingToPlay) {
    AssetWorld world("guitar_no_rig");
    // A bare node without a door skeleton, so there is no rig to find and no guitar is built.
    auto* plain = world.scene()->add_child(std::make_unique<engine::Node3D>("Door"));
    auto* antic = world.scene()->add_child(std::make_unique<DoorGuitar>());
    antic->configure(plain);
    EXPECT_EQ(antic->guitar(), nullptr);
    EXPECT_FALSE(antic->begin());
    // Both calls must do nothing when there is no rig, so a caller need not check for one first.
    antic->apply_pose(5.0);
    antic->cancel();
}

}  // namespace
