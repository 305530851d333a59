#pragma once
// What every command may use besides the application state: where the folders are, how HTTPS
// clients are set up, how events reach the pages, how a path is handed to the operating system,
// how the user picks one and where the installed programs are listed.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/event_sink.hpp"
#include "host/http/http_options.hpp"
#include "host/platform/installed_programs.hpp"
#include "host/platform/open_path.hpp"
#include "host/platform/path_chooser.hpp"
#include "host/platform/run_program.hpp"
#include "host/platform/running_programs.hpp"
#include "host/result.hpp"

namespace quillmere {

struct FolderOverrides {
  std::optional<std::filesystem::path> resource_folder;
  std::optional<std::filesystem::path> app_data_folder;
  std::optional<std::filesystem::path> temp_folder;
};

// Hands one path to the operating system's default handler.
using Opener = std::function<Status(const std::filesystem::path& path)>;
// Starts a program with its command-line arguments and waits for it to end where the system allows.
using ProgramRunner =
    std::function<Result<platform::ProgramRun>(const std::filesystem::path& program, const std::string& arguments)>;
// Hands a checked https address to the user's browser.
using UriOpener = std::function<Status(const std::string& uri)>;
// Asks the user for an existing folder or file with the system's chooser; nothing when cancelled.
using PathChooser = std::function<platform::ChosenPath(platform::PathKind kind, const std::string& title)>;
// Reads Windows' installed-programs list.
using InstalledProgramsReader =
    std::function<std::vector<platform::InstalledProgram>(const platform::DisplayNameFilter& wanted)>;

struct AppHandle {
  FolderOverrides folders;
  HttpOptions http;
  EventSink emit_event = [](const std::string&, const std::string&) {};
  Opener open_path;
  ProgramRunner run_program;
  UriOpener open_uri;
  PathChooser choose_path;  // empty where no chooser can be shown
  // The system's list, or a stand-in so tests can play a PC with programs installed.
  InstalledProgramsReader list_installed_programs = platform::list_installed_programs;
  // The executables running now, or a stand-in so tests can play an app in use.
  std::function<std::vector<std::filesystem::path>()> list_running_programs = platform::running_program_paths;
  // "x64" or "arm64" in place of the machine's own, so tests can play either machine.
  std::optional<std::string> machine_architecture;
};

}  // namespace quillmere
