#pragma once
// ASCII case folding, for names the program compares without case (hosts, file names, digests,
// file extensions); letters outside ASCII are left as they are.
#include <string>
#include <string_view>

namespace quillmere {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowercase(std::string_view text);

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// True when `text` matches `pattern`, in which "*" stands for any run of characters (none too).
bool matches_ascii_wildcard(std::string_view text, std::string_view pattern);

}  // namespace quillmere
