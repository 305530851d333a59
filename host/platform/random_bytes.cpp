/*
 * Fills a span from the system's cryptographic source: CNG's preferred generator on Windows,
 * OpenSSL's RAND_bytes elsewhere.
 */
#include "host/platform/random_bytes.hpp"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/rand.h>
#endif

#include <climits>

namespace quillmere::platform {

bool fill_random_bytes(std::span<unsigned char> bytes) {
  while (!bytes.empty()) {
    // A call takes at most INT_MAX bytes, so a larger span is filled in several passes; a failed
    // pass returns false and leaves the earlier bytes written.
    size_t chunk = bytes.size() > INT_MAX ? INT_MAX : bytes.size();
#ifdef _WIN32
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(chunk),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      return false;
#else
    if (RAND_bytes(bytes.data(), static_cast<int>(chunk)) != 1) return false;
#endif
    bytes = bytes.subspan(chunk);
  }
  return true;
}

}  // namespace quillmere::platform
