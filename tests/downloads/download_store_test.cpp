// The downloads store on its own: runs, stop requests and the records' states, without a server.
#include "downloads/download_store.hpp"

#include <gtest/gtest.h>

#include "downloads/download_commands.hpp"
#include "downloads/package_eligibility.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

struct StoreTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  AppState state;
  void SetUp() override {
    app.folders.resource_folder = folder / "resources";
    app.folders.app_data_folder = folder / "data";
  }
  DownloadRecord record(const std::string& id, const std::string& state_name) {
    DownloadRecord r;
    r.id = id;
    r.product_id = "p-" + id;
    r.name = id;
    r.version = "1.0";
    r.platform = "windows";
    r.filename = id + "-1.0.exe";
    r.state = state_name;
    return r;
  }
  std::string record_state(const std::string& id) {
    for (const auto& r : state.downloads.copy())
      if (r.id == id) return r.state;
    return "(gone)";
  }
};

// Stop pressed while a run is active, and the run ends without a stop check seeing the request
// (its fetch failed, or it had passed its last check): the next run of that record is not
// stopped by the old request.
TEST_F(StoreTest, AStopRequestEndsWithTheRunItWasMadeFor) {
  struct Case {
    const char* end;
    std::function<void(DownloadStore&, const TransferHandle&)> finish;
    const char* state;
  };
  const Case cases[] = {
      {"failed", [&](DownloadStore& s, const TransferHandle& run) { s.finish_failed(app, run, "Connection refused"); },
       "failed"},
      {"ready", [&](DownloadStore& s, const TransferHandle& run) { s.finish_ready(app, run, 5, "/d/ink.exe"); },
       "ready"},
      {"canceled", [&](DownloadStore& s, const TransferHandle& run) { s.finish_canceled(app, run, "Canceled."); },
       "canceled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    std::string id = std::string("rec-") + c.end;
    TransferHandle first;
    {
      auto locked = state.downloads.lock();
      locked.records().push_back(record(id, "queued"));
      first = locked.begin_run(id).value();
    }
    ASSERT_EQ(cancel_download(app, state, id).value(), true);
    c.finish(state.downloads, first);
    EXPECT_EQ(record_state(id), c.state);

    state.downloads.lock().find(id)->state = "failed";  // a ready record is continued as a failed one would be
    auto second = requeue_download(app, state, id, "gone", "refused");
    ASSERT_TRUE(second) << second.error();
    EXPECT_FALSE(state.downloads.take_stop_request(id)) << "the old stop request outlived its run";
    state.downloads.finish_failed(app, *second, "done");
  }
}

}  // namespace
}  // namespace quillmere
