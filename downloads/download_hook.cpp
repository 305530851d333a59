#include "downloads/download_hook.hpp"

#include "downloads/package_eligibility.hpp"
#include "host/json/json.hpp"
#include "host/url/url.hpp"

namespace quillmere {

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
