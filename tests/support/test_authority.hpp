#pragma once
// A throw-away certificate authority and a server certificate for *.quillmere.test, made with
// the openssl command once per test run.
#include <filesystem>

namespace quillmere::testing {

struct TestAuthority {
  std::filesystem::path ca_file;      // the authority's certificate (PEM), for --ca-file
  std::filesystem::path server_cert;  // server certificate for *.quillmere.test
  std::filesystem::path server_key;
  std::filesystem::path other_ca_file;  // a second authority's certificate, which signs none of ours
};

const TestAuthority& test_authority();

}  // namespace quillmere::testing
