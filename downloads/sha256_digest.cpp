/*
 * Wraps a SHA-256 hash behind a pimpl `State`: CNG hash objects from one shared provider on
 * Windows, an EVP context elsewhere. The constructor throws when no hash can be made. `update`
 * feeds bytes, and `finish_hex` ends the hash and formats it. `same_digest` compares hex texts.
 */
#include "downloads/sha256_digest.hpp"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

namespace quillmere {

#ifdef _WIN32

namespace {
// One provider for the process; hash objects made from it are independent.
BCRYPT_ALG_HANDLE sha256_provider() {
  // Initialized once per process on first use; the standard makes that first call thread-safe.
  static BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    // A failed open is kept as a null handle, so every later constructor throws.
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

void Sha256Digest::update(std::string_view bytes) {
  while (!bytes.empty()) {
    // `BCryptHashData` takes a ULONG length, so longer views go in pieces of at most 0x40000000
    // bytes.
    ULONG chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<ULONG>(bytes.size());
    BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), chunk, 0);
    bytes.remove_prefix(chunk);
  }
}

#else

struct Sha256Digest::State {
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  // The context is freed through `EVP_MD_CTX_free` whenever `State` goes.
  std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
};

Sha256Digest::Sha256Digest() : state_(std::make_unique<State>()) {
  if (!state_->context || EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available.");
}

void Sha256Digest::update(std::string_view bytes) {
  EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size());
}

#endif

Sha256Digest::~Sha256Digest() = default;
// Defaulted here, where `State` is a complete type that the unique_ptr can destroy.
Sha256Digest::Sha256Digest(Sha256Digest&&) noexcept = default;
Sha256Digest& Sha256Digest::operator=(Sha256Digest&&) noexcept = default;

std::string Sha256Digest::finish_hex() {
  unsigned char digest[32];
  unsigned int length = 0;
#ifdef _WIN32
  // A failed finish leaves the length at 0, and the result is an empty string.
  length = BCRYPT_SUCCESS(BCryptFinishHash(state_->hash, digest, sizeof digest, 0)) ? sizeof digest : 0;
#else
  EVP_DigestFinal_ex(state_->context.get(), digest, &length);
#endif
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: a byte 0xA5 gives "a5".
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0F];
  }
  return text;
}

bool same_digest(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Only 'A'–'Z' are folded; every other byte must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace quillmere
