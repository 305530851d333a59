// The web view shell on Linux: GTK 3 and WebKitGTK 4.1.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "host/platform/asset_origin.hpp"
#include "downloads/package_extension.hpp"
#include "host/window/gtk/bridge_scripts.hpp"
#include "host/window/gtk/gobject_ptr.hpp"
#include "host/window/gtk/gtk_path_chooser.hpp"
#include "host/window/gtk/process_tree_cpu.hpp"
#include "host/window/web_view_rules.hpp"
#include "host/window/web_view_shell.hpp"

namespace quillmere {
namespace {

// The custom scheme that serves the app's assets; on_asset_request answers only requests whose
// host is kAssetHost and reports every other one as not found.
constexpr const char* kAssetScheme = "quillmere";
constexpr const char* kAssetHost = "localhost";

std::string asset_origin() { return platform::kAssetHostOrigin; }

// A null URI, as on a view with nothing loaded, never counts as one of our pages.
bool is_asset_origin_page(const char* uri) { return uri && is_asset_origin_document(uri, asset_origin()); }

// The GTK implementation of WebViewShell. It uses one web context with the asset scheme, a main
// window whose view carries the bridge content manager, and plain popup windows without a bridge.
// Calls arrive through on_call and are answered later on the main context. Events queue under a
// lock and are flushed in batches, one evaluation at a time.
class GtkWebViewShell final : public WebViewShell {
 public:
  GtkWebViewShell(ShellOptions options, ShellCallbacks callbacks)
      : options_(std::move(options)), callbacks_(std::move(callbacks)) {}

  // Must succeed before create_main_window, which builds the view from context_ and
  // bridge_content_.
  Status start();
  Status create_main_window(const WindowConfig& config) override;
  void emit_event(const std::string& event, const std::string& payload_json) override;
  // Blocks until the main window is destroyed, because its destroy signal calls gtk_main_quit.
  void run() override { gtk_main(); }
  platform::ChosenPath choose_path(platform::PathKind kind, const std::string& title) override {
    // Before the main window exists, the chooser opens without a parent.
    return run_gtk_path_chooser(main_window_ ? GTK_WINDOW(main_window_) : nullptr, kind, title);
  }

 private:
  static void on_asset_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self);
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction*, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static gboolean flush_events(gpointer self);
  static void on_events_delivered(GObject* view, GAsyncResult* result, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean poll_frame_loaded(gpointer self);
  void save_screenshot();

  void open_plain_window(const std::string& uri);
  static void answer_call(JSCContext* js, WebKitScriptMessageReply* reply, const std::string& answer_json);

  ShellOptions options_;
  ShellCallbacks callbacks_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> bridge_content_;
  WebKitWebView* main_view_ = nullptr;  // owned by the main window
  GtkWidget* main_window_ = nullptr;

  // Guards events_, flush_scheduled_ and delivering_, since emit_event takes the lock and the
  // flush callbacks run on the main context.
  std::mutex events_lock_;
  EventQueue events_;
  // True while an idle flush_events is queued but has not run, so at most one flush is pending at
  // a time.
  bool flush_scheduled_ = false;
  bool delivering_ = false;  // an evaluation carrying events runs in the page
};

Status GtkWebViewShell::start() {
  const auto profile = options_.profile_folder;
  // Website data and cache live under the profile folder, so each profile keeps its own cookies
  // and storage.
  GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", (profile / "data").c_str(), "base-cache-directory", (profile / "cache").c_str(),
      nullptr));
  context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  if (!context_) return fail("The web view could not be started.");

  // The shell is the callback data; it owns context_, so the scheme handler cannot outlive it.
  webkit_web_context_register_uri_scheme(context_.get(), kAssetScheme, on_asset_request, this, nullptr);
  auto* security = webkit_web_context_get_security_manager(context_.get());
  // Secure status gives the custom scheme's pages a secure context, and CORS support lets them
  // make cross-origin requests under CORS rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
  g_signal_connect(context_.get(), "download-started", G_CALLBACK(on_download_started), this);

