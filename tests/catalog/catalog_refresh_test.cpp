// refresh_catalog end to end: the headless host against a scripted HTTPS server on loopback.
#include <gtest/gtest.h>

#include <cctype>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

using nlohmann::json;
using testing::read_text;
using testing::write_text;
using testing::HeadlessHost;

// The host name the tests ask for; --connect-to sends it to the loopback server instead of
// resolving it.
const char* kCatalogHost = "catalog.quillmere.test";
// Contains bytes outside ASCII, so comparing the snapshot against it shows the bytes were stored
// unaltered.
const char* kCatalogBody = "[ {\"id\": \"github-ink\", \"name\": \"Ink \xe2\x9c\x8e\"} ]\n";

// Every test gets its own temporary folder, headless host folders and scripted HTTPS server, so no
// state is shared between tests.
struct RefreshTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", {}};
  // Each path is scripted with a status, a body, headers, a delay, a stall after some bytes, a
  // false Content-Length, no length at all, or an endless body.
  testing::ScriptedHttpsServer server{json{
      {"/quillmere/data/catalog.json", {{"status", 200}, {"body", kCatalogBody}}},
      {"/missing", {{"status", 404}, {"reason", "Not Found"}}},
      {"/broken", {{"status", 503}, {"reason", "Service Unavailable"}}},
      {"/html", {{"status", 200}, {"body", "<html>maintenance</html>"}}},
      {"/empty", {{"status", 204}}},
      {"/nul", {{"status", 200}, {"body", std::string("[1,2]") + '\0' + "garbage"}}},
      {"/object", {{"status", 200}, {"body", "{}"}}},
      {"/moved", {{"status", 302}, {"headers", {{"location", "/quillmere/data/catalog.json"}}}}},
      {"/downgrade", {{"status", 302}, {"headers", {{"location", "http://catalog.quillmere.test/x"}}}}},
      {"/slow", {{"status", 200}, {"body", "[]"}, {"delayMs", 1500}}},
      {"/silent", {{"stallHeaders", true}}},
      {"/stalls", {{"status", 200}, {"body", "[1, 2, 3]"}, {"stallAfter", 3}}},
      {"/announces-a-gigabyte", {{"status", 200}, {"announceLength", 1 << 30}, {"endless", true}}},
      {"/endless", {{"status", 200}, {"noLength", true}, {"endless", true}}},
  }};

  // Gives the host a resource catalog of "[]", so any snapshot found in the data folder must have
  // come from a refresh.
  void SetUp() override { write_text(folders.resources / "catalog.json", "[]"); }
  // Passing null leaves databaseUrl out of the configuration entirely, which is what produces the
  // "not configured" failure.
  void configure(const json& database_url) {
    json config{{"mode", "database"}, {"siteUrl", "https://catalog.quillmere.test/quillmere/"}};
    if (!database_url.is_null()) config["databaseUrl"] = database_url;
    write_text(folders.resources / "app-config.json", config.dump());
  }
  // Trusts the test authority's CA file and points the catalog host at the scripted server; tests
  // that need a refusal build their own arguments.
  std::vector<std::string> trusted() const {
    return {"--ca-file", testing::test_authority().ca_file.string(), "--connect-to", server.connect_to(kCatalogHost)};
  }
  std::string url(const std::string& path) const { return std::string("https://") + kCatalogHost + path; }
};

// The scheme is written in upper case and still accepted. Afterwards no temporary file may be left
// beside the snapshot.
TEST_F(RefreshTest, ReplacesTheSnapshotWithTheExactBytesReceived) {
  HeadlessHost host(folders, trusted());
  configure("HTTPS://catalog.quillmere.test/quillmere/data/catalog.json");
  EXPECT_EQ(host.call("refresh_catalog"), json::parse(R"({"id":1,"ok":"updated"})"));
  EXPECT_EQ(read_text(folders.data / "catalog.json"), kCatalogBody);
  EXPECT_FALSE(std::filesystem::exists(folders.data / "catalog.json.tmp"));

  configure(url("/moved"));  // the client's redirects are followed
  // Removing the snapshot first means the second check can only pass if the redirect really
  // fetched the catalog again.
  std::filesystem::remove(folders.data / "catalog.json");
  EXPECT_EQ(host.call("refresh_catalog")["ok"], "updated");
  EXPECT_EQ(read_text(folders.data / "catalog.json"), kCatalogBody);

  configure(url("/object"));  // any JSON is accepted
  EXPECT_EQ(host.call("refresh_catalog")["ok"], "updated");
  EXPECT_EQ(read_text(folders.data / "catalog.json"), "{}");
}

