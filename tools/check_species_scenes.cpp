// The species scene checks: the game's real ranch and battle opened on the career that the species check
// of the same species left in the scratch save. Each looks at the monster at the ranch, then forces each of
// its attacks in battle from its own range band and captures the moment of contact; the armour and lamp
// spirit checks also assert the ranch actor's clips and that every forced attack deals damage and ends.
// The door check only captures and prints positions.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/env.hpp"
#include "engine/core/format.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene3d/animation_player.hpp"
#include "game/battle/battle.hpp"
#include "game/career/game_state.hpp"
#include "game/fighters/monster.hpp"
#include "game/ranch/ranch_monster.hpp"
#include "game/ranch_menus/ranch_ui.hpp"
#include "game/species_visuals/lamp_rig.hpp"
#include "tools/tool_frame.hpp"
#include "tools/tools.hpp"

namespace vostrel {

namespace {

enum class Member { DOOR, GHOST_ARMOR, HAUNTED_ARMOR, LAMP_SPIRIT };

struct SceneSpec {
    Member member;
    const char* tool;
    const char* job;
    const char* species;
    const char* battle_name;  // the player fighter's name in battle ("" when not asserted)
    const char* capture_variable;
    std::vector<double> contacts;  // by move
    double lead;
    double reaction;  // 0: no reaction capture
};

const SceneSpec DOOR_SCENES = {Member::DOOR, "check_door_scenes", "ranch and battle captures of the door's attacks",
                               "door", "", "DOOR_CAPTURE", {1.1, 2.1, 3.68}, 0.045, 0.16};
const SceneSpec GHOST_SCENES = {Member::GHOST_ARMOR,
                                "check_ghost_armor_scenes",
                                "ranch views and forced battle hits of the ghost armor",
                                "ghost_armor",
                                "Ghost Armor",
                                "ARMOR_CAPTURE",
                                {8.0 / 24, 12.0 / 24, 11.0 / 24 + 0.28, 13.0 / 24 + 0.32},
                                0.04,
                                0.19};
const SceneSpec HAUNTED_SCENES = {Member::HAUNTED_ARMOR,
                                  "check_haunted_armor_scenes",
                                  "ranch views and forced battle hits of the haunted armor",
                                  "haunted_armor",
                                  "Haunted Armor",
                                  "ARMOR_CAPTURE",
                                  {10.0 / 24, 12.0 / 24, 12.0 / 24 + 0.28, 16.0 / 24 + 0.32},
                                  0.04,
                                  0.19};
const SceneSpec LAMP_SCENES = {Member::LAMP_SPIRIT, "check_lamp_spirit_scenes",
                               "ranch hat roam and forced battle hits of the lamp spirit", "lamp_spirit", "",
                               "LAMP_CAPTURE", {0.5, 0.78, 0.93, 1.35}, 0.03, 0};

// The first seed from `from` on whose fresh generator the first roll of 1 to 100 is at most 95, so that a
// hit chance at its ceiling of 96 always lands.
uint64_t landing_seed(uint64_t from) {
    for (uint64_t seed = from;; ++seed) {
        engine::Rng dice(seed);
        if (dice.randi_range(1, 100) <= 95) return seed;
    }
}

class CheckSpeciesScenes : public Tool {
public:
    explicit CheckSpeciesScenes(const SceneSpec& spec) : spec_(spec) {}
    std::string_view name() const override { return spec_.tool; }
    std::string_view job() const override { return spec_.job; }
    ToolStart start_form() const override { return ToolStart::DEFERRED; }
    bool uses_career() const override { return true; }
    std::string_view capture_variable() const override { return spec_.capture_variable; }
    bool draws() const override { return !engine::env().get(spec_.capture_variable).value_or("").empty(); }