  if (options_.allow_automation) {
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
  }
  // The certificate is accepted only for the two loopback host names below, for example a local
  // test server.
  if (options_.trusted_certificate) {
    GError* raw_error = nullptr;
    GObjectPtr<GTlsCertificate> certificate(
        g_tls_certificate_new_from_file(options_.trusted_certificate->c_str(), &raw_error));
    GErrorPtr error(raw_error);
    if (!certificate) return fail(std::string("The trusted certificate cannot be read: ") + error->message);
    for (const char* host : {"127.0.0.1", "localhost"})
      webkit_web_context_allow_tls_certificate_for_host(context_.get(), certificate.get(), host);
  }

  // Commands are reachable only from the bridge world, and only the top frame of our own
  // origin gets the relay into it.
  bridge_content_.reset(webkit_user_content_manager_new());
  // The handler exists only inside kBridgeWorld, so scripts in the page's own world have no
  // messageHandlers entry to post to.
  webkit_user_content_manager_register_script_message_handler_with_reply(bridge_content_.get(), kBridgeHandler,
                                                                          kBridgeWorld);
  // The detailed signal name ties on_call to this one handler's messages.
  g_signal_connect(bridge_content_.get(), (std::string("script-message-with-reply-received::") + kBridgeHandler).c_str(),
                   G_CALLBACK(on_call), this);
  // Both scripts go into the top frame at document start, so the relay and
  // window.__QUILLMERE_IPC__ exist before any page script runs; only the relay runs in the bridge
  // world.
  auto* relay = webkit_user_script_new_for_world(bridge_relay_script(asset_origin()).c_str(),
                                                 WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  auto* page = webkit_user_script_new(page_ipc_script(asset_origin()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(bridge_content_.get(), relay);
  webkit_user_content_manager_add_script(bridge_content_.get(), page);
  // add_script takes its own reference, so the local ones are released here.
  webkit_user_script_unref(relay);
  webkit_user_script_unref(page);
  return {};
}

Status GtkWebViewShell::create_main_window(const WindowConfig& config) {
  main_window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!main_window_) return fail("The main window could not be created.");
  gtk_window_set_title(GTK_WINDOW(main_window_), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(main_window_), config.width, config.height);
  GdkGeometry minimum{};
  minimum.min_width = config.min_width;
  minimum.min_height = config.min_height;
  // Only the minimum size is hinted; the passed base-size argument is null because
  // GDK_HINT_MIN_SIZE is the only flag.
  gtk_window_set_geometry_hints(GTK_WINDOW(main_window_), nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (!options_.icon_file.empty()) gtk_window_set_icon_from_file(GTK_WINDOW(main_window_), options_.icon_file.c_str(), nullptr);
  // Closing the main window ends run(), and with it the shell.
  g_signal_connect(main_window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // Only this view gets bridge_content_, so the relay and the page IPC script exist in the main
  // window alone.
  main_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                            bridge_content_.get(), "is-controlled-by-automation",
                                            options_.allow_automation ? TRUE : FALSE, nullptr));
  if (!main_view_) return fail("The web view could not be created.");
  // The download hook is in place before the first page loads.
  g_signal_connect(main_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(main_view_, "create", G_CALLBACK(on_create), this);
  // A page's window.close() destroys the main window, which also quits the main loop.
  g_signal_connect_swapped(main_view_, "close", G_CALLBACK(gtk_widget_destroy), main_window_);
  // The load hook is only needed for the screenshot run.
  if (options_.screenshot_file) g_signal_connect(main_view_, "load-changed", G_CALLBACK(on_load_changed), this);
  gtk_container_add(GTK_CONTAINER(main_window_), GTK_WIDGET(main_view_));
  gtk_widget_show_all(main_window_);
  // For example, a start_page of "index.html" loads the asset origin followed by "/index.html".
  webkit_web_view_load_uri(main_view_, (asset_origin() + "/" + config.start_page).c_str());
  return {};
}

void GtkWebViewShell::on_asset_request(WebKitURISchemeRequest* request, gpointer self_pointer) {
  auto* self = static_cast<GtkWebViewShell*>(self_pointer);
  // G_URI_FLAGS_ENCODED keeps the path percent-encoded, so serve_asset receives it as the page
  // requested it.
  GUriPtr uri(g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr));
  // Starts as a failure, so a URI that does not parse or names another host falls through to the
  // not-found answer.
  Result<ServedAsset> served = fail("not found");
  if (uri && g_strcmp0(g_uri_get_host(uri.get()), kAssetHost) == 0) served = self->callbacks_.serve_asset(g_uri_get_path(uri.get()));
  if (!served) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // The body moves to the heap and the GBytes frees it when its last reference goes, so the asset
  // is not copied again for the stream.
  auto* body = new std::string(std::move(served->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The size is read before unref; from here on, the stream's own reference keeps the bytes alive.
  const gint64 size = gint64(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);
  webkit_uri_scheme_request_finish(request, stream.get(), size, served->content_type.c_str());
}

gboolean GtkWebViewShell::on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self_pointer) {
  auto* self = static_cast<GtkWebViewShell*>(self_pointer);
  // The relay already checks the page's origin; the view's own address is checked here too, so a
  // main window that navigated away from our pages reaches no command.
  std::optional<BridgeCall> call;
  // Non-string messages and views showing any page but ours are refused before any parsing.
  if (jsc_value_is_string(value) && is_asset_origin_page(webkit_web_view_get_uri(self->main_view_))) {
    GCharPtr text(jsc_value_to_string(value));
    call = parse_bridge_call(text.get());
  }
  if (!call) {
    // This rejects the relay's postMessage promise, and the relay then answers with id null.
    webkit_script_message_reply_return_error_message(reply, kCallNotAccepted);
    return TRUE;
  }
  // The reply and the JS context are held past this return because deliver_call may answer later;
  // answer_call's destroy function releases both.
  webkit_script_message_reply_ref(reply);
  JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  self->callbacks_.deliver_call(call->command, call->args,
                                [js, reply, id_json = call->id_json](const Result<std::string>& answer) {
                                  answer_call(js, reply, bridge_answer_json(id_json, answer));
                                });
  // TRUE tells WebKit that the reply will be given, now or later.
  return TRUE;
}

// Answers go back on the UI thread, whichever thread a task command finished on.
void GtkWebViewShell::answer_call(JSCContext* js, WebKitScriptMessageReply* reply, const std::string& answer_json) {
  struct Answer { JSCContext* js; WebKitScriptMessageReply* reply; std::string text; };
  // A null context means the default main context: when the calling thread owns it the callback
  // runs at once, otherwise it is queued there.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* answer = static_cast<Answer*>(data);
        GObjectPtr<JSCValue> value(jsc_value_new_string(answer->js, answer->text.c_str()));
        webkit_script_message_reply_return_value(answer->reply, value.get());
        return G_SOURCE_REMOVE;
      },
      new Answer{js, reply, answer_json},
      [](gpointer data) {
        auto* answer = static_cast<Answer*>(data);
        webkit_script_message_reply_unref(answer->reply);
        g_object_unref(answer->js);
        delete answer;
      });
}

void GtkWebViewShell::emit_event(const std::string& event, const std::string& payload_json) {
  std::lock_guard guard(events_lock_);
  queue_event(events_, event, payload_json);
  // No new idle is added while one is queued or an evaluation is in flight; on_events_delivered
  // schedules the next flush, so the event still goes out.
  if (flush_scheduled_ || delivering_) return;
  flush_scheduled_ = true;
  // The idle source runs on the default main context, where the web view may be used.
  g_idle_add_full(G_PRIORITY_DEFAULT, flush_events, this, nullptr);
}

// One evaluation carries every event queued since the last one, in order, and the next waits
// until the page has run it: a page busy with long lists is never sent more behind its back, so
// the lists that wait meanwhile collapse into the newest.
gboolean GtkWebViewShell::flush_events(gpointer self_pointer) {
  auto* self = static_cast<GtkWebViewShell*>(self_pointer);
  EventQueue batch;
  {
    std::lock_guard guard(self->events_lock_);
    // Swapping takes every queued event in one step and leaves events_ empty for new ones, while
    // the evaluation itself runs outside the lock.
    batch.swap(self->events_);
    self->flush_scheduled_ = false;
    // Without a view the batch is discarded and delivering_ stays false, so later events still
    // schedule flushes.
    if (!self->main_view_ || batch.empty()) return G_SOURCE_REMOVE;
    self->delivering_ = true;
  }
  // Evaluated in the bridge world, where the relay defined window.__quillmereDeliver.
  webkit_web_view_evaluate_javascript(self->main_view_, deliver_events_script(event_batch_json(batch)).c_str(), -1, kBridgeWorld,
                                      nullptr, nullptr, on_events_delivered, self);
  return G_SOURCE_REMOVE;
}

void GtkWebViewShell::on_events_delivered(GObject* view, GAsyncResult* result, gpointer self_pointer) {
  auto* self = static_cast<GtkWebViewShell*>(self_pointer);
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
    g_object_unref(value);
  // The error is freed and ignored, so a failed delivery still releases the next batch.
  if (error) g_error_free(error);  // a page that went away; the next page asks for its state
  std::lock_guard guard(self->events_lock_);
  self->delivering_ = false;
  // Events that arrived during delivery are flushed next, unless a flush was already scheduled.
  if (self->events_.empty() || self->flush_scheduled_) return;
  self->flush_scheduled_ = true;
  g_idle_add_full(G_PRIORITY_DEFAULT, flush_events, self, nullptr);
}

void GtkWebViewShell::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self_pointer) {
  auto* self = static_cast<GtkWebViewShell*>(self_pointer);
  // A download without a URI reaches the callback as an empty string.
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  if (self->callbacks_.download_started(uri ? uri : "") == DownloadDecision::Cancel) webkit_download_cancel(download);
}

