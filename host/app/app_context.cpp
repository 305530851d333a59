/*
 * Builds the program's fixed context at start-up, refusing when the embedded assets are
 * unavailable.
 */
#include "host/app/app_context.hpp"

#include "host/assets/embedded_assets.hpp"

namespace quillmere {

Result<AppContext> build_app_context() {
  const auto& assets = embedded_assets();
  if (!assets) return fail(assets.error());
  // The main window starts on index.html, so a set without it is rejected here rather than when
  // the window opens.
  if (!assets->contains("/index.html")) return fail("The embedded asset set has no shell page.");
  AppContext context{
      .product_name = "Quillmere",
      .version = "1.0.0",
      .identifier = "com.quillmere.desktop",
      .description = "Quillmere desktop installer",
      .windows = {WindowConfig{.label = "main", .title = "Quillmere", .start_page = "index.html",
                               .width = 1280, .height = 820, .min_width = 740, .min_height = 560}},
      .assets = &*assets,
  };
  return context;
}

}  // namespace quillmere
