// Small fixture models for the ranch's tests, written with the engine's glTF writer: barns of known height,
// a windmill with a rotor and named stone, and the weathering images.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/gltf_writer.hpp"
#include "engine/render/image.hpp"

namespace vostrel::ranch_fixture {

using engine::Vector3;

inline std::vector<uint8_t> png(engine::Color color) {
    engine::Image image(8, 8, engine::ImageFormat::RGBA8);
    image.fill(color);
    return image.encode_png();
}

// A box from `lo` to `hi` as one glTF primitive.
inline engine::GltfWriter::Primitive box(Vector3 lo, Vector3 hi, int material) {
    engine::GltfWriter::Primitive p;
    for (int i = 0; i < 8; ++i) {
        const Vector3 v((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        p.positions.push_back(v);
        p.normals.push_back(glm::normalize(v - (lo + hi) * 0.5f + Vector3(1e-3f)));
        p.uvs.push_back((i & 1) ? 1.0f : 0.0f);
        p.uvs.push_back((i & 2) ? 1.0f : 0.0f);
    }
    p.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    p.material = material;
    return p;
}

inline int textured(engine::GltfWriter& w, const std::string& name, bool double_sided = false) {
    engine::GltfMaterial m;
    m.name = name;
    m.base_color_texture = w.add_png_texture(name + "_albedo", png(engine::Color{0.5f, 0.45f, 0.4f, 1}));
    m.double_sided = double_sided;
    return w.add_material(m);
}

inline int plain(engine::GltfWriter& w, const std::string& name, float grey) {
    const float c[4] = {grey, grey, grey, 1};
    return w.add_material(name, c);
}

inline void mesh_node(engine::GltfWriter& w, const std::string& name, int parent, Vector3 lo, Vector3 hi, int material) {
    const int node = w.add_node(name, parent);
    w.set_mesh(node, w.add_mesh(name, {box(lo, hi, material)}));
}

// A barn model 10 tall whose front lies at z = 7.06 in its own frame, as the wall strips expect: textured
// siding, plain trim, and a deep "RestSwingDoor" node when asked.
inline void write_barn(const std::filesystem::path& file, bool swing_doors) {
    engine::GltfWriter w;
    const int root = w.add_node("BarnModel");
    mesh_node(w, "Walls", root, Vector3(-7.1f, 0, -7.1f), Vector3(7.1f, 10, 7.06f), textured(w, "Barn Siding Structure"));
    mesh_node(w, "Trim", root, Vector3(-7.2f, 9.8f, -7.2f), Vector3(7.2f, 10, 7.0f), plain(w, "trim", 0.593f));
    if (swing_doors) {
        const int frame = w.add_node("DoorFrame", root);
        const int hinge = w.add_node("Hinge", frame);
        mesh_node(w, "RestSwingDoorLeft", hinge, Vector3(-4.8f, 0, 6.9f), Vector3(-2.5f, 4, 7.0f),
                  plain(w, "door", 0.4f));
    }
    ASSERT_TRUE(w.write_glb(file.string()));
}

// A windmill: a tower of "Fieldstone_A", a cap of "old fieldstone" (no row begins it), and a rotor with a
// two-sided "Silvered Oak" sail.
inline void write_windmill(const std::filesystem::path& file) {
    engine::GltfWriter w;
    const int root = w.add_node("WindmillModel");
    mesh_node(w, "Tower", root, Vector3(-1.5f, 0, -1.5f), Vector3(1.5f, 9, 1.5f), textured(w, "Fieldstone_A"));
    mesh_node(w, "Cap", root, Vector3(-1.6f, 9, -1.6f), Vector3(1.6f, 10, 1.6f), textured(w, "old fieldstone"));
    const int rotor = w.add_node("WindmillRotor", root, Vector3(0, 8, 1.7f));
    mesh_node(w, "Sail0", rotor, Vector3(-0.3f, 0, 0), Vector3(0.3f, 4, 0.05f), textured(w, "Silvered Oak", true));
    ASSERT_TRUE(w.write_glb(file.string()));
}

inline void write_weathering_images(const std::filesystem::path& folder) {
    for (const char* name : {"stone_detail.png", "barn_wood_detail.png", "barn_wood_stain.png"}) {
        engine::Image image(8, 8, engine::ImageFormat::RGBA8);
        image.fill(engine::Color{0.6f, 0.6f, 0.6f, 1});
        ASSERT_TRUE(image.save_png((folder / "ranch" / name).string()));
    }
}

}  // namespace vostrel::ranch_fixture
