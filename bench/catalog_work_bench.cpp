// Catalog reads, signature verifications and parses per user action, and the longest stall of
// the window's thread while a download is requested, through the command table as the shell
// calls it. The data folder holds a signed catalog and a history of many records.
//   catalog-work-bench RESOURCES DATA
// Run by hand: bench/catalog-work.sh
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog_work.hpp"
#include "downloads/download_history.hpp"
#include "host/app_state.hpp"
#include "host/commands/command_table.hpp"
#include "host/commands/dispatcher.hpp"
#include "host/files.hpp"
#include "host/setup.hpp"

using namespace quillmere;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kHistoryRecords = 10'000;

// Answers a call the way the window does: inline commands on this thread, task commands later.
struct Caller {
  Dispatcher& dispatcher;
  std::string call(const std::string& name, const Json& args, double* stall_ms = nullptr) {
    auto answer = std::make_shared<std::promise<std::string>>();
    auto start = Clock::now();
    dispatcher.dispatch(name, args, [answer](const Result<std::string>& result) {
      answer->set_value(result ? *result : "error: " + result.error());
    });
    if (stall_ms) *stall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return answer->get_future().get();
  }
};

void report(const char* action, const CatalogWork& before) {
  CatalogWork after = catalog_work::now();
  std::printf("%-28s reads %3llu   verifications %3llu   parses %3llu\n", action,
              static_cast<unsigned long long>(after.reads - before.reads),
              static_cast<unsigned long long>(after.verifications - before.verifications),
              static_cast<unsigned long long>(after.parses - before.parses));
}

std::vector<DownloadRecord> old_history() {
  std::vector<DownloadRecord> records(kHistoryRecords);
  for (std::size_t i = 0; i < records.size(); ++i) {
    DownloadRecord& record = records[i];
    record.id = "old-" + std::to_string(i);
    record.product_id = "old-product-" + std::to_string(i);
    record.name = "Old product " + std::to_string(i);
    record.version = "1.0";
    record.platform = "windows";
    record.architecture = "x64";
    record.filename = "old-" + std::to_string(i) + ".exe";
    record.state = DownloadState::Failed;
    record.error = "Bench record.";
  }
  return records;
}

// Ids of the generated copies ("bench-N") and package URLs of distinct entries, both requestable.
std::vector<std::string> package_urls(const Json& catalog, std::size_t count) {
  std::vector<std::string> urls;
  for (const auto& entry : catalog) {
    const Json* url = value_at_pointer(entry, "/release/packages/windows/url");
    if (url && url->is_string() && std::find(urls.begin(), urls.end(), url->get<std::string>()) == urls.end())
      urls.push_back(url->get<std::string>());
    if (urls.size() == count) break;
  }
  return urls;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: catalog-work-bench RESOURCES DATA\n");
    return 2;
  }
  AppHandle app;
  app.folders.resource_folder = argv[1];
  app.folders.app_data_folder = argv[2];
  app.folders.temp_folder = std::string(argv[2]) + "/temp";
  app.machine_architecture = "x64";
  // No transfer reaches the network: each waits as offline once its request was accepted.
  app.http.network_available = [] { return false; };
  if (auto saved = save_download_history(app, old_history()); !saved) {
    std::fprintf(stderr, "%s\n", saved.error().c_str());
    return 1;
  }
  auto shipped = read_file(std::string(argv[1]) + "/catalog.json");
  if (!shipped) return 1;
  Json installed = Json::parse(*shipped);

  AppState state(app);
  auto mark = catalog_work::now();  // start-up includes the set-up step's own work
  if (auto ready = run_setup(app, state); !ready) {
    std::fprintf(stderr, "%s\n", ready.error().c_str());
    return 1;
  }
  Dispatcher dispatcher(app, state, command_table());
  Caller caller{dispatcher};

  for (const char* name : {"get_app_config", "get_catalog_freshness", "refresh_catalog", "list_downloads",
                           "list_installs", "detect_installs", "get_catalog_versions"})
    caller.call(name, Json::object());
  report("start-up", mark);

  mark = catalog_work::now();
  caller.call("list_installs", Json::object());
  caller.call("detect_installs", Json::object());
  report("open Installed", mark);

  mark = catalog_work::now();
  std::string answer = caller.call("request_download", {{"productId", "bench-0"}, {"platform", "windows"}});
  report("a download request", mark);
  if (answer.rfind("error", 0) == 0) std::fprintf(stderr, "request_download: %s\n", answer.c_str());

  mark = catalog_work::now();
  for (int i = 1; i <= 5; ++i)
    caller.call("request_download", {{"productId", "bench-" + std::to_string(i)}, {"platform", "windows"}});
  report("Update all, 5 updates", mark);

  // The link the user clicked in the frame: the window's thread answers it inline.
  std::vector<double> stalls;
  for (const auto& url : package_urls(installed, 7)) {
    double stall = 0;
    std::string taken = caller.call("request_download_url", {{"url", url}, {"platform", "windows"}}, &stall);
    if (taken.rfind("error", 0) == 0) std::fprintf(stderr, "request_download_url %s: %s\n", url.c_str(), taken.c_str());
    stalls.push_back(stall);
  }
  for (double stall : stalls) std::printf("  %.2f ms", stall);
  std::printf("\n");
  std::sort(stalls.begin(), stalls.end());
  std::printf("window-thread stall of request_download_url (%zu records, %zu requests): median %.2f ms, longest %.2f ms\n",
              kHistoryRecords, stalls.size(), stalls[stalls.size() / 2], stalls.back());
}
