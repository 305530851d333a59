/*
 * Reads minisign public keys and prehashed ".minisig" files with libsodium and checks their two
 * Ed25519 signatures. Parsing decodes each base64 field to an exact length, checks its two-byte
 * algorithm tag, then copies the key id and key or signature bytes into fixed arrays. The trusted
 * comment is verified through a signature over the file signature followed by the comment text,
 * and the body through a signature over its BLAKE2b-512 digest, which MinisignHasher accumulates
 * across update calls until finish. Both checks return false when the signature's key id differs
 * from the key's.
 */
#include "catalog/minisign.hpp"

#include <sodium.h>

#include <vector>

namespace quillmere {

namespace {

// Idempotent and thread-safe; picks the fastest implementations for this processor.
bool sodium_ready() {
  // A function-local static is initialised once, so a failed sodium_init keeps every later call
  // false for the life of the process.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Strict base64 with padding, decoded to exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text, std::size_t size) {
  if (!sodium_ready()) return std::nullopt;
  // One spare byte: an input that decodes to more than `size` bytes either overflows the buffer
  // and fails, or fills the spare byte and fails the length check.
  std::vector<std::uint8_t> bytes(size + 1);
  std::size_t length = 0;
  const char* end = nullptr;
  // No characters are ignored, and `end` must reach the end of the text, so trailing spaces or
  // garbage reject the field; a 42-byte key is exactly 56 base64 characters.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != size)
    return std::nullopt;
  bytes.resize(size);
  return bytes;
}

// Splits off the next line; a line may end in "\r\n" as well as "\n".
std::string_view next_line(std::string_view& text) {
  // Without a '\n' the whole rest is the line and `text` becomes empty, so missing lines come back
  // empty and then fail the prefix or base64 checks.
  auto end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

template <std::size_t N>
void copy_bytes(const std::vector<std::uint8_t>& from, std::size_t offset, std::array<std::uint8_t, N>& to) {
  // offset + N must not exceed from.size(); every caller passes offsets inside the length
  // decode_base64 has already enforced.
  std::copy(from.begin() + static_cast<long>(offset), from.begin() + static_cast<long>(offset + N), to.begin());
}

}  // namespace

std::optional<MinisignKey> parse_minisign_key(std::string_view base64) {
  // Layout: two tag bytes, an 8-byte key id at offset 2, the 32-byte Ed25519 key at offset 10.
  auto bytes = decode_base64(base64, 2 + 8 + 32);
  if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  MinisignKey key;
  copy_bytes(*bytes, 2, key.id);
  copy_bytes(*bytes, 10, key.public_key);
  return key;
}

std::optional<MinisignSignature> parse_minisign_signature(std::string_view text) {
  constexpr std::string_view kUntrusted = "untrusted comment: ", kTrusted = "trusted comment: ";
  // Lines are taken in file order: untrusted comment, signature, trusted comment, global
  // signature.
  std::string_view untrusted = next_line(text), signature_line = next_line(text);
  std::string_view trusted = next_line(text), global_line = next_line(text);
  if (!untrusted.starts_with(kUntrusted) || !trusted.starts_with(kTrusted)) return std::nullopt;
  // Nothing but line ends may follow the four lines.
  if (text.find_first_not_of("\r\n") != std::string_view::npos) return std::nullopt;
  auto signature_bytes = decode_base64(signature_line, 2 + 8 + 64);
  auto global_bytes = decode_base64(global_line, 64);
  // "ED" is the prehashed form; the legacy "Ed" form signs the whole file and is not accepted.
  if (!signature_bytes || !global_bytes || (*signature_bytes)[0] != 'E' || (*signature_bytes)[1] != 'D')
    return std::nullopt;
  MinisignSignature signature;
  copy_bytes(*signature_bytes, 2, signature.key_id);
  copy_bytes(*signature_bytes, 10, signature.signature);
  // The "\r" of a CRLF line end was already removed by next_line, so it is not part of the signed
  // comment.
  signature.trusted_comment = std::string(trusted.substr(kTrusted.size()));
  copy_bytes(*global_bytes, 0, signature.global_signature);
  return signature;
}

bool verify_trusted_comment(const MinisignSignature& signature, const MinisignKey& key) {
  if (!sodium_ready() || signature.key_id != key.id) return false;
  // The global signature covers the 64 signature bytes followed by the comment text, binding the
  // comment to this signature.
  std::vector<std::uint8_t> message(signature.signature.begin(), signature.signature.end());
  message.insert(message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  return crypto_sign_verify_detached(signature.global_signature.data(), message.data(), message.size(),
                                     key.public_key.data()) == 0;
}

MinisignHasher::MinisignHasher() {
  (void)sodium_ready();
  // Unkeyed, with a 64-byte output, which makes it BLAKE2b-512.
  crypto_generichash_init(&state_, nullptr, 0, std::tuple_size_v<MinisignDigest>);
}

void MinisignHasher::update(std::string_view bytes) {
  crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

MinisignDigest MinisignHasher::finish() {
  MinisignDigest digest{};
  crypto_generichash_final(&state_, digest.data(), digest.size());
  return digest;
}

bool verify_signed_digest(const MinisignSignature& signature, const MinisignKey& key, const MinisignDigest& digest) {
  if (!sodium_ready() || signature.key_id != key.id) return false;
  // The signed message is the 64-byte digest, not the file itself.
  return crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                     key.public_key.data()) == 0;
}

}  // namespace quillmere
