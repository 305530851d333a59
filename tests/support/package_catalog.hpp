#pragma once
// Catalog entries for download tests: an approved listing with one Windows package whose
// address, hosts and checksum the test chooses, and package bytes with their digest.
#include <nlohmann/json.hpp>

#include <string>

#include "host/platform/sha256.hpp"

namespace quillmere::testing {

inline std::string sha256_hex(const std::string& bytes) {
  Sha256Digest digest;
  digest.update(bytes);
  return digest.finish_hex();
}

// Bytes that differ at every offset, so a resumed file with a wrong offset fails its digest.
inline std::string package_bytes(size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<char>(x >> 24);
  }
  return bytes;
}

// The same as text (letters only), for the scripted server's JSON routes.
inline std::string package_text(size_t size, unsigned seed = 1) {
  std::string bytes = package_bytes(size, seed);
  for (auto& b : bytes) b = static_cast<char>('a' + static_cast<unsigned char>(b) % 26);
  return bytes;
}

inline nlohmann::json package(const std::string& url, const std::string& sha256,
                              nlohmann::json hosts = {"dl.quillmere.test"}, const std::string& format = "exe") {
  return {{"url", url}, {"format", format}, {"sha256", sha256}, {"allowedHosts", std::move(hosts)}, {"sizeBytes", 0}};
}

// The entry's name is its id, so each entry's file name ("ID-1.0.exe") is its own.
inline nlohmann::json catalog_entry(const std::string& id, nlohmann::json windows_package) {
  return {{"id", id},
          {"name", id},
          {"listingReview", {{"status", "approved"}}},
          {"release", {{"version", "1.0"}, {"packages", {{"windows", std::move(windows_package)}}}}}};
}

}  // namespace quillmere::testing
