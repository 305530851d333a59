/*
 * Hands on a link only when it parses as https with a host and no credentials, using the handle's
 * opener when one is set.
 */
#include "host/commands/open_url.hpp"

#include "host/platform/open_path.hpp"
#include "host/url/url.hpp"

namespace quillmere {

Status open_url(const AppHandle& app, const std::string& url) {
  auto parsed = parse_url(url);
  if (!parsed || parsed->scheme() != "https" || parsed->host().empty() || parsed->has_credentials())
    return fail("Only https links can be opened.");
  std::string checked = parsed->href();
  if (app.open_uri) return app.open_uri(checked);
  return platform::open_uri(checked);
}

}  // namespace quillmere
