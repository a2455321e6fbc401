/*
 * Finds a reader's head bone, hangs a gaze modifier on its skeleton and turns that bone toward the
 * book on each modification pass. The pass takes the head's world pose, gets the pitch from bow,
 * eases it in over 0.65 s and writes the result back in skeleton space. Reader and book are held
 * weakly, so the gaze does nothing once either is gone.
 */
#include "game/ranch_menus/study_reading_pose.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.hpp"
#include "game/ranch_menus/ranch_world.hpp"

namespace vostrel {

using engine::Vector3;

StudyReadingPose::StudyReadingPose(engine::Node3D* creature_node, engine::Node3D* book_node, int head_bone)
    : engine::SkeletonModifier3D("StudyReadingGaze"), creature(creature_node), book(book_node), head(head_bone) {}

StudyReadingPose* StudyReadingPose::attach(RanchActor& reader, engine::Node3D* volume) {
    engine::Node3D* body = reader.model();
    if (body == nullptr) return nullptr;
    engine::Skeleton3D* skeleton = engine::find_skeleton(*body);
    if (skeleton == nullptr) return nullptr;
    int bone = -1;
    for (const char* name : {"head", "Head", "mixamorig_Head", "mixamorig:Head"}) {
        bone = skeleton->find_bone(name);
        if (bone >= 0) break;
    }
    if (bone < 0) return nullptr;
    return skeleton->add_child(std::make_unique<StudyReadingPose>(reader.node(), volume, bone));
}

float StudyReadingPose::bow(Vector3 head_at, Vector3 target) {
    const Vector3 d = target - head_at;
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    // Negative is downward. A book 1 below and 2 ahead gives -0.46; one straight below is held at
    // -0.65, and one level with the head or above it still gives -0.08, so the head never looks
    // up.
    return std::clamp(std::atan2(d.y, std::max(horizontal, 0.01f)), -MAX_BOW, -MIN_BOW);
}

void StudyReadingPose::process_modification(engine::Skeleton3D& skeleton, double delta) {
    engine::Node3D* reader = creature.get();
    engine::Node3D* volume = book.get();
    if (reader == nullptr || volume == nullptr || head < 0 || head >= skeleton.bone_count()) return;
    time += delta;
    const engine::Transform3D skel = skeleton.global_transform();
    const engine::Transform3D world = skel * skeleton.bone_global_pose(head);
    const float pitch = bow(world.origin, volume->global_position() + Vector3(0, 0.1f, 0));
    const float settle = static_cast<float>(engine::smoothstep(0.0, 0.65, time));
    const float scan = static_cast<float>(0.045 * std::sin(1.3 * time));
    const float nod = static_cast<float>(0.015 * std::sin(2.1 * time));
    // The reader faces its own +x, so its z is the sideways axis the head bows about.
    Vector3 side = reader->global_basis()[2];
    side = glm::length(side) > 1e-6f ? glm::normalize(side) : Vector3(0, 0, 1);
    const glm::quat bow_q = glm::angleAxis((pitch + nod) * settle, side);
    const glm::quat scan_q = glm::angleAxis(scan * settle, Vector3(0, 1, 0));
    // The bow acts first and the scan then turns the bowed head about the world's vertical. The
    // origin is kept, so the head turns in place.
    const engine::Basis turned = glm::mat3_cast(scan_q * bow_q) * world.basis;
    // Back into the skeleton's space; the skeleton solves the local pose under the head's parents.
    const engine::Transform3D in_skeleton = skel.affine_inverse() * engine::Transform3D(turned, world.origin);
    skeleton.set_bone_global_pose(head, in_skeleton);
}

}  // namespace vostrel
