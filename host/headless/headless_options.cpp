#include "host/headless/headless_options.hpp"

#include "host/files.hpp"
#include "host/headless/installed_programs_file.hpp"
#include "host/json/json.hpp"
#include "host/platform/open_path.hpp"
#include "host/platform/run_program.hpp"
#include "host/platform/utf8_path.hpp"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quillmere {

namespace {
// "stall=2,connect=3000,backoff=50,backoff-cap=400,retry-after-cap=5000,retries=2": seconds for
// the stall limit, milliseconds for the others; a key left out keeps the program's value.
Status read_network_limits(const std::string& text, NetworkLimits& limits) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    size_t equals = item.find('=');
    if (equals == std::string::npos) return fail("--network-limits takes KEY=NUMBER,...");
    std::string key = item.substr(0, equals);
    long long number = 0;
    try {
      size_t used = 0;
      number = std::stoll(item.substr(equals + 1), &used);
      if (used != item.size() - equals - 1 || number < 0) throw std::invalid_argument(key);
    } catch (const std::exception&) {
      return fail("--network-limits: " + key + " takes a whole number");
    }
    using std::chrono::milliseconds;
    if (key == "stall") limits.stall_limit = std::chrono::seconds(number);
    else if (key == "connect") limits.connect_deadline = milliseconds(number);
    else if (key == "backoff") limits.first_backoff = milliseconds(number);
    else if (key == "backoff-cap") limits.backoff_cap = milliseconds(number);
    else if (key == "retry-after-cap") limits.retry_after_cap = milliseconds(number);
    else if (key == "retries") limits.retries = static_cast<int>(number);
    else if (key == "offline-poll") limits.offline_poll = milliseconds(number);
    else return fail("--network-limits: unknown key " + key);
    start = end + 1;
  }
  return {};
}
}  // namespace

Result<AppHandle> parse_headless_options(const std::vector<std::string>& arguments) {
  AppHandle app;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Tests that run real installers: the system's opener and program runner, not the recorders.
    if (option == "--system-opener") {
      app.open_path = platform::open_path;
      app.run_program = platform::run_program;
      continue;
    }
    if (i + 1 >= arguments.size()) return fail("missing value for " + option);
    const std::string& value = arguments[++i];
    if (option == "--resources") app.folders.resource_folder = platform::path_from_utf8(value);
    else if (option == "--data") app.folders.app_data_folder = platform::path_from_utf8(value);
    else if (option == "--temp") app.folders.temp_folder = platform::path_from_utf8(value);
    else if (option == "--ca-file") app.http.extra_ca_file = value;
    else if (option == "--connect-to") app.http.connect_to.push_back(value);
    // Tests play a machine whose network is there while this file is.
    else if (option == "--network-probe") {
      app.http.network_available = [probe = platform::path_from_utf8(value)] {
        std::error_code error;
        return std::filesystem::exists(probe, error);
      };
    }
    // Tests shorten the stall limit and the waits between retries.
    else if (option == "--network-limits") {
      if (auto read = read_network_limits(value, app.http.limits); !read) return fail(read.error());
    }
    else if (option == "--machine-arch") {
      if (value != "x64" && value != "arm64") return fail("--machine-arch takes x64 or arm64");
      app.machine_architecture = value;
    }
    // Tests stand in for the user at the system's chooser: every choice answers this path.
    else if (option == "--choose-answer") app.choose_path = [value](platform::PathKind, const std::string&) -> platform::ChosenPath {
      return std::optional<std::filesystem::path>{platform::path_from_utf8(value)};
    };
    // Tests play a PC whose installed-programs list is this file's, read again at each look as
    // Windows' is, so an uninstaller a test plays can take its entry out.
    else if (option == "--installed-programs") {
      auto file = platform::path_from_utf8(value);
      if (auto programs = read_installed_programs_file(file); !programs) return fail(programs.error());
      app.list_installed_programs = [file](const platform::DisplayNameFilter&) {
        auto programs = read_installed_programs_file(file);
        return programs ? std::move(*programs) : std::vector<platform::InstalledProgram>{};
      };
    }
    // Tests play programs in use: the file holds a JSON array of their paths, read at each look.
    else if (option == "--running-programs") {
      app.list_running_programs = [file = platform::path_from_utf8(value)] {
        std::vector<std::filesystem::path> paths;
        auto text = read_utf8_file(file);
        auto list = text ? parse_json(*text, nullptr) : std::nullopt;
        if (!list || !list->is_array()) return paths;
        for (const auto& path : *list)
          if (path.is_string()) paths.push_back(platform::path_from_utf8(path.get<std::string>()));
        return paths;
      };
    }
    else return fail("unknown option " + option);
  }
  if (!app.folders.resource_folder) return fail("--resources is required");
  if (!app.folders.app_data_folder) return fail("--data is required");
  return app;
}

}  // namespace quillmere
