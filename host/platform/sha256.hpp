#pragma once
// SHA-256 computed incrementally: CNG on Windows (sha256_win32.cpp), OpenSSL's EVP interface
// elsewhere (sha256_posix.cpp).
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace quillmere::platform {

class Sha256Digest {
 public:
  // Throws std::runtime_error only when the system offers no SHA-256 at all.
  Sha256Digest();
  ~Sha256Digest();
  Sha256Digest(Sha256Digest&&) noexcept;
  Sha256Digest& operator=(Sha256Digest&&) noexcept;
  void update(std::string_view bytes);
  // 64 lower-case hexadecimal digits; the digest is spent afterwards.
  std::string finish_hex();

 private:
  std::array<unsigned char, 32> finish();
  struct State;
  std::unique_ptr<State> state_;
};

// Compares two hexadecimal digests, ignoring ASCII case.
bool same_digest(std::string_view a, std::string_view b);

}  // namespace quillmere::platform

namespace quillmere {
using platform::same_digest;
using platform::Sha256Digest;
}  // namespace quillmere
