#include "host/platform/open_path.hpp"

#include <memory>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#else
#include <gio/gio.h>
#endif

#ifdef _WIN32
#include "host/platform/system_error_text.hpp"
#include "host/platform/wide_text.hpp"
#include "host/platform/windows_handle.hpp"
#endif

namespace quillmere::platform {
namespace fs = std::filesystem;

namespace {
// The system would cut the name at a NUL and open another path.
bool holds_nul(const fs::path& path) { return path.native().find(fs::path::value_type{}) != fs::path::string_type::npos; }
}  // namespace

#ifdef _WIN32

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
  if (uri.find('\0') != std::string::npos) return fail("The address contains a NUL character.");
  return shell_execute(wide_from_utf8(uri).c_str(), nullptr);
}

#else

namespace {
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct Free {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
}  // namespace

Status open_path(const fs::path& path) {
  if (holds_nul(path)) return fail("The path contains a NUL character.");
  std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(path.c_str()));
  std::unique_ptr<char, Free> uri(g_file_get_uri(file.get()));
  GError* raw_error = nullptr;
  // GIO picks the user's default application for the file's type and starts it with the
  // file as one argument; the started program is not waited for.
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &raw_error)) {
    std::unique_ptr<GError, ErrorFree> error(raw_error);
    return fail(error ? error->message : "The path could not be opened.");
  }
  return {};
}

Result<ProgramEnd> run_and_wait(const fs::path& path) {
  if (auto opened = open_path(path); !opened) return fail(opened.error());
  return ProgramEnd::NotWatched;
}

Status open_uri(const std::string& uri) {
  if (uri.find('\0') != std::string::npos) return fail("The address contains a NUL character.");
  GError* raw_error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error)) {
    std::unique_ptr<GError, ErrorFree> error(raw_error);
    return fail(error ? error->message : "The address could not be opened.");
  }
  return {};
}

#endif

}  // namespace quillmere::platform
