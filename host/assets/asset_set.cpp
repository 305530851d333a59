/*
 * Parses a packed blob into a sorted table of views onto its compressed assets, and decompresses
 * one asset when asked. from_blob checks the magic and reads count index entries, each a 16-byte
 * header followed by key bytes. It then checks every entry's byte range against the data that
 * follows the index. find binary-searches the sorted table.
 */
#include "host/assets/asset_set.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

namespace quillmere {
namespace {

// Little-endian; the caller must have checked that four bytes remain from `at`.
std::uint32_t read_u32(std::span<const unsigned char> bytes, size_t at) {
  return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
         std::uint32_t(bytes[at + 3]) << 24;
}

}  // namespace

Result<AssetSet> AssetSet::from_blob(std::span<const unsigned char> blob) {
  constexpr size_t kStart = 8, kHeader = 16;
  if (blob.size() < kStart || std::memcmp(blob.data(), "QMA1", 4) != 0)
    return fail("The embedded asset set is damaged: no asset index.");
  const std::uint32_t count = read_u32(blob, 4);
  AssetSet set;
  set.assets_.reserve(count);
  struct Pending { std::string_view key; std::uint32_t stored, size, offset; };
  std::vector<Pending> pending;
  pending.reserve(count);
  size_t at = kStart;
  for (std::uint32_t i = 0; i < count; ++i) {
    // `at` never passes the blob's end, so this subtraction cannot wrap. A header holds key
    // length, stored size, unpacked size and data offset, in that order.
    if (blob.size() - at < kHeader) return fail("The embedded asset set is damaged: its index is cut short.");
    Pending entry{{}, read_u32(blob, at + 4), read_u32(blob, at + 8), read_u32(blob, at + 12)};
    const std::uint32_t key_length = read_u32(blob, at);
    at += kHeader;
    if (blob.size() - at < key_length) return fail("The embedded asset set is damaged: its index is cut short.");
    entry.key = std::string_view(reinterpret_cast<const char*>(blob.data() + at), key_length);
    at += key_length;
    pending.push_back(entry);
  }
  const auto data = blob.subspan(at);
  for (const auto& entry : pending) {
    // Offsets count from the end of the index. Testing the offset first keeps the second
    // subtraction from wrapping.
    if (entry.offset > data.size() || data.size() - entry.offset < entry.stored)
      return fail("The embedded asset set is damaged: an asset lies outside the blob.");
    set.assets_.push_back({entry.key, data.subspan(entry.offset, entry.stored), entry.size});
  }
  // Keys view the blob's own bytes, so the blob must stay alive. Sorting lets find use
  // lower_bound, which picks the first of any duplicate keys.
  std::ranges::sort(set.assets_, {}, &StoredAsset::key);
  return set;
}

const StoredAsset* AssetSet::find(std::string_view key) const {
  auto it = std::ranges::lower_bound(assets_, key, {}, &StoredAsset::key);
  return it != assets_.end() && it->key == key ? &*it : nullptr;
}

Result<std::string> decompress_asset(const StoredAsset& asset) {
  std::string bytes(asset.size, '\0');
  size_t decoded = bytes.size();
  auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded,
                                        reinterpret_cast<uint8_t*>(bytes.data()));
  // The output buffer is exactly the recorded size, and anything but a full, exact fill is
  // reported as damage.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != bytes.size())
    return fail("The embedded asset " + std::string(asset.key) + " is damaged.");
  return bytes;
}

}  // namespace quillmere
