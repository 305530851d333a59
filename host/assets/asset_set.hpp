#pragma once
// The frontend asset set: files stored Brotli-compressed behind an index of keys ("/index.html",
// "/site/software/index.html"), read from one packed blob without copying it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.hpp"

namespace quillmere {

struct StoredAsset {
  std::string_view key;
  std::span<const unsigned char> compressed;
  std::uint32_t size = 0;
};

class AssetSet {
 public:
  AssetSet() = default;
  // Reads the index of a blob written by host/assets/pack-assets.mjs. The blob must outlive the set.
  static Result<AssetSet> from_blob(std::span<const unsigned char> blob);

  const StoredAsset* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  size_t size() const { return assets_.size(); }

 private:
  std::vector<StoredAsset> assets_;  // sorted by key
};

// The asset's bytes as they were before packing.
Result<std::string> decompress_asset(const StoredAsset& asset);

}  // namespace quillmere
