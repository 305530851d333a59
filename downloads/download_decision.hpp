#pragma once
// What the web view does with a download it is about to start: let it run, or cancel it (a
// package goes to the download manager instead).

namespace quillmere {

enum class DownloadDecision { Allow, Cancel };

}  // namespace quillmere
