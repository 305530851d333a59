// Which listing an installed program is: exact after trailing versions and architecture words,
// the publisher agreeing, and nothing at all when in doubt.
#include "catalog/installed_match.hpp"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

using nlohmann::json;
using platform::InstalledProgram;

// Builds one catalog entry: id, name, publisher and a one-element platforms array;
// installedDisplayName is written only when a pattern is given, so other entries carry no such key
// at all.
Json listing(const std::string& id, const std::string& name, const std::string& publisher,
             const std::string& platform = "windows", std::optional<std::string> pattern = std::nullopt) {
  Json entry{{"id", id}, {"name", name}, {"publisher", publisher}, {"platforms", {platform}}};
  if (pattern) entry["installedDisplayName"] = *pattern;
  return entry;
}

// The rectangle entry is listed for macos only, and twin-a and twin-b share name and publisher, so
// the table can expect nothing for both.
const Json kCatalog = Json::array({
    listing("npp", "Notepad++", "Notepad++ Team"),
    listing("obs", "OBS Studio", "OBS Project"),
    listing("7z", "7-Zip", "Igor Pavlov"),
    listing("drawio", "draw.io Desktop", "JGraph", "windows", "draw.io *"),
    listing("rectangle", "Rectangle", "Ryan Hanson", "macos"),
    listing("twin-a", "Twin", "Twin Labs"),
    listing("twin-b", "Twin", "Twin Labs"),
    listing("notes", "\xe7\xac\x94\xe8\xae\xb0", "Quillmere"),
});

// The parameters come as name, publisher, version, but the braces fill the struct as name,
// version, publisher, because aggregate initialisation follows field order; swapping the two here
// would quietly test the wrong fields.
InstalledProgram program(const std::string& name, std::optional<std::string> publisher = std::nullopt,
                         std::optional<std::string> version = std::nullopt) {
  return {name, std::move(version), std::move(publisher), std::nullopt, std::nullopt, "machine"};
}

TEST(InstalledMatch, ATableOfDisplayNamesAndPublishers) {
  struct Case {
    std::string display_name;
    std::optional<std::string> publisher;
    std::string expected;  // empty: no listing
  };
  // Each row installs one program alone and checks only the first result; an empty expectation
  // means the matcher must answer nothing, which covers near-miss names, disagreeing publishers
  // and names that fit two listings alike.
  const Case cases[] = {
      {"Notepad++ (64-bit x64)", "Notepad++ Team", "npp"},
      {"Notepad++ 8.8 (ARM64)", std::nullopt, "npp"},
      {"notepad++  v8.8", "Notepad++ Team", "npp"},
      {"Notepad++ [x86]", "Notepad++ Team", "npp"},
      {"Notepad++ Plugin Manager", "Notepad++ Team", ""},  // a near miss by name
      {"Notepad++ (Portable)", "Notepad++ Team", ""},      // a bracket holding other words
      {"Notepad++", "Don Ho", ""},                          // the publishers disagree
      {"OBS Studio", "OBS Project, LLC", "obs"},
      {"OBS Studio Plugins", "OBS Project", ""},
      {"7-Zip 23.01 (x64)", "Igor Pavlov", "7z"},
      {"7-Zip", std::nullopt, "7z"},  // the first word stays even when it starts with a digit
      {"draw.io 24.7.5", "JGraph Ltd", "drawio"},
      {"draw.io", "JGraph", ""},        // the pattern needs its space and more
      {"Rectangle", "Ryan Hanson", ""},  // no Windows listing by that name
      {"Twin 1.0", "Twin Labs", ""},     // fits two listings
      {"\xe7\xac\x94\xe8\xae\xb0 2.0 (64-bit)", "Quillmere Inc.", "notes"},
  };
  for (const auto& c : cases) {
    auto found = match_installed_programs(kCatalog, {program(c.display_name, c.publisher)});
    std::string got = found.empty() ? "" : found[0].product_id;
    EXPECT_EQ(got, c.expected) << c.display_name << " / " << c.publisher.value_or("(no publisher)");
  }
}

TEST(InstalledMatch, AnswersInCatalogOrderWithTheNewestOfSeveralEntries) {
  // obs is installed first yet expected second, because results follow catalog order. Of the npp
  // installs, 8.10 must win over 8.9 and 8.7.9: versions compare part by part as numbers, so 10
  // beats 9, where a text comparison would pick 8.9.
  auto found = match_installed_programs(kCatalog, {program("OBS Studio", "OBS Project", "30.0"),
                                                   program("Notepad++ (ARM64)"),
                                                   program("Notepad++ (32-bit x86)", std::nullopt, "8.7.9"),
                                                   program("Notepad++ (64-bit x64)", std::nullopt, "8.10"),
                                                   program("Notepad++", std::nullopt, "8.9")});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].product_id, "npp");
  EXPECT_EQ(found[0].program.display_version, "8.10");
  EXPECT_EQ(found[1].product_id, "obs");
}

// Case is ignored and "*" stands for any run, even an empty one: "abc" fits "a*b*c*" with the last
// star matching nothing, while brackets are literal, so a name without them fails "(*)". A leading
// "The" and a trailing ", LLC" are dropped, and an absent publisher agrees with anything, but a
// prefix of a word or reordered words do not agree.
TEST(InstalledMatch, NamePatternsAndPublisherWords) {
  EXPECT_TRUE(matches_name_pattern("Draw.IO 24.7", "draw.io *"));
  EXPECT_TRUE(matches_name_pattern("VSCodium (User)", "VSCodium (*)"));
  EXPECT_FALSE(matches_name_pattern("VSCodium Insiders", "VSCodium (*)"));
  EXPECT_TRUE(matches_name_pattern("abc", "a*b*c*"));
  EXPECT_TRUE(publishers_agree("The HandBrake Team", "HandBrake Team"));
  EXPECT_TRUE(publishers_agree("Meltytech, LLC", "Meltytech"));
  EXPECT_TRUE(publishers_agree(std::nullopt, "Anyone"));
  EXPECT_FALSE(publishers_agree("Meltytech", "Melty"));
  EXPECT_FALSE(publishers_agree("Team HandBrake", "HandBrake Team"));
}

}  // namespace
}  // namespace quillmere
