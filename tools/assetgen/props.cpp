#include "tools/assetgen/recipes.hpp"

namespace assetgen {

void add_props(AssetSet&) {}

}  // namespace assetgen
