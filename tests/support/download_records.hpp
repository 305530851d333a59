#pragma once
// A download record for store and command tests: product "p-ID", file "ID-1.0.exe".
#include <string>

#include "downloads/download_record.hpp"

namespace quillmere::testing {

inline DownloadRecord plain_record(const std::string& id, const std::string& state_name) {
  DownloadRecord r;
  r.id = id;
  r.product_id = "p-" + id;
  r.name = id;
  r.version = "1.0";
  r.platform = "windows";
  r.filename = id + "-1.0.exe";
  r.state = state_from_text(state_name);
  return r;
}

}  // namespace quillmere::testing
