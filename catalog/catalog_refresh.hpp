#pragma once
#include <string>

#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

// Fetches the catalog from the configured database URL and, when it is JSON, makes it the
// refreshed snapshot. Answers "updated", or "html-mode" outside database mode.
Result<std::string> refresh_catalog(const AppHandle& app);

}  // namespace quillmere
