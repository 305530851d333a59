#include "host/platform/open_path.hpp"

#include <memory>
#include <string>

#include <gio/gio.h>

#include "host/platform/embedded_nul.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

namespace {
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct Free {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
}  // namespace

Status open_path(const fs::path& path) {
  if (holds_nul(path)) return fail("The path contains a NUL character.");
  std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_path(path.c_str()));
  std::unique_ptr<char, Free> uri(g_file_get_uri(file.get()));
  GError* raw_error = nullptr;
  // GIO picks the user's default application for the file's type and starts it with the
  // file as one argument; the started program is not waited for.
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &raw_error)) {
    std::unique_ptr<GError, ErrorFree> error(raw_error);
    return fail(error ? error->message : "The path could not be opened.");
  }
  return {};
}

Status open_uri(const std::string& uri) {
  if (holds_nul(uri)) return fail("The address contains a NUL character.");
  GError* raw_error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw_error)) {
    std::unique_ptr<GError, ErrorFree> error(raw_error);
    return fail(error ? error->message : "The address could not be opened.");
  }
  return {};
}

}  // namespace quillmere::platform
