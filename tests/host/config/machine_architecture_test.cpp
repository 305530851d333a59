// The machine's architecture decides which Windows package a request by product downloads: its
// own when listed, else an EXE, and on ARM64 an x64 package only when nothing else fits.
#include <gtest/gtest.h>

#include "downloads/package_selection.hpp"
#include "host/config/architecture.hpp"
#include "host/platform/machine_architecture.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/test_authority.hpp"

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

// The headless host playing an ARM64 machine downloads the ARM64 variant from its own address;
// playing x64, the x64 one. Both files are served, so only the address tells them apart.
TEST(MachineArchitecture, ARequestByProductDownloadsThePackageForTheMachine) {
  testing::TempFolder folder;
  std::string x64_body = testing::package_bytes(2048, 1), arm_body = testing::package_bytes(2048, 2);
  testing::write_text(folder / "www" / "ink-x64.exe", x64_body);
  testing::write_text(folder / "www" / "ink-arm64.exe", arm_body);
  testing::NginxServer nginx(folder / "www");
  auto variant = [](const std::string& architecture, const std::string& body) {
    json p = testing::package("https://dl.quillmere.test/ink-" + architecture + ".exe", testing::sha256_hex(body));
    p["architecture"] = architecture;
    return p;
  };
  json entry = testing::catalog_entry("ink", variant("x64", x64_body));
  entry["release"]["packageVariants"]["windows"] = json::array({variant("x64", x64_body), variant("arm64", arm_body)});
  testing::write_text(folder / "resources" / "catalog.json", json::array({entry}).dump());

  for (const std::string machine : {"arm64", "x64"}) {
    testing::HeadlessFolders folders{folder / "resources", folder / ("data-" + machine), folder / ("tmp-" + machine)};
    testing::HeadlessHost host(folders, {"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
                                         nginx.connect_to("dl.quillmere.test"), "--machine-arch", machine});
    EXPECT_EQ(host.call("get_architecture")["ok"], machine);
    std::string id = host.call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
    json record = host.wait_for_end(id);
    EXPECT_EQ(record["state"], "ready") << machine;
    EXPECT_EQ(record["architecture"], machine);
    EXPECT_NE(nginx.access_log().find("/ink-" + machine + ".exe"), std::string::npos) << nginx.access_log();
  }
  EXPECT_EQ(nginx.access_log().find("/ink-x64.exe"), nginx.access_log().rfind("/ink-x64.exe")) << "x64 fetched once";
}

}  // namespace
}  // namespace quillmere
