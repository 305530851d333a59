/*
 * OpenSSL EVP backend of Sha256Digest. The constructor makes the context and starts it for
 * SHA-256, update feeds it, and finish closes it once. The State owns the context and frees it.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "host/platform/sha256.hpp"

namespace quillmere::platform {

struct Sha256Digest::State {
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
};

// A null context or a failed init throws, so update and finish only ever see a started context.
Sha256Digest::Sha256Digest() : state_(std::make_unique<State>()) {
  if (!state_->context || EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available.");
}

Sha256Digest::~Sha256Digest() = default;
Sha256Digest::Sha256Digest(Sha256Digest&&) noexcept = default;
Sha256Digest& Sha256Digest::operator=(Sha256Digest&&) noexcept = default;

void Sha256Digest::update(std::string_view bytes) {
  EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size());
}

// The array starts zeroed, and SHA-256 fills all 32 bytes.
std::array<unsigned char, 32> Sha256Digest::finish() {
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length);
  return digest;
}

}  // namespace quillmere::platform
