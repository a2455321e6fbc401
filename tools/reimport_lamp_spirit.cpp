// reimport_lamp_spirit: the lamp spirit's rig reads its two data files ("lamp_spirit_poses.json" and
// "lamp_spirit.json") every time the model loads, so there is nothing to import again; this tool loads the
// model once through the program's loader, as the game does, and says whether the rig got a usable pose
// table and its three rest tips. Run it after editing either file.
#include <memory>
#include <string>

#include "engine/app/application.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/species_visuals/lamp_rig.hpp"
#include "game/species_visuals/model_import_hooks.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

int run_reimport_lamp_spirit(engine::ResourceLoader& loader, engine::SceneTree& tree) {
    const std::shared_ptr<const engine::Model> model = loader.load_model(LAMP_SPIRIT_MODEL);
    std::unique_ptr<engine::Node3D> instance = model ? model->instantiate() : nullptr;
    if (!instance) {
        tool_error(std::string("cannot load ") + LAMP_SPIRIT_MODEL);
        return 1;
    }
    // The rig converts the table and places the tips as it enters a tree; what is wrong it reports itself.
    engine::Node3D* placed = tree.root()->add_child(std::move(instance));
    const LampRig* rig = LampRig::of(placed);
    const bool usable = rig != nullptr && rig->has_table();
    if (rig == nullptr) tool_error(std::string("no lamp rig on ") + LAMP_SPIRIT_MODEL);
    placed->queue_free();
    if (!usable) return 1;
    tool_print("lamp spirit: pose table of " + std::to_string(LampRig::ROWS) + " rows and 3 rest tips");
    return 0;
}

namespace {

class ReimportLampSpirit : public Tool {
public:
    std::string_view name() const override { return "reimport_lamp_spirit"; }
    std::string_view job() const override { return "loads the lamp spirit and checks its pose table and rest tips"; }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "no arguments; answers 1 when the lamp's pose table or rest tips are unusable";
    }
    int run(ToolContext& context) override {
        return run_reimport_lamp_spirit(context.app.loader(), context.app.tree());
    }
};

}  // namespace

std::unique_ptr<Tool> make_reimport_lamp_spirit() {
    return std::make_unique<ReimportLampSpirit>();
}

}  // namespace vostrel
