// cancel, continue, remove and list on records in every state, with the events they publish.
#include "downloads/download_commands.hpp"

#include <gtest/gtest.h>

#include "downloads/download_history.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/download_records.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The commands are called in-process. emit_event stores each event with its parsed payload under a
// lock, because event_count reads the vector after waiting for publishing.
struct CommandsTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  AppState state{app};
  std::mutex events_lock;
  std::vector<json> events;
  fs::path downloads() const { return folder / "data" / "downloads"; }

  void SetUp() override {
    app.folders.resource_folder = folder / "resources";
    app.folders.app_data_folder = folder / "data";
    app.emit_event = [this](const std::string& name, const std::string& payload) {
      std::lock_guard guard(events_lock);
      events.push_back({{"event", name}, {"payload", json::parse(payload)}});
    };
    fs::create_directories(downloads());
  }
  // wait_published comes first, so events from commands already made are counted.
  size_t event_count() {
    state.downloads.wait_published();
    std::lock_guard guard(events_lock);
    return events.size();
  }
  DownloadRecord record(const std::string& id, const std::string& state_name) {
    return testing::plain_record(id, state_name);
  }
  // Seeding replaces the list in memory without saving, as the missing history file checked in the
  // first test shows.
  void seed(std::vector<DownloadRecord> records) { state.downloads.lock().replace_all(std::move(records)); }
  std::string record_state(const std::string& id) {
    for (const auto& r : state.downloads.copy())
      if (r.id == id) return record_state_text(r);
    return "(gone)";
  }
};

TEST_F(CommandsTest, CancelStopsOnlyActiveDownloads) {
  seed({record("ready", "ready"), record("failed", "failed"), record("canceled", "canceled"),
        record("stopping", "stopping"), record("queued", "queued")});
  // An unknown id is an error, not a quiet refusal.
  EXPECT_EQ(cancel_download(app, state, "nope").error(), "Download not found.");
  // Each record is named after its state, so an unchanged record's state text equals its id.
  for (std::string id : {"ready", "failed", "canceled", "stopping"}) {
    EXPECT_EQ(cancel_download(app, state, id).value(), false) << id;
    EXPECT_EQ(record_state(id), id);
  }
  // Quiet refusals publish nothing and write no history.
  EXPECT_EQ(event_count(), 0u);
  EXPECT_FALSE(fs::exists(folder / "data" / kDownloadHistoryFile));

  // begin_run makes the queued record active and returns the handle whose stop request is checked
  // below.
  auto run = state.downloads.lock().begin_run("queued").value();
  EXPECT_EQ(cancel_download(app, state, "queued").value(), true);
  ASSERT_EQ(event_count(), 1u);
  auto saved = json::parse(testing::read_text(folder / "data" / kDownloadHistoryFile));
  // Index 4 is the queued record, fifth in the seeded order.
  EXPECT_EQ(saved[4]["state"], "stopping");
  EXPECT_EQ(saved[4]["error"], "Waiting for the active transfer to stop.");
  // A stop request can be taken only once: the first take returns true, the second false.
  EXPECT_TRUE(DownloadStore::take_stop_request(run));  // the stop waits for its run's check
  EXPECT_FALSE(DownloadStore::take_stop_request(run));
}

TEST_F(CommandsTest, RemoveDeletesOnlyFilesInsideTheDownloadsFolder) {
  auto ready = record("ready", "ready");
  ready.file_path = (downloads() / "ready-1.0.exe").string();
  auto outside = record("outside", "ready");
  outside.file_path = (folder / "elsewhere.exe").string();
  auto climbing = record("climbing", "failed");
  // A filename that climbs out of the downloads folder must be refused even though the record is
  // failed and removable.
  climbing.filename = "../../elsewhere.exe";
  seed({record("active", "downloading"), ready, record("failed", "failed"), record("stopping", "stopping"),
        outside, climbing, record("empty", "canceled")});
  testing::write_text(downloads() / "ready-1.0.exe", "r");
  testing::write_text(downloads() / "failed-1.0.exe.part", "f");
  testing::write_text(folder / "elsewhere.exe", "mine");

  EXPECT_EQ(remove_download(app, state, "active", true).error(), "Stop the download before removing it.");
  EXPECT_EQ(remove_download(app, state, "outside", true).error(), "Invalid package path.");
  EXPECT_EQ(remove_download(app, state, "climbing", true).error(), "Invalid package path.");
  // The refused removals leave the file outside the downloads folder untouched.
  EXPECT_EQ(testing::read_text(folder / "elsewhere.exe"), "mine");
  EXPECT_EQ(event_count(), 0u);

  // With deleteFile false, only the record goes.
  EXPECT_EQ(remove_download(app, state, "ready", false).value(), true);  // the file stays
  EXPECT_TRUE(fs::exists(downloads() / "ready-1.0.exe"));
  EXPECT_EQ(remove_download(app, state, "failed", true).value(), true);
  EXPECT_FALSE(fs::exists(downloads() / "failed-1.0.exe.part"));
  EXPECT_EQ(remove_download(app, state, "stopping", true).value(), true);
  // The canceled record has no file, so nothing is deleted and the removal still succeeds.
  // Removing it again finds no record.
  EXPECT_EQ(remove_download(app, state, "empty", true).value(), true);  // nothing to delete
  EXPECT_EQ(remove_download(app, state, "empty", true).error(), "Download not found.");
  // Four removals succeeded, one event each. The last payload lists the three left: active,
  // outside and climbing.
  EXPECT_EQ(event_count(), 4u);
  EXPECT_EQ(events.back()["payload"].size(), 3u);
}

TEST_F(CommandsTest, ContinueRepeatsTheChecksAndListReloadsAnEmptyList) {
  testing::write_text(folder / "resources" / "catalog.json",
                      json::array({[] {
                        auto e = testing::catalog_entry("p-failed", testing::package("https://dl.quillmere.test/a.exe",
                                                                                     std::string(64, 'a')));
                        // This marks the catalog entry member-only. Continuing the failed record
                        // therefore passes the state check and is refused by the catalog check,
                        // leaving it failed.
                        e["membership"] = "included";
                        return e;
                      }()})
                          .dump());
  seed({record("ready", "ready"), record("failed", "failed")});
  // A ready record is refused before any catalog check.
  EXPECT_EQ(resume_download(app, state, "ready").error(), "Only a stopped or failed download can continue.");
  EXPECT_EQ(resume_download(app, state, "failed").error(),
            "Member-only packages are not available in the desktop installer.");
  EXPECT_EQ(record_state("failed"), "failed");
  EXPECT_EQ(resume_download(app, state, "nope").error(), "Download not found.");

  // The history file now holds a single record while memory still holds two.
  ASSERT_TRUE(save_download_history(app, {record("saved", "ready")}));
  // A non-empty list is answered from memory, so the saved file is not read.
  EXPECT_EQ(Json::parse(list_downloads(app, state)).size(), 2u);  // not empty: not reloaded
  seed({});
  // Once memory is empty, list_downloads reloads the history, and "saved" appears.
  EXPECT_EQ(Json::parse(list_downloads(app, state))[0]["id"], "saved");
  // Neither listing nor the refused commands publish an event.
  EXPECT_EQ(event_count(), 0u);
}

}  // namespace
}  // namespace quillmere
