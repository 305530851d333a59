// refresh_catalog with catalog keys: the headless host against a scripted HTTPS server on
// loopback serving catalogs and signatures made by minisign and tools/catalog-sign.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "catalog/catalog_owner.hpp"
#include "catalog/catalog_refresh.hpp"
#include "catalog/catalog_signature.hpp"
#include "tests/catalog/signing_keys.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HeadlessHost;
using testing::read_text;
using testing::write_text;

const char* kCatalogHost = "catalog.quillmere.test";
// One expiry far ahead and one already past, so the expired case is refused whenever the tests
// run.
const char* kLater = "2099-01-01T00:00:00Z";
const char* kPast = "2020-01-01T00:00:00Z";

// A catalog body and the .minisig text made for exactly that body; the host keeps such a pair in
// its data folder.
struct Signed {
  std::string body, signature;
};

// Keys A (current) and B (next) are configured; X is not.
struct Fixtures {
  testing::TempFolder folder;
  // The keys are declared before the Signed members below, and members initialise in declaration
  // order, so every sign call finds its key already generated.
  testing::SigningKey a = testing::make_signing_key(folder, "a"), b = testing::make_signing_key(folder, "b"),
                      x = testing::make_signing_key(folder, "x");
  // The body is produced first and signed as text, so the returned body and signature match byte
  // for byte.
  Signed sign(const testing::SigningKey& key, const std::string& id, std::uint64_t version, const char* expires,
              bool legacy = false) {
    std::string body = testing::catalog_body(id);
    return {body, testing::sign_catalog(folder, key, body, version, expires, legacy)};
  }
  // held (version 5) is the pair every test starts from; older (4) sits below it, newer (6) above,
  // expired (7) above but past its expiry, and next-key (8) is signed by the second configured
  // key.
  Signed held = sign(a, "app-v5", 5, kLater);
  Signed newer = sign(a, "app-v6", 6, kLater);
  Signed by_unknown_key = sign(x, "app-v6", 6, kLater);
  // The same version 6 catalog signed in minisign's legacy form, which the cases expect to be
  // refused as malformed.
  Signed legacy = sign(a, "app-v6", 6, kLater, true);
  Signed older = sign(a, "app-v4", 4, kLater);
  Signed expired = sign(a, "app-v7", 7, kPast);
  Signed by_next_key = sign(b, "app-v8", 8, kLater);
};

// Built once on first call and shared by every test, including routes(), because making keys and
// signatures runs external tools.
Fixtures& fixtures() {
  static Fixtures made;
  return made;
}

// Turns the trusted comment's version=6 into version=9; the comment is covered by the signature
// too, so the edit must be reported as a mismatch rather than read as version 9.
std::string altered_comment(std::string signature) {
  signature.replace(signature.find("version=6"), 9, "version=9");
  return signature;
}

// Turns the first "app-v6" into "bpp-v6", one byte away from what newer.signature signed.
std::string changed_byte(std::string body) {
  body[body.find("app-v6")] = 'b';
  return body;
}

json routes() {
  Fixtures& f = fixtures();
  json routes = json::object();
  // Each route name gets a catalog path and a .minisig path; a null signature makes the .minisig
  // path answer 404, which the host must report as missing.
  auto serve = [&](const std::string& name, const std::string& body, const json& signature) {
    routes["/" + name + "/catalog.json"] = {{"status", 200}, {"body", body}};
    routes["/" + name + "/catalog.json.minisig"] =
        signature.is_null() ? json{{"status", 404}, {"reason", "Not Found"}} : json{{"status", 200}, {"body", signature}};
  };
  serve("newer", f.newer.body, f.newer.signature);
  serve("changed-byte", changed_byte(f.newer.body), f.newer.signature);
  serve("unknown-key", f.by_unknown_key.body, f.by_unknown_key.signature);
  serve("no-signature", f.newer.body, nullptr);
  serve("altered-comment", f.newer.body, altered_comment(f.newer.signature));
  serve("older", f.older.body, f.older.signature);
  serve("same", f.held.body, f.held.signature);
  serve("expired", f.expired.body, f.expired.signature);
  // The header line is present but the next line is not base64.
  serve("malformed", f.newer.body, "untrusted comment: x\nnot base64\n");
  serve("legacy", f.legacy.body, f.legacy.signature);
  serve("next-key", f.by_next_key.body, f.by_next_key.signature);
  // A newer catalog, correctly signed, that never ends: refused before its version counts.
  serve("too-large", f.newer.body, f.newer.signature);
  // The body route is made endless and sent without a length, so only a size limit while reading
  // can stop it.
  routes["/too-large/catalog.json"].update({{"endless", true}, {"noLength", true}});
  return routes;
}

