#pragma once
// How many bytes a transfer may put in its partial file: never more than the catalog lists for
// the package, never past a ceiling when it lists no size, and never so many that the disk fills.
// The transfer asks at the response head and after each chunk; a breach ends the transfer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/result.hpp"

namespace quillmere {

inline constexpr const char* kMoreThanCatalog = "The server sent more data than the catalog lists for this package.";
// No package of a desktop catalog comes near this; a server that sends more is not sending one.
inline constexpr std::uint64_t kPackageCeiling = 16ull * 1024 * 1024 * 1024;
// Room left on the disk for the system and the other programs.
inline constexpr std::uint64_t kDiskReserve = 32ull * 1024 * 1024;

struct LimitBreach {
  std::string text;
  bool discard = false;  // the partial file holds bytes the package cannot have: remove it
};

class TransferLimit {
 public:
  // `catalog_size` 0 when the catalog lists none; `free_space` asks the partial file's volume.
  TransferLimit(std::uint64_t catalog_size, std::function<Result<std::uint64_t>()> free_space);

  // At the head of a response: `offset` bytes are in the file and `announced` more will come.
  std::optional<LimitBreach> check_head(std::uint64_t offset, std::optional<std::uint64_t> announced);
  // After a chunk: `total` bytes are in the file, of which `unwritten` wait in a buffer.
  std::optional<LimitBreach> check_received(std::uint64_t total, std::uint64_t unwritten);

 private:
  std::optional<LimitBreach> check_size(std::uint64_t total) const;
  std::optional<LimitBreach> check_room(std::uint64_t needed, bool before_writing);

  std::uint64_t catalog_size_;
  std::function<Result<std::uint64_t>()> free_space_;
  std::uint64_t next_room_check_ = 0;
};

}  // namespace quillmere
