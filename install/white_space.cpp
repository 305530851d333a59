/*
 * Trims Unicode white space from both ends of UTF-8 text. It decodes one code point at a time,
 * forward from the start and backward from the end. It stops at the first character that is not
 * white space or cannot be decoded.
 */
#include "install/white_space.hpp"

#include <optional>

namespace quillmere {

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point that starts at `text[at]` and its length in bytes, when it is well formed.
std::optional<std::pair<char32_t, size_t>> decode_at(std::string_view text, size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte gives the length: 110xxxxx is two bytes, 1110xxxx three, 11110xxx four; a
  // continuation or invalid lead byte gives 0.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // 0x7F >> length keeps the lead byte's payload bits: 5 for two bytes, 4 for three, 3 for four.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  return std::pair{c, length};
}

}  // namespace

std::string trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    auto decoded = decode_at(text, begin);
    if (!decoded || !is_white_space(decoded->first)) break;
    begin += decoded->second;
  }
  size_t end = text.size();
  while (end > begin) {
    // Steps back over continuation bytes (10xxxxxx) to the likely lead byte of the last code
    // point.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    auto decoded = decode_at(text, start);
    // The decoded length must end exactly at `end`, so a stray continuation byte stops the trim.
    if (!decoded || start + decoded->second != end || !is_white_space(decoded->first)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace quillmere
