// Requests through a proxy: a forward proxy on loopback that tunnels CONNECT and counts the
// tunnels, chosen by the environment (Linux), by the user in Settings, or refusing a sign-in.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/file_helpers.hpp"
#include "tests/support/forward_proxy.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/test_authority.hpp"
#include "tests/support/wine_registry.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::catalog_entry;
using testing::HeadlessHost;
using testing::package;
using testing::read_text;
using testing::sha256_hex;
using testing::write_text;

// Each of the three products has its own host, so the tunnel count shows which hosts went through
// the proxy. One scripted server answers every host and serves both the package and the catalog.
struct ProxyTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  // The body's checksum goes into the catalog, so a download reaches "ready" only if every byte
  // arrived unchanged.
  const std::string body = testing::package_text(32 * 1024, 31);
  // One product per host: "via", "direct", "other", each at https://ID.quillmere.test/ink.exe;
  // the same catalog is what a refresh fetches.
  const json catalog = [this] {
    json entries = json::array();
    for (std::string id : {"via", "direct", "other"}) {
      std::string host = id + ".quillmere.test";
      entries.push_back(catalog_entry(id, package("https://" + host + "/ink.exe", sha256_hex(body), {host})));
    }
    return entries;
  }();
  testing::ScriptedHttpsServer server{
      json{{"/ink.exe", {{"status", 200}, {"body", body}}}, {"/catalog.json", {{"status", 200}, {"body", catalog.dump()}}}}};

  // The catalog is written before any `HeadlessHost` starts, because each test builds its host
  // only after this constructor has run.
  ProxyTest() { write_text(folders.resources / "catalog.json", catalog.dump()); }
  std::vector<std::string> arguments() const {
    // With "retries=0", a failure shows at once. This value sits at index 3, which the sign-in
    // test replaces, so the order of these items matters.
    std::vector<std::string> list{"--ca-file", testing::test_authority().ca_file.string(), "--network-limits", "retries=0"};
    for (std::string id : {"via", "direct", "other"}) list.insert(list.end(), {"--connect-to", server.connect_to(id + ".quillmere.test")});
    return list;
  }
  // A refusal comes back as the call's answer. An accepted request is followed until its record
  // ends, and that record is returned.
  json download(HeadlessHost& host, const std::string& product) {
    auto answer = host.call("request_download", {{"productId", product}, {"platform", "windows"}});
    if (!answer.contains("ok")) return answer;
    return host.wait_for_end(answer["ok"]);
  }
};

TEST_F(ProxyTest, TheEnvironmentsProxyCarriesRequestsExceptThoseItsBypassListNames) {
  if (testing::headless_is_windows()) GTEST_SKIP() << "Windows reads its proxy from the user's settings";
  testing::ForwardProxy proxy;
  HeadlessHost host(folders, arguments(),
                    {"env", "https_proxy=" + proxy.address(), "no_proxy=localhost,.direct.quillmere.test"});
  EXPECT_EQ(download(host, "via")["state"], "ready");
  EXPECT_EQ(proxy.tunnels().size(), 1u);
  EXPECT_EQ(download(host, "direct")["state"], "ready");
  EXPECT_EQ(proxy.tunnels().size(), 1u) << "the bypassed host went straight to the server";
  // Both downloads reached the server, one of them through the tunnel.
  EXPECT_EQ(server.requests().size(), 2u);

  // The catalog refresh takes the same route.
  write_text(folders.resources / "app-config.json",
             json{{"mode", "database"}, {"siteUrl", "https://via.quillmere.test/"},
                  {"databaseUrl", "https://via.quillmere.test/catalog.json"}}.dump());
  EXPECT_TRUE(host.call("refresh_catalog").contains("ok"));
  EXPECT_GE(proxy.tunnels().size(), 2u);
  size_t tunnels = proxy.tunnels().size();

  json settings = host.call("get_network_settings")["ok"];
  // With no choice made in Settings, the mode is "system", and both routes are the environment's
  // proxy.
  EXPECT_EQ(settings["proxy"]["mode"], "system");
  EXPECT_EQ(settings["systemRoute"], proxy.address());
  EXPECT_EQ(settings["route"], proxy.address());

  // "None" in Settings goes straight out whatever the environment says.
  EXPECT_EQ(host.call("set_proxy", {{"mode", "none"}})["ok"]["route"], nullptr);
  // No new tunnel opens for "other", so "none" overrides `https_proxy`.
  EXPECT_EQ(download(host, "other")["state"], "ready");
  EXPECT_EQ(proxy.tunnels().size(), tunnels);
}

