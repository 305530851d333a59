#pragma once
// The web view shell: one native window with one web view, an asset host, a command bridge for
// the shell page, host events and a download hook. One backend per platform implements it; the
// commands never see it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "downloads/download_decision.hpp"
#include "host/assets/asset_lookup.hpp"
#include "host/commands/reply.hpp"
#include "host/json/json.hpp"
#include "host/platform/path_chooser.hpp"
#include "host/result.hpp"
#include "host/window/window_config.hpp"

namespace quillmere {

struct ShellCallbacks {
  // Answers one request of the asset-host origin (path with query), or "not found".
  std::function<Result<ServedAsset>(std::string_view target)> serve_asset;
  // Delivers one command call from the shell page; `reply` may be called from any thread.
  std::function<void(const std::string& command, const Json& args, Reply reply)> deliver_call;
  // Hears a download about to start in any web view of the program.
  std::function<DownloadDecision(const std::string& url)> download_started;
  // Hands a link that would open a new window to the system's browser (open_url's rules).
  std::function<void(const std::string& url)> open_link;
};

struct ShellOptions {
  std::filesystem::path profile_folder;  // the web view's persistent storage and cache
  std::filesystem::path icon_file;       // may be missing: the window then has the theme's icon
  // Test-only builds: accept a WebDriver session and trust one extra server certificate.
  bool allow_automation = false;
  std::optional<std::filesystem::path> trusted_certificate;
  // Test-only builds: once the shell page and its catalog frame have loaded, print the wall-clock
  // time of the page's load event, save a PNG of the window and close it.
  std::optional<std::filesystem::path> screenshot_file;
};

class WebViewShell {
 public:
  virtual ~WebViewShell() = default;
  // Creates the main window and its web view with the download hook attached, and loads the start page.
  virtual Status create_main_window(const WindowConfig& config) = 0;
  // Sends an event to every listening page; safe from any thread, delivered in call order.
  virtual void emit_event(const std::string& event, const std::string& payload_json) = 0;
  // Runs the event loop until the main window is closed.
  virtual void run() = 0;
  // The system's folder or file chooser, modal to the main window; on the window's thread.
  virtual platform::ChosenPath choose_path(platform::PathKind kind, const std::string& title) = 0;
};

// Starts the platform's window system; fails when there is no display to open.
Result<std::unique_ptr<WebViewShell>> start_web_view_shell(ShellOptions options, ShellCallbacks callbacks);

// Shows why the program cannot start in a dialog, and returns once the user closed it; nothing
// where there is no display. On Windows a missing WebView2 Runtime is offered for download.
void show_start_failure_dialog(const std::string& message);

}  // namespace quillmere
