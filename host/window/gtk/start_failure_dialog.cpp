#include <gtk/gtk.h>

#include "host/window/web_view_shell.hpp"

namespace quillmere {

// A program started from the desktop has nobody reading its standard error.
void show_start_failure_dialog(const std::string& message) {
  if (!gtk_init_check(nullptr, nullptr)) return;
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Quillmere");
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace quillmere
