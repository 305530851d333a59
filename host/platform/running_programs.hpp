#pragma once
// The executables of the processes running now, to tell whether an app is in use before its
// update replaces its files. Empty where the system does not say.
#include <filesystem>
#include <vector>

namespace quillmere::platform {

// Each running process's executable by its full path, where the caller may query it.
std::vector<std::filesystem::path> running_program_paths();

}  // namespace quillmere::platform
