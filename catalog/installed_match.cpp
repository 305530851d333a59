#include "catalog/installed_match.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

#include "catalog/version_order.hpp"
#include "host/text/ascii_case.hpp"

namespace quillmere {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Words split at white space, so inner runs of spaces never decide a match.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (is_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The words joined by single spaces.
std::string collapsed(std::string_view text) {
  std::string out;
  for (const auto& word : words_of(text)) out += (out.empty() ? "" : " ") + word;
  return out;
}

constexpr std::array<std::string_view, 14> kArchitectureWords{
    "x64", "x86", "x86_64", "x86-64", "amd64", "arm64", "aarch64", "win64", "win32", "64-bit", "32-bit", "64bit", "32bit", "ia64"};

bool is_architecture_word(std::string_view word) {
  std::string text = ascii_lowercase(word);
  return std::ranges::find(kArchitectureWords, text) != kArchitectureWords.end();
}

// "8.8", "v1.2.3", "23.01", "2.0-beta.1": a digit (after an optional "v") and then only digits,
// letters and ".", "-", "_", "+".
bool is_version_word(std::string_view word) {
  if (word.size() > 1 && (word[0] == 'v' || word[0] == 'V')) word.remove_prefix(1);
  if (word.empty() || word[0] < '0' || word[0] > '9') return false;
  return std::ranges::all_of(word, [](char c) {
    return (c >= '0' && c <= '9') || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z') || c == '.' || c == '-' || c == '_' || c == '+';
  });
}

bool is_trailing_word(std::string_view word) { return is_architecture_word(word) || is_version_word(word); }

// "(64-bit x64)", "[x86]", "(3.7.7)": a bracket holding only words that may trail a name.
bool is_trailing_bracket(std::string_view text) {
  if (text.size() < 2) return false;
  std::string inner(text.substr(1, text.size() - 2));
  std::ranges::replace(inner, ',', ' ');
  auto words = words_of(inner);
  return !words.empty() && std::ranges::all_of(words, is_trailing_word);
}

constexpr std::array<std::string_view, 15> kLegalFormWords{
    "inc", "llc", "ltd", "limited", "gmbh", "corp", "corporation", "co", "company", "sa", "ag", "bv", "pty", "plc", "the"};

// Lower-case words of letters and digits (bytes outside ASCII count as letters).
std::vector<std::string> publisher_words(std::string_view publisher) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty() && std::ranges::find(kLegalFormWords, word) == kLegalFormWords.end()) words.push_back(word);
    word.clear();
  };
  for (char c : publisher) {
    unsigned char byte = static_cast<unsigned char>(c);
    bool word_char = byte >= 0x80 || (c >= '0' && c <= '9') || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z');
    if (word_char) word += ascii_lower(c);
    else flush();
  }
  flush();
  return words;
}

bool contains_run(const std::vector<std::string>& longer, const std::vector<std::string>& shorter) {
  return std::ranges::search(longer, shorter).begin() != longer.end();
}

bool is_windows_listing(const Json& entry) {
  if (const Json* platforms = value_at_pointer(entry, "/platforms"); platforms && platforms->is_array())
    for (const auto& platform : *platforms)
      if (platform == "windows") return true;
  return value_at_pointer(entry, "/release/packages/windows") || value_at_pointer(entry, "/release/packageVariants/windows");
}

std::optional<std::string> string_at(const Json& entry, const char* pointer) {
  const Json* value = value_at_pointer(entry, pointer);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// True when `candidate` is newer than `current`, or has a version where `current` has none;
// versions that cannot be compared keep `current`.
bool is_newer(const platform::InstalledProgram& candidate, const platform::InstalledProgram& current) {
  if (!candidate.display_version) return false;
  if (!current.display_version) return true;
  return compare_versions(*candidate.display_version, *current.display_version) == 1;
}

}  // namespace

std::string display_name_core(std::string_view display_name) {
  std::string text = collapsed(display_name);
  while (true) {
    char close = text.empty() ? '\0' : text.back();
    if (close == ')' || close == ']') {
      size_t open = text.rfind(close == ')' ? '(' : '[');
      // A name that is all bracket keeps it.
      if (open == std::string::npos || open == 0 || !is_trailing_bracket(std::string_view(text).substr(open))) break;
      text = collapsed(text.substr(0, open));
      continue;
    }
    size_t space = text.rfind(' ');
    if (space == std::string::npos) break;
    std::string_view last = std::string_view(text).substr(space + 1);
    if (!is_trailing_word(last) && last != "-") break;
    text.resize(space);
  }
  return text;
}

bool matches_name_pattern(std::string_view text, std::string_view pattern) { return matches_ascii_wildcard(text, pattern); }

