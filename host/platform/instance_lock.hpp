#pragma once
// One running program per data folder: two would write the same history through the same
// save file, and each would overwrite the other's records.
#include <filesystem>

#include "host/result.hpp"

namespace quillmere::platform {

// Takes the folder's lock for the rest of the process's life: `flock` on the open folder on
// Linux, "instance.lock" in it opened without sharing on Windows. Answers false when another process holds it; taking it again
// in the same process succeeds. The folder must exist.
Result<bool> hold_instance_lock(const std::filesystem::path& data_folder);

// Brings the window of the instance that holds the lock to the front, where the system leaves
// that to the program (Windows); false when there is none to bring.
bool show_running_instance();

inline constexpr const char* kDataFolderMoved =
    "The data folder was moved or replaced while Quillmere was running, so nothing more is saved. Restart Quillmere.";

// Before a file is written: when `file` lies in a data folder this process holds, that folder
// must still be at its path. Once it was moved or replaced, another instance may hold what is
// there now, and writing into it would mix two programs' files.
Status check_data_folder_in_place(const std::filesystem::path& file);

}  // namespace quillmere::platform
