#pragma once
#include <string>

#include "host/config/app_config.hpp"

namespace quillmere {

// The catalog site's root, ending in exactly one "/": the configured site in database mode,
// else the site stored in the program under the asset host.
std::string site_url(const AppConfig& config);

}  // namespace quillmere