namespace {

bool words_agree(const std::vector<std::string>& left, const std::vector<std::string>& right) {
  if (left.empty() || right.empty()) return true;
  return left.size() >= right.size() ? contains_run(left, right) : contains_run(right, left);
}

// What matching needs of a listing and of a program, worked out once: with thousands of
// installed programs every pair is tried, and each try must cost a comparison, not a parse.
struct ListingKeys {
  const Json* entry = nullptr;
  std::optional<std::string> pattern;  // "installedDisplayName", which decides alone when present
  std::string name;                    // the listing's name, collapsed and lower-case
  std::vector<std::string> publisher;
};

struct ProgramKeys {
  std::string collapsed;  // the display name's words joined by single spaces
  std::string core;       // without trailing versions and architectures, lower-case
  std::vector<std::string> publisher;
};

ListingKeys listing_keys(const Json& entry) {
  ListingKeys keys{&entry, string_at(entry, "/installedDisplayName"), {}, {}};
  if (!keys.pattern)
    if (auto name = string_at(entry, "/name")) keys.name = ascii_lowercase(collapsed(*name));
  if (auto publisher = string_at(entry, "/publisher")) keys.publisher = publisher_words(*publisher);
  return keys;
}

ProgramKeys program_keys(const platform::InstalledProgram& program) {
  return {collapsed(program.display_name), ascii_lowercase(display_name_core(program.display_name)),
          program.publisher ? publisher_words(*program.publisher) : std::vector<std::string>{}};
}

bool keys_match(const ListingKeys& listing, const ProgramKeys& program) {
  bool name_matches = listing.pattern ? matches_name_pattern(program.collapsed, *listing.pattern)
                                      : !program.core.empty() && listing.name == program.core;
  return name_matches && words_agree(listing.publisher, program.publisher);
}

}  // namespace

bool publishers_agree(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return words_agree(a ? publisher_words(*a) : std::vector<std::string>{},
                     b ? publisher_words(*b) : std::vector<std::string>{});
}

bool listing_matches_program(const Json& entry, const platform::InstalledProgram& program) {
  return is_windows_listing(entry) && keys_match(listing_keys(entry), program_keys(program));
}

namespace {
// Listings found by name in one look-up; the few with a pattern are tried against every program.
struct ListingIndex {
  std::vector<ListingKeys> patterned;
  std::unordered_multimap<std::string, ListingKeys> by_name;

  explicit ListingIndex(const Json& catalog) {
    if (!catalog.is_array()) return;
    for (const auto& entry : catalog) {
      if (!string_at(entry, "/id") || !is_windows_listing(entry)) continue;
      auto keys = listing_keys(entry);
      if (keys.pattern) patterned.push_back(std::move(keys));
      else if (!keys.name.empty()) by_name.emplace(keys.name, std::move(keys));
    }
  }
};
}  // namespace

platform::DisplayNameFilter display_name_filter(const Json& catalog) {
  auto index = std::make_shared<const ListingIndex>(catalog);
  return [index](std::string_view display_name) {
    if (index->by_name.contains(ascii_lowercase(display_name_core(display_name)))) return true;
    std::string text = collapsed(display_name);
    return std::ranges::any_of(index->patterned,
                               [&](const ListingKeys& listing) { return matches_name_pattern(text, *listing.pattern); });
  };
}

std::vector<DetectedInstall> match_installed_programs(const Json& catalog,
                                                      const std::vector<platform::InstalledProgram>& programs) {
  if (!catalog.is_array()) return {};
  ListingIndex index(catalog);
  const auto& [patterned, by_name] = index;
  // For each program, the one listing it fits; programs that fit none or several are left out.
  std::unordered_map<const Json*, const platform::InstalledProgram*> best;
  for (const auto& program : programs) {
    ProgramKeys keys = program_keys(program);
    const Json* fit = nullptr;
    int fits = 0;
    auto consider = [&](const ListingKeys& listing) {
      if (!keys_match(listing, keys)) return;
      fit = listing.entry;
      ++fits;
    };
    for (const auto& listing : patterned) consider(listing);
    auto [first, last] = by_name.equal_range(keys.core);
    for (auto it = first; it != last; ++it) consider(it->second);
    if (fits != 1) continue;
    auto& chosen = best[fit];
    if (!chosen || is_newer(program, *chosen)) chosen = &program;
  }
  std::vector<DetectedInstall> detected;
  for (const auto& entry : catalog)
    if (auto found = best.find(&entry); found != best.end()) detected.push_back({*string_at(entry, "/id"), *found->second});
  return detected;
}

}  // namespace quillmere
