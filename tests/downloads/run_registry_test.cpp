// The run registry on its own: one current run per record, claims on file names without ASCII
// case, stop requests that end with their run, and the choice of a free file name.
#include "downloads/run_registry.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quillmere {
namespace {

TEST(RunRegistryTest, AClaimHoldsItsNameAgainstOtherRecordsUntilItsRunEnds) {
  RunRegistry runs;
  auto ink = runs.begin("ink", "Ink-1.0.exe").value();
  EXPECT_TRUE(runs.claims("ink-1.0.EXE"));
  EXPECT_EQ(runs.begin("pad", "INK-1.0.exe").error(), "Another download is writing this package's file.");

  // The same record's next run takes over: the earlier one is over and its end changes nothing.
  auto again = runs.begin("ink", "Ink-1.0.exe").value();
  EXPECT_TRUE(ink->ended());
  EXPECT_FALSE(runs.is_current(ink));
  runs.end(ink);
  EXPECT_TRUE(runs.is_current(again));
  EXPECT_TRUE(runs.claims("Ink-1.0.exe"));

  runs.end(again);
  EXPECT_TRUE(again->ended());
  EXPECT_FALSE(runs.claims("Ink-1.0.exe"));
  EXPECT_TRUE(runs.begin("pad", "ink-1.0.exe"));
}

TEST(RunRegistryTest, AStopRequestReachesTheCurrentRunOnlyAndEndsWithIt) {
  RunRegistry runs;
  EXPECT_FALSE(runs.request_stop("ink"));
  auto first = runs.begin("ink", "ink.exe").value();
  EXPECT_TRUE(runs.request_stop("ink"));
  auto second = runs.begin("ink", "ink.exe").value();
  EXPECT_FALSE(second->take_stop()) << "a new run starts without the old run's stop request";
  EXPECT_TRUE(first->take_stop());
  EXPECT_NE(first->generation(), second->generation());
}

TEST(RunRegistryTest, AFreeFileNameCountsPastEveryTakenOne) {
  struct Case {
    std::string wanted;
    std::set<std::string> taken;  // case-folded
    std::string chosen;
  };
  const Case cases[] = {
      {"Ink-1.0.exe", {}, "Ink-1.0.exe"},
      {"Ink-1.0.exe", {"ink-1.0.exe"}, "Ink-1.0-2.exe"},
      {"Ink-1.0.exe", {"ink-1.0.exe", "ink-1.0-2.exe"}, "Ink-1.0-3.exe"},
      {"README", {"readme"}, "README-2"},
      {".hidden", {".hidden"}, ".hidden-2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(first_free_file_name(c.wanted, [&](const std::string& name) { return c.taken.contains(file_key(name)); }),
              c.chosen)
        << c.wanted;
}

}  // namespace
}  // namespace quillmere
