/*
 * Passes main's arguments through unchanged, minus the program name; standard output needs no mode
 * change.
 */
#include "host/platform/command_line.hpp"

namespace quillmere::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  // With argc 0 both ends are argv, so the list is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void use_binary_standard_output() {}

}  // namespace quillmere::platform
