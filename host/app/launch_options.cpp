/*
 * Reads the launch arguments and adjusts the web view shell, but only the test variant uses them;
 * the shipped build returns defaults and changes nothing. In both builds, install_opener puts the
 * platform's path opener and program runner into the handle.
 */
#include "host/app/launch_options.hpp"

#include "host/platform/open_path.hpp"
#include "host/platform/run_program.hpp"

#ifdef QUILLMERE_TEST_VARIANT
#include "host/headless/headless_options.hpp"
#endif

namespace quillmere {

#ifdef QUILLMERE_TEST_VARIANT
Result<LaunchOptions> read_launch_options(const std::vector<std::string>& arguments) {
  LaunchOptions launch;
  std::vector<std::string> rest;
  // A flag that takes a value consumes the next argument only when one exists; otherwise the flag
  // itself falls to the rest, which parse_headless_options then sees.
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--automation") launch.allow_automation = true;  // added by WebKitWebDriver
    else if (arguments[i] == "--web-certificate" && i + 1 < arguments.size()) launch.web_certificate = arguments[++i];
    else if (arguments[i] == "--screenshot" && i + 1 < arguments.size()) launch.screenshot_file = arguments[++i];
    else rest.push_back(arguments[i]);
  }
  // Automation is turned on here whatever the arguments said.
  launch.allow_automation = true;
  auto app = parse_headless_options(rest);
  if (!app) return fail(app.error());
  launch.app = std::move(*app);
  return launch;
}

void apply_test_overrides(const LaunchOptions& launch, ShellOptions& options) {
  options.allow_automation = launch.allow_automation;
  options.trusted_certificate = launch.web_certificate;
  options.screenshot_file = launch.screenshot_file;
}
#else
Result<LaunchOptions> read_launch_options(const std::vector<std::string>&) { return LaunchOptions{}; }

void apply_test_overrides(const LaunchOptions&, ShellOptions&) {}
#endif

void install_opener(AppHandle& app) {
  app.open_path = platform::open_path;
  app.run_program = platform::run_program;
}

}  // namespace quillmere
