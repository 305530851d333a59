// UninstallStrings as installers write them, read as a program and its arguments without a
// command interpreter: quoted and unquoted paths with spaces, the msiexec removal form, and the
// texts that must not run.
#include <gtest/gtest.h>

#include "host/platform/utf8_path.hpp"
#include "install/uninstall_command.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) { return std::string("\"").append(platform::utf8_from_path(path)).append("\""); }

TEST(UninstallCommand, ReadsTheProgramAndArgumentsAsTheSystemWouldAndRefusesTheRest) {
  testing::TempFolder folder;
  fs::path app = folder / "Un Install";
  testing::write_text(app / "unins000.exe", "x");
  testing::write_text(folder / "cmd.exe", "x");
  fs::path msiexec = folder / "System32" / "msiexec.exe";
  auto system_program = [&](const std::string& name) -> std::optional<fs::path> {
    return name == "msiexec.exe" ? std::optional(msiexec) : std::nullopt;
  };
  std::string unins = platform::utf8_from_path(app / "unins000.exe");
  std::string unins_bare = platform::utf8_from_path(app / "unins000");
  const std::string guid = "{1A2B3C4D-0000-4ABC-8DEF-0123456789AB}";
  struct Case {
    std::string command;
    std::optional<UninstallCommand> expected;
  };
  const Case cases[] = {
      {"\"" + unins + "\" /SILENT", UninstallCommand{app / "unins000.exe", "/SILENT"}},
      {"  \"" + unins + "\"  ", UninstallCommand{app / "unins000.exe", ""}},
      // Unquoted, spaces and all: the words up to an existing file are the program.
      {unins + " /S _?=" + platform::utf8_from_path(app), UninstallCommand{app / "unins000.exe", "/S _?=" + platform::utf8_from_path(app)}},
      {unins, UninstallCommand{app / "unins000.exe", ""}},
      {unins_bare + " /S", UninstallCommand{app / "unins000.exe", "/S"}},
      // The removal of an MSI product: the system's own msiexec, only ever with /X and the code.
      {"MsiExec.exe /X" + guid, UninstallCommand{msiexec, "/X" + guid}},
      {"msiexec /i" + guid, UninstallCommand{msiexec, "/X" + guid}},
      {"MSIEXEC.EXE /x " + guid, UninstallCommand{msiexec, "/X" + guid}},
      {"MsiExec.exe /i C:\\Temp\\other.msi", std::nullopt},
      {"MsiExec.exe /X" + guid + " & calc.exe", std::nullopt},
      {"MsiExec.exe /X{not-a-guid}", std::nullopt},
      // Command interpreters, relative and missing programs, and broken quoting.
      {"cmd.exe /c \"" + unins + "\"", std::nullopt},
      {quoted(folder / "cmd.exe") + " /c del", std::nullopt},
      {"unins000.exe /S", std::nullopt},
      {quoted(app / "missing.exe"), std::nullopt},
      {"\"" + unins + "\"/S", std::nullopt},
      {"\"" + unins, std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parse_uninstall_command(c.command, system_program);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.command;
    if (!parsed) continue;
    EXPECT_EQ(parsed->program, c.expected->program) << c.command;
    EXPECT_EQ(parsed->arguments, c.expected->arguments) << c.command;
  }
  // Without the system's folder (as on Linux) msiexec has nothing to run.
  EXPECT_FALSE(parse_uninstall_command("MsiExec.exe /X" + guid, nullptr));
}

}  // namespace
}  // namespace quillmere
