/*
 * Percent-encodes and percent-decodes URL text. in_percent_encode_set answers membership for each
 * named set, and append_percent_encoded writes a code point as UTF-8, escaping it as %XX with
 * upper-case hex when it is in the set. percent_encode_after_encoding applies this over decoded
 * UTF-8 input, optionally writing spaces as '+'. percent_decode undoes escapes byte by byte.
 */
#include "host/url/percent_encoding.hpp"

#include "host/url/code_points.hpp"

namespace quillmere {

bool in_percent_encode_set(char32_t c, PercentEncodeSet set) {
  // Each set is the one before it plus a few code points, as the standard defines them.
  switch (set) {
    case PercentEncodeSet::application_x_www_form_urlencoded:
      if (c == '!' || (c >= '\'' && c <= ')') || c == '~') return true;
      [[fallthrough]];
    case PercentEncodeSet::component:
      if ((c >= '$' && c <= '&') || c == '+' || c == ',') return true;
      [[fallthrough]];
    case PercentEncodeSet::userinfo:
      if (c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') ||
          c == '|')
        return true;
      [[fallthrough]];
    case PercentEncodeSet::path:
      if (c == '?' || c == '^' || c == '`' || c == '{' || c == '}') return true;
      // Path continues into query, not special_query, so an apostrophe is left unescaped in paths.
      return in_percent_encode_set(c, PercentEncodeSet::query);
    case PercentEncodeSet::special_query:
      if (c == '\'') return true;
      [[fallthrough]];
    case PercentEncodeSet::query:
      if (c == ' ' || c == '"' || c == '#' || c == '<' || c == '>') return true;
      return in_percent_encode_set(c, PercentEncodeSet::c0_control);
    case PercentEncodeSet::fragment:
      if (c == ' ' || c == '"' || c == '<' || c == '>' || c == '`') return true;
      [[fallthrough]];
    case PercentEncodeSet::c0_control:
      // Every set ends here, so DEL and all non-ASCII code points are escaped in any set.
      return is_c0_control(c) || c > 0x7E;
  }
  return false;
}

static void append_percent_encoded_byte(std::string& out, unsigned char byte) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(hex[byte >> 4]);
  out.push_back(hex[byte & 0xF]);
}

void append_percent_encoded(std::string& out, char32_t c, PercentEncodeSet set) {
  if (!in_percent_encode_set(c, set)) {
    append_utf8(out, c);
    return;
  }
  std::string bytes;
  append_utf8(bytes, c);
  // A non-ASCII code point is escaped per UTF-8 byte: U+00E9 becomes %C3%A9.
  for (char byte : bytes) append_percent_encoded_byte(out, static_cast<unsigned char>(byte));
}

std::string percent_encode_after_encoding(std::string_view utf8, PercentEncodeSet set,
                                          bool space_as_plus) {
  std::string out;
  for (char32_t c : decode_utf8(utf8)) {
    if (space_as_plus && c == ' ') {
      out.push_back('+');
      continue;
    }
    append_percent_encoded(out, c, set);
  }
  return out;
}

static int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // A '%' without two following hex digits of either case is copied unchanged: "%zz" and a
    // trailing "%4" stay literal, while "%2f" becomes '/'.
    if (input[i] == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 &&
        hex_value(input[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

}  // namespace quillmere
