/*
 * Refuses paths or arguments that hold a NUL, then starts the program through the shell's default
 * verb with its arguments as UTF-16 command-line text. When the shell hands back a process, it
 * waits for it without limit and reports its exit code.
 */
#include "host/platform/run_program.hpp"

#include <windows.h>

#include "host/platform/embedded_nul.hpp"
#include "host/platform/shell_execute.hpp"
#include "host/platform/wide_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

Result<ProgramRun> run_program(const fs::path& program, const std::string& arguments) {
  if (holds_nul(program) || holds_nul(arguments)) return fail("The path contains a NUL character.");
  std::wstring parameters = wide_from_utf8(arguments);
  void* started_process = nullptr;
  // Empty arguments are passed as null.
  if (auto started = shell_execute(program.c_str(), parameters.empty() ? nullptr : parameters.c_str(), &started_process); !started)
    return fail(started.error());
  WindowsHandle process(started_process);
  // The shell started no process of its own (the file went to a program already running).
  if (!process.is_open()) return ProgramRun{};
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  // A process that was waited for but whose code cannot be read still reports waited.
  if (!GetExitCodeProcess(process.get(), &code)) return ProgramRun{true, std::nullopt};
  return ProgramRun{true, static_cast<std::uint32_t>(code)};
}

std::optional<fs::path> system_program(const std::string& file_name) {
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // Zero means failure, and MAX_PATH or more means the buffer was too small; either gives no path.
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return fs::path(std::wstring(folder, length)) / wide_from_utf8(file_name);
}

}  // namespace quillmere::platform