    engine::Task body(ToolRun& frame) override {
        // These checks count only their failures.
        CheckCounter c(spec_.member == Member::LAMP_SPIRIT ? "LAMP SCENE: " : "ARMOR SCENE: ", false);
        GameState& state = frame.state();
        const bool armour = spec_.member == Member::GHOST_ARMOR || spec_.member == Member::HAUNTED_ARMOR;

        engine::Node* ranch = frame.open_scene("scenes/ranch");
        co_await engine::wait(3.0);
        auto* actor = ranch != nullptr ? ranch->get_node<RanchMonster>("Monster") : nullptr;
        auto* menus = ranch != nullptr ? ranch->get_node<RanchUi>("UI") : nullptr;
        engine::AnimationPlayer* anim = actor != nullptr ? actor->anim : nullptr;
        if (spec_.member == Member::DOOR) {
            co_await engine::until(capture(frame, "ranch"));
            tool_print("RANCH loaded with " + state.species);
        } else if (armour) {
            c.check(state.species == spec_.species, "ranch species");
            c.check(anim != nullptr && anim->has_animation("walk"), "ranch walk imported");
            co_await engine::until(capture(frame, "ranch"));
            if (menus != nullptr) menus->toggle_stats();
            co_await engine::wait(1.0);
            co_await engine::until(capture(frame, "ranch-data"));
            if (menus != nullptr) menus->close_data();
            if (actor != nullptr) actor->frolic(3);
            co_await engine::wait(1.8);
            co_await engine::until(capture(frame, "ranch-walking"));
        } else {
            co_await engine::until(lamp_ranch(frame, c, actor));
        }
        // The battle replaces the ranch as the current scene, which frees it.
        co_await engine::next_frame();

        if (spec_.member == Member::LAMP_SPIRIT) ::setenv("VOSTREL_ENEMY", "haunted_armor", 1);  // for the rest of this process
        auto* battle = dynamic_cast<Battle*>(frame.open_scene("scenes/battle"));
        if (battle == nullptr) {
            c.check(false, "battle scene");
            co_await engine::until(finish(frame, c, nullptr));
            co_return;
        }
        // No clock, no computer opponent, no footwork: the check drives every exchange.
        set_updates(*battle, false);
        battle->locked_distance = true;
        if (spec_.member == Member::LAMP_SPIRIT) {
            while (!battle->battle_started()) co_await engine::next_frame();
            co_await engine::wait(0.9);
        } else {
            co_await engine::wait(0.8);
        }
        Fighter* player = battle->player();
        Fighter* enemy = battle->enemy();
        if (armour) c.check(player != nullptr && player->monster_name() == spec_.battle_name, "battle player");
        if (player == nullptr || enemy == nullptr) {
            c.check(false, "battle fighters");
            co_await engine::until(finish(frame, c, battle));
            co_return;
        }

        const size_t forced = std::min(spec_.contacts.size(), player->moves().size());
        for (size_t i = 0; i < forced; ++i) {
            const MoveRecord move = player->moves()[i];
            const std::string move_id = move.get("id").to_string();
            battle->distance_ = static_cast<int>(i) + 1;
            battle->apply_distance(false);
            player->set_guts(100);
            enemy->set_hp(1000);
            enemy->set_max_hp(1000);
            make_sure_of_hit(*battle, *player, move, i);
            battle->resolve(player, enemy, move, static_cast<int>(i));
            // A close move first walks the attacker in to its reach, and only then starts the clip: the
            // contact times are seconds into the clip, so they count from the end of that walk.
            co_await engine::until(attack_started(*battle));

            const double contact = spec_.contacts[i];
            co_await engine::wait(contact - spec_.lead);
            const std::string label = "battle-" + move_id;
            // Named before the await: a conditional's temporary inside a co_await is destroyed twice by gcc 12.
            std::string contact_label = label;
            if (spec_.member != Member::LAMP_SPIRIT) contact_label += "-contact";
            co_await engine::until(capture(frame, contact_label));
            const std::string move_name = move.get("name").to_string();
            if (spec_.member == Member::DOOR) {
                tool_print("BATTLE " + move_name + " player=" + engine::Variant(player->global_position()).to_string() +
                           " defender=" + engine::Variant(enemy->global_position()).to_string());
            } else if (spec_.member == Member::LAMP_SPIRIT) {
                tool_print("LAMP BATTLE " + move_name + " lamp=" +
                           engine::Variant(player->global_position()).to_string() +
                           " foe=" + engine::Variant(enemy->global_position()).to_string());
            }
            if (spec_.reaction > 0) {
                co_await engine::wait(spec_.reaction);
                co_await engine::until(capture(frame, label + "-reaction"));
            }
            if (armour) {
                c.check(enemy->hp() < 1000, "actual damage " + move_id);
                co_await engine::wait(2.5);
                c.check(!player->is_busy(), "battle recovery " + move_id);
            } else if (spec_.member == Member::DOOR) {
                co_await engine::wait(6.0 - contact);
            } else {
                co_await engine::wait(4.0 - contact);
                c.check(!player->is_busy(), "battle move finishes " + move_id);
                c.check(enemy->hp() < 1000, "battle damage resolved " + move_id);
            }
        }
        co_await engine::until(finish(frame, c, battle));
    }

private:
    // Until the exchange that was just resolved has its attacker planted (bounded: a walk that never
    // ends shows as the damage check's failure, not as a hang).
    engine::Task attack_started(Battle& battle) const {
        for (int frame = 0; frame < 600 && battle.exchange_phase() == "approach"; ++frame) co_await engine::next_frame();
    }

