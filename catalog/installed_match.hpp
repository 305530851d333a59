#pragma once
// Which catalog listing an entry of Windows' installed-programs list is, by one rule: the entry's
// DisplayName, without trailing version numbers, architecture words and brackets that hold only
// those, equals the listing's name ignoring case (or the whole DisplayName matches the listing's
// `installedDisplayName` pattern, "*" standing for any text), and, when both publishers are
// known, one publisher's words appear together in the other's, ignoring case, punctuation and
// legal-form words; an entry that fits two listings matches none. No match is better than a
// wrong one: a wrong match offers a wrong update.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/json/json.hpp"
#include "host/platform/installed_programs.hpp"

namespace quillmere {

// "Notepad++ 8.8 (64-bit x64)" -> "Notepad++"; the first word always stays.
std::string display_name_core(std::string_view display_name);
// ASCII case ignored; "*" matches any run of characters, everything else itself.
bool matches_name_pattern(std::string_view text, std::string_view pattern);
// True when either is unknown, or one's words appear together, in order, in the other's.
bool publishers_agree(const std::optional<std::string>& a, const std::optional<std::string>& b);
// The rule above for one listing and one entry, leaving out the two-listing check.
bool listing_matches_program(const Json& entry, const platform::InstalledProgram& program);

struct DetectedInstall {
  std::string product_id;
  platform::InstalledProgram program;
};

// Whether a DisplayName could match some listing of `catalog` by the rule above, publishers left
// aside: what Windows' list is filtered with before the rest of an entry is read.
platform::DisplayNameFilter display_name_filter(const Json& catalog);

// One detected install per listing that some entry matches, in catalog order. Of several entries
// for one listing, the newest version wins (the first in reading order on a tie), so an app
// installed in both views is not offered an update its newer copy already has.
std::vector<DetectedInstall> match_installed_programs(const Json& catalog,
                                                      const std::vector<platform::InstalledProgram>& programs);

}  // namespace quillmere
