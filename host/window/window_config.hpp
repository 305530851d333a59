#pragma once
#include <string>

namespace quillmere {

struct WindowConfig {
  std::string label;
  std::string title;
  std::string start_page;  // resolved against the asset-host origin
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
};

}  // namespace quillmere
