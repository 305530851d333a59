#pragma once
// What the TLS library under curl is told about trust. OpenSSL (Linux) takes extra anchors
// beside the system's; Schannel (Windows) takes a file that replaces them, and checks
// revocation as browsers do.
#include <curl/curl.h>

namespace quillmere::platform {

// Applies the settings to `handle`. `extra_ca_file` (null for none) names a PEM file of extra
// anchors; the string must outlive the handle. The answer is the first failing setopt's code.
CURLcode apply_tls_trust(CURL* handle, const char* extra_ca_file);

}  // namespace quillmere::platform
