// Verification time of a signed catalog: the check refresh_catalog and every catalog load make.
//   catalog-signature-bench PUBLIC_KEY_LINE CATALOG SIGNATURE
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "catalog/catalog_signature.hpp"
#include "host/files.hpp"

// Times verify_catalog_signature on one catalog and its signature held in memory, so reading the
// files stays outside every timed run.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: catalog-signature-bench PUBLIC_KEY_LINE CATALOG SIGNATURE\n");
    return 2;
  }
  auto body = quillmere::read_file(argv[2]);
  auto signature = quillmere::read_file(argv[3]);
  if (!body || !signature) {
    std::fprintf(stderr, "cannot read the catalog or its signature\n");
    return 1;
  }
  // The trusted key list holds exactly one entry, the first argument as given, so each run tries a
  // single key.
  std::vector<std::string> keys{argv[1]};
  std::vector<double> runs;
  for (int i = 0; i < 31; ++i) {
    auto start = std::chrono::steady_clock::now();
    auto verified = quillmere::verify_catalog_signature(*signature, *body, keys);
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    // A failed verification ends the program with status 1 at once, before any figure is printed.
    if (!verified) {
      std::fprintf(stderr, "%s\n", verified.error().c_str());
      return 1;
    }
  }
  // After sorting the 31 samples, index 15 is the median, the front the minimum and the back the
  // maximum.
  std::sort(runs.begin(), runs.end());
  std::printf("%-28s %9.2f MB   median %7.3f ms   min %7.3f ms   max %7.3f ms\n", argv[2],
              static_cast<double>(body->size()) / 1e6, runs[runs.size() / 2], runs.front(), runs.back());
}
