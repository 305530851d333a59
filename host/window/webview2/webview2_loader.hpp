#pragma once
// WebView2Loader.dll, loaded at run time from the program's own folder (mingw-w64 does not link
// the SDK's static loader), and the check that the WebView2 Runtime is installed.
#include <windows.h>

#include "WebView2.h"
#include "host/result.hpp"

namespace quillmere {

// The sentence a user reads when the runtime is missing or cannot start; the same text goes to
// the message box and to standard error.
#define QUILLMERE_WEBVIEW2_DOWNLOAD_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
inline constexpr const char* kWebView2DownloadPage = QUILLMERE_WEBVIEW2_DOWNLOAD_PAGE;
inline constexpr const char* kWebView2RuntimeMissing =
    "The Microsoft Edge WebView2 Runtime is not installed on this computer. Install the Evergreen "
    "WebView2 Runtime from Microsoft (" QUILLMERE_WEBVIEW2_DOWNLOAD_PAGE ") and start Quillmere again.";

struct WebView2Loader {
  decltype(&CreateCoreWebView2EnvironmentWithOptions) create_environment = nullptr;
};

// Loads the loader beside the program and asks it for the installed runtime's version.
Result<WebView2Loader> load_webview2();

// A failed HRESULT as the user's sentence: what could not start and the code in hex; a runtime
// that cannot be found is the missing-runtime sentence.
std::string webview2_failure(const std::string& what, HRESULT result);

}  // namespace quillmere
