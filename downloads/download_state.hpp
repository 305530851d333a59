#pragma once
// A download record's state and the one table of what may happen to a record in each state.
// The state names are text only where the history file and the JSON are read and written.
#include <optional>
#include <string_view>

namespace quillmere {

enum class DownloadState {
  Queued,       // accepted; the run has not yet had a successful response
  Downloading,  // bytes are being written
  Verifying,    // all bytes are written; the digest is compared
  Ready,        // the final file exists and matched the catalog
  Failed,       // the run ended with an error, or the program closed during it
  Canceled,     // the run stopped on the user's request; partial data kept
  Stopping,     // the user asked the run to stop; it has not yet acted on it
  Unknown,      // a state text from a history this program did not write: kept as it was
};

inline constexpr DownloadState kAllDownloadStates[] = {
    DownloadState::Queued, DownloadState::Downloading, DownloadState::Verifying, DownloadState::Ready,
    DownloadState::Failed, DownloadState::Canceled,    DownloadState::Stopping,  DownloadState::Unknown};

// "queued", "downloading", ...; empty for Unknown, whose record keeps its own text.
std::string_view state_text(DownloadState state);
// Unknown for any text other than the seven names.
DownloadState state_from_text(std::string_view text);
// Comparisons with the stored names, for code that reads records as the history names them.
inline bool operator==(DownloadState state, std::string_view text) {
  return state != DownloadState::Unknown && state_text(state) == text;
}

// What the users and the runs do to a record.
enum class DownloadOperation {
  Stop,       // cancel_download
  Continue,   // resume_download, or a request by product for a stopped or failed record
  Remove,     // remove_download
  Receive,    // the run's server answered successfully
  Verify,     // the run has every byte and compares the digest
  Finish,     // the run renamed the verified file
  Cancel,     // the run acted on a stop request
  Fail,       // the run ended with an error
  Interrupt,  // the program closed during the run (repaired at the next start)
  LoseFile,   // the verified package of a ready record is no longer there
};

inline constexpr DownloadOperation kAllDownloadOperations[] = {
    DownloadOperation::Stop,   DownloadOperation::Continue, DownloadOperation::Remove,
    DownloadOperation::Receive, DownloadOperation::Verify,  DownloadOperation::Finish,
    DownloadOperation::Cancel, DownloadOperation::Fail,     DownloadOperation::Interrupt, DownloadOperation::LoseFile};

inline constexpr const char* kNotContinuable = "Only a stopped or failed download can continue.";
inline constexpr const char* kStopBeforeRemoving = "Stop the download before removing it.";
inline constexpr const char* kRecordDisappeared = "Download record disappeared.";

// One cell of the table. Allowed: `to` is the state afterwards (Remove: the record leaves the
// list; `to` is unused). Refused: `refusal` is the sentence the caller answers with, or null when
// the refusal is quiet (a stop of a download that is not active answers false; a run's end that
// finds its record already ended leaves it as it is; a start-up repair leaves the record alone).
struct Transition {
  bool allowed = false;
  DownloadState to = DownloadState::Unknown;
  const char* refusal = nullptr;
};

Transition transition(DownloadState from, DownloadOperation operation);

// A record in any of the seven states of this program blocks a new request for its package,
// except a failed or canceled one, which the request continues instead.
bool blocks_new_request(DownloadState state);

}  // namespace quillmere