// The user's Internet settings as Windows keeps them: the DefaultConnectionSettings blob under
// Internet Settings\Connections (a header, then the proxy, the bypass list and the PAC address,
// each a length and its bytes). Written for one test and taken out again.
class WindowsProxySettings {
 public:
  // Each flag is ORed with 1 into the third value of the blob. The tests pass `kProxy` for a fixed
  // proxy and `kPacAddress` for a PAC script.
  static constexpr int kProxy = 2, kPacAddress = 4;
  WindowsProxySettings(int flags, const std::string& proxy, const std::string& bypass, const std::string& pac_url) {
    std::string blob;
    // Each value is four bytes, lowest byte first.
    auto dword = [&](std::uint32_t value) {
      for (int i = 0; i < 4; ++i) blob.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    auto text = [&](const std::string& value) {
      dword(static_cast<std::uint32_t>(value.size()));
      blob += value;
    };
    // The header holds a fixed first value, a counter that grows with each instance, and then the
    // flags.
    dword(0x46);
    dword(++counter_);
    dword(1 | flags);
    text(proxy);
    text(bypass);
    text(pac_url);
    // Thirty-two zero bytes follow the three texts.
    blob.append(32, '\0');
    // `reg add` takes a `REG_BINARY` as hex digits, two per byte with the high half first.
    std::string hex;
    for (unsigned char c : blob) {
      const char* digits = "0123456789ABCDEF";
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    testing::run_reg({"add", kKey, "/v", "DefaultConnectionSettings", "/t", "REG_BINARY", "/d", hex, "/f"});
  }
  // The value is removed when the object leaves scope, so each loop case writes its own settings.
  ~WindowsProxySettings() { testing::try_reg({"delete", kKey, "/v", "DefaultConnectionSettings", "/f"}); }

 private:
  static constexpr const char* kKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
  // Shared by all instances, so the second value differs from one write to the next.
  static inline std::uint32_t counter_ = 0;
};

TEST_F(ProxyTest, WindowsUserSettingsRouteEachAddressStaticallyByBypassListAndByPacScript) {
  if (!testing::headless_is_windows()) GTEST_SKIP() << "the user's Internet settings are Windows'";
  // The script sends only the "via" host through the proxy and every other host direct, so
  // "direct" opens no tunnel in the PAC case.
  const std::string pac_host_rule = "function FindProxyForURL(url, host) {\n"
                                    "  if (host == \"via.quillmere.test\") return \"PROXY 127.0.0.1:PORT\";\n"
                                    "  return \"DIRECT\";\n}\n";
  struct Case {
    std::string name;
    int flags;
    std::string proxy, bypass;
    bool pac;
    bool via_tunnels, direct_tunnels;
  };
  // The bypass list names "direct" both by wildcard and bare, and "direct" then opens no tunnel.
  // In "per scheme", only the https= entry points at the proxy, and it carries these https
  // downloads.
  const Case cases[] = {
      {"static", WindowsProxySettings::kProxy, "127.0.0.1:PORT", "", false, true, true},
      {"static with a bypass list", WindowsProxySettings::kProxy, "127.0.0.1:PORT", "<local>;*.direct.quillmere.test;direct.quillmere.test", false, true, false},
      {"per scheme", WindowsProxySettings::kProxy, "http=127.0.0.1:9;https=127.0.0.1:PORT", "", false, true, true},
      {"PAC script", WindowsProxySettings::kPacAddress, "", "", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh proxy for each case, so its tunnel counts start at zero.
    testing::ForwardProxy proxy("", pac_host_rule);
    std::string port = std::to_string(proxy.port());
    auto with_port = [&](std::string text) {
      for (size_t at; (at = text.find("PORT")) != std::string::npos;) text.replace(at, 4, port);
      return text;
    };
    WindowsProxySettings settings(c.flags, with_port(c.proxy), c.bypass,
                                  c.pac ? "http://127.0.0.1:" + port + "/proxy.pac" : "");
    // Each case starts without the previous case's saved data, since all cases request the same
    // products.
    fs::remove_all(folders.data);
    // With no environment given, the route comes from the registry value written above.
    HeadlessHost host(folders, arguments());
    EXPECT_EQ(download(host, "via")["state"], "ready");
    EXPECT_EQ(proxy.tunnels().size(), c.via_tunnels ? 1u : 0u);
    EXPECT_EQ(download(host, "direct")["state"], "ready");
    // The counts add up: "direct" adds a tunnel only where that case expects one.
    EXPECT_EQ(proxy.tunnels().size(), (c.via_tunnels ? 1u : 0u) + (c.direct_tunnels ? 1u : 0u));
    if (c.pac) {
      EXPECT_FALSE(proxy.gets().empty()) << "the PAC script was fetched";
    }
  }
}

TEST_F(ProxyTest, SettingsRefuseBadProxiesAndKeepTheChoiceAcrossARestart) {
  testing::ForwardProxy proxy;
  std::string port = std::to_string(proxy.port());
  {
    HeadlessHost host(folders, arguments());
    struct Refusal {
      json args;
      std::string sentence;
    };
    const Refusal refusals[] = {
        {{{"mode", "manual"}, {"address", "proxy.example.org"}},
         "The proxy needs a port: write it as host:port, for example proxy.example.org:8080."},
        {{{"mode", "manual"}, {"address", "proxy.example.org:65536"}}, "The proxy's port must be a number from 1 to 65535."},
        {{{"mode", "manual"}, {"address", "proxy.example.org:0"}}, "The proxy's port must be a number from 1 to 65535."},
        {{{"mode", "manual"}, {"address", "proxy.example.org:80a"}}, "The proxy's port must be a number from 1 to 65535."},
        {{{"mode", "manual"}, {"address", "socks5://proxy.example.org:1080"}},
         "Only an http proxy can be used; leave out \"socks5://\" or write http://."},
        {{{"mode", "manual"}, {"address", "https://proxy.example.org:443"}},
         "Only an http proxy can be used; leave out \"https://\" or write http://."},
        {{{"mode", "manual"}, {"address", "user@proxy.example.org:8080"}},
         "The proxy's host name can hold only letters, digits, dots and hyphens."},
        {{{"mode", "manual"}, {"address", "  "}}, "Enter the proxy as host:port, for example proxy.example.org:8080."},
        {{{"mode", "sometimes"}}, "Choose how Quillmere reaches the internet."},
    };
    for (const auto& refusal : refusals) EXPECT_EQ(host.call("set_proxy", refusal.args)["err"], refusal.sentence) << refusal.args;
    // After all those refusals, the choice is still the system default and no settings file has
    // been written.
    EXPECT_EQ(host.call("get_network_settings")["ok"]["proxy"], (json{{"mode", "system"}, {"address", nullptr}}));
    EXPECT_FALSE(fs::exists(folders.data / "settings.json"));

    json chosen = host.call("set_proxy", {{"mode", "manual"}, {"address", " http://127.0.0.1:" + port + "/ "}});
    EXPECT_EQ(chosen["ok"]["proxy"], (json{{"mode", "manual"}, {"address", "127.0.0.1:" + port}})) << chosen;
    EXPECT_EQ(chosen["ok"]["route"], proxy.address());
    EXPECT_EQ(chosen["ok"]["sampleUrl"], "https://github.com/");
    EXPECT_EQ(download(host, "via")["state"], "ready");
    EXPECT_EQ(proxy.tunnels().size(), 1u);
  }
  // A new host over the same folders reads the saved `settings.json`.
  HeadlessHost again(folders, arguments());
  EXPECT_EQ(again.call("get_network_settings")["ok"]["proxy"], (json{{"mode", "manual"}, {"address", "127.0.0.1:" + port}}));
  EXPECT_EQ(download(again, "direct")["state"], "ready");
  // "direct" is in no bypass list here, so the manual proxy carries it as well.
  EXPECT_EQ(proxy.tunnels().size(), 2u);
  EXPECT_EQ(json::parse(read_text(folders.data / "settings.json"))["proxy"]["mode"], "manual");
}

TEST_F(ProxyTest, AProxyThatAsksForASignInFailsTheDownloadWithOneSentenceAndNoLoop) {
  // A proxy that demands a sign-in.
  testing::ForwardProxy proxy("basic");
  std::vector<std::string> list = arguments();
  list[3] = "retries=3,backoff=10";  // a transient failure would be tried again; this one is not
  HeadlessHost host(folders, list);
  ASSERT_TRUE(host.call("set_proxy", {{"mode", "manual"}, {"address", "127.0.0.1:" + std::to_string(proxy.port())}})
                  .contains("ok"));
  json record = download(host, "via");
  EXPECT_EQ(record["state"], "failed");
  EXPECT_EQ(record["error"], "The proxy server asked for a sign-in, and Quillmere could not sign in to it.");
  // Even with three retries allowed, only one tunnel is tried, and the server is never reached.
  EXPECT_EQ(proxy.tunnels().size(), 1u);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace quillmere
