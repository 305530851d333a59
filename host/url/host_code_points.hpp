/*
 * Classifies the code points that host parsing rejects: a host-level set, and a wider domain-level
 * set built on top of it.
 */
#pragma once
// URL Standard #forbidden-host-code-point

#include "host/url/code_points.hpp"

namespace quillmere {

constexpr bool is_forbidden_host_code_point(char32_t c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

constexpr bool is_forbidden_domain_code_point(char32_t c) {
  // Adds every C0 control, '%' and DEL to the host set.
  return is_forbidden_host_code_point(c) || is_c0_control(c) || c == '%' || c == 0x7F;
}

}  // namespace quillmere
