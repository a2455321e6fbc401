// The recipe groups: each adds its files to the set. One group per file of recipes.
#pragma once

#include <string>

#include "tools/assetgen/asset_set.hpp"

namespace assetgen {

void add_monsters(AssetSet& set);        // species_*.cpp: the 25 monsters, their sidecars, the door boot
void add_lamp_poses(AssetSet& set);      // lamp_poses.cpp
void add_town(AssetSet& set);            // town.cpp
void add_props(AssetSet& set);           // props.cpp: food truck, ranch cat, dishes
void add_textures(AssetSet& set);        // textures.cpp: meadow, drink labels
void add_portraits(AssetSet& set);       // portraits.cpp
void add_sounds(AssetSet& set);          // sounds.cpp
void add_study_pages(AssetSet& set);     // study_pages.cpp: the study book's two pages, as SVG

// The hash of what makes a group's files (its recipes and the code they use), compiled in by the build;
// empty for a name that is no group.
std::string recipe_hash(const std::string& recipe);

}  // namespace assetgen
