#include "host/platform/run_program.hpp"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <system_error>

#include "host/platform/system_error_text.hpp"
#include "host/platform/wide_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

Result<ProgramRun> run_program(const fs::path& program, const std::string& arguments) {
  if (program.native().find(L'\0') != std::wstring::npos || arguments.find('\0') != std::string::npos)
    return fail("The path contains a NUL character.");
  std::wstring parameters = wide_from_utf8(arguments);
  // The shell may hand the file to COM-based handlers; they expect an apartment on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Failures come back as values instead of the shell's message boxes; the process comes back
  // to be waited for.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = program.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  BOOL started = ShellExecuteExW(&info);
  DWORD error = started ? ERROR_SUCCESS : GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (!started) return fail(system_error_text(std::error_code(static_cast<int>(error), std::system_category())));
  WindowsHandle process(info.hProcess);
  // The shell started no process of its own (the file went to a program already running).
  if (!process.is_open()) return ProgramRun{};
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) return ProgramRun{true, std::nullopt};
  return ProgramRun{true, static_cast<std::uint32_t>(code)};
}

std::optional<fs::path> system_program(const std::string& file_name) {
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return fs::path(std::wstring(folder, length)) / wide_from_utf8(file_name);
}

}  // namespace quillmere::platform
