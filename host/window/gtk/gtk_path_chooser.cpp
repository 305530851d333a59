/*
 * Shows GTK's native file or folder chooser and maps its answer onto ChosenPath. Acceptance gives
 * a path, any other response gives an empty optional, and a dialog that cannot be made or a pick
 * without a local filename gives an error.
 */
#include "host/window/gtk/gtk_path_chooser.hpp"

#include <memory>

#include "host/window/gtk/gobject_ptr.hpp"

namespace quillmere {

namespace {
struct Free {
  void operator()(gchar* text) const { g_free(text); }
};
}  // namespace

platform::ChosenPath run_gtk_path_chooser(GtkWindow* parent, platform::PathKind kind, const std::string& title) {
  const bool folder = kind == platform::PathKind::Folder;
  GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), parent,
      folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
  if (!chooser) return fail("The file chooser could not be opened.");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser.get()), TRUE);
  gint answer = gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get()));
  // Cancel, closing the dialog and every response other than accept give an empty optional, not an
  // error.
  if (answer != GTK_RESPONSE_ACCEPT) return std::optional<std::filesystem::path>{};
  std::unique_ptr<gchar, Free> chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser.get())));
  if (!chosen) return fail("The chosen item is not a local file or folder.");
  return std::optional<std::filesystem::path>{std::filesystem::path(chosen.get())};
}

}  // namespace quillmere
