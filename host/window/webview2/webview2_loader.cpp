/*
 * Loads the WebView2 loader DLL from the running program's own folder, resolves its two exports
 * and then asks it for the installed runtime's version, so a missing runtime is reported before
 * any window work starts. Each failure becomes a sentence for the user. webview2_failure turns an
 * HRESULT into such a sentence.
 */
#include "host/window/webview2/webview2_loader.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "host/platform/system_error_text.hpp"

namespace quillmere {
namespace {

constexpr const wchar_t* kLoaderName = L"WebView2Loader.dll";

std::string error_text(DWORD code) {
  return platform::system_error_text(std::error_code(static_cast<int>(code), std::system_category()));
}

// GetModuleFileNameW truncates silently and returns the buffer size when the path does not fit, so
// only a length below the size proves the whole path was read; otherwise the buffer doubles (260,
// then 520, and so on). A length of zero is a failure and gives an empty path.
std::filesystem::path program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string webview2_failure(const std::string& what, HRESULT result) {
  // The runtime answers "file not found" when no installed runtime can be found.
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return kWebView2RuntimeMissing;
  // Sixteen characters fit "0x", eight zero-padded hex digits and the terminator; a negative
  // HRESULT prints as its unsigned 32-bit pattern.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return what + " (" + code + ": " + error_text(static_cast<DWORD>(result)) + ").";
}

Result<WebView2Loader> load_webview2() {
  // Only the copy beside the program: never a loader found on the search path.
  const auto loader_path = program_folder() / kLoaderName;
  // An absolute path with LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own dependencies resolve
  // from its folder first.
  HMODULE module = LoadLibraryExW(loader_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module)
    return fail("WebView2Loader.dll, which Quillmere needs to start the Microsoft Edge WebView2 Runtime, cannot "
                "be loaded from the program's folder (" + error_text(GetLastError()) + "). Reinstall Quillmere.");
  WebView2Loader loader;
  loader.create_environment = reinterpret_cast<decltype(loader.create_environment)>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
  auto available_version = reinterpret_cast<decltype(&GetAvailableCoreWebView2BrowserVersionString)>(
      reinterpret_cast<void*>(GetProcAddress(module, "GetAvailableCoreWebView2BrowserVersionString")));
  if (!loader.create_environment || !available_version)
    return fail("WebView2Loader.dll in the program's folder is damaged. Reinstall Quillmere.");

  wchar_t* raw_version = nullptr;
  // A null browser folder asks about the installed runtime. The string is allocated with
  // CoTaskMemAlloc, and the unique_ptr frees it on every return; a null or empty version also
  // counts as missing.
  const HRESULT asked = available_version(nullptr, &raw_version);
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> version(raw_version, &CoTaskMemFree);
  if (FAILED(asked) || !version || !*version) return fail(kWebView2RuntimeMissing);
  // The module is not freed here, so create_environment stays callable for the rest of the
  // program.
  return loader;
}

}  // namespace quillmere
