#include "host/platform/open_path.hpp"

#include <string>
#include <system_error>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "host/platform/embedded_nul.hpp"
#include "host/platform/system_error_text.hpp"
#include "host/platform/wide_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

namespace {
// The shell's default verb on one file or address. With `process` set, the started process is
// handed back (null when the shell started none, for example a file passed to a running program).
Status shell_execute(const wchar_t* file, HANDLE* process) {
  // The shell may hand the file to COM-based handlers; they expect an apartment on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Failures come back as error values instead of the shell's own message boxes.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
  info.lpVerb = nullptr;  // the default verb: what a double-click does
  info.lpFile = file;
  info.nShow = SW_SHOWNORMAL;
  BOOL opened = ShellExecuteExW(&info);
  DWORD error = opened ? ERROR_SUCCESS : GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (!opened) return fail(system_error_text(std::error_code(static_cast<int>(error), std::system_category())));
  if (process) *process = info.hProcess;
  return {};
}
}  // namespace

Status open_path(const fs::path& path) {
  if (holds_nul(path)) return fail("The path contains a NUL character.");
  return shell_execute(path.c_str(), nullptr);
}

Result<ProgramEnd> run_and_wait(const fs::path& path) {
  if (holds_nul(path)) return fail("The path contains a NUL character.");
  HANDLE started_process = nullptr;
  if (auto started = shell_execute(path.c_str(), &started_process); !started) return fail(started.error());
  WindowsHandle process(started_process);
  if (!process.is_open()) return ProgramEnd::NotWatched;
  WaitForSingleObject(process.get(), INFINITE);
  return ProgramEnd::Exited;
}

Status open_uri(const std::string& uri) {
  if (holds_nul(uri)) return fail("The address contains a NUL character.");
  return shell_execute(wide_from_utf8(uri).c_str(), nullptr);
}

}  // namespace quillmere::platform
