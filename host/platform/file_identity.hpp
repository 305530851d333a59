#pragma once
#include <cstdint>

namespace quillmere::platform {

// What tells one file apart from every other and from its own earlier contents: the volume and
// file number, the size, and the times of the last write and of the last change of its metadata
// (which no user can set back).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t number = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0;
  std::int64_t changed = 0;
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace quillmere::platform
