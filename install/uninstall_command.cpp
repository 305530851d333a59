/*
 * Parses an UninstallString into a program and its arguments without using a shell. It accepts
 * three forms: a quoted path, an msiexec removal by product code, or an unquoted path resolved by
 * trying each whitespace boundary in turn. Every accepted program is an absolute path to an
 * existing file and is none of the listed interpreters. The msiexec form is rebuilt on the
 * system's own msiexec.exe, keeping only the product code.
 */
#include "install/uninstall_command.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "host/platform/utf8_path.hpp"
#include "host/text/ascii_case.hpp"
#include "install/path_checks.hpp"
#include "install/white_space.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {

// The file-name part of a Windows or POSIX path, as the registry's text writes it.
std::string_view file_name_of(std::string_view path) {
  auto slash = path.find_last_of("\\/");
  // Text with no separator is returned whole.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_interpreter(std::string_view program) {
  // These would read the arguments as commands of their own.
  constexpr std::array<std::string_view, 10> kInterpreters{"cmd", "cmd.exe", "command.com", "powershell", "powershell.exe",
                                                           "pwsh", "pwsh.exe", "wscript.exe", "cscript.exe", "mshta.exe"};
  // Matched by file name only and without case, so a full path to CMD.EXE is refused too.
  return std::ranges::find(kInterpreters, ascii_lowercase(file_name_of(program))) != kInterpreters.end();
}

// {8-4-4-4-12 hexadecimal digits}
bool is_braced_guid(std::string_view text) {
  // 38 characters are two braces, 32 hex digits and 4 dashes; the dashes sit at indexes 9, 14, 19
  // and 24.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::optional<UninstallCommand> msiexec_removal(std::string_view arguments, const SystemProgramFinder& system_program) {
  std::string rest = trim_white_space(arguments);
  // Only /X or /I in either case passes; the product code follows, with white space allowed
  // between.
  if (rest.size() < 2 || rest[0] != '/' || (ascii_lowercase(rest.substr(1, 1)) != "x" && ascii_lowercase(rest.substr(1, 1)) != "i"))
    return std::nullopt;
  std::string code = trim_white_space(std::string_view(rest).substr(2));
  if (!is_braced_guid(code) || !system_program) return std::nullopt;
  auto program = system_program("msiexec.exe");
  if (!program) return std::nullopt;
  // Always rebuilt as /X, so /I{GUID} also runs as a removal and no other text from the command is
  // passed on.
  return UninstallCommand{*program, "/X" + code};
}

std::optional<UninstallCommand> existing_program(std::string_view path, std::string_view rest) {
  if (path.empty() || is_interpreter(path)) return std::nullopt;
  fs::path program = platform::path_from_utf8(std::string(path));
  // A relative path is refused even when it would name an existing file.
  if (!program.is_absolute()) return std::nullopt;
  if (!is_existing_file(program)) {
    // As the system does for a program named without its extension.
    if (program.has_extension()) return std::nullopt;
    program += ".exe";
    if (!is_existing_file(program)) return std::nullopt;
  }
  return UninstallCommand{std::move(program), trim_white_space(rest)};
}

}  // namespace

std::optional<UninstallCommand> parse_uninstall_command(const std::string& command, const SystemProgramFinder& system_program) {
  std::string text = trim_white_space(command);
  if (text.empty()) return std::nullopt;
  std::string_view view(text);
  if (view.front() == '"') {
    size_t close = view.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view program = view.substr(1, close - 1);
    std::string_view rest = view.substr(close + 1);
    // Text glued to the closing quote, as in "a"b, is refused rather than guessed at.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
    return existing_program(program, rest);
  }
  size_t first_space = view.find_first_of(" \t");
  std::string_view first = view.substr(0, first_space);
  // A first word without a separator can only be msiexec; any other bare program name is refused.
  if (first.find_first_of("\\/") == std::string_view::npos) {
    std::string name = ascii_lowercase(first);
    if (name == "msiexec" || name == "msiexec.exe")
      return msiexec_removal(first_space == std::string_view::npos ? std::string_view() : view.substr(first_space), system_program);
    return std::nullopt;
  }
  // Unquoted: each space may end the program's path, the shortest existing one first.
  for (size_t end = first_space;; end = view.find_first_of(" \t", end + 1)) {
    std::string_view candidate = view.substr(0, end);
    std::string_view rest = end == std::string_view::npos ? std::string_view() : view.substr(end);
    if (auto found = existing_program(candidate, rest)) return found;
    // Once the whole text has failed as a path, nothing is left to try.
    if (end == std::string_view::npos) return std::nullopt;
  }
}

}  // namespace quillmere
