#pragma once
// The asset set packed into this executable at build time.
#include "host/assets/asset_set.hpp"

namespace quillmere {

// The blob's index, read once; the error when the blob is damaged.
const Result<AssetSet>& embedded_assets();

}  // namespace quillmere
