/*
 * Checks how a stored ZIP entry name becomes the parts of a path under the top folder.
 * safe_entry_parts splits on either slash, drops empty and "." parts and folds ".." into the part
 * before it. It answers nothing for a name that would climb above the top, or that names a root,
 * drive, server or device. It also answers nothing for a name with NUL or non-UTF-8 bytes, or one
 * that folds to nothing. The second test covers the separator check for folder entries and an
 * ASCII-only, case-blind name comparison.
 */
#include "install/zip_entry_name.hpp"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

using Parts = std::vector<std::string>;

TEST(ZipEntryName, KeepsNamesInsideTheTopFolderAndRefusesTheRest) {
  struct Case {
    std::string name;
    // Absent when the name must be refused; otherwise the parts left after splitting and folding,
    // in their order.
    std::optional<Parts> parts;
  };
  // Device names count only as a whole part or before a dot, so "console.txt" and "com10" pass
  // while "a/nul.txt" does not; a colon after one letter reads as a drive, after two it stays in
  // the name.
  const Case cases[] = {
      {"setup.exe", Parts{"setup.exe"}},
      {"App/Bin/SETUP.EXE", Parts{"App", "Bin", "SETUP.EXE"}},
      {"App\\Bin\\setup.exe", Parts{"App", "Bin", "setup.exe"}},
      {"tools/../setup.exe", Parts{"setup.exe"}},
      {"a\\b/../c\\./d", Parts{"a", "c", "d"}},
      {"docs/", Parts{"docs"}},
      {"a//b", Parts{"a", "b"}},
      {"..foo/bar..", Parts{"..foo", "bar.."}},
      {"console.txt", Parts{"console.txt"}},
      {"com10", Parts{"com10"}},
      {"ab:c", Parts{"ab:c"}},
      {"a:b", std::nullopt},  // drive A on Windows
      {"../evil.txt", std::nullopt},
      {"..\\evil.txt", std::nullopt},
      {"a/../../evil.txt", std::nullopt},
      {"a\\..\\..\\evil.txt", std::nullopt},
      {"..", std::nullopt},
      {"/abs.txt", std::nullopt},
      {"\\abs.txt", std::nullopt},
      {"C:evil.txt", std::nullopt},
      {"c:/evil.txt", std::nullopt},
      {"D:\\evil.txt", std::nullopt},
      {"a/C:/evil.txt", std::nullopt},
      {"\\\\server\\share\\evil.txt", std::nullopt},
      {"//server/share/evil.txt", std::nullopt},
      {"\\\\?\\C:\\evil.txt", std::nullopt},
      {"\\\\.\\PhysicalDrive0", std::nullopt},
      {"CON", std::nullopt},
      {"a/nul.txt", std::nullopt},
      {"Com1", std::nullopt},
      {"lpt9.log", std::nullopt},
      {"aux /x", std::nullopt},
      {std::string("evil\0.txt", 9), std::nullopt},
      {std::string("\0", 1), std::nullopt},
      {"caf\xc3\xa9/\xe2\x82\xac.txt", Parts{"caf\xc3\xa9", "\xe2\x82\xac.txt"}},
      {"bad\xff.txt", std::nullopt},
      {"", std::nullopt},
      {"./", std::nullopt},
      {"a/..", std::nullopt},
  };
  // The name is printed on failure because many cases hold bytes that are hard to tell apart in
  // the expected parts.
  for (const auto& c : cases) EXPECT_EQ(safe_entry_parts(c.name), c.parts) << c.name;
}

TEST(ZipEntryName, DirectoriesEndWithEitherSeparatorAndInstallerNamesIgnoreCase) {
  EXPECT_TRUE(names_directory("a/"));
  EXPECT_TRUE(names_directory("a\\"));
  EXPECT_FALSE(names_directory("a"));
  EXPECT_TRUE(equals_ignoring_ascii_case("Setup.EXE", "setup.exe"));
  // Only a match of the same length counts, so a name that merely starts or ends like the other
  // differs.
  EXPECT_FALSE(equals_ignoring_ascii_case("setup.exe.txt", "setup.exe"));
  EXPECT_FALSE(equals_ignoring_ascii_case("setup.ex", "setup.exe"));
}

}  // namespace
}  // namespace quillmere
