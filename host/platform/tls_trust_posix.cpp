/*
 * Adds the certificates of a PEM file to OpenSSL's trust store, beside the system anchors. It does
 * this through curl's context callback, which curl calls with the handle's SSL context when it
 * sets up TLS.
 */
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

#include "host/platform/tls_trust.hpp"

namespace quillmere::platform {

namespace {
// Adds the certificates of a PEM file to the context's store, next to the system's anchors.
CURLcode add_extra_trust_anchors(CURL*, void* ssl_context, void* pem_path) {
  auto* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(static_cast<const char*>(pem_path), "r"), BIO_free);
  // A missing or unreadable file makes the callback answer CURLE_SSL_CACERT_BADFILE, and curl ends
  // the transfer with that code.
  if (!bio || !store) return CURLE_SSL_CACERT_BADFILE;
  std::unique_ptr<STACK_OF(X509_INFO), void (*)(STACK_OF(X509_INFO)*)> infos(
      PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr),
      [](STACK_OF(X509_INFO)* s) { sk_X509_INFO_pop_free(s, X509_INFO_free); });
  if (!infos) return CURLE_SSL_CACERT_BADFILE;
  int added = 0;
  for (int i = 0; i < sk_X509_INFO_num(infos.get()); ++i) {
    X509_INFO* info = sk_X509_INFO_value(infos.get(), i);
    // Entries that carry no certificate, such as a lone CRL, are skipped. A file that adds no
    // certificate at all is refused.
    if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1) ++added;
  }
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}
}  // namespace

CURLcode apply_tls_trust(CURL* handle, const char* extra_ca_file) {
  if (!extra_ca_file) return CURLE_OK;
  if (CURLcode code = curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, add_extra_trust_anchors); code != CURLE_OK)
    return code;
  return curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, extra_ca_file);
}

}  // namespace quillmere::platform