// A snapshot of ["kept"] is written first, and after every failing case it must still be there
// with the same bytes.
TEST_F(RefreshTest, FailuresLeaveTheSnapshotAsItWas) {
  HeadlessHost host(folders, trusted());
  write_text(folders.data / "catalog.json", "[\"kept\"]");
  struct Case {
    json database_url;
    std::string error;
  };
  // Covers configuration errors, HTTP errors with the client's own status text, and bodies that
  // are not JSON: HTML, an empty 204 answer, and valid JSON followed by a NUL byte and garbage.
  const Case cases[] = {
      {nullptr, "Database URL is not configured."},
      {"not a url", "Database URL is invalid."},
      {"http://catalog.quillmere.test/quillmere/data/catalog.json", "Database URL must use HTTPS."},
      {url("/missing"), "HTTP status client error (404 Not Found) for url (https://catalog.quillmere.test/missing)"},
      {url("/broken"), "HTTP status server error (503 Service Unavailable) for url (https://catalog.quillmere.test/broken)"},
      {url("/html"), "Catalog endpoint did not return JSON."},
      {url("/empty"), "Catalog endpoint did not return JSON."},
      {url("/nul"), "Catalog endpoint did not return JSON."},
  };
  for (const auto& c : cases) {
    configure(c.database_url);
    EXPECT_EQ(host.call("refresh_catalog")["err"], c.error) << c.database_url;
  }
  configure(url("/downgrade"));  // a redirect may not leave HTTPS
  EXPECT_TRUE(host.call("refresh_catalog")["err"].is_string());
  EXPECT_EQ(read_text(folders.data / "catalog.json"), "[\"kept\"]");

  // In html mode the refresh answers "html-mode" as success; no database URL is configured here.
  write_text(folders.resources / "app-config.json", R"({"mode":"html","siteUrl":"https://s/"})");
  EXPECT_EQ(host.call("refresh_catalog")["ok"], "html-mode");
}

TEST_F(RefreshTest, AnUntrustedServerIsRefused) {
  // Without --ca-file the test authority's chain is not accepted, so the handshake must fail and
  // no snapshot may be created.
  testing::HeadlessHost host(folders, {"--connect-to", server.connect_to(kCatalogHost)});
  configure(url("/quillmere/data/catalog.json"));
  auto error = host.call("refresh_catalog")["err"].get<std::string>();
  EXPECT_NE(error.find("certificate"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(folders.data / "catalog.json"));
}

// With a CA file the server's chain must end in one of its anchors; the only check of refusal
// that also holds under Wine, whose Schannel accepts any chain without a CA file.
TEST_F(RefreshTest, AServerOutsideTheCaFileIsRefused) {
  // other_ca_file holds a CA that does not anchor the server's chain, so the refusal comes from
  // the CA file rather than from the platform's store.
  testing::HeadlessHost host(folders, {"--ca-file", testing::host_path(testing::test_authority().other_ca_file),
                                       "--connect-to", server.connect_to(kCatalogHost)});
  configure(url("/quillmere/data/catalog.json"));
  auto error = host.call("refresh_catalog")["err"].get<std::string>();
  std::string lower = error;  // OpenSSL says "certificate", Schannel "CertGetCertificateChain"
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(lower.find("certificate"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(folders.data / "catalog.json"));
}

// A server that falls silent before or within the body, or sends more than a catalog can be,
// ends the refresh with a failure within the stall limit, with the process's memory bounded.
TEST_F(RefreshTest, SilentAndEndlessServersEndTheRefresh) {
  struct Case {
    std::string path, error;
  };
  // The last two cases overflow the 64 MiB cap in two ways: one announces a gigabyte up front, the
  // other sends no length and never stops.
  const Case cases[] = {
      {"/silent", "The server did not answer in time."},
      {"/stalls", "The server did not answer in time."},
      {"/announces-a-gigabyte", "The catalog is larger than the program can use (64 MiB)."},
      {"/endless", "The catalog is larger than the program can use (64 MiB)."},
  };
  // One host each, so that the refreshes run side by side.
  std::vector<std::unique_ptr<HeadlessHost>> hosts;
  for (const auto& c : cases) {
    // Each case gets folders named after its path without the leading slash, so the hosts running
    // side by side never share a snapshot.
    testing::HeadlessFolders own{folder / "resources" / c.path.substr(1), folder / "data" / c.path.substr(1), {}};
    write_text(own.resources / "catalog.json", "[]");
    write_text(own.resources / "app-config.json",
               json{{"mode", "database"}, {"siteUrl", url("/")}, {"databaseUrl", url(c.path)}}.dump());
    write_text(own.data / "catalog.json", "[\"kept\"]");
    hosts.push_back(std::make_unique<HeadlessHost>(own, trusted()));
    // send only queues the command; the answers are collected afterwards, so the stalls overlap
    // instead of adding up.
    hosts.back()->send("refresh_catalog");
  }
  // Each host handles one refresh, so its first answer belongs to its own case.
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto answer = hosts[i]->next_answer();
    EXPECT_EQ(answer["err"], cases[i].error) << cases[i].path << ": " << answer;
    EXPECT_EQ(read_text(folder / "data" / cases[i].path.substr(1) / "catalog.json"), "[\"kept\"]");
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / cases[i].path.substr(1) / "catalog.json.tmp"));
  }
}

