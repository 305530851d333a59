#pragma once
// Test keys and signatures made with the minisign tool and tools/catalog-sign, as a publisher
// makes them, and the catalogs they sign. Linux only: under Wine the Linux test binary makes them
// for the Windows host.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere::testing {

struct SigningKey {
  std::filesystem::path secret;
  std::filesystem::path public_file;
  std::string public_line;  // what "catalogPublicKey" holds
};

inline void run_or_throw(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

inline std::string quoted(const std::filesystem::path& path) {
  std::string text(1, '\'');
  text += path.string();
  text += '\'';
  return text;
}

// A key pair without a password, as `minisign -G -W` makes it.
inline SigningKey make_signing_key(const TempFolder& folder, const std::string& name) {
  SigningKey key{folder / (name + ".key"), folder / (name + ".pub"), {}};
  run_or_throw("minisign -G -W -p " + quoted(key.public_file) + " -s " + quoted(key.secret));
  std::string text = read_text(key.public_file);
  auto start = text.find('\n') + 1;
  key.public_line = text.substr(start, text.find('\n', start) - start);
  return key;
}

// The ".minisig" text for `body`, signed by tools/catalog-sign (or by minisign's legacy form).
inline std::string sign_catalog(const TempFolder& folder, const SigningKey& key, const std::string& body,
                                std::uint64_t version, const std::string& expires, bool legacy = false) {
  static int count = 0;
  auto catalog = folder / ("signed-" + std::to_string(++count) + ".json");
  write_text(catalog, body);
  if (legacy)
    run_or_throw("minisign -S -l -s " + quoted(key.secret) + " -m " + quoted(catalog) + " -t 'version=" +
                 std::to_string(version) + " expires=" + expires + "'");
  else
    run_or_throw(std::string(QUILLMERE_SOURCE_DIR) + "/tools/catalog-sign --key " + quoted(key.secret) +
                 " --public-key " + quoted(key.public_file) + " --version " + std::to_string(version) +
                 " --expires " + expires + " " + quoted(catalog));
  return read_text(catalog.string() + ".minisig");
}

inline std::string package_url(const std::string& id) { return "https://dl.quillmere.test/" + id + ".exe"; }

// A catalog whose one entry is named for it, so a download request shows which catalog serves;
// `padding` makes it larger.
inline std::string catalog_body(const std::string& id, std::size_t padding = 0) {
  nlohmann::json package{{"url", package_url(id)}, {"format", "exe"}, {"sha256", std::string(64, 'a')},
                         {"allowedHosts", {"dl.quillmere.test"}}, {"sizeBytes", 0}};
  nlohmann::json entry{{"id", id}, {"name", id}, {"listingReview", {{"status", "approved"}}},
                       {"release", {{"version", "1.0"}, {"packages", {{"windows", package}}}}}};
  if (padding > 0) entry["description"] = std::string(padding, 'x');
  return nlohmann::json::array({entry}).dump(2) + "\n";
}

// Whether a download request finds the entry of catalog `id`. The entries carry no Android
// package, so a found entry fails later and records nothing.
inline bool serves_catalog(HeadlessHost& host, const std::string& id) {
  auto answer = host.call("request_download", {{"productId", id}, {"platform", "android"}});
  return answer.value("err", "") != "This app is not in the catalog.";
}

}  // namespace quillmere::testing
