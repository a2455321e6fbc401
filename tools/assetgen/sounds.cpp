#include "tools/assetgen/recipes.hpp"

namespace assetgen {

void add_sounds(AssetSet&) {}

}  // namespace assetgen
