#include "host/folders.hpp"

#include <system_error>

#include "host/platform/folders.hpp"
#include "host/platform/instance_lock.hpp"
#include "host/platform/system_error_text.hpp"

namespace quillmere {
namespace fs = std::filesystem;

Result<fs::path> app_data_folder(const AppHandle& app) {
  if (app.folders.app_data_folder) return *app.folders.app_data_folder;
  return platform::default_app_data_folder();
}

Result<fs::path> resource_folder(const AppHandle& app) {
  if (app.folders.resource_folder) return *app.folders.resource_folder;
  return platform::executable_folder();
}

Result<fs::path> temp_folder(const AppHandle& app) {
  if (app.folders.temp_folder) return *app.folders.temp_folder;
  return platform::default_temp_folder();
}

Status create_folders(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error) return {};
  // A folder on a drive that is not there fails with a misleading text ("File name too long"
  // under mingw): say that the path was not found.
  std::error_code ignored;
  if (fs::path root = folder.root_path(); !root.empty() && !fs::exists(root, ignored))
    return fail(platform::system_error_text(platform::path_not_found_error()));
  return fail(platform::system_error_text(error));
}

Result<fs::path> downloads_folder(const AppHandle& app) {
  auto data = app_data_folder(app);
  if (!data) return data;
  fs::path folder = *data / "downloads";
  // Once the data folder was moved or replaced, what is at its path may be another instance's.
  if (auto in_place = platform::check_data_folder_in_place(folder); !in_place) return fail(in_place.error());
  if (auto created = create_folders(folder); !created) return fail(created.error());
  return folder;
}

}  // namespace quillmere
