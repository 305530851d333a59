#include "install/white_space.hpp"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(WhiteSpace, TrimsEveryUnicodeWhiteSpaceCharacterAtBothEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"  C:\\Apps\\Editor \t\r\n", "C:\\Apps\\Editor"},
      {"\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\u0085\v\fx y\u3000", "x y"},
      {"\u200bkeep\u200b", "\u200bkeep\u200b"},  // zero width space is not White_Space
      {"\ufeffkeep", "\ufeffkeep"},
      {" Zoë \u00a0", "Zoë"},
      {"   ", ""},
      {"", ""},
      {" \xff bad \xe3\x80", "\xff bad \xe3\x80"},  // not UTF-8: only the ASCII space goes
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << text;
}

}  // namespace
}  // namespace quillmere
