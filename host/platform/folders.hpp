#pragma once
// Where the operating system keeps the folders the program uses. This is the one place that
// knows whether it runs on Windows or Linux.
#include <filesystem>

#include "host/result.hpp"

namespace quillmere::platform {

inline constexpr const char* kApplicationIdentifier = "com.quillmere.desktop";

// The user's roaming application-data folder joined with the application identifier.
Result<std::filesystem::path> default_app_data_folder();
// The folder that holds the running executable.
Result<std::filesystem::path> executable_folder();
// The user's temporary folder.
Result<std::filesystem::path> default_temp_folder();

}  // namespace quillmere::platform
