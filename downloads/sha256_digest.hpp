#pragma once
// SHA-256 computed incrementally: Windows' CNG on Windows, OpenSSL's EVP interface elsewhere.
#include <memory>
#include <string>
#include <string_view>

namespace quillmere {

class Sha256Digest {
 public:
  Sha256Digest();
  ~Sha256Digest();
  Sha256Digest(Sha256Digest&&) noexcept;
  Sha256Digest& operator=(Sha256Digest&&) noexcept;
  void update(std::string_view bytes);
  // 64 lower-case hexadecimal digits; the digest is spent afterwards.
  std::string finish_hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Compares two hexadecimal digests, ignoring ASCII case.
bool same_digest(std::string_view a, std::string_view b);

}  // namespace quillmere
