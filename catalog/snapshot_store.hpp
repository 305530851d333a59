#pragma once
// The catalog snapshots: the installed one beside the executable and the refreshed one in the
// application data folder. Every reader loads the file anew; nothing is cached.
#include <filesystem>

#include "host/app_handle.hpp"
#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

inline constexpr const char* kCatalogFile = "catalog.json";

Result<std::filesystem::path> catalog_snapshot_path(const AppHandle& app);
Result<std::filesystem::path> installed_catalog_path(const AppHandle& app);
// The snapshot the mode selects, falling back to the installed one when the refreshed one
// cannot be read. A snapshot that reads but does not parse is an error, with no fallback.
Result<Json> load_catalog(const AppHandle& app);

}  // namespace quillmere
