/*
 * Builds an open book from simple solids and curved page meshes, and turns one spare leaf about
 * its spine. build() makes the leaf's pivot and keeps it as a weak handle, so turn_page() ends at
 * once before a build or after the leaf is gone. The page blocks, the printed pages and the leaf
 * all come from page_mesh() with different sizes and spine heights. The running tween stays in
 * `turn_` so that a new turn can stop it.
 */
#include "game/ranch_menus/study_book.hpp"

#include <cmath>
#include <string>

#include "engine/assets/resource_loader.hpp"
#include "engine/core/color.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "game/kit/mb.hpp"

namespace vostrel {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// The page image, read by the texture loader as the PNG the build rasterised the SVG into, and decoded once
// a run. Without one the page is plain white paper.
std::shared_ptr<engine::Texture> page_image(const std::string& svg) {
    static engine::ResourceLoader pages(0);
    return pages.load_texture(svg);
}

std::shared_ptr<engine::StandardMaterial> printed(const std::shared_ptr<engine::StandardMaterial>& paper,
                                                  const std::string& svg) {
    // A copy, because the white colour and the image set below must not reach the shared paper. It
    // keeps the paper's other settings, the disabled culling among them.
    auto m = std::make_shared<engine::StandardMaterial>(*paper);
    m->albedo_color = Color{1, 1, 1, 1};
    m->albedo_texture = page_image(svg);
    m->texture_filter = engine::TextureFilter::LINEAR_MIPMAP;
    return m;
}

}  // namespace

StudyBook::StudyBook() : engine::Node3D("OpenBoundStudyBook") {}

std::shared_ptr<engine::Mesh> StudyBook::page_mesh(float width, float depth, float side, float spine_height) {
    engine::Surface s;
    auto at = [&](float t, float z) {
        // Falls evenly away from the spine with a half sine wave on top. For width 0.7 and spine
        // height 0.145 the page is at 0.145 at the spine, about 0.146 halfway and about 0.1 at the
        // outer edge.
        const float y = spine_height - 0.065f * t * width + 0.024f * std::sin(engine::PI * t);
        return Vector3(side * t * width, y, z);
    };
    const float z0 = -depth / 2.0f;
    const float z1 = depth / 2.0f;
    for (int k = 0; k <= 8; ++k) {
        const float t = static_cast<float>(k) / 8.0f;
        for (float z : {z0, z1}) {
            s.positions.push_back(at(t, z));
            s.normals.emplace_back(0, 1, 0);
            // u grows with x on both pages: the left page's outer edge (t = 1) gets u = 0 and its
            // spine edge u = 1, so its print reads the right way round.
            s.uvs.emplace_back(side > 0 ? t : 1.0f - t, z / depth + 0.5f);
        }
    }
    for (uint32_t k = 0; k < 8; ++k) {
        // The loop above pushed two vertices per step, 18 in all. Strip 7 therefore uses 14 to 17,
        // the last four.
        const uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;  // a, b at t_k (z0, z1); c, d at t_k+1
        // Front faces wind clockwise: clockwise seen from above on either side.
        if (side > 0) {
            // A side of -1 mirrors x and would reverse the winding, hence the swapped order in the
            // other branch.
            s.indices.insert(s.indices.end(), {a, c, b, b, c, d});
        } else {
            s.indices.insert(s.indices.end(), {a, b, c, c, b, d});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->add_surface(std::move(s));
    return mesh;
}

void StudyBook::build(float width) {
    const float half = width / 2.0f;
    const float d = 0.72f * width;
    auto paper = MB::mat(engine::hex_color("eadbb3"), 0.98);
    // Must be set before printed() copies the paper: the turning leaf shows its underside once it
    // is past upright.
    paper->cull_mode = engine::CullMode::DISABLED;
    auto edge = MB::mat(engine::hex_color("c9b992"), 0.98);
    auto leather = MB::mat(engine::hex_color("5b3731"), 0.93);
    auto brass = MB::mat(engine::hex_color("a99861"), 0.75);
    auto left_print = printed(paper, LEFT_PAGE);
    auto right_print = printed(paper, RIGHT_PAGE);

    MB::add(this, "BoundLeatherSpine", MB::cylinder(0.065f, 0.065f, d + 0.08f, 12), leather, Vector3(0, 0.065f, 0),
            Vector3(90, 0, 0));
    for (float side : {-1.0f, 1.0f}) {
        MB::add(this, "LeatherCover", MB::box(Vector3(half + 0.035f, 0.045f, d + 0.085f)), leather,
                Vector3(side * half / 2.0f, 0.025f, 0), Vector3(0, 0, -4.0f * side));
        MB::add(this, "BoundPageBlock", page_mesh(half, d, side, 0.12f), edge, Vector3(0));
        // Slightly smaller than the block and 0.025 higher at the spine, so the print lies clear
        // of the block's surface and leaves its rim showing.
        MB::add(this, "OpenPrintedPage", page_mesh(0.985f * half, 0.985f * d, side, 0.145f),
                side < 0 ? left_print : right_print, Vector3(0));
        for (float z : {-0.34f * d, 0.34f * d})
            MB::add(this, "CoverBrassCorner", MB::box(Vector3(0.055f, 0.009f, 0.055f)), brass,
                    Vector3(side * (half - 0.028f), 0.02f, z));
    }
    MB::add(this, "RibbonBookmark", MB::box(Vector3(0.043f, 0.005f, 0.78f * d)),
            MB::mat(engine::hex_color("9e4540"), 0.99), Vector3(-0.09f, 0.14f, 0.24f * d), Vector3(0, -5, -3));
    // The pivot sits on the spine and the leaf's mesh starts at x = 0, so a z rotation swings the
    // leaf about the spine: 0 lies to the right, pi to the left.
    engine::Node3D* l = MB::pivot(this, "BoundTurningLeaf", Vector3(0, 0.16f, 0));
    MB::add(l, "TurningPage", page_mesh(0.985f * half, 0.985f * d, 1.0f, 0.0f), printed(paper, RIGHT_PAGE),
            Vector3(0));
    l->hide();
    leaf = l;
}

engine::Task StudyBook::turn_page() {
    engine::Node3D* l = leaf.get();
    if (l == nullptr) co_return;
    // Stopped before the angle is reset; an old tween still running would write its own angle over
    // the new turn's.
    turn_.kill();
    ++page_turns;
    const Vector3 r = l->rotation();
    l->set_rotation(Vector3(r.x, r.y, 0.0f));
    l->show();
    auto set_z = [l](float z) {
        const Vector3 now = l->rotation();
        l->set_rotation(Vector3(now.x, now.y, z));
    };
    engine::TweenHandle tw = create_tween().bind(l);
    // The two legs, 0.26 s up to vertical and 0.38 s down, add up to TURN_SECONDS. `set_z` holds a
    // plain pointer to the leaf, so it relies on the tween being bound to that node.
    tw->to(set_z, 0.0f, engine::PI / 2.0f, 0.26).ease(engine::Trans::SINE, engine::Ease::IN_OUT);
    tw->to(set_z, engine::PI / 2.0f, engine::PI - 0.03f, 0.38).ease(engine::Trans::SINE, engine::Ease::OUT);
    tw->callback([w = leaf] {
        if (engine::Node3D* n = w.get()) n->hide();
    });
    turn_ = tw;
    co_await engine::until(tw);
}

}  // namespace vostrel
