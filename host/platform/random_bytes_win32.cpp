/*
 * CNG backend of fill_random_bytes; it uses the system-preferred generator, so no algorithm handle
 * is opened.
 */
#include <windows.h>
#include <bcrypt.h>

#include <climits>

#include "host/platform/random_bytes.hpp"

namespace quillmere::platform {

bool fill_random_bytes(std::span<unsigned char> bytes) {
  while (!bytes.empty()) {
    // Capped at INT_MAX per call, like the OpenSSL backend, though the ULONG length could take
    // more.
    size_t chunk = bytes.size() > INT_MAX ? INT_MAX : bytes.size();
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(chunk),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      return false;
    bytes = bytes.subspan(chunk);
  }
  return true;
}

}  // namespace quillmere::platform