struct SignedRefreshTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", {}};
  testing::ScriptedHttpsServer server{routes()};

  // Every test starts with the installed catalog in resources and the held version 5 pair in data.
  void SetUp() override {
    write_text(folders.resources / "catalog.json", testing::catalog_body("app-installed"));
    hold(fixtures().held);
  }
  // The route name picks what databaseUrl fetches; both A's and B's public lines are listed, so a
  // catalog signed by B is accepted and one signed by X is not.
  void configure(const std::string& name) {
    json config{{"mode", "database"},
                {"siteUrl", "https://catalog.quillmere.test/quillmere/"},
                {"databaseUrl", std::string("https://") + kCatalogHost + "/" + name + "/catalog.json"},
                {"catalogPublicKey", {fixtures().a.public_line, fixtures().b.public_line}}};
    write_text(folders.resources / "app-config.json", config.dump());
  }
  void hold(const Signed& pair) {
    write_text(folders.data / "catalog.json", pair.body);
    write_text(folders.data / "catalog.json.minisig", pair.signature);
  }
  // The CA file lets the host trust the scripted server's certificate, and --connect-to sends both
  // the catalog and the download host to it on loopback.
  std::unique_ptr<HeadlessHost> start_host() {
    return std::make_unique<HeadlessHost>(
        folders, std::vector<std::string>{"--ca-file", testing::host_path(testing::test_authority().ca_file),
                                          "--connect-to", server.connect_to(kCatalogHost), "--connect-to",
                                          server.connect_to("dl.quillmere.test")});
  }
};

// A trusted comment is read one way only: each field once, and a version the page can hold.
TEST(TrustedComment, EachFieldOnceAndAVersionThatJsonKeepsExact) {
  auto& f = fixtures();
  const std::string body = testing::catalog_body("comment");
  write_text(f.folder / "comment.json", body);
  struct Case {
    std::string comment;
    std::optional<std::uint64_t> version;  // nothing: refused as malformed
  };
  // A repeated field is malformed wherever it appears, so neither the first nor the last copy
  // wins. 9007199254740991 is 2^53-1, the largest integer a JSON double keeps exact; 2^53 is
  // refused though it fits in 64 bits, as is the 64-bit maximum.
  const Case cases[] = {
      {"version=6 expires=2099-01-01T00:00:00Z", 6},
      {"version=6 version=9 expires=2099-01-01T00:00:00Z", std::nullopt},
      {"version=9 expires=2099-01-01T00:00:00Z version=6", std::nullopt},
      {"version=6 expires=2099-01-01T00:00:00Z expires=2020-01-01T00:00:00Z", std::nullopt},
      {"version=9007199254740991 expires=2099-01-01T00:00:00Z", 9007199254740991ull},
      {"version=9007199254740992 expires=2099-01-01T00:00:00Z", std::nullopt},
      {"version=18446744073709551615 expires=2099-01-01T00:00:00Z", std::nullopt},
  };
  for (const auto& c : cases) {
    // Signed with minisign directly so the trusted comment is exactly the case's text; each run
    // overwrites the same .minisig file.
    testing::run_or_throw("minisign -S -s " + testing::quoted(f.a.secret) + " -m " +
                          testing::quoted(f.folder / "comment.json") + " -t '" + c.comment + "'");
    auto signature = verify_catalog_signature(read_text(f.folder / "comment.json.minisig"), body, {f.a.public_line});
    if (c.version) {
      ASSERT_TRUE(signature) << c.comment << ": " << signature.error();
      EXPECT_EQ(signature->version, *c.version);
    } else {
      EXPECT_EQ(signature, fail("Catalog signature is malformed.")) << c.comment;
    }
  }
}

