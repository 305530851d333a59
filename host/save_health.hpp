#pragma once
// Whether the program can save its own files (history, install log, snapshot): the latest
// save's failure, for the window's lasting notice. A program on a full disk or a read-only data
// folder still starts and shows what it read; every later change tries to save again.
#include <optional>
#include <string>

#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

// Notes how a save ended; any thread. A success clears an earlier failure.
void note_save(const Status& outcome);
// {"canSave": true|false, "reason": "No space left on device" | null}
OrderedJson save_health_to_json();

}  // namespace quillmere
