/*
 * Keeps a transfer's byte count within the catalog size, a fixed ceiling and the disk's free
 * space. check_head runs at each response head and arms the next room check. check_received then
 * checks size on every chunk but asks the volume only after a further 1 MiB. Size breaches ask for
 * the partial file's removal; room breaches keep it so the download can continue later.
 */
#include "downloads/transfer_limit.hpp"

#include <limits>

namespace quillmere {

namespace {
// The free space is asked again after this many bytes; a check costs one system call.
constexpr std::uint64_t kRoomCheckInterval = 1024 * 1024;

// Units are whole and truncated, so 9.5 GiB is below the 10 GiB step and reads "9728 MiB", the
// ceiling reads "16 GiB", and anything under 1 KiB reads "0 KiB".
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024, kMiB = 1024 * kKiB, kGiB = 1024 * kMiB;
  if (bytes >= 10 * kGiB) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes >= kMiB) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes / kKiB) + " KiB";
}

// Clamps at the largest value instead of wrapping, so a huge offset or announced length cannot
// slip under the checks.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
}  // namespace

TransferLimit::TransferLimit(std::uint64_t catalog_size, std::function<Result<std::uint64_t>()> free_space)
    : catalog_size_(catalog_size), free_space_(std::move(free_space)) {}

std::optional<LimitBreach> TransferLimit::check_size(std::uint64_t total) const {
  if (catalog_size_ != 0 && total > catalog_size_) return LimitBreach{kMoreThanCatalog, true};
  if (total > kPackageCeiling)
    return LimitBreach{"The server sent more data than any package may have (" + size_text(kPackageCeiling) + ").", true};
  return std::nullopt;
}

std::optional<LimitBreach> TransferLimit::check_room(std::uint64_t needed, bool before_writing) {
  auto free = free_space_();
  if (!free) return std::nullopt;  // a volume that cannot say: the writes themselves will tell
  // With 100 MiB needed and 120 MiB free, 120 is below 100 plus the 32 MiB reserve, so this is a
  // breach.
  if (*free >= saturating_add(needed, kDiskReserve)) return std::nullopt;
  if (before_writing)
    return LimitBreach{"There is not enough free space on the disk for this download (" + size_text(needed) +
                       " needed, " + size_text(*free) + " free). Free some space, then continue it."};
  return LimitBreach{"The disk is almost full, so the download stopped. Free some space, then continue it."};
}

std::optional<LimitBreach> TransferLimit::check_head(std::uint64_t offset, std::optional<std::uint64_t> announced) {
  std::uint64_t expected_rest = 0;
  if (announced) {
    if (auto breach = check_size(saturating_add(offset, *announced))) return breach;
    expected_rest = *announced;
  } else if (catalog_size_ > offset) {
    expected_rest = catalog_size_ - offset;
  }
  next_room_check_ = saturating_add(offset, kRoomCheckInterval);
  return check_room(expected_rest, true);
}

std::optional<LimitBreach> TransferLimit::check_received(std::uint64_t total, std::uint64_t unwritten) {
  if (auto breach = check_size(total)) return breach;
  // After a head at offset 0, a chunk bringing the total to 1,100,000 passes 1,048,576, checks
  // room, and sets the next check at 2,148,576.
  if (total < next_room_check_) return std::nullopt;
  next_room_check_ = saturating_add(total, kRoomCheckInterval);
  return check_room(unwritten, false);
}

}  // namespace quillmere
