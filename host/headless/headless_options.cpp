#include "host/headless/headless_options.hpp"

#include "host/headless/installed_programs_file.hpp"
#include "host/platform/utf8_path.hpp"

namespace quillmere {

Result<AppHandle> parse_headless_options(const std::vector<std::string>& arguments) {
  AppHandle app;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (i + 1 >= arguments.size()) return fail("missing value for " + option);
    const std::string& value = arguments[++i];
    if (option == "--resources") app.folders.resource_folder = platform::path_from_utf8(value);
    else if (option == "--data") app.folders.app_data_folder = platform::path_from_utf8(value);
    else if (option == "--temp") app.folders.temp_folder = platform::path_from_utf8(value);
    else if (option == "--ca-file") app.http.extra_ca_file = value;
    else if (option == "--connect-to") app.http.connect_to.push_back(value);
    else if (option == "--machine-arch") {
      if (value != "x64" && value != "arm64") return fail("--machine-arch takes x64 or arm64");
      app.machine_architecture = value;
    }
    // Tests stand in for the user at the system's chooser: every choice answers this path.
    else if (option == "--choose-answer") app.choose_path = [value](platform::PathKind, const std::string&) -> platform::ChosenPath {
      return std::optional<std::filesystem::path>{platform::path_from_utf8(value)};
    };
    // Tests play a PC whose installed-programs list is this file's.
    else if (option == "--installed-programs") {
      auto programs = read_installed_programs_file(platform::path_from_utf8(value));
      if (!programs) return fail(programs.error());
      app.list_installed_programs = [list = std::move(*programs)](const platform::DisplayNameFilter&) { return list; };
    }
    else return fail("unknown option " + option);
  }
  if (!app.folders.resource_folder) return fail("--resources is required");
  if (!app.folders.app_data_folder) return fail("--data is required");
  return app;
}

}  // namespace quillmere
