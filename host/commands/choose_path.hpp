#pragma once
#include <string>

#include "host/app_handle.hpp"
#include "host/json/json.hpp"

namespace quillmere {

// `choose_path`: the system's folder or file chooser, for filling in a path the user would otherwise
// type. Answers the chosen path, or null when the user cancelled.
Result<OrderedJson> choose_path(const AppHandle& app, const std::string& kind, const std::string& title);

}  // namespace quillmere
