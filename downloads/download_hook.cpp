#include "downloads/download_hook.hpp"

#include "downloads/package_eligibility.hpp"
#include "host/json/json.hpp"
#include "host/url/url.hpp"

namespace quillmere {

std::string package_extension(std::string_view url) {
  auto parsed = parse_url(url);
  if (!parsed) return "";
  std::string path = parsed->pathname();
  std::string extension = path.substr(path.rfind('.') == std::string::npos ? 0 : path.rfind('.') + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return extension;
}

bool is_package_extension(std::string_view extension) {
  return extension == "exe" || extension == "dmg" || extension == "zip" || extension == "apk";
}

DownloadDecision on_download_started(const AppHandle& app, AppState& state, const std::string& url) {
  if (!is_package_extension(package_extension(url))) return DownloadDecision::Allow;
  // Accepted: the request already saved the list, announced it and started the transfer.
  if (auto accepted = accept_package_url(app, state, url); !accepted) {
    try {
      app.emit_event(kInterceptErrorEvent, to_compact_json(Json(accepted.error())));
    } catch (...) {
      // A failure to tell the shell changes nothing: the web view's download stays cancelled.
    }
  }
  return DownloadDecision::Cancel;
}

}  // namespace quillmere
