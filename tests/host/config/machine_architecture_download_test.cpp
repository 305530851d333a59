// A request by product downloads the package for the machine the host runs on, from nginx on
// loopback; the Windows host under Wine plays either machine too.
#include <gtest/gtest.h>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

using nlohmann::json;

// The headless host playing an ARM64 machine downloads the ARM64 variant from its own address;
// playing x64, the x64 one. Both files are served, so only the address tells them apart.
TEST(MachineArchitectureDownload, ARequestByProductDownloadsThePackageForTheMachine) {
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
