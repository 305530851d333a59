#pragma once
// Code points and UTF-8: the parser works on code points, the rest of the host on UTF-8.

#include <string>
#include <string_view>

#include "host/text/ascii_case.hpp"

namespace quillmere {

constexpr char32_t replacement_character = 0xFFFD;

// UTF-8 decode without BOM handling: every invalid sequence becomes U+FFFD, one per maximal
// subpart, as the Encoding Standard's decoder does.
std::u32string decode_utf8(std::string_view bytes);

void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(std::u32string_view code_points);

constexpr bool is_ascii(char32_t c) { return c < 0x80; }
constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_upper_alpha(char32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_lower_alpha(char32_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_alpha(char32_t c) { return is_ascii_upper_alpha(c) || is_ascii_lower_alpha(c); }
constexpr bool is_ascii_alphanumeric(char32_t c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
constexpr bool is_ascii_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool is_c0_control(char32_t c) { return c <= 0x1F; }
constexpr bool is_c0_control_or_space(char32_t c) { return is_c0_control(c) || c == ' '; }
constexpr bool is_ascii_tab_or_newline(char32_t c) { return c == '\t' || c == '\n' || c == '\r'; }
constexpr char32_t ascii_lowercase(char32_t c) { return is_ascii_upper_alpha(c) ? c + 0x20 : c; }

constexpr bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool is_noncharacter(char32_t c) {
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// URL Standard #url-code-points
constexpr bool is_url_code_point(char32_t c) {
  if (is_ascii_alphanumeric(c)) return true;
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
    case '-': case '.': case '/': case ':': case ';': case '=': case '?': case '@': case '_':
    case '~':
      return true;
    default:
      break;
  }
  return c >= 0xA0 && c <= 0x10FFFD && !is_surrogate(c) && !is_noncharacter(c);
}

bool is_ascii_string(std::string_view text);

}  // namespace quillmere
