#pragma once
// One running program per data folder: two would write the same history through the same
// save file, and each would overwrite the other's records.
#include <filesystem>

#include "host/result.hpp"

namespace quillmere::platform {

// Takes the folder's lock for the rest of the process's life: `flock` on the open folder on
// Linux, a named mutex on Windows. Answers false when another process holds it; taking it again
// in the same process succeeds. The folder must exist.
Result<bool> hold_instance_lock(const std::filesystem::path& data_folder);

}  // namespace quillmere::platform
