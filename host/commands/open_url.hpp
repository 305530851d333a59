#pragma once
#include <string>

#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

// `open_url`: a link to another site goes to the system's browser, never into the catalog frame.
// Only an https address without credentials is handed over, re-serialised by the URL parser so
// the browser gets exactly what was checked.
Status open_url(const AppHandle& app, const std::string& url);

}  // namespace quillmere
