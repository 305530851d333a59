#include "host/setup.hpp"

#include <mutex>

#include "downloads/download_history.hpp"
#include "downloads/package_repair.hpp"
#include "host/commands/network_settings.hpp"
#include "host/folders.hpp"
#include "host/platform/instance_lock.hpp"
#include "host/save_health.hpp"
#include "install/install_log.hpp"

namespace quillmere {

Status hold_single_instance(const AppHandle& app) {
  auto folder = app_data_folder(app);
  if (!folder) return fail(folder.error());
  if (auto created = create_folders(*folder); !created) return created;
  auto held = platform::hold_instance_lock(*folder);
  if (!held) return fail(held.error());
  if (!*held) return fail(kAlreadyRunning);
  return {};
}

Status run_setup(const AppHandle& app, AppState& state) {
  if (auto single = hold_single_instance(app); !single) return single;
  load_network_settings(app);
  state.installs.replace_all(load_install_log(app));
  auto downloads = repair_interrupted_downloads(load_download_history(app));
  repair_files_at_start(app, downloads);
  // A full disk or a read-only folder must not keep the user from the program: it starts with
  // what it read, the window says what cannot be saved, and each change tries again.
  note_save(save_download_history(app, downloads));
  state.downloads.lock().replace_all(std::move(downloads));
  // A long history's texts are made while the program waits for its first click, not during it.
  state.downloads.prepare_texts();
  // So is the catalog: the window's thread never parses it, and its first request finds it built.
  (void)state.runtime.tasks.spawn([&app, &state] { state.catalog.current(app); });
  return {};
}

}  // namespace quillmere
