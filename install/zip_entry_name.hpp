#pragma once
// Which stored ZIP entry names may be written below a staging folder, and where.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/ascii_case.hpp"

namespace quillmere {

// The folders and file an entry name leads to below the top folder, with "." and ".." resolved,
// or nothing when the entry must not be written: the name holds NUL or is not UTF-8, starts at
// a root, has a drive or device prefix, names a device, or climbs above the top folder. "/" and "\" both
// separate parts, on every system, so an archive unpacks to the same tree everywhere.
std::optional<std::vector<std::string>> safe_entry_parts(std::string_view name);

// True for a stored name that marks a directory entry: it ends with "/" or "\".
bool names_directory(std::string_view name);

}  // namespace quillmere
