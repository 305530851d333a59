#pragma once
// How often the catalog's files were read, its signature verified and its document parsed since
// the process started: the work each user action costs, for benchmarks and tests.
#include <atomic>
#include <cstdint>

namespace quillmere {

struct CatalogWork {
  std::uint64_t reads = 0;
  std::uint64_t verifications = 0;
  std::uint64_t parses = 0;
};

namespace catalog_work {
inline std::atomic<std::uint64_t> reads{0}, verifications{0}, parses{0};
inline CatalogWork now() { return {reads.load(), verifications.load(), parses.load()}; }
}  // namespace catalog_work

}  // namespace quillmere
