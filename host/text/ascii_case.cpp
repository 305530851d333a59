/*
 * Folds and matches case for ASCII letters only. The wildcard matcher needs no recursion: it
 * retries from the last star.
 */
#include "host/text/ascii_case.hpp"

#include <algorithm>

namespace quillmere {

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool matches_ascii_wildcard(std::string_view text, std::string_view pattern) {
  // Greedy matching with one backtrack point: the last "*" seen.
  size_t t = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && ascii_lower(pattern[p]) == ascii_lower(text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a star, the star takes one more text character and the rest of the
      // pattern retries. Text "abcd" with "a*d" fails at b and at c before d matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace quillmere
