#include "host/platform/sha256.hpp"

namespace quillmere::platform {

std::string Sha256Digest::finish_hex() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : finish()) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

bool same_digest(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace quillmere::platform
