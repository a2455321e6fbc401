#include "tools/assetgen/recipes.hpp"

namespace assetgen {

void add_portraits(AssetSet&) {}

}  // namespace assetgen
