/*
 * Prints the message as one line on standard error, flushed at once.
 */
#include "host/platform/start_failure.hpp"

#include <cstdio>

namespace quillmere::platform {

void report_start_failure(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace quillmere::platform
