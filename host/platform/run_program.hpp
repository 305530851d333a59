#pragma once
// Starting an installer or uninstaller the way the system's own Apps list does: the program's
// file through the shell's default verb (so a program that asks for elevation gets its prompt),
// its arguments as one command-line text, never through a command interpreter.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/result.hpp"

namespace quillmere::platform {

// How a started program ended for the caller: `waited` when its process was waited for until it
// ended, with the code it exited with; otherwise the system only took the program over.
struct ProgramRun {
  bool waited = false;
  std::optional<std::uint32_t> exit_code;
};

// Runs `program` with `arguments` and waits for its process where the system hands one back
// (Windows). Elsewhere an empty `arguments` hands the file to its type's default handler, whose
// end says nothing about the program; a program that needs arguments cannot be started there.
Result<ProgramRun> run_program(const std::filesystem::path& program, const std::string& arguments);

// A program of the system's own folder by its file name ("msiexec.exe"), never one found on the
// search path; none where the system has no such folder.
std::optional<std::filesystem::path> system_program(const std::string& file_name);

}  // namespace quillmere::platform
