#include "host/platform/installed_programs.hpp"

namespace quillmere::platform {

// Programs on Linux come from its own package managers, which the catalog does not list.
std::vector<InstalledProgram> list_installed_programs(const DisplayNameFilter&) { return {}; }

}  // namespace quillmere::platform
