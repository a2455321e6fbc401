/*
 * Builds the ranch's texture-backed materials in one go. Textures come from Tex and surfaces from
 * ranch_material, so the wood and shingle ones keep its defaults of UV scale 1 and roughness 0.95,
 * while stone alone tiles at 1.5.
 */
#include "game/ranch/ranch_materials.hpp"

#include "game/kit/tex.hpp"
#include "game/ranch/ranch_frame.hpp"

namespace vostrel {

RanchMaterials RanchMaterials::build() {
    RanchMaterials m;
    m.wood = ranch_material(Tex::wood(512, 7, engine::Color{0.42f, 0.35f, 0.27f, 1}, 33));
    m.wood_dark = ranch_material(Tex::wood(512, 7, engine::Color{0.24f, 0.19f, 0.14f, 1}, 39));
    m.wood_light = ranch_material(Tex::wood(512, 7, engine::Color{0.48f, 0.4f, 0.3f, 1}, 41));
    m.shingle = ranch_material(Tex::shingles(512, 9, engine::Color{0.35f, 0.3f, 0.26f, 1}, 37));
    m.shingle_red = ranch_material(Tex::shingles(512, 9, engine::Color{0.44f, 0.42f, 0.4f, 1}, 43));
    m.stone = ranch_material(Tex::masonry(), 1.5f);
    return m;
}

}  // namespace vostrel
