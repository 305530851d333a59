// The windowed program: start-up, the set-up step, then the main window until it is closed.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "downloads/download_hook.hpp"
#include "host/app/app_context.hpp"
#include "host/app/big_stack_thread.hpp"
#include "host/app/launch_options.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/commands/command_table.hpp"
#include "host/commands/open_url.hpp"
#include "host/folders.hpp"
#include "host/platform/command_line.hpp"
#include "host/platform/instance_lock.hpp"
#include "host/platform/start_failure.hpp"
#include "host/setup.hpp"
#include "host/window/web_view_shell.hpp"

using namespace quillmere;

namespace {

[[noreturn]] void stop(int status, const std::string& message) {
  platform::report_start_failure(message);
  show_start_failure_dialog(message);
  std::_Exit(status);
}

ShellCallbacks shell_callbacks(const AppContext& context, const AppHandle& app, AppState& state,
                               const Dispatcher& dispatcher) {
  return ShellCallbacks{
      .serve_asset = [&context](std::string_view target) { return serve_asset(*context.assets, target); },
      .deliver_call = [&dispatcher](const std::string& command, const Json& args,
                                    Reply reply) { dispatcher.dispatch(command, args, std::move(reply)); },
      .download_started = [&app, &state](const std::string& url) { return on_download_started(app, state, url); },
      .open_link = [&app](const std::string& url) { (void)open_url(app, url); },
  };
}

}  // namespace

int main(int argc, char** argv) {
  auto launch = read_launch_options(platform::command_line_arguments(argc, argv));
  if (!launch) stop(2, launch.error());
  AppHandle& app = launch->app;

  // Start-up steps 1 and 2: the state and the command table.
  AppState state{app};
  Dispatcher dispatcher(app, state, command_table());

  // Step 3: the static context, built on a thread with an 8 MiB stack.
  std::optional<Result<AppContext>> built;
  if (!run_on_thread_with_stack(8 * 1024 * 1024, [&] { built = build_app_context(); }))
    stop(101, "unable to create thread with 8MiB stack");
  if (!built || !*built) stop(101, "Quillmere: the application context could not be built: " + (built ? built->error() : std::string("no result")));
  const AppContext& context = **built;

  // Step 4: the web view shell, which runs the set-up step before any window exists.
  auto data_folder = app_data_folder(app);
  if (!data_folder) stop(1, "error while running Quillmere: " + data_folder.error());
  if (auto single = hold_single_instance(app); !single) {
    if (single.error() != kAlreadyRunning) stop(1, "error while running Quillmere: " + single.error());
    // The user asked for the program: the running one comes forward, else a message says why not.
    if (!platform::show_running_instance()) stop(1, single.error());
    std::fputs((single.error() + "\n").c_str(), stderr);
    std::_Exit(1);
  }
  auto resources = resource_folder(app);
  ShellOptions options;
  options.profile_folder = *data_folder / "webview";
  if (resources) options.icon_file = *resources / "icons" / "quillmere.png";
  apply_test_overrides(*launch, options);
  auto shell = start_web_view_shell(std::move(options), shell_callbacks(context, app, state, dispatcher));
  if (!shell) stop(1, "error while running Quillmere: " + shell.error());
  WebViewShell& window_shell = **shell;
  app.emit_event = [&window_shell](const std::string& event, const std::string& payload) {
    window_shell.emit_event(event, payload);
  };
  install_opener(app);
  // A test build may stand in for the user at the chooser; the shipped program always asks.
  if (!app.choose_path) {
    app.choose_path = [&window_shell](platform::PathKind kind, const std::string& title) {
      return window_shell.choose_path(kind, title);
    };
  }

  if (auto setup = run_setup(app, state); !setup) stop(1, "error while running Quillmere: " + setup.error());
  if (context.windows.empty()) stop(1, "error while running Quillmere: Main window configuration is missing.");
  if (auto created = window_shell.create_main_window(context.windows.front()); !created)
    stop(1, "error while running Quillmere: " + created.error());

  window_shell.run();
  // Closing the main window ends the process; running transfers are abandoned, nothing is written.
  std::fflush(stdout);
  std::_Exit(0);
}
