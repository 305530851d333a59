#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Settings shared by every HTTPS client of the host. The windowed program leaves them empty;
// the headless host fills them from its command line for tests.
struct HttpOptions {
  std::optional<std::string> extra_ca_file;  // PEM trust anchors added to the system's (Windows: instead of)
  std::vector<std::string> connect_to;       // HOST:PORT:ADDR:PORT, as curl's option
};

}  // namespace quillmere
