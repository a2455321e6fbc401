// The tools of this folder, each made by its own file's factory, and the bodies that tests run directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ResourceLoader;
class SceneTree;
}  // namespace engine

namespace vostrel {

class GameState;
class Tool;

std::unique_ptr<Tool> make_sim_mind();
std::unique_ptr<Tool> make_test_ladder();
std::unique_ptr<Tool> make_check_today_board();
std::unique_ptr<Tool> make_check_card_alternates();
std::unique_ptr<Tool> make_check_card_shop();
std::unique_ptr<Tool> make_check_card_3d();
std::unique_ptr<Tool> make_check_door_guitar();
std::unique_ptr<Tool> make_probe_anim();
std::unique_ptr<Tool> make_reimport_lamp_spirit();
std::unique_ptr<Tool> make_probe_model();
std::unique_ptr<Tool> make_probe_aabb();
std::unique_ptr<Tool> make_anim_audit();
std::unique_ptr<Tool> make_strike_audit();
std::unique_ptr<Tool> make_audit_release();
std::unique_ptr<Tool> make_bake_card_portraits();
std::unique_ptr<Tool> make_check_cairn();
std::unique_ptr<Tool> make_check_ghost_armor_game();
std::unique_ptr<Tool> make_check_haunted_armor_game();
std::unique_ptr<Tool> make_check_door();
std::unique_ptr<Tool> make_check_lamp_spirit();
std::unique_ptr<Tool> make_check_door_scenes();
std::unique_ptr<Tool> make_check_ghost_armor_scenes();
std::unique_ptr<Tool> make_check_haunted_armor_scenes();
std::unique_ptr<Tool> make_check_lamp_spirit_scenes();
std::unique_ptr<Tool> make_check_ranch_cat();
std::unique_ptr<Tool> make_check_ranch_tabby_asset();
std::unique_ptr<Tool> make_capture_ranch_tabby();

// sim_mind's whole printout, on the process-wide generator it seeds itself; it writes and reads the save
// that VOSTREL_SAVE names.
void run_sim_mind();
// test_ladder's steps on a career (started or not); answers the exit code.
int run_test_ladder(GameState& state);
// probe_anim on the first argument (or its default model); answers the exit code.
int run_probe_anim(engine::ResourceLoader& loader, const std::vector<std::string>& args);
// reimport_lamp_spirit's check, with the species import hooks registered on `loader`.
int run_reimport_lamp_spirit(engine::ResourceLoader& loader, engine::SceneTree& tree);
// The other probes, the same way: probe_model and anim_audit on their first argument or default model,
// probe_aabb on every argument.
int run_probe_model(engine::ResourceLoader& loader, const std::vector<std::string>& args);
int run_probe_aabb(engine::ResourceLoader& loader, const std::vector<std::string>& args);
int run_anim_audit(engine::ResourceLoader& loader, const std::vector<std::string>& args);

}  // namespace vostrel
