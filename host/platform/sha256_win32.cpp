/*
 * CNG backend of Sha256Digest. One algorithm provider is opened lazily and kept for the process,
 * and each digest makes its own hash object from it. update feeds that object, and finish closes
 * it into 32 bytes. State owns the hash handle and destroys it.
 */
#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>

#include "host/platform/sha256.hpp"

namespace quillmere::platform {

namespace {
// One provider for the process; hash objects made from it are independent.
BCRYPT_ALG_HANDLE sha256_provider() {
  // Opened once through thread-safe static initialisation; if that fails the handle stays null, so
  // every later constructor throws.
  static BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return BCRYPT_ALG_HANDLE{};
    return handle;
  }();
  return provider;
}
}  // namespace

struct Sha256Digest::State {
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~State() {
    if (hash) BCryptDestroyHash(hash);
  }
};

Sha256Digest::Sha256Digest() : state_(std::make_unique<State>()) {
  BCRYPT_ALG_HANDLE provider = sha256_provider();
  if (!provider || !BCRYPT_SUCCESS(BCryptCreateHash(provider, &state_->hash, nullptr, 0, nullptr, 0, 0)))
    throw std::runtime_error("SHA-256 is not available.");
}

Sha256Digest::~Sha256Digest() = default;
Sha256Digest::Sha256Digest(Sha256Digest&&) noexcept = default;
Sha256Digest& Sha256Digest::operator=(Sha256Digest&&) noexcept = default;

void Sha256Digest::update(std::string_view bytes) {
  while (!bytes.empty()) {
    // BCryptHashData takes a ULONG length, so input over 1 GiB (0x40000000) is fed in pieces.
    ULONG chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<ULONG>(bytes.size());
    BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), chunk, 0);
    bytes.remove_prefix(chunk);
  }
}

std::array<unsigned char, 32> Sha256Digest::finish() {
  std::array<unsigned char, 32> digest{};
  BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  return digest;
}

}  // namespace quillmere::platform
