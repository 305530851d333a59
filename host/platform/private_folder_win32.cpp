/*
 * On Windows the place is the per-user temporary folder with one fixed owned name. Making it opens
 * the base and then each owned name below it in turn, with no owner or mode checks.
 */
#include "host/platform/private_folder.hpp"

#include "host/platform/file_descriptor.hpp"
#include "host/platform/folders.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

Result<PrivateFolderPlace> default_private_folder_place() {
  auto temp = default_temp_folder();
  if (!temp) return fail(temp.error());
  return PrivateFolderPlace{*temp, "Quillmere"};
}

Result<OwnedFolder> make_private_folder(const PrivateFolderPlace& place) {
  auto current = OwnedFolder::open(place.base);
  if (!current) return fail(current.error());
  for (const auto& name : place.owned) {
    auto next = current->child(name);
    if (!next) return fail(next.error());
    current = std::move(*next);
  }
  return current;
}

}  // namespace quillmere::platform
