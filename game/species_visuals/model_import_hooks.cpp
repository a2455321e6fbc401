/*
 * Attaches work to the loading of four monster models. A hook's on_load runs on the loaded data
 * and marks clips as looping, adds a clip or reads side files; its on_instance runs on the root of
 * a copy and adds a rig or a material. The callbacks share state through captured pointers: the
 * cairn's rim material is made once at registration, while the lamp's files are filled by on_load
 * and read by on_instance, so the load has to come before the first copy.
 */
#include "game/species_visuals/model_import_hooks.hpp"

#include <memory>
#include <string>

#include "engine/assets/asset_paths.hpp"
#include "engine/assets/model_hooks.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene3d/animation.hpp"
#include "engine/scene3d/animation_library.hpp"
#include "engine/scene3d/mesh_instance.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "game/species_visuals/door_rig.hpp"
#include "game/species_visuals/lamp_rig.hpp"

namespace vostrel {

namespace shader_source {
extern const char* const CAIRN_RIM;
}

namespace {

// A missing clip is skipped.
void loop(engine::AnimationLibrary& clips, const char* name) {
    if (std::shared_ptr<engine::Animation> clip = clips.animation(name)) clip->set_loop_mode(engine::LoopMode::LINEAR);
}

// The parsed file, or null with one error line.
std::shared_ptr<const engine::Variant> read_json(const char* path) {
    std::string text;
    if (!engine::read_file(engine::resolve_asset(path), text)) {
        engine::log_error("[lamp] pose table unusable: {} cannot be read", path);
        return nullptr;
    }
    auto parsed = std::make_shared<engine::Variant>();
    if (!engine::parse_json(text, *parsed)) {
        engine::log_error("[lamp] pose table unusable: {} does not parse", path);
        return nullptr;
    }
    return parsed;
}

// What the lamp hook read at the last load, handed to every copy made from it.
struct LampFiles {
    // Null after a failed read; the rig then still gets its player but poses nothing.
    std::shared_ptr<const engine::Variant> poses;
    engine::Array tips;
};

// Every rim surface of every mesh node gets the one shared rim material as its override; the mesh's own
// material stays underneath.
void dress_cairn_rims(engine::Node3D& root, const std::shared_ptr<engine::Material>& rim) {
    const std::string prefix = CAIRN_RIM_SURFACE_PREFIX;
    root.walk([&](engine::Node& node) {
        auto* mesh_node = dynamic_cast<engine::MeshInstance3D*>(&node);
        if (mesh_node == nullptr || !mesh_node->mesh()) return;
        const engine::Mesh& mesh = *mesh_node->mesh();
        for (int i = 0; i < mesh.surface_count(); ++i) {
            // The name is read from the mesh's own material, not from the override, so dressing
            // the same tree twice picks the same surfaces.
            const std::shared_ptr<engine::Material> own = mesh.surface_material(i);
            // True only when the name starts with the whole prefix: "Cairn_Blue_Rim_Game.001"
            // matches, while the shorter "Cairn_Blue" does not.
            if (own && own->resource_name.compare(0, prefix.size(), prefix) == 0)
                mesh_node->set_surface_override_material(i, rim);
        }
    });
}

}  // namespace

void register_species_import_hooks(engine::ResourceLoader& loader) {
    engine::ModelHooks& hooks = loader.hooks();
    engine::ResourceLoader* boots = &loader;

    // One material object serves every cairn, so a parameter changed on it later shows on all
    // copies at once.
    auto rim = std::make_shared<engine::ShaderMaterial>(engine::Shader::from_source(CAIRN_RIM_SHADER, shader_source::CAIRN_RIM));
    rim->resource_name = CAIRN_RIM_MATERIAL;
    engine::ModelHook cairn;
    cairn.on_load = [](engine::ModelData& data) {
        loop(*data.animations, "idle");
        loop(*data.animations, "walk");
    };
    cairn.on_instance = [rim](engine::Node3D& root) { dress_cairn_rims(root, rim); };
    hooks.add(CAIRN_MODEL, cairn);

    engine::ModelHook door;
    door.on_load = [](engine::ModelData& data) {
        engine::AnimationLibrary& clips = *data.animations;
        // A "beam" already in the library is kept, and a model without "bolt" gets none. The
        // duplicate is a separate clip object, so it can be changed without touching "bolt".
        if (std::shared_ptr<engine::Animation> bolt = clips.animation("bolt"); bolt && !clips.has_animation("beam"))
            clips.add_animation("beam", bolt->duplicate());
        loop(clips, "idle");
        loop(clips, "walk");
    };
    door.on_instance = [boots](engine::Node3D& root) { root.add_child(std::make_unique<DoorRig>(boots)); };
    hooks.add(DOOR_MODEL, door);

    engine::ModelHook armor;
    armor.on_load = [](engine::ModelData& data) {
        loop(*data.animations, "idle");
        loop(*data.animations, "walk");
    };
    hooks.add(GHOST_ARMOR_MODEL, armor);

    auto files = std::make_shared<LampFiles>();
    engine::ModelHook lamp;
    lamp.on_load = [files](engine::ModelData&) {
        files->poses = read_json(LAMP_SPIRIT_POSES);
        // Emptied first, so a sidecar that cannot be read, does not parse or has no "tips" array
        // leaves an empty list instead of the previous load's tips.
        files->tips.clear();
        std::string text;
        engine::Variant sidecar;
        // The checks run left to right, so as_dictionary() is reached only for a parsed
        // dictionary. A failure here writes no log line, unlike one in read_json.
        if (engine::read_file(engine::resolve_asset(LAMP_SPIRIT_SIDECAR), text) && engine::parse_json(text, sidecar) &&
            sidecar.is_dictionary()) {
            const engine::Variant* tips = sidecar.as_dictionary().find(engine::Variant("tips"));
            if (tips != nullptr && tips->is_array()) files->tips = tips->as_array();
        }
    };
    lamp.on_instance = [files](engine::Node3D& root) {
        auto rig = std::make_unique<LampRig>();
        // Both fields are filled before add_child, since the rig needs them when it enters the
        // tree and the move leaves this pointer null.
        rig->pose_data = files->poses;
        rig->rest_tips = files->tips;
        root.add_child(std::move(rig));
    };
    hooks.add(LAMP_SPIRIT_MODEL, lamp);
}

}  // namespace vostrel
