// The downloads store on its own: runs, stop requests and the records' states, without a server.
#include "downloads/download_store.hpp"

#include <gtest/gtest.h>

#include "downloads/download_commands.hpp"
#include "downloads/download_history.hpp"
#include "downloads/package_eligibility.hpp"
#include "tests/support/download_records.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

#include <map>
#include <mutex>

namespace quillmere {
namespace {

struct StoreTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  AppState state{app};
  void SetUp() override {
    app.folders.resource_folder = folder / "resources";
    app.folders.app_data_folder = folder / "data";
  }
  DownloadRecord record(const std::string& id, const std::string& state_name) {
    return testing::plain_record(id, state_name);
  }
  std::string record_state(const std::string& id) {
    for (const auto& r : state.downloads.copy())
      if (r.id == id) return record_state_text(r);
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
      {"failed", [&](DownloadStore& s, const TransferHandle& run) { s.finish_failed(run, "Connection refused"); },
       "failed"},
      {"ready", [&](DownloadStore& s, const TransferHandle& run) { s.finish_ready(run, 5, "/d/ink.exe"); },
       "ready"},
      {"canceled", [&](DownloadStore& s, const TransferHandle& run) { s.finish_canceled(run, "Canceled."); },
       "canceled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    std::string id = std::string("rec-") + c.end;
    TransferHandle first;
    {
      auto locked = state.downloads.lock();
      locked.add(record(id, "queued"));
      first = locked.begin_run(id).value();
    }
    ASSERT_EQ(cancel_download(app, state, id).value(), true);
    c.finish(state.downloads, first);
    EXPECT_EQ(record_state(id), c.state);

    // A ready record is continued as a failed one would be: it loses its file first.
    ASSERT_TRUE(state.downloads.commit([&](LockedDownloads& locked) -> Status {
      locked.apply(id, DownloadOperation::LoseFile);
      return {};
    }));
    auto second = requeue_download(app, state, id, "gone", "refused");
    ASSERT_TRUE(second) << second.error();
    EXPECT_FALSE(DownloadStore::take_stop_request(*second)) << "the old stop request outlived its run";
    state.downloads.finish_failed(*second, "done");
  }
}


// Cancel and remove follow the rule the requests follow when their save fails: nothing of the
// change stays, the command answers the save's sentence, and no stop goes to a run for a change
// the history does not hold.
TEST_F(StoreTest, ACommandWhoseSaveFailsLeavesTheListAsTheHistoryHoldsIt) {
  TransferHandle run;
  {
    auto locked = state.downloads.lock();
    locked.add(record("going", "downloading"));
    locked.add(record("done", "ready"));
    run = locked.begin_run("going").value();
  }
  const auto before = state.downloads.copy();
  // A folder (not empty, so a failed save's clean-up cannot remove it) where the history's
  // temporary file would go.
  auto blocker = folder / "data" / "download-history.json.tmp";
  testing::write_text(blocker / "kept", "");
  auto canceled = cancel_download(app, state, "going");
  ASSERT_FALSE(canceled);
  EXPECT_FALSE(canceled.error().empty());
  EXPECT_FALSE(DownloadStore::take_stop_request(run));
  auto removed = remove_download(app, state, "done", false);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), canceled.error());
  EXPECT_EQ(state.downloads.copy(), before);

  std::filesystem::remove_all(blocker);
  EXPECT_EQ(cancel_download(app, state, "going").value(), true);
  EXPECT_TRUE(DownloadStore::take_stop_request(run));
  EXPECT_EQ(remove_download(app, state, "done", false).value(), true);
  EXPECT_EQ(record_state("going"), "stopping");
  EXPECT_EQ(record_state("done"), "(gone)");
}

