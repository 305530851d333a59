#pragma once
// An UninstallString from Windows' installed-programs list read as a program and its arguments,
// the way the system starts it, so that it can be run without a command interpreter.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quillmere {

struct UninstallCommand {
  std::filesystem::path program;  // an existing file given by its full path
  std::string arguments;          // the rest of the text, passed on as written; empty for none
};

// Finds a program of the system's own folder by file name (platform::system_program).
using SystemProgramFinder = std::function<std::optional<std::filesystem::path>(const std::string& file_name)>;

// `"C:\Path\unins000.exe" /args`, or the path unquoted, spaces and all, as the system resolves it:
// the shortest leading run of words that names an existing file (".exe" added where it has no
// extension); `MsiExec.exe /X{GUID}` (or /I{GUID}, which the Apps list also runs as a removal)
// becomes the system's msiexec.exe with exactly "/X{GUID}". None for anything else: a relative
// program, a missing file, other msiexec arguments, or a command interpreter.
std::optional<UninstallCommand> parse_uninstall_command(const std::string& command, const SystemProgramFinder& system_program);

}  // namespace quillmere
