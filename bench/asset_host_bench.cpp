// Median time for the asset host to answer a request: path lookup and Brotli decompression of
// the embedded asset, as the web view's scheme handler calls it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "host/assets/asset_lookup.hpp"
#include "host/assets/embedded_assets.hpp"

using namespace quillmere;

int main() {
  const auto& assets = embedded_assets();
  if (!assets) return std::fprintf(stderr, "%s\n", assets.error().c_str()), 1;
  std::printf("embedded assets: %zu\n", assets->size());
  for (const char* target : {"/index.html", "/site/apps/github-notepad-plus-plus/?surface=desktop&platform=windows",
                             "/site/index.html", "/catalog.json"}) {
    std::vector<double> micros;
    size_t bytes = 0;
    for (int i = 0; i < 301; ++i) {
      auto start = std::chrono::steady_clock::now();
      auto served = serve_asset(*assets, target);
      auto end = std::chrono::steady_clock::now();
      if (!served) return std::fprintf(stderr, "%s: %s\n", target, served.error().c_str()), 1;
      bytes = served->body.size();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    std::printf("%-72s %8zu bytes  median %7.1f us (301 runs)\n", target, bytes, micros[micros.size() / 2]);
  }
}
