#pragma once
// Unpacking a portable ZIP package into its own staging folder under the user's private staging root.
#include <cstdint>
#include <filesystem>
#include <string>

#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

inline constexpr std::uint64_t kMaxZipEntries = 10'000;
inline constexpr std::uint64_t kMaxZipExpandedBytes = 2'000'000'000;
// The archive's list of files is read whole by the ZIP library: 10,000 entries with long names
// take a few MiB, so anything far larger is mostly comment or padding and is refused first.
inline constexpr std::uint64_t kMaxZipCentralDirectoryBytes = 16ull * 1024 * 1024;

// The folder that holds every download's staging folder, made private to this user (created
// 0700, never through a link, owned by this user) before it is answered.
Result<std::filesystem::path> staging_root(const AppHandle& app);

// Unpacks `package` into the staging folder of download `id` (an older one is removed first)
// and answers the path of the last setup.exe written. On failure the folder is removed again.
Result<std::filesystem::path> stage_zip_package(const AppHandle& app, const std::string& id,
                                                const std::filesystem::path& package);

}  // namespace quillmere
