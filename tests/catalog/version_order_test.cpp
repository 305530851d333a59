// The host's version order against the table the shell and the site's order is tested with.
#include "catalog/version_order.hpp"

#include <gtest/gtest.h>

#include "host/json/json.hpp"
#include "tests/support/file_helpers.hpp"

namespace quillmere {
namespace {

TEST(VersionOrder, AnswersTheSharedTableInBothDirections) {
  auto cases = parse_json(testing::read_text(std::filesystem::path(QUILLMERE_SOURCE_DIR) / "tests/catalog/version-order-cases.json"));
  ASSERT_TRUE(cases && cases->is_array());
  for (const auto& c : *cases) {
    std::string a = c[0].get<std::string>(), b = c[1].get<std::string>(), why = c[3].get<std::string>();
    std::optional<int> expected;
    if (!c[2].is_null()) expected = c[2].get<int>();
    EXPECT_EQ(compare_versions(a, b), expected) << a << " vs " << b << ": " << why;
    std::optional<int> reversed;
    if (expected) reversed = -*expected;
    EXPECT_EQ(compare_versions(b, a), reversed) << b << " vs " << a << ": " << why;
  }
}

}  // namespace
}  // namespace quillmere
