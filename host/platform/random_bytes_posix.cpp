/*
 * OpenSSL backend of fill_random_bytes.
 */
#include <openssl/rand.h>

#include <climits>

#include "host/platform/random_bytes.hpp"

namespace quillmere::platform {

bool fill_random_bytes(std::span<unsigned char> bytes) {
  while (!bytes.empty()) {
    // RAND_bytes takes an int length, so a span over INT_MAX bytes is filled in several calls.
    size_t chunk = bytes.size() > INT_MAX ? INT_MAX : bytes.size();
    if (RAND_bytes(bytes.data(), static_cast<int>(chunk)) != 1) return false;
    bytes = bytes.subspan(chunk);
  }
  return true;
}

}  // namespace quillmere::platform
