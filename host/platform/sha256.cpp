/*
 * The parts of the SHA-256 helper shared by both backends.
 */
#include "host/platform/sha256.hpp"
#include "host/text/ascii_case.hpp"

namespace quillmere::platform {

std::string Sha256Digest::finish_hex() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : finish()) {
    // High nibble first, so byte 0xA5 gives "a5".
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

// Lets an upper-case expected digest match finish_hex's lower-case output.
bool same_digest(std::string_view a, std::string_view b) { return equals_ignoring_ascii_case(a, b); }

}  // namespace quillmere::platform
