// The model probes: facts about one model file, printed for a developer. They load with the program's
// loader (the model hooks included), change nothing and have no guard. A model that does not load is
// unusable input: the probe says so and answers 1.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resource_loader.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

engine::AnimationPlayer* first_animation_player(engine::Node& root) {
    engine::AnimationPlayer* found = nullptr;
    root.walk([&](engine::Node& node) {
        if (found == nullptr) found = dynamic_cast<engine::AnimationPlayer*>(&node);
    });
    return found;
}

std::string first_argument_or(const std::vector<std::string>& args, const char* fallback) {
    return args.empty() || args[0].empty() ? std::string(fallback) : args[0];
}

}  // namespace

int run_probe_anim(engine::ResourceLoader& loader, const std::vector<std::string>& args) {
    const std::string path = first_argument_or(args, "assets/monsters/golem.glb");
    const std::shared_ptr<const engine::Model> model = loader.load_model(path);
    if (!model) {
        tool_print("NO SCENE at " + path);
        return 1;
    }
    std::unique_ptr<engine::Node3D> instance = model->instantiate();
    engine::AnimationPlayer* player = instance ? first_animation_player(*instance) : nullptr;
    if (player == nullptr) {
        tool_print("NO ANIMATION PLAYER in " + path);
        return 0;
    }
    for (const std::string& library : player->animation_library_list()) tool_print("LIBRARY '" + library + "'");
    std::string clips;
    for (const std::string& name : player->animation_list()) clips += (clips.empty() ? "" : ", ") + name;
    tool_print("CLIPS: " + clips);
    return 0;
}

namespace {

class ProbeAnim : public Tool {
public:
    std::string_view name() const override { return "probe_anim"; }
    std::string_view job() const override { return "animation libraries and clip names of a model"; }
    ToolStart start_form() const override { return ToolStart::IMMEDIATE; }
    std::string arguments_help() const override {
        return "arguments after \"--\": an optional model path (default assets/monsters/golem.glb); "
               "answers 1 when the model does not load";
    }
    int run(ToolContext& context) override { return run_probe_anim(context.app.loader(), context.args); }
};

}  // namespace

std::unique_ptr<Tool> make_probe_anim() {
    return std::make_unique<ProbeAnim>();
}

}  // namespace vostrel
