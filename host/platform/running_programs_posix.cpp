#include "host/platform/running_programs.hpp"

namespace quillmere::platform {

// The catalog's Windows apps do not run here.
std::vector<std::filesystem::path> running_program_paths() { return {}; }

}  // namespace quillmere::platform
