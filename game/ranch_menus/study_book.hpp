// StudyBook: the open book on the loft's desk ("OpenBoundStudyBook"): leather covers over a spine, two
// bulging page blocks with the printed pages, brass corners, a ribbon, and one leaf that turns from the
// right page over the spine onto the left.
#pragma once

#include <memory>

#include "engine/core/task.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene3d/node3d.hpp"

namespace vostrel {

class StudyBook : public engine::Node3D {
public:
    static constexpr const char* LEFT_PAGE = "assets/ranch/study_field_notes.svg";
    static constexpr const char* RIGHT_PAGE = "assets/ranch/study_observations.svg";
    static constexpr double TURN_SECONDS = 0.64;

    StudyBook();

    // Makes the parts; `width` is the open book's, spine to spine-side edges.
    void build(float width = 1.4f);
    // Flips one leaf; a turn still running is stopped and this one starts from the right page. The task
    // ends when the leaf lies on the left page (0.64 s); nothing happens without a leaf.
    engine::Task turn_page();

    // A page surface of 8 strips from the spine outward, normals up, never mirrored: side -1 is the left
    // page, +1 the right.
    static std::shared_ptr<engine::Mesh> page_mesh(float width, float depth, float side, float spine_height);

    engine::Weak<engine::Node3D> leaf;
    int page_turns = 0;

private:
    engine::TweenHandle turn_;
};

}  // namespace vostrel