    // The scene checks' captures: nothing without a capture folder.
    engine::Task capture(ToolRun& frame, std::string label) {
        if (frame.capture_folder().empty()) co_return;
        co_await engine::until(frame.capture(label));
    }

    engine::Task lamp_ranch(ToolRun& frame, CheckCounter& c, RanchMonster* actor) {
        engine::AnimationPlayer* anim = actor != nullptr ? actor->anim : nullptr;
        c.check(anim != nullptr && anim->has_animation("hat_walk"), "ranch imported lamp");
        co_await engine::until(capture(frame, "ranch"));
        LampRig* rig = actor != nullptr && actor->model != nullptr ? LampRig::of(actor->model) : nullptr;
        if (anim == nullptr || rig == nullptr) {
            c.check(false, "low ranch hat pose");
            co_return;
        }
        set_updates(*actor, false);
        anim->play("hat_walk");
        anim->seek(0.5, true);
        anim->pause();
        rig->refresh_pose(0, true);
        c.check(rig->pose() && rig->pose()->hat_p.y < 0.3f, "low ranch hat pose");
        co_await engine::until(capture(frame, "ranch-hat"));
        actor->brain.moving = true;
        actor->stop_locomotion();
        c.check(anim->current_animation() == "hat_rise", "stopping hat roam stands up");
        co_await engine::wait(2.0);
        c.check(anim->current_animation() == "idle", "hat rise settles to idle");
        actor->brain.moving = false;
        actor->brain.scripted = true;
        actor->locomotion(1.45, 0.016);
        c.check(anim->current_animation() == "walk", "directed scenes use standing hop");
        actor->drill("hook");
        co_await engine::wait(2.0);
        c.check(anim->current_animation() == "hook", "training can repeat reach animation");
        actor->rest_idle();
        c.check(anim->current_animation() == "idle", "training returns to idle");
        tool_print("LAMP RANCH checks complete; save=" + frame.state().species);
    }

    void make_sure_of_hit(Battle& battle, Fighter& player, const MoveRecord& move, size_t i) const {
        switch (spec_.member) {
            case Member::DOOR:
                break;
            case Member::GHOST_ARMOR:
            case Member::HAUNTED_ARMOR:
                // The hit chance at its ceiling, and dice whose first roll lands under it.
                player.set_hit_bonus(100);
                battle.rng().seed(landing_seed(1964 + i));
                break;
            case Member::LAMP_SPIRIT: {
                // Replay the first roll that lands: the exchange's own hit roll is then that roll.
                const int chance = battle.move_hit_chance(&player, move);
                engine::Rng& dice = battle.rng();
                for (int tries = 0; tries < 1000; ++tries) {
                    const auto before = dice.state();
                    if (dice.randi_range(1, 100) <= chance) {
                        dice.set_state(before);
                        break;
                    }
                }
                break;
            }
        }
    }

    engine::Task finish(ToolRun& frame, CheckCounter& c, Battle* battle) {
        if (spec_.member == Member::DOOR) {
            tool_print("DOOR ranch and battle scene captures complete");
            if (battle != nullptr) battle->queue_free();
            co_await engine::next_frame();
            frame.end(0);
            co_return;
        }
        const bool lamp = spec_.member == Member::LAMP_SPIRIT;
        tool_print(std::string(lamp ? "LAMP SCENES: " : "ARMOR SCENES: ") + std::to_string(c.failures()) + " failures");
        if (lamp) {
            if (battle != nullptr) battle->queue_free();
            co_await engine::next_frame();
        }
        frame.end(c.exit_code());
    }

    const SceneSpec& spec_;
};

}  // namespace

std::unique_ptr<Tool> make_check_door_scenes() {
    return std::make_unique<CheckSpeciesScenes>(DOOR_SCENES);
}
std::unique_ptr<Tool> make_check_ghost_armor_scenes() {
    return std::make_unique<CheckSpeciesScenes>(GHOST_SCENES);
}
std::unique_ptr<Tool> make_check_haunted_armor_scenes() {
    return std::make_unique<CheckSpeciesScenes>(HAUNTED_SCENES);
}
std::unique_ptr<Tool> make_check_lamp_spirit_scenes() {
    return std::make_unique<CheckSpeciesScenes>(LAMP_SCENES);
}

}  // namespace vostrel
