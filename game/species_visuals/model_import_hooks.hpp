// The model hooks of the species with prepared models, run when a model loads (in the game, the tools and
// the web build alike): the door gets its rig on every copy and a "beam" clip copied from "bolt"; the ghost
// armor's "idle" and "walk" loop; the lamp spirit gets its rig with the baked pose table and the rest
// pivots of its tips, read once per load.
#pragma once

namespace engine {
class ResourceLoader;
}

namespace vostrel {

constexpr const char* CAIRN_MODEL = "assets/monsters/cairn.glb";
constexpr const char* CAIRN_RIM_SHADER = "shaders/cairn_rim.glsl";
// The surfaces whose own material's name begins so get the rim material; its name.
constexpr const char* CAIRN_RIM_SURFACE_PREFIX = "Cairn_Blue_Rim_Game";
constexpr const char* CAIRN_RIM_MATERIAL = "Cairn blue spectral edges";
constexpr const char* DOOR_MODEL = "assets/monsters/door.glb";
constexpr const char* GHOST_ARMOR_MODEL = "assets/monsters/ghost_armor.glb";
constexpr const char* LAMP_SPIRIT_MODEL = "assets/monsters/lamp_spirit.glb";
constexpr const char* LAMP_SPIRIT_POSES = "assets/monsters/lamp_spirit_poses.json";
constexpr const char* LAMP_SPIRIT_SIDECAR = "assets/monsters/lamp_spirit.json";

// Adds the door, ghost armor and lamp spirit hooks to the loader's hooks. The loader must outlive the
// models it loads (the door's rigs load their held boot through it).
void register_species_import_hooks(engine::ResourceLoader& loader);

}  // namespace vostrel
