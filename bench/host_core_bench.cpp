// Prints the host core's figures:
//  - load_catalog plus the entry lookup on a generated 560 kB catalog and one ten times larger;
//  - the headless host from start to the answer of its first command.
// Each figure is the median of repeated runs. Run by hand: bench/host-core.sh
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "catalog/catalog_document.hpp"
#include "catalog/snapshot_store.hpp"
#include "host/files.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

using namespace quillmere;
using Clock = std::chrono::steady_clock;

namespace {

// Samples are taken by value, so sorting leaves the caller's vector as it was; for the odd counts
// used here (41 and 31) the element at size/2 is the true median, and an empty vector would be
// indexed out of range.
double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// CPU time of the calling thread alone, in milliseconds, so time spent blocked on the disk or on
// other threads does not count.
double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Copies of the template entries under new ids until the document reaches `target_bytes`.
std::string generate_catalog(const Json& templates, size_t target_bytes, std::string& last_id) {
  Json catalog = Json::array();
  // A running estimate of the output size: 2 for the array's brackets, then each entry's indented
  // text plus 2 for the separator. The loop stops once the estimate reaches target_bytes, so the
  // catalog ends slightly over it.
  size_t size = 2;
  for (size_t i = 0; size < target_bytes; ++i) {
    // Templates are taken in turn, wrapping round; an empty template array would make the modulo
    // divide by zero.
    Json entry = templates[i % templates.size()];
    // last_id ends as the id of the final entry, the last in the array, so the timed lookup has to
    // scan every entry before it.
    last_id = entry["id"].get<std::string>() + "-" + std::to_string(i);
    entry["id"] = entry["slug"] = last_id;
    size += entry.dump(2).size() + 2;
    catalog.push_back(std::move(entry));
  }
  return catalog.dump(2);
}

void bench_catalog(const Json& templates, size_t target_bytes) {
  testing::TempFolder folder;
  AppHandle app;
  app.folders.resource_folder = folder.path();
  app.folders.app_data_folder = folder / "data";
  std::string last_id;
  std::string text = generate_catalog(templates, target_bytes, last_id);
  testing::write_text(folder / "catalog.json", text);
  std::vector<double> wall, cpu;
  for (int run = 0; run < 41; ++run) {
    auto start = Clock::now();
    auto cpu_start = thread_cpu_ms();
    // Each run reads and parses the file afresh; a failed load yields a null entry, which is
    // reported while the run's times are still kept.
    auto catalog = load_catalog(app);
    const Json* entry = catalog ? find_catalog_entry(*catalog, last_id) : nullptr;
    cpu.push_back(thread_cpu_ms() - cpu_start);
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!entry) std::fprintf(stderr, "lookup failed\n");
  }
  // The entry count is parsed again here, outside the timed runs.
  std::printf("load_catalog + lookup, %6.0f kB catalog (%zu entries): median %.2f ms (CPU %.2f ms)\n",
              text.size() / 1000.0, Json::parse(text).size(), median(wall), median(cpu));
}

void bench_headless_start(const std::string& headless) {
  std::vector<double> samples;
  for (int run = 0; run < 31; ++run) {
    testing::TempFolder folder;
    auto start = Clock::now();
    // Each run starts a new process on an empty resource folder and a fresh data folder; the time
    // covers the start, one get_platform line and reading its answer line.
    testing::ChildProcess host({headless, "--resources", folder.path().string(), "--data", (folder / "data").string()});
    host.write_line(R"({"id":1,"cmd":"get_platform"})");
    auto answer = host.read_line();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!answer) std::fprintf(stderr, "no answer\n");
    // Closing the child's input lets the host end, and waiting for it lets it exit before the temp
    // folder is removed.
    host.close_input();
    host.wait();
  }
  std::printf("headless host, start to first answer: median %.2f ms\n", median(samples));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: host-core-bench CATALOG_TEMPLATE HEADLESS_BINARY\n");
    return 2;
  }
  auto templates = read_file(argv[1]);
  if (!templates) {
    std::fprintf(stderr, "%s\n", templates.error().c_str());
    return 1;
  }
  Json entries = Json::parse(*templates);
  // The second catalog is ten times the size of the first, so the two figures show how the cost
  // grows with size.
  bench_catalog(entries, 560'000);
  bench_catalog(entries, 5'600'000);
  bench_headless_start(argv[2]);
}
