#include "host/platform/tls_trust.hpp"

namespace quillmere::platform {

CURLcode apply_tls_trust(CURL* handle, const char* extra_ca_file) {
  // Schannel fails a certificate whose authority names no revocation server, or whose server
  // cannot be reached; a revoked certificate is still refused. Browsers check the same way.
  if (CURLcode code = curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
      code != CURLE_OK)
    return code;
  if (!extra_ca_file) return CURLE_OK;
  // Schannel has no hook into its store: the file's anchors replace the system's.
  return curl_easy_setopt(handle, CURLOPT_CAINFO, extra_ca_file);
}

}  // namespace quillmere::platform
