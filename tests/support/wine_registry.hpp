#pragma once
// reg.exe for tests that seed the registry the driven Windows host reads: the system's own inside
// a Windows test binary, Wine's (in the test prefix) when the Linux tests drive it under Wine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace quillmere::testing {

inline std::vector<std::string> reg_command() {
  if (std::filesystem::path::preferred_separator == '\\') return {"reg"};
  std::vector<std::string> command{"env", "WINEDEBUG=-all", "LC_ALL=C.UTF-8"};
  if (!std::getenv("WINEPREFIX")) command.push_back(std::string("WINEPREFIX=") + QUILLMERE_SOURCE_DIR + "/build-windows/wine");
  command.insert(command.end(), {"wine", "reg"});
  return command;
}

// Runs reg.exe with `arguments` and fails the test when it fails twice: under Wine on a loaded
// machine a first run has been seen to end with status 1 and nothing said, and then succeed.
inline void run_reg(const std::vector<std::string>& arguments) {
  auto command = reg_command();
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::optional<int> status;
  std::string said;
  for (int attempt = 0; attempt < 2 && status != 0; ++attempt) {
    ChildProcess reg(command);
    status = reg.wait(std::chrono::seconds(60));
    said = reg.read_all_stderr();
  }
  ASSERT_EQ(status, 0) << arguments[1] << ": " << said;
}

// Runs reg.exe and ignores how it ends (a clean-up of what may not be there).
inline void try_reg(const std::vector<std::string>& arguments) {
  auto command = reg_command();
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildProcess reg(command);
  reg.wait(std::chrono::seconds(60));
}

}  // namespace quillmere::testing
