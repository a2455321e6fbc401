#include "tools/assetgen/recipes.hpp"

namespace assetgen {

void add_textures(AssetSet&) {}

}  // namespace assetgen
