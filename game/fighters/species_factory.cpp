/*
 * Maps a species id to a new fighter of the matching class through a plain chain of comparisons.
 * The id is first checked against the species catalogue, and whatever fails the check is replaced
 * by the haunt's id. Construction is all that happens here: the body and the move table are built
 * later by the fighter's own methods.
 */
#include "game/fighters/species_factory.hpp"

#include "game/career/species.hpp"
#include "game/fighters/monster_bellwraith.hpp"
#include "game/fighters/monster_cairn.hpp"
#include "game/fighters/monster_champ.hpp"
#include "game/fighters/monster_chefghost.hpp"
#include "game/fighters/monster_coppershade.hpp"
#include "game/fighters/monster_door.hpp"
#include "game/fighters/monster_filament.hpp"
#include "game/fighters/monster_ghost_armor.hpp"
#include "game/fighters/monster_golem.hpp"
#include "game/fighters/monster_hare.hpp"
#include "game/fighters/monster_hatter.hpp"
#include "game/fighters/monster_haunt.hpp"
#include "game/fighters/monster_haunted_armor.hpp"
#include "game/fighters/monster_kettlewisp.hpp"
#include "game/fighters/monster_lamp_spirit.hpp"
#include "game/fighters/monster_mossback.hpp"
#include "game/fighters/monster_patchpaw.hpp"
#include "game/fighters/monster_postlurk.hpp"
#include "game/fighters/monster_purrbot.hpp"
#include "game/fighters/monster_sasquatch.hpp"
#include "game/fighters/monster_spectre.hpp"
#include "game/fighters/monster_spirit_puppet.hpp"
#include "game/fighters/monster_sproingo.hpp"
#include "game/fighters/monster_traveller.hpp"
#include "game/fighters/monster_vesper.hpp"

namespace vostrel {

std::unique_ptr<Fighter> SpeciesFactory::create(std::string_view id) {
    // A new species needs two things: its id must pass Species::is_valid, and it needs a branch
    // below. With the branch alone, its id is turned into "haunt" before the chain is reached. The
    // view points at the caller's text or at a literal and is read only during this call, so
    // nothing has to be copied.
    const std::string_view species = Species::is_valid(id) ? id : "haunt";
    if (species == "bellwraith") return std::make_unique<MonsterBellwraith>();
    if (species == "cairn") return std::make_unique<MonsterCairn>();
    if (species == "champ") return std::make_unique<MonsterChamp>();
    if (species == "chefghost") return std::make_unique<MonsterChefghost>();
    if (species == "coppershade") return std::make_unique<MonsterCoppershade>();
    if (species == "door") return std::make_unique<MonsterDoor>();
    if (species == "filament") return std::make_unique<MonsterFilament>();
    if (species == "ghost_armor") return std::make_unique<MonsterGhostArmor>();
    if (species == "golem") return std::make_unique<MonsterGolem>();
    if (species == "hare") return std::make_unique<MonsterHare>();
    if (species == "hatter") return std::make_unique<MonsterHatter>();
    if (species == "haunted_armor") return std::make_unique<MonsterHauntedArmor>();
    if (species == "kettlewisp") return std::make_unique<MonsterKettlewisp>();
    if (species == "lamp_spirit") return std::make_unique<MonsterLampSpirit>();
    if (species == "mossback") return std::make_unique<MonsterMossback>();
    if (species == "patchpaw") return std::make_unique<MonsterPatchpaw>();
    if (species == "postlurk") return std::make_unique<MonsterPostlurk>();
    if (species == "purrbot") return std::make_unique<MonsterPurrbot>();
    if (species == "sasquatch") return std::make_unique<MonsterSasquatch>();
    if (species == "spectre") return std::make_unique<MonsterSpectre>();
    if (species == "spirit_puppet") return std::make_unique<MonsterSpiritPuppet>();
    if (species == "sproingo") return std::make_unique<MonsterSproingo>();
    if (species == "traveller") return std::make_unique<MonsterTraveller>();
    if (species == "vesper") return std::make_unique<MonsterVesper>();
    // The haunt has no branch of its own and lands here. So does a valid id that no branch names,
    // which means a forgotten branch shows up as a haunt and not as a null pointer or an error.
    return std::make_unique<MonsterHaunt>();
}

}  // namespace vostrel
