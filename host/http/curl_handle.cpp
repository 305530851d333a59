#include "host/http/curl_handle.hpp"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace quillmere {

namespace {

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

}  // namespace

std::string CurlRequest::error_text(CURLcode code) const {
  if (error_buffer[0] != '\0') return error_buffer;
  return curl_easy_strerror(code);
}

std::unique_ptr<CurlRequest> make_curl_request(const std::string& url, const HttpOptions& options) {
  global_init_once();
  auto request = std::make_unique<CurlRequest>();
  request->handle.reset(curl_easy_init());
  if (!request->handle) return nullptr;
  CURL* h = request->handle.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, request->error_buffer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Quillmere/1.0.0");
  if (options.extra_ca_file) {
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, add_extra_trust_anchors);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, options.extra_ca_file->c_str());
  }
  for (const auto& rule : options.connect_to)
    request->connect_to.reset(curl_slist_append(request->connect_to.release(), rule.c_str()));
  if (request->connect_to) curl_easy_setopt(h, CURLOPT_CONNECT_TO, request->connect_to.get());
  return request;
}

}  // namespace quillmere
