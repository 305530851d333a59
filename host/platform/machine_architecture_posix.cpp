/*
 * Reports the machine as arm64 when uname names aarch64 or arm64, and as x64 otherwise, including
 * when uname fails.
 */
#include "host/platform/machine_architecture.hpp"

#include <sys/utsname.h>

#include <string_view>

namespace quillmere::platform {

std::string machine_architecture() {
  utsname names{};
  if (uname(&names) != 0) return "x64";
  std::string_view machine = names.machine;
  return machine == "aarch64" || machine == "arm64" ? "arm64" : "x64";
}

}  // namespace quillmere::platform
