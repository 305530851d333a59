// SHA-256 from the platform's library (OpenSSL or CNG): the standard's test vectors, fed whole
// and in uneven pieces, and the digest comparison that ignores case.
#include "host/platform/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quillmere::platform {
namespace {

// One test vector: the message and its expected lower-case hex digest.
struct Vector {
  std::string message;
  const char* hex;
};

TEST(Sha256, MatchesTheStandardVectorsWholeAndInPieces) {
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& vector : vectors) {
    Sha256Digest whole;
    whole.update(vector.message);
    EXPECT_EQ(whole.finish_hex(), vector.hex);

    Sha256Digest pieces;
    std::string_view rest = vector.message;
    // Piece sizes grow 1, 4, 13, 40, 121 and so on, so updates straddle 64-byte block edges; the
    // empty message gets no update at all and must still finish to its digest.
    for (size_t size = 1; !rest.empty(); size = size * 3 + 1) {
      size_t taken = std::min(size, rest.size());
      pieces.update(rest.substr(0, taken));
      rest.remove_prefix(taken);
    }
    EXPECT_EQ(pieces.finish_hex(), vector.hex) << vector.message.size() << " bytes in pieces";
  }
}

// Only "ab" is hashed before the move, so getting the "abc" digest proves the moved-to digest kept
// that state.
TEST(Sha256, DigestsMoveWithTheirState) {
  Sha256Digest first;
  first.update("ab");
  Sha256Digest moved = std::move(first);
  moved.update("c");
  EXPECT_EQ(moved.finish_hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Letters compare without regard to case; everything else must match exactly.
TEST(Sha256, SameDigestIgnoresCaseOnly) {
  EXPECT_TRUE(same_digest("ba7816BF", "BA7816bf"));
  EXPECT_FALSE(same_digest("ba7816bf", "ba7816be"));
  // A longer digest differs even when its prefix matches.
  EXPECT_FALSE(same_digest("ba7816bf", "ba7816bf0"));
}

}  // namespace
}  // namespace quillmere::platform
