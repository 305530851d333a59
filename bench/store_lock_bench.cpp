// Prints the downloads store's figures beside a long history (10,000 records by default):
//  - the longest hold of the list lock while five transfers ran through the store's operations
//    and commands listed, stopped and removed records, and the longest time a probe thread that
//    takes the lock every 200 us waited for it (on a loaded machine both include time the
//    holder or the probe spent waiting for a core);
//  - `list_downloads` (median and maximum) and the history saves the run made.
// No network: the transfers are played through the store's handle-checked operations, as the
// network thread and the task pool call them. Run by hand: bench/store-lock.sh [records]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "downloads/download_commands.hpp"
#include "downloads/download_history.hpp"
#include "host/app_state.hpp"
#include "tests/support/download_records.hpp"
#include "tests/support/temp_folder.hpp"

using namespace quillmere;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0 : samples[samples.size() / 2];
}

DownloadRecord old_record(int i) {
  auto r = testing::plain_record("old-" + std::to_string(i), i % 3 ? "ready" : "failed");
  r.bytes = 1000 + i;
  r.total_bytes = r.bytes;
  if (i % 3) r.file_path = "/nowhere/" + r.filename;
  else r.error = "Package server returned HTTP 404 Not Found.";
  return r;
}

// One transfer of 50 MB in 16 KiB chunks, as the network thread reports it.
void play_transfer(const AppHandle& app, AppState& state, const std::string& id) {
  TransferHandle run;
  {
    auto locked = state.downloads.lock();
    locked.add(testing::plain_record(id, "queued"));
    run = locked.begin_run(id).value();
    (void)locked.save();
    locked.publish();
  }
  constexpr std::uint64_t total = 50ull << 20;
  state.downloads.begin_receiving(run, 0, total);
  for (std::uint64_t bytes = 16384; bytes <= total; bytes += 16384) {
    state.downloads.report_progress(run, bytes);
    if (bytes % (1 << 20) == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  state.downloads.begin_verifying(run);
  state.downloads.finish_ready(run, total, "/nowhere/" + id + "-1.0.exe");
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? std::atoi(argv[1]) : 10000;
  testing::TempFolder folder;
  AppHandle app;
  app.folders.app_data_folder = folder / "data";
  app.folders.resource_folder = folder / "resources";
  std::atomic<std::size_t> event_bytes = 0;
  std::atomic<int> events = 0;
  app.emit_event = [&](const std::string&, const std::string& payload) {
    event_bytes += payload.size();
    ++events;
  };
  AppState state{app};
  {
    std::vector<DownloadRecord> history;
    for (int i = 0; i < records; ++i) history.push_back(old_record(i));
    (void)save_download_history(app, history);
    state.downloads.lock().replace_all(std::move(history));
  }
  // The texts are made once, before the figures (the program makes them while it waits for its
  // first click).
  (void)list_downloads(app, state);
  (void)state.downloads.wait_saved(state.downloads.lock().save());

  (void)state.downloads.take_longest_list_hold();
  std::atomic<bool> done = false;
  double worst_wait = 0;
  std::thread probe([&] {
    while (!done) {
      auto asked = Clock::now();
      { auto locked = state.downloads.lock(); }
      worst_wait = std::max(worst_wait, ms(Clock::now() - asked));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  auto started = Clock::now();
  std::vector<std::thread> transfers;
  for (int t = 0; t < 5; ++t)
    transfers.emplace_back([&, t] { play_transfer(app, state, "new-" + std::to_string(t)); });
  std::vector<double> listing;
  std::vector<double> commands;
  for (int i = 0; i < 40; ++i) {
    auto before = Clock::now();
    std::string list = list_downloads(app, state);
    listing.push_back(ms(Clock::now() - before));
    std::string id = "old-" + std::to_string(i * 3);  // a failed record: continue is refused, remove works
    before = Clock::now();
    (void)cancel_download(app, state, id);
    (void)remove_download(app, state, id, false);
    commands.push_back(ms(Clock::now() - before));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (auto& transfer : transfers) transfer.join();
  double elapsed = ms(Clock::now() - started);
  double longest_hold = ms(state.downloads.take_longest_list_hold());
  done = true;
  probe.join();
  state.downloads.wait_published();

  std::printf("records %d, 5 transfers of 50 MB in 16 KiB steps, 40 listings and removals: %.0f ms\n", records, elapsed);
  std::printf("longest list-lock hold: %.2f ms\n", longest_hold);
  std::printf("longest wait for the list lock (probe every 200 us): %.2f ms\n", worst_wait);
  std::printf("list_downloads: median %.2f ms, max %.2f ms\n", median(listing),
              *std::max_element(listing.begin(), listing.end()));
  std::printf("remove_download (saved): median %.2f ms, max %.2f ms\n", median(commands),
              *std::max_element(commands.begin(), commands.end()));
  std::printf("downloads:changed: %d events, %.1f MB\n", events.load(), event_bytes.load() / 1e6);
  return 0;
}
