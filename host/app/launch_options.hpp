#pragma once
// What the program takes from its launch. The shipped program reads no arguments; the
// test-only variant (QUILLMERE_TEST_VARIANT) takes the headless host's folder and HTTPS
// overrides, a server certificate for the web view to trust, and accepts WebDriver sessions.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/app_handle.hpp"
#include "host/result.hpp"
#include "host/window/web_view_shell.hpp"

namespace quillmere {

struct LaunchOptions {
  AppHandle app;
  bool allow_automation = false;
  std::optional<std::filesystem::path> web_certificate;
  std::optional<std::filesystem::path> screenshot_file;
};

Result<LaunchOptions> read_launch_options(const std::vector<std::string>& arguments);
void apply_test_overrides(const LaunchOptions& launch, ShellOptions& options);
// Hands paths to the operating system's default handler.
void install_opener(AppHandle& app);

}  // namespace quillmere
