// StudyReadingPose ("StudyReadingGaze"): bows the reader's head toward the open book every frame, after
// the animation has posed the skeleton: a settling look down, a slow scan across the page and a small nod.
// The bow is composed in world space and written back through the skeleton's global pose, so a rig whose
// neck is not at identity still bows its head the same way.
#pragma once

#include "engine/core/object.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skeleton3d.hpp"

namespace vostrel {

class RanchActor;

class StudyReadingPose : public engine::SkeletonModifier3D {
public:
    static constexpr float MAX_BOW = 0.65f;
    static constexpr float MIN_BOW = 0.08f;

    // Fits a gaze to the reader's head and adds it to the skeleton under the reader's body; none when the
    // body has no skeleton or no head bone.
    static StudyReadingPose* attach(RanchActor& reader, engine::Node3D* volume);

    StudyReadingPose(engine::Node3D* creature, engine::Node3D* book, int head);

    void process_modification(engine::Skeleton3D& skeleton, double delta) override;
    // How far the head bows for a book at `target` seen from a head at `head`.
    static float bow(engine::Vector3 head, engine::Vector3 target);

    engine::Weak<engine::Node3D> creature;
    engine::Weak<engine::Node3D> book;
    int head = -1;
    double time = 0.0;
};

}  // namespace vostrel
