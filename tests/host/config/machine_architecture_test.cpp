// The machine's architecture, and how it chooses a Windows package: its own when listed, else an
// EXE, and on ARM64 an x64 package only when nothing else fits.
#include <gtest/gtest.h>

#include "downloads/package_selection.hpp"
#include "host/config/architecture.hpp"
#include "host/platform/machine_architecture.hpp"

namespace quillmere {
namespace {

using nlohmann::json;

TEST(MachineArchitecture, IsX64OrArm64AndATestCanPlayEither) {
  std::string own = platform::machine_architecture();
  EXPECT_TRUE(own == "x64" || own == "arm64") << own;
  AppHandle app;
  EXPECT_EQ(machine_architecture(app), own);
  app.machine_architecture = "arm64";
  EXPECT_EQ(machine_architecture(app), "arm64");
}

TEST(MachineArchitecture, Arm64FallsBackToX64OnlyWhenNoArm64OrExePackageExists) {
  json x64_zip{{"format", "zip"}, {"architecture", "x64"}};
  json x64_msi{{"format", "msi"}, {"filename", "ink-win64.msi"}};
  json arm_zip{{"format", "zip"}, {"architecture", "arm64"}};
  json any_exe{{"format", "exe"}, {"filename", "ink-setup.exe"}};
  auto variants = [](json list) { return json{{"release", {{"packageVariants", {{"windows", list}}}}}}; };
  auto single = [](json package) { return json{{"release", {{"packages", {{"windows", package}}}}}}; };
  struct Case {
    const char* label;
    json entry;
    std::string architecture;
    json expected;  // null: refused
  };
  const Case cases[] = {
      {"own variant first", variants({x64_zip, arm_zip}), "arm64", arm_zip},
      {"an EXE before emulation", variants({x64_zip, any_exe}), "arm64", any_exe},
      {"x64 when nothing else fits", variants({x64_msi, x64_zip}), "arm64", x64_msi},
      {"single x64 package", single(x64_zip), "arm64", x64_zip},
      {"no fallback the other way", variants({arm_zip}), "x64", nullptr},
      {"nothing for either", single(json{{"format", "zip"}}), "arm64", nullptr},
  };
  for (const auto& c : cases) {
    auto chosen = select_package(c.entry, "windows", c.architecture);
    EXPECT_EQ(chosen ? **chosen : Json(nullptr), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace quillmere
