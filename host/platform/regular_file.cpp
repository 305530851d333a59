#include "host/platform/regular_file.hpp"

namespace quillmere::platform {

std::string file_too_large_text(std::uintmax_t max_bytes) {
  return "The file is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB.";
}

}  // namespace quillmere::platform
