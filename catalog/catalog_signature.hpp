#pragma once
// A catalog's signature: which configured key made it, whether it covers the body, and the
// version and expiry its trusted comment carries ("version=12 expires=2027-01-10T00:00:00Z").
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.hpp"

namespace quillmere {

struct CatalogSignature {
  std::uint64_t version = 0;
  std::chrono::sys_seconds expires;
};

// Checks in this order, each failure one sentence: the file is a signature, its key is one of
// `keys` (base64 public key lines), both of its signatures hold for `body`, its trusted comment
// names a version and an expiry.
Result<CatalogSignature> verify_catalog_signature(std::string_view signature_file, std::string_view body,
                                                  const std::vector<std::string>& keys);
// The same for a body whose BLAKE2b-512 digest was taken as it arrived (MinisignHasher).
Result<CatalogSignature> verify_catalog_digest(std::string_view signature_file, const std::array<std::uint8_t, 64>& digest,
                                               const std::vector<std::string>& keys);
// The same without the body: what a signature file says, when one of `keys` signed what it says.
Result<CatalogSignature> read_catalog_signature(std::string_view signature_file,
                                                const std::vector<std::string>& keys);

// "2027-01-10T00:00:00Z", also with fractions of a second or an offset instead of "Z".
std::optional<std::chrono::sys_seconds> parse_utc_time(std::string_view text);
// The same form, whole seconds, UTC.
std::string format_utc_time(std::chrono::sys_seconds time);

}  // namespace quillmere
