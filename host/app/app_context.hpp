#pragma once
// The static application context: identity, window configurations and the embedded assets,
// fixed when the program is built.
#include <string>
#include <vector>

#include "host/assets/asset_set.hpp"
#include "host/result.hpp"
#include "host/window/window_config.hpp"

namespace quillmere {

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  std::vector<WindowConfig> windows;
  const AssetSet* assets = nullptr;
};

Result<AppContext> build_app_context();

}  // namespace quillmere
