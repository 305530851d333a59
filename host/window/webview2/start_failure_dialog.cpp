#include <winsock2.h>  // before windows.h, as the HTTP client's headers need it
#include <windows.h>

#include "host/app_handle.hpp"
#include "host/commands/open_url.hpp"
#include "host/platform/wide_text.hpp"
#include "host/window/web_view_shell.hpp"
#include "host/window/webview2/webview2_loader.hpp"

namespace quillmere {

// A GUI program usually has no console: the reason goes into a message box. Without the runtime
// (Windows 10 may lack it) the box offers its download page, handed to the system's browser by
// open_url's rules. No stays the default, so Enter only closes the box, as it does elsewhere.
void show_start_failure_dialog(const std::string& message) {
  const bool runtime_missing = message.find(kWebView2RuntimeMissing) != std::string::npos;
  if (!runtime_missing) {
    MessageBoxW(nullptr, platform::wide_from_utf8(message).c_str(), L"Quillmere", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return;
  }
  const std::string offer = message + "\n\nOpen the WebView2 Runtime's download page in your browser now?";
  const int answer = MessageBoxW(nullptr, platform::wide_from_utf8(offer).c_str(), L"Quillmere",
                                 MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR | MB_SETFOREGROUND);
  if (answer != IDYES) return;
  if (auto opened = open_url(AppHandle{}, kWebView2DownloadPage); !opened) {
    const std::string failed = std::string("The page could not be opened (") + opened.error() + "). Open " +
                               kWebView2DownloadPage + " in your browser.";
    MessageBoxW(nullptr, platform::wide_from_utf8(failed).c_str(), L"Quillmere", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  }
}

}  // namespace quillmere
