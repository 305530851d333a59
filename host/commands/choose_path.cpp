/*
 * Maps the kind text to a chooser kind and turns the user's pick into a UTF-8 path, or null when
 * cancelled.
 */
#include "host/commands/choose_path.hpp"

#include "host/platform/utf8_path.hpp"

namespace quillmere {

Result<OrderedJson> choose_path(const AppHandle& app, const std::string& kind, const std::string& title) {
  platform::PathKind wanted;
  if (kind == "folder") wanted = platform::PathKind::Folder;
  else if (kind == "file") wanted = platform::PathKind::File;
  else return fail("Choose a folder or a file.");
  // An unknown kind is refused before the chooser is looked at; an empty chooser is an error, not
  // a cancel.
  if (!app.choose_path) return fail("No file chooser is available here.");
  auto chosen = app.choose_path(wanted, title);
  if (!chosen) return fail(chosen.error());
  if (!*chosen) return nullptr;
  return platform::utf8_from_path(**chosen);  // string() is the ANSI code page on Windows
}

}  // namespace quillmere
