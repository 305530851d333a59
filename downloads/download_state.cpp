#include "downloads/download_state.hpp"

#include <array>

namespace quillmere {

namespace {
using S = DownloadState;

constexpr Transition to(S state) { return {true, state, nullptr}; }
constexpr Transition refused(const char* sentence) { return {false, S::Unknown, sentence}; }
constexpr Transition kQuiet{};                 // refused without a word
constexpr Transition kLeaves{true, S::Unknown, nullptr};  // Remove: the record leaves the list

constexpr size_t kStates = std::size(kAllDownloadStates);
constexpr size_t kOperations = std::size(kAllDownloadOperations);

// Rows by state, columns by operation, both in declaration order:
//   Stop, Continue, Remove, Receive, Verify, Finish, Cancel, Fail, Interrupt, LoseFile.
// The run's own operations (Receive to Fail) are asked only while the run is the record's
// current one, so they meet only the states a run passes through.
constexpr std::array<std::array<Transition, kOperations>, kStates> kTable{{
    // Queued
    {to(S::Stopping), refused(kNotContinuable), refused(kStopBeforeRemoving), to(S::Downloading), to(S::Verifying),
     refused(kRecordDisappeared), to(S::Canceled), to(S::Failed), to(S::Failed), kQuiet},
    // Downloading
    {to(S::Stopping), refused(kNotContinuable), refused(kStopBeforeRemoving), to(S::Downloading), to(S::Verifying),
     refused(kRecordDisappeared), to(S::Canceled), to(S::Failed), to(S::Failed), kQuiet},
    // Verifying
    {to(S::Stopping), refused(kNotContinuable), refused(kStopBeforeRemoving), refused(kRecordDisappeared),
     refused(kRecordDisappeared), to(S::Ready), to(S::Canceled), to(S::Failed), to(S::Failed), kQuiet},
    // Ready
    {kQuiet, refused(kNotContinuable), kLeaves, refused(kRecordDisappeared), refused(kRecordDisappeared),
     refused(kRecordDisappeared), kQuiet, kQuiet, kQuiet, to(S::Failed)},
    // Failed
    {kQuiet, to(S::Queued), kLeaves, refused(kRecordDisappeared), refused(kRecordDisappeared),
     refused(kRecordDisappeared), kQuiet, kQuiet, kQuiet, kQuiet},
    // Canceled
    {kQuiet, to(S::Queued), kLeaves, refused(kRecordDisappeared), refused(kRecordDisappeared),
     refused(kRecordDisappeared), kQuiet, kQuiet, kQuiet, kQuiet},
    // Stopping: the run has not yet seen the request, so it may still answer, verify or finish;
    // a pending stop at the last exit becomes canceled, so that it can continue.
    {kQuiet, refused(kNotContinuable), kLeaves, to(S::Downloading), to(S::Verifying), to(S::Ready),
     to(S::Canceled), to(S::Failed), to(S::Canceled), kQuiet},
    // Unknown: a foreign state is left alone; the record can only be removed.
    {kQuiet, refused(kNotContinuable), kLeaves, refused(kRecordDisappeared), refused(kRecordDisappeared),
     refused(kRecordDisappeared), kQuiet, kQuiet, kQuiet, kQuiet},
}};

constexpr const char* kNames[] = {"queued", "downloading", "verifying", "ready", "failed", "canceled", "stopping"};
}  // namespace

std::string_view state_text(DownloadState state) {
  auto index = static_cast<size_t>(state);
  return index < std::size(kNames) ? kNames[index] : std::string_view();
}

DownloadState state_from_text(std::string_view text) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (text == kNames[i]) return static_cast<DownloadState>(i);
  return DownloadState::Unknown;
}

Transition transition(DownloadState from, DownloadOperation operation) {
  return kTable[static_cast<size_t>(from)][static_cast<size_t>(operation)];
}

bool blocks_new_request(DownloadState state) {
  return state != DownloadState::Failed && state != DownloadState::Canceled && state != DownloadState::Unknown;
}

}  // namespace quillmere