// A response the web view cannot show becomes a download; a package never does.
gboolean GtkWebViewShell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer self_pointer) {
  // FALSE leaves every navigation and window decision to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // Responses the view can display load normally.
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  auto* self = static_cast<GtkWebViewShell*>(self_pointer);
  const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  // Unsupported responses that are not packages keep WebKit's default behaviour.
  if (!is_package_extension(package_extension(uri ? uri : ""))) return FALSE;
  // The decision returned here is not used; the response is ignored whatever the callback answers.
  self->callbacks_.download_started(uri);
  // Ignoring the decision stops both the navigation and WebKit's own download of the response.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A window a page opens is a plain one of its own: same web context, its own content manager, so
// no bridge. It is not a related view (a related view shares the opener's user scripts), so the
// opener gets no handle on it and the create signal answers no view.
void GtkWebViewShell::open_plain_window(const std::string& uri) {
  // The view takes its own reference to the manager, so this local reference ends with the
  // function.
  GObjectPtr<WebKitUserContentManager> plain(webkit_user_content_manager_new());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                            plain.get(), "is-controlled-by-automation",
                                            options_.allow_automation ? TRUE : FALSE, nullptr));
  // Popups get the same policy and create handlers, so a popup's own popups are plain windows too
  // and its packages still reach download_started.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 720);
  if (!options_.icon_file.empty()) gtk_window_set_icon_from_file(GTK_WINDOW(window), options_.icon_file.c_str(), nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // No destroy handler quits the loop here, so closing a popup leaves the main window and gtk_main
  // running.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  // The popup's title follows its page's title.
  g_object_bind_property(view, "title", window, "title", G_BINDING_DEFAULT);
  gtk_widget_show_all(window);
  // With an empty URI the window stays blank.
  if (!uri.empty()) webkit_web_view_load_uri(view, uri.c_str());
}