TEST_F(SignedRefreshTest, EachCatalogIsTakenOrRefusedAndARefusalKeepsTheHeldCatalog) {
  struct Case {
    const char* name;
    json answer;
    std::string serving;  // the catalog downloads use afterwards
  };
  // "same" answers updated though version 5 keeps serving, so only a strictly older version is
  // refused.
  const Case cases[] = {
      {"newer", {{"ok", "updated"}}, "app-v6"},
      {"changed-byte", {{"err", "Catalog signature does not match the catalog."}}, "app-v5"},
      {"unknown-key", {{"err", "Catalog is signed by an unknown key."}}, "app-v5"},
      {"no-signature", {{"err", "Catalog signature is missing."}}, "app-v5"},
      {"altered-comment", {{"err", "Catalog signature does not match the catalog."}}, "app-v5"},
      {"older", {{"err", "Catalog is older than the one already in use."}}, "app-v5"},
      {"same", {{"ok", "updated"}}, "app-v5"},
      {"expired", {{"err", "Catalog has expired."}}, "app-v5"},
      {"malformed", {{"err", "Catalog signature is malformed."}}, "app-v5"},
      {"legacy", {{"err", "Catalog signature is malformed."}}, "app-v5"},
      {"next-key", {{"ok", "updated"}}, "app-v8"},
      {"too-large", {{"err", "The catalog is larger than the program can use (64 MiB)."}}, "app-v5"},
  };
  // Maps each served id to the pair expected on disk, so the kept files are checked byte for byte
  // and not only through what the host serves.
  const std::map<std::string, const Signed*> accepted{
      {"app-v5", &fixtures().held}, {"app-v6", &fixtures().newer}, {"app-v8", &fixtures().by_next_key}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from a fresh data folder holding version 5, since an earlier case may
    // have replaced the pair.
    fs::remove_all(folders.data);
    hold(fixtures().held);
    configure(c.name);
    auto host = start_host();
    json answer = host->call("refresh_catalog");
    // The request id differs from call to call, so it is dropped before comparing.
    answer.erase("id");
    EXPECT_EQ(answer, c.answer);
    const Signed& expected = *accepted.at(c.serving);
    EXPECT_EQ(read_text(folders.data / "catalog.json"), expected.body);
    EXPECT_EQ(read_text(folders.data / "catalog.json.minisig"), expected.signature);
    EXPECT_TRUE(testing::serves_catalog(*host, c.serving));
    // Exactly one catalog may serve, which shows the kept pair and the served catalog agree.
    for (const char* other : {"app-v4", "app-v6", "app-v7", "app-v8", "app-installed"})
      if (other != c.serving) {
        EXPECT_FALSE(testing::serves_catalog(*host, other)) << other;
      }
  }
}

TEST_F(SignedRefreshTest, ASnapshotWithAnotherCatalogsSignatureGivesWayToTheInstalledOne) {
  configure("newer");
  // Only the body is replaced; the kept signature still names version 5.
  write_text(folders.data / "catalog.json", fixtures().newer.body);  // the signature is still v5's
  auto host = start_host();
  EXPECT_TRUE(testing::serves_catalog(*host, "app-installed"));
  EXPECT_FALSE(testing::serves_catalog(*host, "app-v6"));
  // The mismatched pair counts as no held catalog, so the installed one serves and nothing is
  // reported as expired.
  EXPECT_FALSE(host->call("get_catalog_freshness")["ok"]["expired"]);
  // The next refresh mends the pair.
  EXPECT_EQ(host->call("refresh_catalog")["ok"], "updated");
  EXPECT_TRUE(testing::serves_catalog(*host, "app-v6"));
  // Still the signature's version counts: an older catalog is refused even without a held pair.
  write_text(folders.data / "catalog.json", fixtures().held.body);
  configure("older");
  EXPECT_EQ(host->call("refresh_catalog")["err"], "Catalog is older than the one already in use.");
}

TEST_F(SignedRefreshTest, AnExpiredCatalogStillServesAndSaysSinceWhen) {
  configure("expired");
  auto host = start_host();
  // The held version 5 pair is still current, so its far-off expiry is reported.
  json fresh = host->call("get_catalog_freshness")["ok"];
  EXPECT_EQ(fresh["expired"], false);
  EXPECT_EQ(fresh["expires"], kLater);

  hold(fixtures().expired);
  // The signature file's write time is noted before the refused refresh; updatedAt must equal it
  // floored to whole seconds, so a refusal leaves the kept signature untouched.
  auto kept = fs::last_write_time(folders.data / "catalog.json.minisig");
  EXPECT_EQ(host->call("refresh_catalog")["err"], "Catalog has expired.");
  json stale = host->call("get_catalog_freshness")["ok"];
  EXPECT_EQ(stale["expired"], true);
  EXPECT_EQ(stale["expires"], kPast);
  auto since = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(kept));
  EXPECT_EQ(stale["updatedAt"], format_utc_time(since));
  // An expired catalog is reported as expired yet still serves.
  EXPECT_TRUE(testing::serves_catalog(*host, "app-v7"));

  // Without keys, or outside database mode, nothing expires.
  write_text(folders.resources / "app-config.json", R"({"mode":"database","siteUrl":"https://s/"})");
  EXPECT_EQ(host->call("get_catalog_freshness")["ok"], json::parse(R"({"expired":false,"expires":null,"updatedAt":null})"));
}

