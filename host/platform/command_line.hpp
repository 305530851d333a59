#pragma once
// The program's arguments in UTF-8, without the program name. On Windows they come from the
// wide command line: main's narrow argv is in the ANSI code page and loses other characters.
#include <string>
#include <vector>

namespace quillmere::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv);

// Standard output writes bytes as given: no LF-to-CRLF translation on Windows.
void use_binary_standard_output();

}  // namespace quillmere::platform