GtkWidget* GtkWebViewShell::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self_pointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // about:blank and a missing URI both open an empty window without loading anything.
  static_cast<GtkWebViewShell*>(self_pointer)->open_plain_window(uri && g_strcmp0(uri, "about:blank") != 0 ? uri : "");
  // Returning null tells WebKit that no view was made for the opener.
  return nullptr;
}

void GtkWebViewShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self_pointer) {
  auto* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Quillmere");
  // Reports version 1.0.0 to the automation client.
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Every view the automation session asks for is the main view, so a driver works on the shell
  // page itself. The unary plus turns the captureless lambda into a plain function pointer for
  // G_CALLBACK.
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                     return static_cast<GtkWebViewShell*>(self)->main_view_;
                   }),
                   self_pointer);
}

void GtkWebViewShell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Only the finished event counts; started, redirected and committed loads are skipped.
  if (event != WEBKIT_LOAD_FINISHED) return;
  // Wall-clock milliseconds, from microseconds divided by 1000.
  std::printf("shell page loaded at %lld ms\n", static_cast<long long>(g_get_real_time() / 1000));
  std::printf("processes' CPU time at the load event: %lld ms\n", process_tree_cpu_ms(getpid()));
  std::fflush(stdout);
  // Polling starts 100 ms after the load has finished.
  g_timeout_add(100, poll_frame_loaded, self);
}

