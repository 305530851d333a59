#pragma once
// The file-system questions the install commands ask before they act.
#include <filesystem>

namespace quillmere {

// The path's attributes can be read, following links. Any failure (missing, access denied,
// bad name, a NUL the system would cut the name at) counts as not existing.
bool path_exists(const std::filesystem::path& path);
// The path exists and is not a folder.
bool is_existing_file(const std::filesystem::path& path);

}  // namespace quillmere
