#pragma once
// The program's folders: resource folder (beside the executable), application data folder,
// downloads folder inside it, and the user's temporary folder.
#include <filesystem>

#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

Result<std::filesystem::path> app_data_folder(const AppHandle& app);
Result<std::filesystem::path> resource_folder(const AppHandle& app);
Result<std::filesystem::path> temp_folder(const AppHandle& app);
// Creates the folder and its missing parents before answering it.
Result<std::filesystem::path> downloads_folder(const AppHandle& app);

// Creates `folder` and every missing parent; an existing folder is success.
Status create_folders(const std::filesystem::path& folder);

}  // namespace quillmere
