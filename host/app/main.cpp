// The windowed program. Until the window arrives it runs the set-up step and stops.
#include <cstdio>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/setup.hpp"

using namespace quillmere;

int main() {
  AppHandle app;
  AppState state;
  if (auto setup = run_setup(app, state); !setup) {
    std::fprintf(stderr, "error while running Quillmere: %s\n", setup.error().c_str());
    return 1;
  }
  std::fprintf(stderr,
               "Quillmere: set-up finished (history and install log are ready). The desktop window is "
               "not part of this build yet; drive the host with quillmere-headless.\n");
  return 0;
}
