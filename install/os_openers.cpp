/*
 * Opens downloaded packages, the downloads folder, the bundled notices and the Windows Apps
 * settings page through the system's default handlers, failing with a message when a path cannot
 * be resolved.
 */
#include "install/os_openers.hpp"

#include "downloads/package_repair.hpp"
#include "host/folders.hpp"
#include "host/platform/open_path.hpp"
#include "install/package_file.hpp"
#include "install/path_checks.hpp"

namespace quillmere {

Status reveal_download(const AppHandle& app, AppState& state, const std::string& id) {
  auto record = find_download(state, id, false);
  if (!record) return fail("Download not found.");
  auto file = verified_package_path(app, *record);
  if (!file) return fail(file.error());
  // Only a ready download whose file has vanished is marked missing; downloads in other states go
  // on to open_with_os with the path as resolved.
  if (record->state == "ready" && !is_existing_file(*file)) {
    mark_package_missing(app, state, record->id);
    return fail(kPackageMissing);
  }
  return open_with_os(app, *file);
}

Status open_downloads_folder(const AppHandle& app) {
  auto folder = downloads_folder(app);
  if (!folder) return fail(folder.error());
  return open_with_os(app, *folder);
}

Status open_open_source_notices(const AppHandle& app) {
  auto resources = resource_folder(app);
  if (!resources) return fail(resources.error());
  auto notices = *resources / "resources" / "open-source-notices.html";
  if (!is_existing_file(notices)) return fail("Open source notices are not included in this edition.");
  return open_with_os(app, notices);
}

Status open_apps_settings(const AppHandle& app) {
  // Settings › Apps › Installed apps, as Windows names the page's address.
  constexpr const char* kAppsPage = "ms-settings:appsfeatures";
  // A handler set on the app takes the address when present; otherwise the platform opens it.
  if (app.open_uri) return app.open_uri(kAppsPage);
  return platform::open_uri(kAppsPage);
}

}  // namespace quillmere
