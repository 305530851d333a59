/*
 * Builds a certificate authority, a server certificate it signs, and an unrelated second authority
 * by running the openssl command, all in one folder named after the process id. test_authority
 * makes them on the first call and returns the same paths afterwards, so every server and client
 * in one run shares one authority.
 */
#include "tests/support/test_authority.hpp"

#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <stdexcept>
#include <string>

namespace quillmere::testing {

namespace {
void run(const std::string& command) {
  // Output is discarded, and any nonzero status throws with the command text.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

TestAuthority make_authority() {
  // The process id keeps the folders of runs going on at the same time apart.
  auto folder = std::filesystem::temp_directory_path() / ("quillmere-test-authority-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string f = folder.string();
  // Each key is a P-256 EC key written without a passphrase (-nodes), so it is read with no
  // prompt.
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  run("openssl req -x509 " + ec + " -keyout " + f + "/ca.key -out " + f +
      "/ca.pem -days 2 -subj '/CN=Quillmere Test Authority' -addext basicConstraints=critical,CA:TRUE"
      " -addext keyUsage=critical,keyCertSign,cRLSign");
  run("openssl req " + ec + " -keyout " + f + "/server.key -out " + f + "/server.csr -subj '/CN=catalog.quillmere.test'");
  // The server certificate is valid for these names, so a server using it passes name checks for
  // any of them.
  std::ofstream(folder / "server.ext") << "subjectAltName=DNS:*.quillmere.test,DNS:quillmere.test,DNS:github.com,"
                                          "DNS:objects.githubusercontent.com\n"
                                          "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
  // -CAcreateserial writes a serial file beside ca.pem; the certificate lasts two days.
  run("openssl x509 -req -in " + f + "/server.csr -CA " + f + "/ca.pem -CAkey " + f + "/ca.key -CAcreateserial -out " +
      f + "/server.pem -days 2 -extfile " + f + "/server.ext");
  // This authority signs nothing, so a client trusting only it must reject the server certificate.
  run("openssl req -x509 " + ec + " -keyout " + f + "/other-ca.key -out " + f +
      "/other-ca.pem -days 2 -subj '/CN=Quillmere Other Authority' -addext basicConstraints=critical,CA:TRUE"
      " -addext keyUsage=critical,keyCertSign,cRLSign");
  return {folder / "ca.pem", folder / "server.pem", folder / "server.key", folder / "other-ca.pem"};
}
}  // namespace

const TestAuthority& test_authority() {
  // A function-local static is built once, even with threads; if building throws, the next call
  // tries again.
  static const TestAuthority authority = make_authority();
  return authority;
}

}  // namespace quillmere::testing
