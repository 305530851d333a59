#pragma once
// The catalog snapshots: the installed one beside the executable and the refreshed one in the
// application data folder. These functions read the files each time; the host keeps what they
// read in the catalog owner (catalog_owner.hpp), which reads again when the files change.
//
// With catalog keys configured, the refreshed snapshot counts only together with the signature
// kept beside it ("catalog.json.minisig"). A refresh writes the snapshot first and the signature
// second, so a crash between the two leaves a pair that does not verify, and the installed
// snapshot serves until the next refresh.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "catalog/catalog_signature.hpp"
#include "host/app_handle.hpp"
#include "host/config/app_config.hpp"
#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

inline constexpr const char* kCatalogFile = "catalog.json";
inline constexpr const char* kCatalogSignatureFile = "catalog.json.minisig";

Result<std::filesystem::path> catalog_snapshot_path(const AppHandle& app);
Result<std::filesystem::path> catalog_signature_path(const AppHandle& app);
Result<std::filesystem::path> installed_catalog_path(const AppHandle& app);
// The snapshot the mode selects, falling back to the installed one when the refreshed one
// cannot be read or, with catalog keys, does not verify against its kept signature. A snapshot
// that reads but does not parse is an error, with no fallback.
Result<Json> load_catalog(const AppHandle& app);

// What the signature kept beside the refreshed snapshot says, when the pair verified.
struct SignatureFacts {
  CatalogSignature signature;
  std::optional<std::chrono::sys_seconds> kept_at;  // when the signature was written
};
// load_catalog's document under a configuration already read, with the facts of the signed pair
// it took (none outside database mode, without keys, or when the pair did not verify), from one
// read and one verification.
struct LoadedCatalog {
  Result<Json> document;
  std::optional<SignatureFacts> signed_pair;
};
LoadedCatalog load_catalog_files(const AppHandle& app, const AppConfig& config);

// The refreshed snapshot's bytes with what its kept signature says, when the pair verifies
// under the configured keys (the pair load_catalog would use).
struct HeldCatalog {
  std::string body;
  CatalogSignature signature;
  std::optional<std::chrono::sys_seconds> kept_at;  // when the signature was written
};
std::optional<HeldCatalog> held_signed_catalog(const AppHandle& app, const AppConfig& config);
// The version the kept signature names, when a configured key signed it, whatever the body.
std::optional<std::uint64_t> kept_signature_version(const AppHandle& app, const AppConfig& config);

}  // namespace quillmere
