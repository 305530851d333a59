#pragma once
// The minisign signature format: a public key line and a ".minisig" file of four lines
// (untrusted comment, signature, trusted comment, signature over signature and trusted comment).
// Only the prehashed form is read: the Ed25519 signature covers the BLAKE2b-512 digest of the file.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignKey {
  MinisignKeyId id{};
  std::array<std::uint8_t, 32> public_key{};
};

struct MinisignSignature {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};        // over the file's digest
  std::string trusted_comment;                     // the text after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};  // over signature and trusted comment
};

// The BLAKE2b-512 digest a prehashed signature covers, fed in pieces so that a large file is
// never held whole.
using MinisignDigest = std::array<std::uint8_t, 64>;
class MinisignHasher {
 public:
  MinisignHasher();
  void update(std::string_view bytes);
  MinisignDigest finish();

 private:
  crypto_generichash_state state_;
};

// The base64 line of a public key ("RW..."), or nothing when it is not one.
std::optional<MinisignKey> parse_minisign_key(std::string_view base64);
// A ".minisig" file in the prehashed form, or nothing when it is not one.
std::optional<MinisignSignature> parse_minisign_signature(std::string_view text);
// The signature over the trusted comment, which carries the catalog's version and expiry.
bool verify_trusted_comment(const MinisignSignature& signature, const MinisignKey& key);
// The signature over the body's BLAKE2b-512 digest.
bool verify_signed_digest(const MinisignSignature& signature, const MinisignKey& key, const MinisignDigest& digest);

}  // namespace quillmere
