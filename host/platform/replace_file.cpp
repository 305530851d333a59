/*
 * Keeps only the text of a failed rename, dropping whether the source had gone, for callers that
 * want a plain Status.
 */
#include "host/platform/replace_file.hpp"

namespace quillmere::platform {

Status replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (auto renamed = rename_replacing(from, to); !renamed) return fail(renamed.error().text);
  return {};
}

}  // namespace quillmere::platform
