#pragma once
// Folders that only the current user may use. Staging unpacks installers there before they are
// opened; a folder that another local user could create, link or write into first would let
// them swap the installer.
#include <filesystem>
#include <initializer_list>

#include "host/platform/owned_file.hpp"
#include "host/result.hpp"

namespace quillmere::platform {

// The user's own folder for transient files of the program: on Linux under the user's cache
// folder, else under $XDG_RUNTIME_DIR; on Windows the per-user temporary folder. Answers the
// existing base and the names below it that the program owns.
struct PrivateFolderPlace {
  std::filesystem::path base;
  std::filesystem::path owned;  // relative to `base`, one or more names
};
Result<PrivateFolderPlace> default_private_folder_place();

// Makes `base / owned` exist as a folder private to this user and answers it open, so that what
// is made in it later goes where the check looked. Each owned
// name is created with mode 0700, opened without following a link and checked: a link or a
// non-folder is refused, a folder of another user is refused, and a folder of ours that others
// could enter is closed to them. `base` itself is taken as it is. Nothing to check on Windows,
// where the per-user temporary folder is already closed to other users.
Result<OwnedFolder> make_private_folder(const PrivateFolderPlace& place);

}  // namespace quillmere::platform
