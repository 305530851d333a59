/*
 * Turns sixteen bytes from the platform's random source into a version 4 UUID string, and throws
 * when that source fails.
 */
#include "host/uuid.hpp"

#include <array>
#include <stdexcept>

#include "host/platform/random_bytes.hpp"

namespace quillmere {

std::string new_uuid_v4() {
  std::array<unsigned char, 16> bytes{};
  if (!platform::fill_random_bytes(bytes))
    throw std::runtime_error("The system's random source failed.");
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 9562 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens go before bytes 4, 6, 8 and 10, which gives 8-4-4-4-12 digit groups and the 36
    // characters reserved above.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace quillmere
