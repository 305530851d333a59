/*
 * Rebuilds the arguments from the wide command line, converting each to UTF-8, and switches
 * standard output to binary mode.
 */
#include "host/platform/command_line.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "host/platform/wide_text.hpp"

namespace quillmere::platform {

std::vector<std::string> command_line_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // Index 0 is the program name; when the split fails and returns null, no arguments are produced.
  for (int i = 1; wide && i < count; ++i) arguments.push_back(utf8_from_wide(wide[i]));
  if (wide) LocalFree(wide);
  return arguments;
}

void use_binary_standard_output() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace quillmere::platform