// Every state against every operation. Each cell is the state afterwards, "=" for a removal,
// "-" for a quiet refusal, or "!" followed by the sentence of the refusal. The commands answer
// as their column says.
TEST_F(StoreTest, EveryStateAndOperationFollowsTheTransitionTable) {
  const std::string stop = std::string("!") + kStopBeforeRemoving, cont = std::string("!") + kNotContinuable,
                    gone = std::string("!") + kRecordDisappeared;
  using Row = std::vector<std::string>;
  //                      Stop        Continue  Remove Receive        Verify       Finish   Cancel      Fail      Interrupt   LoseFile
  const std::map<DownloadState, Row> expected{
      {DownloadState::Queued, {"stopping", cont, stop, "downloading", "verifying", gone, "canceled", "failed", "failed", "-"}},
      {DownloadState::Downloading, {"stopping", cont, stop, "downloading", "verifying", gone, "canceled", "failed", "failed", "-"}},
      {DownloadState::Verifying, {"stopping", cont, stop, gone, gone, "ready", "canceled", "failed", "failed", "-"}},
      {DownloadState::Ready, {"-", cont, "=", gone, gone, gone, "-", "-", "-", "failed"}},
      {DownloadState::Failed, {"-", "queued", "=", gone, gone, gone, "-", "-", "-", "-"}},
      {DownloadState::Canceled, {"-", "queued", "=", gone, gone, gone, "-", "-", "-", "-"}},
      {DownloadState::Stopping, {"-", cont, "=", "downloading", "verifying", "ready", "canceled", "failed", "canceled", "-"}},
      {DownloadState::Unknown, {"-", cont, "=", gone, gone, gone, "-", "-", "-", "-"}},
  };
  ASSERT_EQ(expected.size(), std::size(kAllDownloadStates));
  for (DownloadState from : kAllDownloadStates) {
    const Row& row = expected.at(from);
    ASSERT_EQ(row.size(), std::size(kAllDownloadOperations));
    for (size_t op = 0; op < row.size(); ++op) {
      DownloadOperation operation = kAllDownloadOperations[op];
      Transition change = transition(from, operation);
      std::string seen = !change.allowed             ? (change.refusal ? std::string("!") + change.refusal : "-")
                         : operation == DownloadOperation::Remove ? "="
                                                                  : std::string(state_text(change.to));
      EXPECT_EQ(seen, row[op]) << "from state " << static_cast<int>(from) << ", operation " << op;
    }
  }

  // The commands follow the Stop, Continue and Remove columns.
  for (DownloadState from : kAllDownloadStates) {
    std::string name = from == DownloadState::Unknown ? "paused" : std::string(state_text(from));
    DownloadRecord r = record(name, name);
    r.unknown_state = from == DownloadState::Unknown ? name : "";
    state.downloads.lock().replace_all({r});
    const Row& row = expected.at(from);
    auto stopped = cancel_download(app, state, name);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(*stopped, row[0] != "-") << name;
    state.downloads.lock().replace_all({r});
    auto continued = resume_download(app, state, name);
    if (row[1].starts_with("!")) EXPECT_EQ(continued.error(), row[1].substr(1)) << name;
    else EXPECT_NE(continued ? "" : continued.error(), kNotContinuable) << name;  // on to the catalog's checks
    auto removed = remove_download(app, state, name, false);
    if (row[2].starts_with("!")) EXPECT_EQ(removed.error(), row[2].substr(1)) << name;
    else EXPECT_TRUE(removed) << name;
  }
}

// The store keeps each record's JSON until the record changes: after every kind of change the
// event, `list_downloads` and the history file say what the list in memory says.
TEST_F(StoreTest, EveryChangeReachesTheEventTheListingAndTheHistory) {
  std::string last_event;
  std::mutex event_lock;
  app.emit_event = [&](const std::string&, const std::string& payload) {
    std::lock_guard guard(event_lock);
    last_event = payload;
  };
  std::vector<DownloadRecord> seeded;
  for (int i = 0; i < 50; ++i) seeded.push_back(record("old-" + std::to_string(i), i % 2 ? "ready" : "failed"));
  state.downloads.lock().replace_all(seeded);
  auto expect_in_step = [&](const std::string& step) {
    SCOPED_TRACE(step);
    state.downloads.publish();
    state.downloads.wait_published();
    std::string now = to_compact_json(download_list_to_json(state.downloads.copy()));
    EXPECT_EQ(list_downloads(app, state), now);
    std::lock_guard guard(event_lock);
    EXPECT_EQ(last_event, now);
  };
  expect_in_step("loaded");
  TransferHandle run;
  {
    auto locked = state.downloads.lock();
    locked.add(record("new", "queued"));
    run = locked.begin_run("new").value();
  }
  expect_in_step("added");
  ASSERT_TRUE(state.downloads.begin_receiving(run, 100, 5000));
  expect_in_step("receiving");
  ASSERT_TRUE(state.downloads.report_progress(run, 4000));
  expect_in_step("progress");
  ASSERT_EQ(cancel_download(app, state, "new").value(), true);
  expect_in_step("stopping");
  ASSERT_TRUE(state.downloads.begin_verifying(run));
  expect_in_step("verifying");
  state.downloads.finish_ready(run, 5000, "/d/new-1.0.exe");
  expect_in_step("ready");
  ASSERT_TRUE(remove_download(app, state, "old-3", false));
  expect_in_step("removed");
  ASSERT_TRUE(requeue_download(app, state, "old-4", "gone", "refused"));
  expect_in_step("continued");
  EXPECT_EQ(load_download_history(app), state.downloads.copy());
}

}  // namespace
}  // namespace quillmere
