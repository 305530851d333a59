#include "host/http/curl_handle.hpp"

#include <mutex>

#ifndef _WIN32
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#endif

namespace quillmere {

namespace {

#ifndef _WIN32
// Adds the certificates of a PEM file to the context's store, next to the system's anchors.
CURLcode add_extra_trust_anchors(CURL*, void* ssl_context, void* pem_path) {
  auto* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(static_cast<const char*>(pem_path), "r"), BIO_free);
  if (!bio || !store) return CURLE_SSL_CACERT_BADFILE;
  std::unique_ptr<STACK_OF(X509_INFO), void (*)(STACK_OF(X509_INFO)*)> infos(
      PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr),
      [](STACK_OF(X509_INFO)* s) { sk_X509_INFO_pop_free(s, X509_INFO_free); });
  if (!infos) return CURLE_SSL_CACERT_BADFILE;
  int added = 0;
  for (int i = 0; i < sk_X509_INFO_num(infos.get()); ++i) {
    X509_INFO* info = sk_X509_INFO_value(infos.get(), i);
    if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1) ++added;
  }
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}
#endif

}  // namespace

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool append_to_list(CurlListPtr& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) return false;
  list.release();
  list.reset(grown);
  return true;
}

std::string setopt_error(CURLcode code) {
  return std::string("The HTTP client could not be set up: ") + curl_easy_strerror(code);
}

Status apply_shared_options(CURL* h, const HttpOptions& options, CurlListPtr& connect_to) {
  auto set = [](CURLcode code) -> Status {
    if (code != CURLE_OK) return fail(setopt_error(code));
    return {};
  };
  if (auto s = set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L)); !s) return s;
  if (auto s = set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https")); !s) return s;
  if (auto s = set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https")); !s) return s;
#ifdef _WIN32
  // Schannel fails a certificate whose authority names no revocation server, or whose server
  // cannot be reached; a revoked certificate is still refused. Browsers check the same way.
  if (auto s = set(curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT))); !s)
    return s;
#endif
  if (options.extra_ca_file) {
#ifdef _WIN32
    // Schannel has no hook into its store: the file's anchors replace the system's.
    if (auto s = set(curl_easy_setopt(h, CURLOPT_CAINFO, options.extra_ca_file->c_str())); !s) return s;
#else
    if (auto s = set(curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, add_extra_trust_anchors)); !s) return s;
    if (auto s = set(curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, options.extra_ca_file->c_str())); !s) return s;
#endif
  }
  for (const auto& rule : options.connect_to)
    if (!append_to_list(connect_to, rule)) return fail(setopt_error(CURLE_OUT_OF_MEMORY));
  if (connect_to)
    if (auto s = set(curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get())); !s) return s;
  return {};
}

}  // namespace quillmere