// The catalog frame gets its address only after the host has answered, so wait for it too.
gboolean GtkWebViewShell::poll_frame_loaded(gpointer self_pointer) {
  auto* self = static_cast<GtkWebViewShell*>(self_pointer);
  // The count is shared by every call and is never reset; after 100 polls, about ten seconds at
  // 100 ms plus evaluation time, the screenshot is taken anyway.
  static int polls = 0;
  if (++polls > 100) {
    self->save_screenshot();
    return G_SOURCE_REMOVE;
  }
  // Runs in the page's own world (null world name). It is true only when the catalog frame has
  // finished loading a real document whose body has children.
  webkit_web_view_evaluate_javascript(
      self->main_view_,
      "(() => { const f = document.getElementById('catalog-frame'); const d = f && f.contentDocument;"
      " return !!d && d.readyState === 'complete' && d.URL !== 'about:blank' && !!d.body && d.body.childElementCount > 0; })()",
      -1, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* shell = static_cast<GtkWebViewShell*>(data);
        GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
        // A failed evaluation gives a null value and is treated like false, so polling goes on.
        if (value && jsc_value_to_boolean(value.get())) {
          // One more moment for the frame's scripts to render its cards.
          g_timeout_add(400, [](gpointer s) -> gboolean { static_cast<GtkWebViewShell*>(s)->save_screenshot(); return G_SOURCE_REMOVE; }, shell);
        } else {
          g_timeout_add(100, poll_frame_loaded, shell);
        }
      },
      self);
  // Each pass schedules its own successor from the evaluation callback, so this timeout is not
  // repeated.
  return G_SOURCE_REMOVE;
}

void GtkWebViewShell::save_screenshot() {
  // Captures only the visible region of the main view.
  webkit_web_view_get_snapshot(
      main_view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* shell = static_cast<GtkWebViewShell*>(data);
        GError* raw_error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &raw_error);
        GErrorPtr error(raw_error);
        // A null surface and a failed PNG write both report failure; the GError text is added only
        // when the snapshot itself failed.
        if (!surface || cairo_surface_write_to_png(surface, shell->options_.screenshot_file->c_str()) != CAIRO_STATUS_SUCCESS)
          std::fprintf(stderr, "The screenshot could not be saved%s%s\n", error ? ": " : ".", error ? error->message : "");
        else
          std::printf("screenshot saved to %s\n", shell->options_.screenshot_file->c_str());
        if (surface) cairo_surface_destroy(surface);
        std::fflush(stdout);
        // Destroying the main window ends gtk_main, so a screenshot run exits once the file is
        // written or the failure is printed.
        gtk_widget_destroy(shell->main_window_);
      },
      this);
}

// A display that refused the first connection (a desktop session still starting, a busy X
// server) is asked again for a short while before the start fails.
bool open_display() {
  // Up to 10 tries 200 ms apart, about two seconds in all.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (gtk_init_check(nullptr, nullptr)) return true;
    g_usleep(200 * 1000);
  }
  return false;
}

}  // namespace

Result<std::unique_ptr<WebViewShell>> start_web_view_shell(ShellOptions options, ShellCallbacks callbacks) {
  // The program name is the window class that the desktop entry's StartupWMClass names.
  g_set_prgname("quillmere");
  // The human-readable name, separate from the program name above.
  g_set_application_name("Quillmere");
  if (!open_display()) return fail("cannot open display");
  auto shell = std::make_unique<GtkWebViewShell>(std::move(options), std::move(callbacks));
  // If start fails, the shell is destroyed here and only its error message is returned.
  if (auto started = shell->start(); !started) return fail(started.error());
  return std::unique_ptr<WebViewShell>(std::move(shell));
}

}  // namespace quillmere
