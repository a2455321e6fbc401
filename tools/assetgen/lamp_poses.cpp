#include "tools/assetgen/recipes.hpp"

namespace assetgen {

void add_lamp_poses(AssetSet&) {}

}  // namespace assetgen
