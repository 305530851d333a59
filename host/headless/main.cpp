// The headless host: the same core and set-up as the windowed program, driven over standard
// input and output instead of a web view. For tests, benchmarks and scripts.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "host/commands/command_table.hpp"
#include "host/headless/headless_options.hpp"
#include "host/headless/headless_session.hpp"
#include "host/platform/command_line.hpp"
#include "host/platform/utf8_path.hpp"
#include "host/setup.hpp"

using namespace quillmere;

int main(int argc, char** argv) {
  platform::use_binary_standard_output();  // answers end in LF on every platform
  auto app = parse_headless_options(platform::command_line_arguments(argc, argv));
  if (!app) {
    std::fprintf(stderr, "%s\n%s\n", app.error().c_str(), kHeadlessUsage);
    return 2;
  }
  LineWriter out;
  app->emit_event = [&out](const std::string& event, const std::string& payload) {
    out.write(event_line(event, payload));
  };
  // The operating-system opener is replaced by a recorder, unless a test asked for the system's.
  if (!app->open_path) app->open_path = [&out](const std::filesystem::path& path) -> Status {
    out.write(event_line("os:open", to_compact_json(Json(platform::utf8_from_path(path)))));
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return fail(std::generic_category().message(ENOENT));
    return {};
  };
  app->open_uri = [&out](const std::string& uri) -> Status {
    out.write(event_line("os:open-url", to_compact_json(Json(uri))));
    return {};
  };
  // A program it is asked to run and wait for has ended with status 0 as soon as it was recorded:
  // a plain file as the opener records it, a command line as an "os:run" line.
  if (!app->run_program) app->run_program = [&app, &out](const std::filesystem::path& program, const std::string& arguments)
      -> Result<platform::ProgramRun> {
    if (arguments.empty()) {
      if (auto opened = app->open_path(program); !opened) return fail(opened.error());
    } else {
      out.write(event_line("os:run", to_compact_json(Json{{"program", platform::utf8_from_path(program)}, {"arguments", arguments}})));
    }
    return platform::ProgramRun{true, 0};
  };

  // Without a stand-in answer, the chooser is a user who cancels.
  if (!app->choose_path) app->choose_path = [](platform::PathKind, const std::string&) -> platform::ChosenPath {
    return std::optional<std::filesystem::path>{};
  };

  // A second host on the same data folder stops here, before it reads or writes anything.
  if (auto single = hold_single_instance(*app); !single) {
    bool running = single.error() == kAlreadyRunning;
    std::fprintf(stderr, "%s%s\n", running ? "" : "error while running Quillmere: ", single.error().c_str());
    return 1;
  }
  AppState state{*app};
  if (auto setup = run_setup(*app, state); !setup) {
    std::fprintf(stderr, "error while running Quillmere: %s\n", setup.error().c_str());
    return 1;
  }

  Dispatcher dispatcher(*app, state, command_table());
  HeadlessSession session(dispatcher, out, *app, state);
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) session.handle_line(line);
  // As when the window closes: running tasks are abandoned and nothing is written at exit.
  std::fflush(stdout);
  std::_Exit(0);
}
