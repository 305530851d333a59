#pragma once
// SHA-256 computed incrementally (OpenSSL's EVP interface).
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <string_view>

namespace quillmere {

class Sha256Digest {
 public:
  Sha256Digest();
  void update(std::string_view bytes);
  // 64 lower-case hexadecimal digits; the digest is spent afterwards.
  std::string finish_hex();

 private:
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> context_;
};

// Compares two hexadecimal digests, ignoring ASCII case.
bool same_digest(std::string_view a, std::string_view b);

}  // namespace quillmere