// A catalog just under the cap is taken whole, byte for byte, passed on through the temporary
// file it was streamed to.
TEST_F(RefreshTest, ACatalogJustUnderTheCapIsTakenWhole) {
  // Roughly 60 MiB of text plus a small trailing entry: just below the 64 MiB cap named in the
  // error message.
  std::string body = "[\"" + testing::package_text(60 * 1024 * 1024) + "\", {\"id\": \"last\"}]";
  write_text(folder / "www" / "big.json", body);
  // A real nginx serves the file, so the body arrives as an ordinary large response rather than a
  // scripted one.
  testing::NginxServer nginx(folder / "www");
  HeadlessHost host(folders, {"--ca-file", testing::host_path(testing::test_authority().ca_file), "--connect-to",
                              nginx.connect_to(kCatalogHost)});
  configure(url("/big.json"));
  EXPECT_EQ(host.call("refresh_catalog")["ok"], "updated");
  // Equal digests show the snapshot is the body byte for byte without comparing 60 MiB strings
  // directly.
  EXPECT_EQ(testing::sha256_hex(read_text(folders.data / "catalog.json")), testing::sha256_hex(body));
  EXPECT_FALSE(std::filesystem::exists(folders.data / "catalog.json.tmp"));
}

// /slow waits 1500 ms before answering, so get_platform, sent second, must be answered first, and
// the ids tell the two answers apart.
TEST_F(RefreshTest, TasksAnswerLaterWhileInlineCommandsGoOn) {
  testing::HeadlessHost host(folders, trusted());
  configure(url("/slow"));
  int slow = host.send("refresh_catalog");
  int quick = host.send("get_platform");
  EXPECT_EQ(host.next_answer(), json({{"id", quick}, {"ok", "windows"}}));
  EXPECT_EQ(host.next_answer(), json({{"id", slow}, {"ok", "updated"}}));
}

// Closing stdin while /slow is still delaying must end the process with code 0 within 800 ms, less
// than the delay, and no snapshot is written.
TEST_F(RefreshTest, EndOfInputAbandonsARunningTask) {
  testing::HeadlessHost host(folders, trusted());
  configure(url("/slow"));
  host.send("refresh_catalog");
  host.process().close_input();
  EXPECT_EQ(host.process().wait(std::chrono::milliseconds(800)), 0);
  EXPECT_FALSE(std::filesystem::exists(folders.data / "catalog.json"));
}

}  // namespace
}  // namespace quillmere
