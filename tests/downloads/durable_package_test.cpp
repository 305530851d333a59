// "ready" is saved only after the package's bytes and its new name are on the disk: traced
// through the system calls the headless host makes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The trace records only the host's file flushes and renames, so their order in the log is the
// order the host made them durable.
TEST(DurablePackageTest, ThePackageIsFlushedAndRenamedDurablyBeforeReadyIsSaved) {
  // Without strace the order of the system calls cannot be seen, so the test skips rather than
  // fails.
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  std::string body = testing::package_bytes(200'000, 9);
  testing::write_text(folder / "www" / "ink.exe", body);
  testing::NginxServer nginx(folder / "www");
  // One catalog product, "ink", points at the test host and carries the body's SHA-256, so the
  // host verifies the bytes before it can reach "ready".
  testing::write_text(folders.resources / "catalog.json",
                      json::array({testing::catalog_entry("ink", testing::package("https://dl.quillmere.test/ink.exe",
                                                                                  testing::sha256_hex(body)))})
                          .dump());
  fs::path trace = folder / "trace.log";
  {
    // The host runs under strace. -f follows its threads, -y prints the path behind each
    // descriptor in angle brackets (the fsync patterns below match on it), -qq drops attach
    // messages, and -o sends the trace to a file.
    testing::HeadlessHost host(folders,
                               {"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
                                nginx.connect_to("dl.quillmere.test")},
                               {"strace", "-f", "-y", "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                                "-o", trace.string()});
    std::string id = host.call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
    ASSERT_EQ(host.wait_for_end(id)["state"], "ready");
    // Closing the host's input and waiting for it to exit ends strace too, so the trace file is
    // complete before it is read below.
    host.process().close_input();
    host.process().wait();
  }
  std::vector<std::string> calls;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) calls.push_back(line);
  // Returns the index of the first line at or after `from` that matches, or calls.size() when none
  // does. A missing call therefore compares later than any found one.
  auto first = [&](const std::string& pattern, size_t from = 0) {
    std::regex re(pattern);
    for (size_t i = from; i < calls.size(); ++i)
      if (std::regex_search(calls[i], re)) return i;
    return calls.size();
  };
  size_t synced = first(R"(fsync\(\d+<[^>]*/downloads/ink-1\.0\.exe\.part>\) = 0)");
  size_t renamed = first(R"(rename\w*\(.*/downloads[/>].*ink-1\.0\.exe\.part",.*ink-1\.0\.exe"\) = 0)");
  // The search starts at the rename, so only a flush of the downloads folder after the new name
  // exists counts.
  size_t folder_synced = first(R"(fsync\(\d+<[^>]*/downloads>\) = 0)", renamed);
  ASSERT_LT(renamed, calls.size()) << "no rename of the partial file in the trace";
  // A missing flush leaves synced at calls.size(), which is never below renamed, so this also
  // fails when no flush happened.
  EXPECT_LT(synced, renamed) << "the partial file was renamed before its bytes were flushed";
  EXPECT_LT(folder_synced, calls.size()) << "the downloads folder was not flushed after the rename";
  // The last history save (the one that says "ready") comes after both.
  size_t last_save = 0;
  std::regex history_rename(R"(rename\w*\(.*download-history\.json\.tmp)");
  for (size_t i = 0; i < calls.size(); ++i)
    if (std::regex_search(calls[i], history_rename)) last_save = i;
  EXPECT_GT(last_save, folder_synced);
}

}  // namespace
}  // namespace quillmere
