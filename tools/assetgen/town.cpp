#include "tools/assetgen/recipes.hpp"

namespace assetgen {

void add_town(AssetSet&) {}

}  // namespace assetgen
