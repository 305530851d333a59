/*
 * Compares version strings by parsing each into runs of digits and an optional pre-release tag.
 * parse_version trims whitespace and one leading "v", takes digit runs joined by '.', '_' or '-',
 * drops "+" metadata, and splits whatever remains into lowercase letter and digit identifiers.
 * compare_versions pads the shorter number list with zeros, compares digit runs by length and then
 * as text, so any length fits, and lets the pre-release tags decide only when all the numbers
 * agree.
 */
#include "catalog/version_order.hpp"
#include "host/text/ascii_case.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace quillmere {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct ParsedVersion {
  std::vector<std::string> numbers;              // digit runs without leading zeros
  std::optional<std::vector<std::string>> pre;   // none for a release
};

std::string without_leading_zeros(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

// Digit runs of any length compare by length first, then as text.
int compare_numbers(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

std::optional<ParsedVersion> parse_version(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // "v1.2" loses its "v"; "version" keeps it and then fails the digit check below.
  if (text.size() > 1 && (text[0] == 'v' || text[0] == 'V') && is_digit(text[1])) text.remove_prefix(1);
  if (text.empty() || !is_digit(text[0])) return std::nullopt;

  ParsedVersion version;
  size_t i = 0;
  while (true) {
    size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    // Each run here is non-empty: the text starts with a digit, and a separator is taken only
    // before a digit; "007" is stored as "7".
    version.numbers.push_back(without_leading_zeros(text.substr(start, i - start)));
    // A separator counts only before a digit: "1-2-3" gives [1,2,3], while "1.2-beta" stops at
    // [1,2] with "-beta" left over.
    bool separator = i + 1 < text.size() && (text[i] == '.' || text[i] == '_' || text[i] == '-') && is_digit(text[i + 1]);
    if (!separator) break;
    ++i;
  }
  std::string_view rest = text.substr(i);
  // "1.2+build5" leaves an empty rest, so it is a release equal to "1.2".
  rest = rest.substr(0, rest.find('+'));
  while (!rest.empty() && (rest[0] == '-' || rest[0] == '.' || rest[0] == '_' || rest[0] == ' ')) rest.remove_prefix(1);
  if (rest.empty()) return version;
  std::vector<std::string> identifiers;
  // Runs switch at each letter/digit boundary and other characters only split: "RC.1" and "rc1"
  // both give ["rc","1"]. A rest of only punctuation, such as "1.2)", yields an empty tag, older
  // than "1.2".
  for (size_t k = 0; k < rest.size();) {
    if (is_digit(rest[k]) || is_letter(rest[k])) {
      bool digits = is_digit(rest[k]);
      std::string identifier;
      while (k < rest.size() && (digits ? is_digit(rest[k]) : is_letter(rest[k]))) identifier += ascii_lower(rest[k++]);
      identifiers.push_back(digits ? without_leading_zeros(identifier) : identifier);
    } else {
      ++k;
    }
  }
  version.pre = std::move(identifiers);
  return version;
}

// Numbers before words, as in semantic versioning.
int compare_identifiers(const std::string& a, const std::string& b) {
  // Identifiers are never empty, so a[0] exists.
  bool a_numeric = is_digit(a[0]), b_numeric = is_digit(b[0]);
  if (a_numeric && b_numeric) return compare_numbers(a, b);
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

// A release (none) after any of its pre-releases; a shorter tag before a longer one it begins.
int compare_pre_release(const std::optional<std::vector<std::string>>& a,
                        const std::optional<std::vector<std::string>>& b) {
  // A missing tag (a release) is newer: "1.2" after "1.2-rc".
  if (!a || !b) return !a && !b ? 0 : !a ? 1 : -1;
  for (size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
    // When one tag begins the other, the shorter is older: ["rc"] before ["rc","1"].
    if (i >= a->size() || i >= b->size()) return i >= a->size() ? -1 : 1;
    if (int order = compare_identifiers((*a)[i], (*b)[i]); order != 0) return order;
  }
  return 0;
}

}  // namespace

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  auto left = parse_version(a);
  auto right = parse_version(b);
  if (!left || !right) return std::nullopt;
  for (size_t i = 0; i < std::max(left->numbers.size(), right->numbers.size()); ++i) {
    // Declared inside the loop, so the reference bound to it stays valid for the whole iteration.
    const std::string zero = "0";
    const std::string& x = i < left->numbers.size() ? left->numbers[i] : zero;
    const std::string& y = i < right->numbers.size() ? right->numbers[i] : zero;
    // Example "1.10" against "1.9": "10" is longer than "9", so the result is 1.
    if (int order = compare_numbers(x, y); order != 0) return order;
  }
  return compare_pre_release(left->pre, right->pre);
}

}  // namespace quillmere
