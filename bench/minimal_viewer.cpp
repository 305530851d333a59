// The peer for the window's memory figure: a minimal WebKitGTK viewer, one window and one web
// view showing the embedded catalog site page from the same asset set, with nothing else.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/assets/asset_lookup.hpp"
#include "host/assets/embedded_assets.hpp"
#include "host/window/gtk/process_tree_cpu.hpp"

using namespace quillmere;

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(
      context, "quillmere",
      [](WebKitURISchemeRequest* request, gpointer) {
        auto served = serve_asset(*embedded_assets(), webkit_uri_scheme_request_get_path(request));
        auto* body = new std::string(served ? std::move(served->body) : std::string());
        GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                                   [](gpointer b) { delete static_cast<std::string*>(b); }, body);
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        webkit_uri_scheme_request_finish(request, stream, gint64(g_bytes_get_size(bytes)),
                                         served ? served->content_type.c_str() : "text/plain");
        g_object_unref(stream);
        g_bytes_unref(bytes);
      },
      nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "quillmere");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  // With --exit-on-load: print the wall-clock time of the page's load event and the CPU time its
  // processes used until then, and quit.
  if (argc > 2 && std::strcmp(argv[2], "--exit-on-load") == 0) {
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                       if (event != WEBKIT_LOAD_FINISHED) return;
                       std::printf("page loaded at %lld ms\n", static_cast<long long>(g_get_real_time() / 1000));
                       std::printf("processes' CPU time at the load event: %lld ms\n", process_tree_cpu_ms(getpid()));
                       std::fflush(stdout);
                       gtk_main_quit();
                     }),
                     nullptr);
  }
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argc > 1 ? argv[1] : "quillmere://localhost/site/index.html");
  gtk_main();
}
