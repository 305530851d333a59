#pragma once
#include <gtk/gtk.h>

#include <string>

#include "host/platform/path_chooser.hpp"

namespace quillmere {

// GTK's native chooser (the desktop's own through its portal where there is one), modal to
// `parent`. Runs a nested main loop until the user answers.
platform::ChosenPath run_gtk_path_chooser(GtkWindow* parent, platform::PathKind kind, const std::string& title);

}  // namespace quillmere
