#include "host/window/web_view_shell.hpp"

namespace quillmere {

// The platform layer's report already showed a message box.
void show_start_failure_dialog(const std::string&) {}

}  // namespace quillmere
