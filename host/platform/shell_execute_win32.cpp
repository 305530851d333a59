#include "host/platform/shell_execute.hpp"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <system_error>

#include "host/platform/system_error_text.hpp"

namespace quillmere::platform {

Status shell_execute(const wchar_t* file, const wchar_t* parameters, void** process) {
  // The shell may hand the file to COM-based handlers; they expect an apartment on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Failures come back as error values instead of the shell's own message boxes.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
  info.lpVerb = nullptr;  // the default verb: what a double-click does, with an elevation prompt where asked
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  BOOL opened = ShellExecuteExW(&info);
  DWORD error = opened ? ERROR_SUCCESS : GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (!opened) return fail(system_error_text(std::error_code(static_cast<int>(error), std::system_category())));
  if (process) *process = info.hProcess;
  return {};
}

}  // namespace quillmere::platform