// Requests made while refreshes replace the pair resolve against one signed pair each: the body
// with the signature that names its version, never a new body under the old signature (which
// would send them to the installed catalog).
TEST(CatalogOwnerTest, ReadersDuringRefreshesEachSeeOneWholeSignedPair) {
  constexpr std::uint64_t kRefreshes = 12;
  Fixtures& f = fixtures();
  // One address serving each version once, in order: each refresh takes the next one.
  json bodies = json::array(), signatures = json::array();
  for (std::uint64_t version = 1; version <= kRefreshes; ++version) {
    std::string body = testing::catalog_body("pair-" + std::to_string(version));
    bodies.push_back({{"status", 200}, {"body", body}});
    signatures.push_back({{"status", 200}, {"body", testing::sign_catalog(f.folder, f.a, body, version, kLater)}});
  }
  testing::ScriptedHttpsServer server{
      json{{"/pairs/catalog.json", {{"sequence", bodies}}}, {"/pairs/catalog.json.minisig", {{"sequence", signatures}}}}};
  testing::TempFolder folder;
  // The owner and refresh run in-process against a bare AppHandle, with no headless host, so
  // readers and refreshes share one CatalogOwner.
  AppHandle app;
  app.folders.resource_folder = folder / "resources";
  app.folders.app_data_folder = folder / "data";
  app.http.extra_ca_file = testing::test_authority().ca_file.string();
  app.http.connect_to = {server.connect_to(kCatalogHost)};
  write_text(folder / "resources" / "catalog.json", testing::catalog_body("app-installed"));
  json config{{"mode", "database"},
              {"siteUrl", "https://catalog.quillmere.test/quillmere/"},
              {"databaseUrl", std::string("https://") + kCatalogHost + "/pairs/catalog.json"},
              {"catalogPublicKey", {f.a.public_line}}};
  write_text(folder / "resources" / "app-config.json", config.dump());
  CatalogOwner owner;
  TaskPool tasks;
  // The first pair is taken before the readers start.
  ASSERT_EQ(refresh_catalog(app, owner), "updated");

  std::atomic<bool> done = false;
  std::atomic<int> resolved = 0;
  std::mutex lock;
  std::vector<std::string> wrong;
  // The task thread reads through current and the window thread through held. Each view's expected
  // entry comes from its own signature: a signature naming version 7 needs the document's only
  // entry to be "pair-7"; with no signed pair the expected id can match no entry, so that view is
  // recorded as wrong.
  auto read = [&](bool window_thread) {
    while (!done) {
      CatalogView view = window_thread ? owner.held(app, tasks) : owner.current(app);
      const auto& pair = view->signed_pair();
      std::string expected = pair ? "pair-" + std::to_string(pair->signature.version) : "a signed pair";
      if (!view->document() || view->document()->size() != 1 || !view->entry(expected)) {
        std::lock_guard guard(lock);
        if (wrong.size() < 3)  // a few examples say enough
          wrong.push_back((view->document() ? view->document()->dump() : view->document().error()) + " for " + expected);
      }
      ++resolved;
    }
  };
  std::thread task(read, false), window(read, true);
  // Versions 2 to 12, eleven refreshes, each taking the server's next body and signature while
  // both readers run.
  for (std::uint64_t version = 2; version <= kRefreshes; ++version) {
    EXPECT_EQ(refresh_catalog(app, owner), "updated") << version;
  }
  done = true;
  task.join();
  window.join();
  // At least one view must have been read, or an empty list of wrong views would prove nothing.
  EXPECT_GT(resolved.load(), 0);
  EXPECT_EQ(wrong, std::vector<std::string>{});
  // The last refresh leaves pair-12 current.
  EXPECT_TRUE(owner.current(app)->entry("pair-" + std::to_string(kRefreshes)));
}

}  // namespace
}  // namespace quillmere
