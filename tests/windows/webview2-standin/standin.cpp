// A stand-in WebView2Loader.dll for tests (never shipped): it implements the loader's exports and
// the runtime objects the program uses as fakes that log every call, replay a scripted session
// (tests/windows/webview2-standin/sessions/) and hold the program to the runtime's rules:
//   - every call arrives on the thread that created the environment; completions and events are
//     delivered through that thread's message loop;
//   - a method the program calls that the stand-in does not implement fails by name;
//   - reference counts of what it hands over and what it is handed are checked when each handler
//     returns, when the web view closes and at exit; response streams are read on another thread;
//   - no message loop runs inside a handler; Close() comes before exit and no call follows it.
// QUILLMERE_STANDIN_SESSION names the session file, QUILLMERE_STANDIN_LOG the log it writes; the
// log ends with "END ok" or "END failed". With QUILLMERE_STANDIN_RELAY (a loopback port), a real
// engine stands behind the fakes: relay.mjs, Debian's Chromium through playwright-core, whose
// requests to the asset origin the program answers and whose page talks to the program's bridge.
#define CINTERFACE
#define COBJMACROS
#include <winsock2.h>
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "WebView2.h"

namespace {

// Method names of one interface in vtable slot order, with count being the number of slots.
// kVtableNames, from the included file, holds one of these per interface the fakes can take the
// shape of.
struct VtableNames {
  const char* iface;
  const char* const* names;
  int count;
};
#include "vtable_names.inc"

// ---------------------------------------------------------------------------------------------
// Log and verdict

std::mutex log_lock;
// Opened by the first log_line. It falls back to stderr when QUILLMERE_STANDIN_LOG is unset or the
// file cannot be created.
FILE* log_file = nullptr;
// Counted under log_lock. verdict ends the log with "END failed" when this is non-zero.
int failures = 0;

// The lock keeps lines from the reader, relay and dialog-watcher threads whole. Each line is
// flushed at once, so the log survives the process ending abruptly.
void log_line(const std::string& line) {
  std::lock_guard guard(log_lock);
  if (!log_file) {
    const char* path = std::getenv("QUILLMERE_STANDIN_LOG");
    log_file = path ? std::fopen(path, "wb") : stderr;
    if (!log_file) log_file = stderr;
  }
  std::fprintf(log_file, "%s\n", line.c_str());
  std::fflush(log_file);
}

// The count and the log line take the lock separately, because log_line locks it again itself.
void fail(const std::string& why) {
  {
    std::lock_guard guard(log_lock);
    ++failures;
  }
  log_line("FAIL " + why);
}

// Two passes: the first asks for the UTF-8 size including the terminator, so the string gets size
// − 1 bytes. An empty input or a failed conversion gives "" and a null pointer gives "(null)".
std::string narrow(const wchar_t* text) {
  if (!text) return "(null)";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// The UTF-8 to UTF-16 counterpart of narrow, with the same size − 1 sizing and "" for empty or
// failed input.
std::wstring wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  return out;
}

// Allocated with CoTaskMemAlloc because COM out-strings are freed by the caller with
// CoTaskMemFree. The copy includes the terminator.
LPWSTR task_string(const std::string& text) {
  const std::wstring w = wide(text);
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
  std::memcpy(out, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
  return out;
}

// Formats an HRESULT as eight hex digits, for example E_NOTIMPL as 0x80004001.
std::string hex(HRESULT value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

// FILETIMEs count 100-nanosecond ticks, so dividing by 10000 gives milliseconds from process
// creation to now.
long long milliseconds_since_process_start() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimeAsFileTime(&now);
  auto ticks = [](FILETIME t) { return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(now) - ticks(created)) / 10000;
}

// ---------------------------------------------------------------------------------------------
// Fake objects: a vtable of the interface's full width, every slot the stand-in does not
// implement filled with a stub that fails by the method's name.

struct Kind {
  // The vtable carries the method names of this widest version. The narrower versions it extends
  // are answered with the same vtable.
  std::string iface;        // the widest interface, whose vtable this kind has
  std::vector<IID> iids;    // what QueryInterface answers
  // One function pointer per vtable slot. Objects point straight into this vector, so it must not
  // be resized after objects are made.
  std::vector<void*> slots;
  const VtableNames* names = nullptr;
};

// vtbl comes first, so a pointer to an Object is a valid COM interface pointer to the program.
struct Object {
  void** vtbl;  // first, as COM lays it out
  Kind* kind;
  // It starts at 1 for the fakes' own hold, so the program's share is always refs − 1 and "nothing
  // kept" means refs == 1.
  std::atomic<LONG> refs{1};  // the stand-in's own reference
  std::string label;
  bool closed_view = false;   // a controller or web view after Close()
};

// Set by begin_runtime on the first environment request. Zero means the runtime was never started,
// which verdict relies on.
DWORD ui_thread = 0;
// Set by any controller's Close and read by the expect-closed step and by verdict.
bool any_closed = false;

// Logs a failure but lets the call go on. A count at or below zero means the program released the
// object more often than it held it, including the fakes' own hold.
void check_thread(Object* self, const char* method) {
  if (GetCurrentThreadId() != ui_thread)
    fail(self->kind->iface + "::" + method + " called on another thread than the environment's");
  if (self->refs.load() <= 0) fail(self->kind->iface + "::" + method + " called on " + self->label + " after its last reference was released");
}

// Turns a slot number into the method's name. A slot past the name table's end shows as "?".
void unimplemented(Object* self, size_t slot) {
  const char* name = slot < static_cast<size_t>(self->kind->names->count) ? self->kind->names->names[slot] : "?";
  fail("the program called " + self->kind->iface + "::" + name + ", which the stand-in does not implement");
}

// Each instantiation knows its slot number N, so it can name the method without knowing the
// method's signature. It uses only the object pointer.
template <size_t N>
HRESULT STDMETHODCALLTYPE stub(Object* self) {
  unimplemented(self, N);
  return E_NOTIMPL;
}

// Instantiates stub<0> … stub<N−1> and copies as many as the vtable has slots, at most the number
// generated.
template <size_t... N>
void fill_stubs(std::vector<void*>& slots, std::index_sequence<N...>) {
  void* all[] = {reinterpret_cast<void*>(&stub<N>)...};
  for (size_t i = 0; i < slots.size() && i < sizeof...(N); ++i) slots[i] = all[i];
}

// IUnknown and every listed IID are answered with the same object pointer, because the single wide
// vtable also serves each narrower version. A successful query adds a reference, as COM requires.
HRESULT STDMETHODCALLTYPE object_query(Object* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown)) goto found;
  for (const IID& known : self->kind->iids)
    if (IsEqualIID(iid, known)) goto found;
  *out = nullptr;
  return E_NOINTERFACE;
found:
  self->refs++;
  *out = self;
  return S_OK;
}
// The count is atomic because Release may come from the response-stream reader thread or another
// thread.
ULONG STDMETHODCALLTYPE object_add_ref(Object* self) { return static_cast<ULONG>(++self->refs); }
// Objects are never freed, so a late call can still be caught by check_thread. Going below zero is
// reported, and the returned count is clamped to 0.
ULONG STDMETHODCALLTYPE object_release(Object* self) {
  const LONG left = --self->refs;
  if (left < 0) fail("the program released " + self->label + " more often than it held it");
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

// Builds a vtable the full width of the named interface with every slot a failing stub, except the
// three IUnknown methods. An interface with no name table aborts the process, since no fake could
// be shaped for it.
Kind* make_kind(const std::string& iface, std::vector<IID> iids) {
  auto* kind = new Kind{iface, std::move(iids), {}, nullptr};
  for (const auto& names : kVtableNames)
    if (iface == names.iface) kind->names = &names;
  if (!kind->names) {
    fail("no vtable named " + iface);
    std::abort();
  }
  kind->slots.resize(kind->names->count);
  // Only 160 stubs are generated, so a wider vtable would keep null slots. The check below aborts
  // in that case instead of letting a call jump to null.
  fill_stubs(kind->slots, std::make_index_sequence<160>());
  if (kind->names->count > 160) std::abort();
  kind->slots[0] = reinterpret_cast<void*>(&object_query);
  kind->slots[1] = reinterpret_cast<void*>(&object_add_ref);
  kind->slots[2] = reinterpret_cast<void*>(&object_release);
  return kind;
}

// Overwrites the stub in the slot whose name matches. The function's parameters must match that
// method's real signature, because the cast hides any mismatch. An unknown name aborts, so a
// misspelt method cannot silently stay a stub.
template <typename Function>
void implement(Kind* kind, const char* method, Function* function) {
  for (int i = 0; i < kind->names->count; ++i)
    if (std::strcmp(kind->names->names[i], method) == 0) {
      kind->slots[i] = reinterpret_cast<void*>(function);
      return;
    }
  fail(kind->iface + " has no method " + method);
  std::abort();
}

// T must derive from Object. The new object starts with the fakes' reference only.
template <typename T = Object>
T* make_object(Kind* kind, const std::string& label) {
  T* object = new T();
  object->vtbl = kind->slots.data();
  object->kind = kind;
  object->label = label;
  return object;
}

// What each handler interface looks like from here: IUnknown and one Invoke.
struct Handler {
  // Only add_ref, release and invoke are called. query is kept as a slot so that invoke sits at
  // index 3.
  struct Vtbl {
    void* query;
    ULONG(STDMETHODCALLTYPE* add_ref)(Handler*);
    ULONG(STDMETHODCALLTYPE* release)(Handler*);
    void* invoke;
  }* vtbl;
};
using EventInvoke = HRESULT(STDMETHODCALLTYPE*)(Handler*, void* sender, void* args);
using CompletionInvoke = HRESULT(STDMETHODCALLTYPE*)(Handler*, HRESULT, void* result);

// AddRef followed by Release leaves the count as it was and returns it. This is exact only when
// the object's Release returns its real count.
ULONG references_of(IUnknown* object) {
  object->lpVtbl->AddRef(object);
  return object->lpVtbl->Release(object);
}
ULONG references_of(Handler* handler) {
  handler->vtbl->add_ref(handler);
  return handler->vtbl->release(handler);
}

// ---------------------------------------------------------------------------------------------
// The runtime's state

struct WebView;

struct Registration {
  // Handed to the program by add_ and matched by remove_.
  long long token;
  Handler* handler;
};

struct WebView : Object {
  // Keyed by event name, as in "WebResourceRequested". Each registration holds one reference on
  // its handler until remove_ or Close.
  std::map<std::string, std::vector<Registration>> handlers;
  // URI pattern and resource context of each AddWebResourceRequestedFilter call, used by
  // serve_request to decide whether a request would bypass the program.
  std::vector<std::pair<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters;
  std::vector<std::string> scripts;
  // Settings values by name, written by the settings object's put_ methods and by
  // put_AllowExternalDrop.
  std::map<std::string, BOOL> settings;
  Object* settings_object = nullptr;
};

// Created only in the CreateCoreWebView2Controller completion. Each one owns its web view and that
// view's settings object.
struct Controller : Object {
  WebView* view = nullptr;
  HWND parent = nullptr;
  // After Close every further controller call fails, and calls on its web view fail too, through
  // view_alive.
  bool closed = false;
  // Set by the "process-failed browser" step. expect-recreated waits for rt.current to be a
  // controller without this mark.
  bool crashed = false;
};

struct Response : Object {
  // Holds one reference on the program's stream, taken in CreateWebResourceResponse and dropped in
  // serve_request once the response is free.
  IStream* stream = nullptr;
  int status = 0;
  std::string reason, headers;
};

struct Args : Object {
  // Getters read missing keys through operator[], so an absent string reads as "" and an absent
  // number as 0.
  std::map<std::string, std::string> text;  // string properties
  std::map<std::string, long long> number;  // integer and BOOL properties
  Response* response = nullptr;
  // Released by release_args together with the arguments.
  Object* inner = nullptr;  // request or download operation
};

// Built once by build_kinds before any object exists.
Kind *environment_kind, *controller_kind, *view_kind, *settings_kind, *request_args_kind, *request_kind,
    *response_kind, *message_args_kind, *download_args_kind, *download_kind, *new_window_args_kind,
    *process_failed_args_kind, *navigation_starting_args_kind, *content_loading_args_kind,
    *navigation_completed_args_kind;

// The single runtime state. Apart from dialog_answer, which the dialog watcher reads, it is used
// on the environment's thread only. Other threads reach it through deliver.
struct Runtime {
  HWND pump = nullptr;
  // The session lines that are not options, run in order by run_steps.
  std::vector<std::string> steps;
  size_t step = 0;
  // Tick count at a step's first attempt, used to time it out after kStepTimeout.
  DWORD step_started = 0;
  // The step last logged, so a step retried every 20 ms is logged and timed from its first attempt
  // only.
  std::string waiting_for;
  // Options of the session.
  DWORD environment_delay = 0;
  // Consumed front first, one per CreateCoreWebView2Controller call. When empty, controllers are
  // created successfully.
  std::vector<HRESULT> controller_failures;
  bool no_runtime = false;       // no installed runtime is found
  UINT dialog_answer = IDCANCEL;  // what the user answers every dialog the program shows
  std::wstring profile_folder;

  std::vector<Object*> environments;
  std::vector<Controller*> controllers;
  // The newest successfully created controller. Session steps act on it and on its web view.
  Controller* current = nullptr;
  std::vector<Handler*> pending_completions;

  // The handler running now, if any.
  std::string in_handler;
  // The top-level document.
  long long navigation_id = 0;
  // Counts committed navigations, so log lines and failures can name which document an answer
  // reached.
  int document = 0;
  std::string source;
  // Call ids restart at 1 with every document. Together with clearing outstanding, this makes an
  // answer to an earlier document's call findable as a mismatch.
  int next_call = 1;
  std::map<int, std::string> outstanding;  // call id -> command
  std::map<int, std::string> answers;      // call id -> answer text, of this document
  std::vector<std::string> posted;         // every message posted, in order
  std::vector<std::string> engine_answers; // "command answer" of every call answered
  std::vector<std::string> new_windows;    // pop-ups the program handled
  std::vector<std::string> engine_downloads;  // "URL cancel|allow" of each download the engine began
  // Counts NavigationCompleted events raised. wait-loaded compares against it, and process-failed
  // resets it.
  int loaded = 0;
  int navigations_cancelled = 0;
  int reloads = 0;
  int focus_moves = 0;
  int visibility_changes = 0;
  int position_notes = 0;
  bool window_visible_when_environment_ready = false;
  // Makes only the first load, in either the plain or the relay path, log a load-time figure.
  bool first_load_reported = false;
};
// Global because the exported C functions and the message-window procedure both need it.
Runtime rt;

// Private window messages for the message-only pump window: run the steps, run queued deliveries,
// and a probe that must never be dispatched while a handler runs.
constexpr UINT kRunSteps = WM_APP + 40;
constexpr UINT kDeliver = WM_APP + 41;
constexpr UINT kProbe = WM_APP + 42;
// A waiting step is retried every 20 ms on this timer and fails after 30 seconds.
constexpr UINT_PTR kStepTimer = 1;
constexpr DWORD kStepTimeout = 30000;

// The queue is filled from the relay reader and delay threads as well as the window's thread, so
// it is guarded.
std::mutex deliveries_lock;
std::vector<std::function<void()>> deliveries;

// Runs `work` from the message loop, as the runtime delivers completions and events.
void deliver(std::function<void()> work, DWORD delay = 0) {
  if (delay) {
    std::thread([work = std::move(work), delay]() mutable {
      Sleep(delay);
      {
        std::lock_guard guard(deliveries_lock);
        deliveries.push_back(std::move(work));
      }
      PostMessageW(rt.pump, kDeliver, 0, 0);
    }).detach();
    return;
  }
  {
    std::lock_guard guard(deliveries_lock);
    deliveries.push_back(std::move(work));
  }
  // One kDeliver is posted per item, but the procedure takes the whole queue at once, so later
  // kDeliver messages can find it empty. They still trigger a run of the steps.
  PostMessageW(rt.pump, kDeliver, 0, 0);
}

// Raises one event on every handler registered for it.
void raise(WebView* view, const std::string& event, Object* args) {
  if (!rt.in_handler.empty())
    fail(event + " raised while the program's " + rt.in_handler + " handler was still running");
  // A message that must not be dispatched before the handler returns.
  PostMessageW(rt.pump, kProbe, 0, 0);
  // Copied, so a handler that removes itself or another handler while running does not invalidate
  // the loop. operator[] adds an empty entry for an event never registered.
  auto registered = view->handlers[event];
  for (const auto& registration : registered) {
    Handler* handler = registration.handler;
    // Measured before in_handler is set, so this own AddRef/Release pair is not mistaken for
    // program activity.
    const ULONG before = references_of(handler);
    rt.in_handler = event;
    HRESULT result = reinterpret_cast<EventInvoke>(handler->vtbl->invoke)(handler, view, args);
    rt.in_handler.clear();
    if (FAILED(result)) log_line("note the " + event + " handler answered " + hex(result));
    // A non-null argument object that started at 1 must be back to 1: anything above means the
    // handler kept it.
    if (args && args->refs.load() != 1)
      fail("the " + event + " handler kept " + std::to_string(args->refs.load() - 1) + " reference(s) to its arguments");
    const ULONG after = references_of(handler);
    if (after != before) fail("the " + event + " handler's own references changed while it ran (" + std::to_string(before) + " -> " + std::to_string(after) + ")");
  }
}

Args* make_args(Kind* kind, const std::string& label) { return make_object<Args>(kind, label); }

// Drops only the fakes' own references. The objects stay allocated, so a program that still calls
// them is caught by check_thread or as_args.
void release_args(Args* args) {
  if (args->inner) object_release(args->inner);
  if (args->response) object_release(args->response);
  object_release(args);
}

// Logs the failure but lets the call go on. It returns false only to say the view's controller is
// closed.
bool view_alive(WebView* view, const char* method) {
  for (Controller* controller : rt.controllers)
    if (controller->view == view && controller->closed) {
      fail(std::string("ICoreWebView2::") + method + " called after the web view was closed");
      return false;
    }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Requests to the asset origin

struct Served {
  // False when no filter covered the request or no response was put. Callers treat that as a
  // failure already reported or answer 500.
  bool answered = false;
  int status = 0;
  std::string headers;
  // bytes and body both come from the program's stream. body is kept so the relay path can pass it
  // to the engine.
  size_t bytes = 0;
  std::string body;
};

// Every URI answered with a response, across documents, for expect-served.
std::vector<std::string> served_uris;

// Raises WebResourceRequested the way the runtime would and then reads the program's response. A
// request no filter covers, or left without a response, counts as going to the network and fails.
Served serve_request(WebView* view, const std::string& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  Served served;
  bool filtered = false;
  for (const auto& [pattern, filter_context] : view->filters) {
    // Only the text before the first '*' is compared as a prefix: "abc*" covers "abcdef", and a
    // pattern without '*' is a plain prefix. The context must be ALL or equal the request's.
    const std::string prefix = pattern.substr(0, pattern.find('*'));
    if (uri.compare(0, prefix.size(), prefix) == 0 &&
        (filter_context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter_context == context))
      filtered = true;
  }
  if (!filtered) {
    fail("no filter covers " + uri + ": the request would go to the network");
    return served;
  }
  Args* args = make_args(request_args_kind, "WebResourceRequested args for " + uri);
  Args* request = make_args(request_kind, "request for " + uri);
  request->text["uri"] = uri;
  request->text["method"] = "GET";
  args->inner = request;
  args->number["context"] = context;
  raise(view, "WebResourceRequested", args);
  // Set only by put_Response during the handler.
  Response* response = args->response;
  if (!response) {
    fail("no response for " + uri + ": the request would go to the network");
    release_args(args);
    return served;
  }
  served.answered = true;
  served.status = response->status;
  served.headers = response->headers;
  // Two references are expected: the fakes' own and the one put_Response took for the arguments.
  // The program's reference from CreateWebResourceResponse must already be gone.
  if (response->refs.load() != 2)  // the stand-in's own and the arguments'
    fail("the response for " + uri + " has " + std::to_string(response->refs.load() - 2) + " reference(s) the program kept");
  IStream* stream = response->stream;
  if (stream) {
    // Only the response's own reference may remain once the handler has returned.
    const ULONG held = references_of(reinterpret_cast<IUnknown*>(stream));
    if (held != 1)  // the response's
      fail("the response stream for " + uri + " has " + std::to_string(held - 1) + " reference(s) the program kept after its handler returned");
    // The runtime reads the body on another thread.
    std::thread reader([&served, stream] {
      char buffer[65536];
      ULONG got = 0;
      while (SUCCEEDED(stream->lpVtbl->Read(stream, buffer, sizeof buffer, &got)) && got > 0) {
        served.bytes += got;
        served.body.append(buffer, got);
      }
    });
    reader.join();
  }
  release_args(args);
  object_release(response);
  // After the arguments' and the fakes' releases the response should be at zero. Only then is the
  // stream's last reference dropped, and that Release must report 0, meaning the program kept
  // nothing.
  if (response->refs.load() == 0 && stream) {
    response->stream = nullptr;
    const ULONG left = stream->lpVtbl->Release(stream);
    if (left != 0) fail("the response stream for " + uri + " was not freed: " + std::to_string(left) + " reference(s) left");
  }
  log_line("served " + uri + " " + std::to_string(served.status) + " " + std::to_string(served.bytes) + " bytes");
  served_uris.push_back(uri);
  return served;
}

// ---------------------------------------------------------------------------------------------
// The engine relay (optional)

SOCKET relay = INVALID_SOCKET;
// Serialises relay_send so two lines never interleave on the socket.
std::mutex relay_lock;
// Set by relay_line from the engine's replies on the window's thread and polled by the screenshot,
// click and page/frame steps.
bool screenshot_saved = false;
std::string frame_result;
bool frame_answered = false;

// Each line is terminated by "\n". Partial sends are continued, and an error simply drops the rest
// of the line.
void relay_send(const std::string& line) {
  if (relay == INVALID_SOCKET) return;
  std::lock_guard guard(relay_lock);
  const std::string text = line + "\n";
  for (size_t sent = 0; sent < text.size();) {
    const int wrote = send(relay, text.data() + sent, static_cast<int>(text.size() - sent), 0);
    if (wrote <= 0) return;
    sent += wrote;
  }
}

// Standard base64 with '=' padding: "ab" becomes "YWI=" and an empty string stays empty. The relay
// uses it for bodies and scripts so tabs and newlines cannot break its line format.
std::string base64(const std::string& bytes) {
  static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned value = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0);
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[value & 63] : '=';
  }
  return out;
}

// Escapes quotes and backslashes and drops control bytes below 0x20 rather than escaping them.
// UTF-8 bytes pass through unchanged.
std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

// "Name: value" lines as a JSON object, for the engine's response.
std::string headers_json(const std::string& headers) {
  std::string out = "{";
  std::istringstream lines(headers);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = line.find_first_not_of(' ', colon + 1);
    if (out.size() > 1) out += ",";
    out += json_string(line.substr(0, colon)) + ":" + json_string(value == std::string::npos ? "" : line.substr(value));
  }
  return out + "}";
}

// Always returns at least one field, so field[0] is always valid. "a\t\tb" gives "a", "" and "b".
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

void relay_line(const std::string& line);

// The reader thread keeps partial lines in buffer across recv calls and hands each complete line
// to the window's thread through deliver, so relay_line never runs on the socket thread.
void connect_relay() {
  const char* port = std::getenv("QUILLMERE_STANDIN_RELAY");
  if (!port || !*port) return;
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  relay = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the run continues with the relay off, but the failure already marks the verdict.
  if (connect(relay, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    fail(std::string("cannot reach the engine relay on port ") + port);
    closesocket(relay);
    relay = INVALID_SOCKET;
    return;
  }
  log_line(std::string("engine relay on port ") + port);
  std::thread([] {
    std::string buffer;
    char chunk[65536];
    for (;;) {
      const int got = recv(relay, chunk, sizeof chunk, 0);
      // Closed or broken connection: the reader ends, and no more engine lines arrive.
      if (got <= 0) return;
      buffer.append(chunk, got);
      for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        deliver([line] { relay_line(line); });
      }
    }
  }).detach();
}

// ---------------------------------------------------------------------------------------------
// Navigation of the top-level document

void log_figure(const std::string& name, long long value) { log_line("figure " + name + " " + std::to_string(value)); }

// NavigationStarting may cancel the navigation, leaving the current document and its calls
// untouched. Otherwise a new document begins with fresh call ids and ContentLoading. With the
// relay the engine loads it and its "loaded" line completes it. Without one, the document is
// served through the program's handler here, and only a 200 answer counts as success.
bool load_document(WebView* view, const std::string& uri) {
  const long long id = ++rt.navigation_id;
  Args* starting = make_args(navigation_starting_args_kind, "NavigationStarting args");
  starting->text["uri"] = uri;
  starting->number["id"] = id;
  raise(view, "NavigationStarting", starting);
  // put_Cancel stores into "cancel". A handler that never set it reads 0, meaning go ahead.
  const bool cancelled = starting->number["cancel"] != 0;
  release_args(starting);
  if (cancelled) {
    ++rt.navigations_cancelled;
    log_line("navigation to " + uri + " cancelled");
    return false;
  }
  // Pending calls of the previous document are forgotten, so an answer still sent for one is
  // flagged in receive_posted.
  ++rt.document;
  rt.source = uri;
  rt.next_call = 1;
  rt.outstanding.clear();
  rt.answers.clear();
  Args* loading = make_args(content_loading_args_kind, "ContentLoading args");
  loading->number["id"] = id;
  raise(view, "ContentLoading", loading);
  release_args(loading);
  if (relay != INVALID_SOCKET) {  // the engine loads it and says when its load event fired
    relay_send("navigate\t" + uri);
    return true;
  }
  const Served page = serve_request(view, uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
  Args* completed = make_args(navigation_completed_args_kind, "NavigationCompleted args");
  completed->number["id"] = id;
  completed->number["success"] = page.answered && page.status == 200;
  raise(view, "NavigationCompleted", completed);
  release_args(completed);
  ++rt.loaded;
  if (!rt.first_load_reported) {
    rt.first_load_reported = true;
    log_figure("shell-loaded-ms", milliseconds_since_process_start());
  }
  log_line("document " + std::to_string(rt.document) + " loaded: " + uri);
  return true;
}

// A message posted to the page: an answer must belong to a call the document on top made.
void receive_posted(const std::string& json) {
  rt.posted.push_back(json);
  relay_send("post\t" + json);
  if (json.rfind("{\"id\":", 0) != 0) return;
  const int id = std::atoi(json.c_str() + 6);
  auto call = rt.outstanding.find(id);
  if (call == rt.outstanding.end()) {
    fail("an answer reached document " + std::to_string(rt.document) + ", which has no call " + std::to_string(id) +
         " waiting (it was meant for an earlier document): " + json.substr(0, 200));
    return;
  }
  rt.engine_answers.push_back(call->second + " " + json);
  log_line("answer " + call->second + " " + json.substr(0, 160));
  rt.outstanding.erase(call);
  rt.answers[id] = json;
}

// ---------------------------------------------------------------------------------------------
// The environment

HRESULT STDMETHODCALLTYPE environment_create_controller(Object* self, HWND parent, Handler* handler) {
  check_thread(self, "CreateCoreWebView2Controller");
  log_line("call ICoreWebView2Environment::CreateCoreWebView2Controller");
  if (!IsWindow(parent)) fail("CreateCoreWebView2Controller was given no window");
  handler->vtbl->add_ref(handler);
  HRESULT outcome = S_OK;
  if (!rt.controller_failures.empty()) {
    outcome = rt.controller_failures.front();
    rt.controller_failures.erase(rt.controller_failures.begin());
  }
  deliver([handler, parent, outcome] {
    Controller* controller = nullptr;
    if (SUCCEEDED(outcome)) {
      // Controllers are numbered by creation count, so labels stay distinct after a re-creation,
      // such as "controller 2".
      const std::string number = std::to_string(rt.controllers.size() + 1);
      controller = make_object<Controller>(controller_kind, "controller " + number);
      controller->parent = parent;
      controller->view = make_object<WebView>(view_kind, "web view " + number);
      controller->view->settings_object = make_object(settings_kind, "settings " + number);
      rt.controllers.push_back(controller);
      rt.current = controller;
    }
    log_line("complete CreateCoreWebView2Controller " + hex(outcome));
    // Set while the completion runs, so a message loop started inside it reaches a kDeliver,
    // kProbe or run_steps check and fails.
    rt.in_handler = "CreateCoreWebView2Controller completion";
    reinterpret_cast<CompletionInvoke>(handler->vtbl->invoke)(handler, outcome, controller);
    rt.in_handler.clear();
    handler->vtbl->release(handler);
  });
  return S_OK;
}

// The response starts at two references, the fakes' own and the program's. The stream gets its own
// AddRef here because the response keeps it past the call.
HRESULT STDMETHODCALLTYPE environment_create_response(Object* self, IStream* content, int status, LPCWSTR reason,
                                                      LPCWSTR headers, Object** out) {
  check_thread(self, "CreateWebResourceResponse");
  if (!out) return E_POINTER;
  auto* response = make_object<Response>(response_kind, "response");
  response->stream = content;
  if (content) content->lpVtbl->AddRef(content);
  response->status = status;
  response->reason = narrow(reason);
  response->headers = narrow(headers);
  response->refs++;  // the program's
  *out = response;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// The controller

Controller* as_controller(Object* self, const char* method) {
  check_thread(self, method);
  auto* controller = static_cast<Controller*>(self);
  if (controller->closed) fail(std::string("ICoreWebView2Controller::") + method + " called after Close()");
  return controller;
}

// The returned view carries a reference the program must release. verdict expects the count back
// at 1.
HRESULT STDMETHODCALLTYPE controller_get_view(Object* self, Object** out) {
  Controller* controller = as_controller(self, "get_CoreWebView2");
  if (!out) return E_POINTER;
  controller->view->refs++;
  *out = controller->view;
  return S_OK;
}
// Bounds are only logged. get_Bounds does not read them back.
HRESULT STDMETHODCALLTYPE controller_put_bounds(Object* self, RECT bounds) {
  as_controller(self, "put_Bounds");
  log_line("call ICoreWebView2Controller::put_Bounds " + std::to_string(bounds.right - bounds.left) + "x" +
           std::to_string(bounds.bottom - bounds.top));
  return S_OK;
}
// Reports the parent's client rectangle whatever put_Bounds last set.
HRESULT STDMETHODCALLTYPE controller_get_bounds(Object* self, RECT* bounds) {
  Controller* controller = as_controller(self, "get_Bounds");
  GetClientRect(controller->parent, bounds);
  return S_OK;
}
// Counted for expect-visibility-change, which minimize and restore reset first.
HRESULT STDMETHODCALLTYPE controller_put_visible(Object* self, BOOL visible) {
  as_controller(self, "put_IsVisible");
  ++rt.visibility_changes;
  log_line(std::string("call ICoreWebView2Controller::put_IsVisible ") + (visible ? "TRUE" : "FALSE"));
  return S_OK;
}
// Always TRUE, independent of put_IsVisible.
HRESULT STDMETHODCALLTYPE controller_get_visible(Object* self, BOOL* visible) {
  as_controller(self, "get_IsVisible");
  *visible = TRUE;
  return S_OK;
}
// Counted for expect-focus. mark-focus and activate reset it.
HRESULT STDMETHODCALLTYPE controller_move_focus(Object* self, COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  as_controller(self, "MoveFocus");
  ++rt.focus_moves;
  log_line("call ICoreWebView2Controller::MoveFocus " + std::to_string(reason));
  return S_OK;
}
// Counted for expect-position-noted, which the move step resets first.
HRESULT STDMETHODCALLTYPE controller_notify_moved(Object* self) {
  as_controller(self, "NotifyParentWindowPositionChanged");
  ++rt.position_notes;
  return S_OK;
}
// Stored among the view's settings, so expect-settings checks it with the real settings.
HRESULT STDMETHODCALLTYPE controller_put_external_drop(Object* self, BOOL allowed) {
  Controller* controller = as_controller(self, "put_AllowExternalDrop");
  controller->view->settings["AllowExternalDrop"] = allowed;
  return S_OK;
}
// Close drops the reference each registration holds. Each such Release must return 0, so the
// program must already have released all its own references to its handlers. The relay is told to
// quit the engine.
HRESULT STDMETHODCALLTYPE controller_close(Object* self) {
  Controller* controller = as_controller(self, "Close");
  log_line("call ICoreWebView2Controller::Close");
  relay_send("quit");
  controller->closed = true;
  any_closed = true;
  // The runtime lets go of every handler: none may still be held by the program.
  for (auto& [event, registrations] : controller->view->handlers)
    for (const auto& registration : registrations) {
      const ULONG left = registration.handler->vtbl->release(registration.handler);
      if (left != 0) fail("the " + event + " handler still has " + std::to_string(left) + " reference(s) after the web view closed");
    }
  controller->view->handlers.clear();
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// The web view

WebView* as_view(Object* self, const char* method) {
  check_thread(self, method);
  auto* view = static_cast<WebView*>(self);
  view_alive(view, method);
  return view;
}

// Shared by all views and events, so tokens are unique in the process and start at 1.
long long next_token = 1;
// The handler is held until remove_ with its token or the controller's Close. The method name
// logged is the event's.
HRESULT add_handler(Object* self, const char* event, Handler* handler, EventRegistrationToken* token) {
  WebView* view = as_view(self, event);
  if (!handler || !token) return E_POINTER;
  handler->vtbl->add_ref(handler);
  token->value = next_token++;
  view->handlers[event].push_back({token->value, handler});
  log_line(std::string("call ICoreWebView2::add_") + event);
  return S_OK;
}
// An unknown token, including one already removed or cleared by Close, is ignored and still
// answers S_OK.
HRESULT remove_handler(Object* self, const char* event, EventRegistrationToken token) {
  WebView* view = as_view(self, event);
  auto& list = view->handlers[event];
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->token == token.value) {
      it->handler->vtbl->release(it->handler);
      list.erase(it);
      return S_OK;
    }
  return S_OK;
}

// Generates an add_/remove_ pair per event. The stringised name is the key under which raise and
// the session steps find the handlers.
#define EVENT(Name)                                                                                         \
  HRESULT STDMETHODCALLTYPE add_##Name(Object* self, Handler* handler, EventRegistrationToken* token) {     \
    return add_handler(self, #Name, handler, token);                                                        \
  }                                                                                                         \
  HRESULT STDMETHODCALLTYPE remove_##Name(Object* self, EventRegistrationToken token) {                     \
    return remove_handler(self, #Name, token);                                                              \
  }
// The list must match the EVENT list in build_kinds, which installs these functions into the
// vtable.
EVENT(WebResourceRequested)
EVENT(WebMessageReceived)
EVENT(DownloadStarting)
EVENT(NewWindowRequested)
EVENT(ProcessFailed)
EVENT(NavigationStarting)
EVENT(ContentLoading)
EVENT(NavigationCompleted)
#undef EVENT

HRESULT STDMETHODCALLTYPE view_get_settings(Object* self, Object** out) {
  // The same settings object is returned each time, with a reference the program must release.
  WebView* view = as_view(self, "get_Settings");
  view->settings_object->refs++;
  *out = view->settings_object;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_add_filter(Object* self, LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  WebView* view = as_view(self, "AddWebResourceRequestedFilter");
  view->filters.emplace_back(narrow(uri), context);
  log_line("call ICoreWebView2::AddWebResourceRequestedFilter " + narrow(uri));
  return S_OK;
}
// Any request source kinds other than ALL fail, because a filter that skips some sources lets
// those requests reach the network.
HRESULT STDMETHODCALLTYPE view_add_filter_kinds(Object* self, LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                                COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  WebView* view = as_view(self, "AddWebResourceRequestedFilterWithRequestSourceKinds");
  if (kinds != COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
    fail("the asset filter leaves out request source kinds " + std::to_string(kinds));
  view->filters.emplace_back(narrow(uri), context);
  log_line("call ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds " + narrow(uri));
  return S_OK;
}
// Scripts are recorded and forwarded base64-encoded, so the engine injects the same code. The
// completion always reports the id "script-1" and frees the string after Invoke returns, so the
// program must copy it.
HRESULT STDMETHODCALLTYPE view_add_script(Object* self, LPCWSTR script, Handler* handler) {
  WebView* view = as_view(self, "AddScriptToExecuteOnDocumentCreated");
  view->scripts.push_back(narrow(script));
  relay_send("script\t" + base64(narrow(script)));
  if (handler) {
    handler->vtbl->add_ref(handler);
    deliver([handler] {
      rt.in_handler = "AddScriptToExecuteOnDocumentCreated completion";
      LPWSTR id = task_string("script-1");
      reinterpret_cast<HRESULT(STDMETHODCALLTYPE*)(Handler*, HRESULT, LPCWSTR)>(handler->vtbl->invoke)(handler, S_OK, id);
      CoTaskMemFree(id);
      rt.in_handler.clear();
      handler->vtbl->release(handler);
    });
  }
  return S_OK;
}
// Navigation never happens inside the call: the load runs on a later delivery. The extra reference
// keeps the view's count balanced meanwhile and is dropped after the load.
HRESULT STDMETHODCALLTYPE view_navigate(Object* self, LPCWSTR uri) {
  WebView* view = as_view(self, "Navigate");
  const std::string target = narrow(uri);
  log_line("call ICoreWebView2::Navigate " + target);
  view->refs++;
  deliver([view, target] {
    load_document(view, target);
    object_release(view);
  });
  return S_OK;
}
// The address is taken when Reload is called, not when the deferred load runs.
HRESULT STDMETHODCALLTYPE view_reload(Object* self) {
  WebView* view = as_view(self, "Reload");
  log_line("call ICoreWebView2::Reload");
  ++rt.reloads;
  const std::string target = rt.source;
  view->refs++;
  deliver([view, target] {
    load_document(view, target);
    object_release(view);
  });
  return S_OK;
}
// Handled synchronously: the message is recorded and matched against outstanding calls before the
// call returns.
HRESULT STDMETHODCALLTYPE view_post_json(Object* self, LPCWSTR json) {
  as_view(self, "PostWebMessageAsJson");
  receive_posted(narrow(json));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_get_source(Object* self, LPWSTR* out) {
  as_view(self, "get_Source");
  *out = task_string(rt.source);
  return S_OK;
}

// Settings: every put_ is recorded and read back by its get_.
template <size_t N>
struct SettingName {
  char name[N];
  constexpr SettingName(const char (&text)[N]) { std::copy_n(text, N, name); }
};
// Stores the value in the settings of the view that owns this settings object and logs it.
template <SettingName Name>
HRESULT STDMETHODCALLTYPE setting_put(Object* self, BOOL value) {
  check_thread(self, Name.name);
  for (Controller* controller : rt.controllers)
    if (controller->view->settings_object == self) controller->view->settings[Name.name] = value;
  log_line(std::string("call ICoreWebView2Settings::put_") + Name.name + (value ? " TRUE" : " FALSE"));
  return S_OK;
}
// A setting never put reads TRUE, so an untouched IsScriptEnabled, for example, reports TRUE.
template <SettingName Name>
HRESULT STDMETHODCALLTYPE setting_get(Object* self, BOOL* value) {
  check_thread(self, Name.name);
  *value = TRUE;
  for (Controller* controller : rt.controllers)
    if (controller->view->settings_object == self && controller->view->settings.count(Name.name))
      *value = controller->view->settings[Name.name];
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Event arguments: properties read from the maps the session filled

Args* as_args(Object* self, const char* method) {
  check_thread(self, method);
  if (rt.in_handler.empty()) fail(self->kind->iface + "::" + method + " called after its handler returned");
  return static_cast<Args*>(self);
}
// A missing key gives an empty string, allocated for the caller to free.
template <SettingName Key>
HRESULT STDMETHODCALLTYPE args_text(Object* self, LPWSTR* out) {
  Args* args = as_args(self, Key.name);
  if (!out) return E_POINTER;
  *out = task_string(args->text[Key.name]);
  return S_OK;
}
// A missing key gives 0 converted to T.
template <SettingName Key, typename T>
HRESULT STDMETHODCALLTYPE args_get(Object* self, T* out) {
  Args* args = as_args(self, Key.name);
  if (!out) return E_POINTER;
  *out = static_cast<T>(args->number[Key.name]);
  return S_OK;
}
template <SettingName Key, typename T>
HRESULT STDMETHODCALLTYPE args_put(Object* self, T value) {
  Args* args = as_args(self, Key.name);
  args->number[Key.name] = static_cast<long long>(value);
  return S_OK;
}
// Serves both get_Request and get_DownloadOperation, adding the reference COM getters hand over.
HRESULT STDMETHODCALLTYPE args_inner(Object* self, Object** out) {
  Args* args = as_args(self, "inner object");
  args->inner->refs++;
  *out = args->inner;
  return S_OK;
}
// Replacing a response releases the previous one. A null response clears it, and serve_request
// then treats the request as unanswered.
HRESULT STDMETHODCALLTYPE request_args_put_response(Object* self, Response* response) {
  Args* args = as_args(self, "put_Response");
  if (args->response) object_release(args->response);
  args->response = response;
  if (response) response->refs++;
  return S_OK;
}
// The returned response carries a new reference the caller must release.
HRESULT STDMETHODCALLTYPE request_args_get_response(Object* self, Response** out) {
  Args* args = as_args(self, "get_Response");
  *out = args->response;
  if (args->response) args->response->refs++;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE message_as_string(Object* self, LPWSTR* out) {
  Args* args = as_args(self, "TryGetWebMessageAsString");
  *out = task_string(args->text["message"]);
  return S_OK;
}
// Null is accepted. Any real web view fails, because pop-ups must be handled without a second
// view.
HRESULT STDMETHODCALLTYPE new_window_put(Object* self, Object* window) {
  Args* args = as_args(self, "put_NewWindow");
  if (window) {
    args->number["NewWindow"] = 1;
    fail("the program handed NewWindowRequested a second web view");
  }
  return S_OK;
}

// The only place methods are tied to slots. Every name must exist in the vtable tables or the
// process aborts. Each kind is named for its widest interface version and lists every version it
// answers.
void build_kinds() {
  auto iids = [](std::initializer_list<IID> list) { return std::vector<IID>(list); };
  environment_kind = make_kind("ICoreWebView2Environment", iids({IID_ICoreWebView2Environment}));
  implement(environment_kind, "CreateCoreWebView2Controller", &environment_create_controller);
  implement(environment_kind, "CreateWebResourceResponse", &environment_create_response);

  // Four controller versions are answered with the one vtable.
  controller_kind = make_kind("ICoreWebView2Controller4",
                              iids({IID_ICoreWebView2Controller, IID_ICoreWebView2Controller2,
                                    IID_ICoreWebView2Controller3, IID_ICoreWebView2Controller4}));
  implement(controller_kind, "get_CoreWebView2", &controller_get_view);
  implement(controller_kind, "put_Bounds", &controller_put_bounds);
  implement(controller_kind, "get_Bounds", &controller_get_bounds);
  implement(controller_kind, "put_IsVisible", &controller_put_visible);
  implement(controller_kind, "get_IsVisible", &controller_get_visible);
  implement(controller_kind, "MoveFocus", &controller_move_focus);
  implement(controller_kind, "NotifyParentWindowPositionChanged", &controller_notify_moved);
  implement(controller_kind, "put_AllowExternalDrop", &controller_put_external_drop);
  implement(controller_kind, "Close", &controller_close);

  // All twenty-two web view versions share one vtable, so a query for any of them succeeds.
  view_kind = make_kind("ICoreWebView2_22",
                        iids({IID_ICoreWebView2, IID_ICoreWebView2_2, IID_ICoreWebView2_3, IID_ICoreWebView2_4,
                              IID_ICoreWebView2_5, IID_ICoreWebView2_6, IID_ICoreWebView2_7, IID_ICoreWebView2_8,
                              IID_ICoreWebView2_9, IID_ICoreWebView2_10, IID_ICoreWebView2_11, IID_ICoreWebView2_12,
                              IID_ICoreWebView2_13, IID_ICoreWebView2_14, IID_ICoreWebView2_15, IID_ICoreWebView2_16,
                              IID_ICoreWebView2_17, IID_ICoreWebView2_18, IID_ICoreWebView2_19, IID_ICoreWebView2_20,
                              IID_ICoreWebView2_21, IID_ICoreWebView2_22}));
  implement(view_kind, "get_Settings", &view_get_settings);
  implement(view_kind, "AddWebResourceRequestedFilter", &view_add_filter);
  implement(view_kind, "AddWebResourceRequestedFilterWithRequestSourceKinds", &view_add_filter_kinds);
  implement(view_kind, "AddScriptToExecuteOnDocumentCreated", &view_add_script);
  implement(view_kind, "Navigate", &view_navigate);
  implement(view_kind, "Reload", &view_reload);
  implement(view_kind, "PostWebMessageAsJson", &view_post_json);
  implement(view_kind, "get_Source", &view_get_source);
// Reuses the event list to place the add_/remove_ functions generated above into their named
// slots.
#define EVENT(Name)                                          \
  implement(view_kind, "add_" #Name, &add_##Name);           \
  implement(view_kind, "remove_" #Name, &remove_##Name);
  EVENT(WebResourceRequested)
  EVENT(WebMessageReceived)
  EVENT(DownloadStarting)
  EVENT(NewWindowRequested)
  EVENT(ProcessFailed)
  EVENT(NavigationStarting)
  EVENT(ContentLoading)
  EVENT(NavigationCompleted)
#undef EVENT

  settings_kind = make_kind("ICoreWebView2Settings3",
                            iids({IID_ICoreWebView2Settings, IID_ICoreWebView2Settings2, IID_ICoreWebView2Settings3}));
// Each setting gets a put_ and get_ pair keyed by its own name.
#define SETTING(Name)                                                     \
  implement(settings_kind, "put_" #Name, &setting_put<SettingName(#Name)>); \
  implement(settings_kind, "get_" #Name, &setting_get<SettingName(#Name)>);
  SETTING(AreDevToolsEnabled)
  SETTING(AreDefaultContextMenusEnabled)
  SETTING(IsStatusBarEnabled)
  SETTING(AreBrowserAcceleratorKeysEnabled)
  SETTING(AreDefaultScriptDialogsEnabled)
  SETTING(IsZoomControlEnabled)
  SETTING(IsBuiltInErrorPageEnabled)
  SETTING(IsWebMessageEnabled)
  SETTING(IsScriptEnabled)
#undef SETTING

  request_args_kind = make_kind("ICoreWebView2WebResourceRequestedEventArgs",
                                iids({IID_ICoreWebView2WebResourceRequestedEventArgs}));
  // The request object lives in the arguments' inner slot.
  implement(request_args_kind, "get_Request", &args_inner);
  implement(request_args_kind, "put_Response", &request_args_put_response);
  implement(request_args_kind, "get_Response", &request_args_get_response);
  // The context serve_request stored under "context".
  implement(request_args_kind, "get_ResourceContext", &args_get<SettingName("context"), COREWEBVIEW2_WEB_RESOURCE_CONTEXT>);
  request_kind = make_kind("ICoreWebView2WebResourceRequest", iids({IID_ICoreWebView2WebResourceRequest}));
  implement(request_kind, "get_Uri", &args_text<SettingName("uri")>);
  implement(request_kind, "get_Method", &args_text<SettingName("method")>);
  // Only IUnknown is implemented, so any method the program calls on a response fails by name.
  response_kind = make_kind("ICoreWebView2WebResourceResponse", iids({IID_ICoreWebView2WebResourceResponse}));

  message_args_kind = make_kind("ICoreWebView2WebMessageReceivedEventArgs",
                                iids({IID_ICoreWebView2WebMessageReceivedEventArgs}));
  implement(message_args_kind, "get_Source", &args_text<SettingName("source")>);
  implement(message_args_kind, "TryGetWebMessageAsString", &message_as_string);
  implement(message_args_kind, "get_WebMessageAsJson", &args_text<SettingName("json")>);

  // get_DownloadOperation returns the inner download object, whose only method is get_Uri.
  download_args_kind = make_kind("ICoreWebView2DownloadStartingEventArgs", iids({IID_ICoreWebView2DownloadStartingEventArgs}));
  implement(download_args_kind, "get_DownloadOperation", &args_inner);
  implement(download_args_kind, "get_Cancel", &args_get<SettingName("cancel"), BOOL>);
  implement(download_args_kind, "put_Cancel", &args_put<SettingName("cancel"), BOOL>);
  implement(download_args_kind, "get_Handled", &args_get<SettingName("handled"), BOOL>);
  implement(download_args_kind, "put_Handled", &args_put<SettingName("handled"), BOOL>);
  download_kind = make_kind("ICoreWebView2DownloadOperation", iids({IID_ICoreWebView2DownloadOperation}));
  implement(download_kind, "get_Uri", &args_text<SettingName("uri")>);

  new_window_args_kind = make_kind("ICoreWebView2NewWindowRequestedEventArgs",
                                   iids({IID_ICoreWebView2NewWindowRequestedEventArgs}));
  implement(new_window_args_kind, "get_Uri", &args_text<SettingName("uri")>);
  implement(new_window_args_kind, "put_NewWindow", &new_window_put);
  implement(new_window_args_kind, "put_Handled", &args_put<SettingName("handled"), BOOL>);
  implement(new_window_args_kind, "get_Handled", &args_get<SettingName("handled"), BOOL>);
  implement(new_window_args_kind, "get_IsUserInitiated", &args_get<SettingName("user"), BOOL>);

  process_failed_args_kind = make_kind("ICoreWebView2ProcessFailedEventArgs", iids({IID_ICoreWebView2ProcessFailedEventArgs}));
  implement(process_failed_args_kind, "get_ProcessFailedKind",
            &args_get<SettingName("kind"), COREWEBVIEW2_PROCESS_FAILED_KIND>);

  navigation_starting_args_kind = make_kind("ICoreWebView2NavigationStartingEventArgs",
                                            iids({IID_ICoreWebView2NavigationStartingEventArgs}));
  implement(navigation_starting_args_kind, "get_Uri", &args_text<SettingName("uri")>);
  // The same "id" key serves all three navigation events, so the program can match them by
  // navigation id.
  implement(navigation_starting_args_kind, "get_NavigationId", &args_get<SettingName("id"), UINT64>);
  implement(navigation_starting_args_kind, "get_IsUserInitiated", &args_get<SettingName("user"), BOOL>);
  implement(navigation_starting_args_kind, "get_IsRedirected", &args_get<SettingName("redirected"), BOOL>);
  implement(navigation_starting_args_kind, "get_Cancel", &args_get<SettingName("cancel"), BOOL>);
  implement(navigation_starting_args_kind, "put_Cancel", &args_put<SettingName("cancel"), BOOL>);
  content_loading_args_kind = make_kind("ICoreWebView2ContentLoadingEventArgs", iids({IID_ICoreWebView2ContentLoadingEventArgs}));
  implement(content_loading_args_kind, "get_NavigationId", &args_get<SettingName("id"), UINT64>);
  implement(content_loading_args_kind, "get_IsErrorPage", &args_get<SettingName("error"), BOOL>);
  navigation_completed_args_kind = make_kind("ICoreWebView2NavigationCompletedEventArgs",
                                             iids({IID_ICoreWebView2NavigationCompletedEventArgs}));
  implement(navigation_completed_args_kind, "get_NavigationId", &args_get<SettingName("id"), UINT64>);
  implement(navigation_completed_args_kind, "get_IsSuccess", &args_get<SettingName("success"), BOOL>);
}

// ---------------------------------------------------------------------------------------------
// The session

std::vector<std::string> words(const std::string& line, size_t limit = 0) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string word;
  while ((limit == 0 || out.size() + 1 < limit) && in >> word) out.push_back(word);
  if (limit && out.size() + 1 == limit) {
    std::string rest;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(' ');
    if (start != std::string::npos) out.push_back(rest.substr(start));
  }
  return out;
}

// EnumWindows visits top-level windows only. The lambda has no captures, so it converts to the
// callback type, and the vector travels through the LPARAM.
std::vector<HWND> process_windows(bool visible_only) {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  if (visible_only) std::erase_if(found, [](HWND window) { return !IsWindowVisible(window); });
  return found;
}

// Class names longer than 63 characters are cut, which is enough for "#32770" and "Static".
std::string window_class(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return narrow(name);
}

std::string window_text(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return narrow(text);
}

// Null before the first controller exists, so steps that raise events need one to have been
// created.
WebView* view() { return rt.current ? rt.current->view : nullptr; }

// Plays the page calling the program's bridge. The first call after a load, "call ping {}",
// becomes {"id":1,"cmd":"ping","args":{}}. Command and arguments are inserted unescaped, so the
// session must write valid JSON.
void send_call(const std::string& command, const std::string& args) {
  const int id = rt.next_call++;
  rt.outstanding[id] = command;
  Args* message = make_args(message_args_kind, "WebMessageReceived args");
  const std::string text = "{\"id\":" + std::to_string(id) + ",\"cmd\":\"" + command + "\",\"args\":" + args + "}";
  message->text["source"] = rt.source;
  message->text["message"] = text;
  message->text["json"] = text;  // close enough: the program reads the string form
  raise(view(), "WebMessageReceived", message);
  release_args(message);
}

// The id given to the most recent send_call on this document.
int last_call() { return rt.next_call - 1; }

// Maps the engine's resource type names. Any other name becomes OTHER.
COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_of(const std::string& type) {
  static const std::map<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT> kContexts = {
      {"Document", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT}, {"Stylesheet", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET},
      {"Image", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},       {"Media", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA},
      {"Font", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT},         {"Script", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT},
      {"XHR", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST}, {"Fetch", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH},
      {"Manifest", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST}};
  auto found = kContexts.find(type);
  return found == kContexts.end() ? COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER : found->second;
}

// What the engine reports, on the window's thread.
void relay_line(const std::string& line) {
  const auto field = split_tabs(line);
  if (field[0] == "request" && field.size() >= 4) {
    Served served = view() ? serve_request(view(), field[3], context_of(field[2])) : Served{};
    if (!served.answered) served.status = 500;
    relay_send("response\t" + field[1] + "\t" + std::to_string(served.status) + "\t" + headers_json(served.headers) + "\t" +
               base64(served.body));
  } else if (field[0] == "message" && field.size() >= 3) {
    // The bridge's calls start {"id":N,"cmd":"..."}: note them, so answers can be matched.
    const std::string& text = field[2];
    // Notes the page's own calls, so the program's answers pass receive_posted.
    // {"id":4,"cmd":"open",…} notes call 4 as "open". Without a "cmd" the command is "?".
    if (text.rfind("{\"id\":", 0) == 0) {
      const size_t cmd = text.find("\"cmd\":\"");
      rt.outstanding[std::atoi(text.c_str() + 6)] = cmd == std::string::npos ? "?" : text.substr(cmd + 7, text.find('"', cmd + 7) - cmd - 7);
    }
    Args* message = make_args(message_args_kind, "WebMessageReceived args");
    message->text["source"] = field[1];
    message->text["message"] = text;
    message->text["json"] = text;
    raise(view(), "WebMessageReceived", message);
    release_args(message);
  } else if (field[0] == "loaded" && field.size() >= 3) {
    Args* completed = make_args(navigation_completed_args_kind, "NavigationCompleted args");
    completed->number["id"] = rt.navigation_id;
    completed->number["success"] = TRUE;
    raise(view(), "NavigationCompleted", completed);
    release_args(completed);
    ++rt.loaded;
    if (!rt.first_load_reported) {
      rt.first_load_reported = true;
      log_figure("shell-load-event-ms", milliseconds_since_process_start());
    }
    log_line("engine loaded " + field[1] + " in " + field[2] + " ms");
  } else if (field[0] == "screenshot-saved") {
    screenshot_saved = true;
  } else if (field[0] == "result") {
    frame_result = field.size() > 1 ? field[1] : "";
    frame_answered = true;
  } else if (field[0] == "download" && field.size() >= 3) {
    // The engine began a download (the page or a frame was sent a file): the program decides.
    Args* args = make_args(download_args_kind, "DownloadStarting args");
    Args* operation = make_args(download_kind, "download operation");
    operation->text["uri"] = field[2];
    args->inner = operation;
    raise(view(), "DownloadStarting", args);
    const bool cancelled = args->number["cancel"] != 0;
    release_args(args);
    relay_send(std::string(cancelled ? "download-cancel" : "download-allow") + "\t" + field[1]);
    rt.engine_downloads.push_back(field[2] + (cancelled ? " cancel" : " allow"));
    log_line("engine download " + rt.engine_downloads.back());
  } else if (field[0] == "new-window" && field.size() >= 2) {
    Args* args = make_args(new_window_args_kind, "NewWindowRequested args");
    args->text["uri"] = field[1];
    args->number["user"] = TRUE;
    raise(view(), "NewWindowRequested", args);
    if (!args->number["handled"]) fail("NewWindowRequested for " + field[1] + " was not handled: the runtime opens a pop-up");
    else rt.new_windows.push_back(field[1]);
    release_args(args);
  }
}

// One step; false while it waits.
bool run_step(const std::string& line) {
  const auto word = words(line);
  const std::string& op = word[0];
  auto arg = [&](size_t i) { return i < word.size() ? word[i] : std::string(); };
  // "wait-loaded N" waits for at least N completed loads. Without N, atoi gives 0 and at least 1
  // is required.
  if (op == "wait-loaded") return rt.loaded >= std::max(1, std::atoi(arg(1).c_str()));
  if (op == "expect-window-before-environment") {
    if (!rt.window_visible_when_environment_ready)
      fail("no window was visible while the runtime was starting");
    return true;
  }
  // Each listed setting must have been set, and set to FALSE. A setting never touched counts as
  // left on.
  if (op == "expect-settings") {
    for (const char* setting : {"AreDevToolsEnabled", "AreDefaultContextMenusEnabled", "IsStatusBarEnabled",
                                "AreBrowserAcceleratorKeysEnabled", "AllowExternalDrop"}) {
      auto found = view()->settings.find(setting);
      if (found == view()->settings.end() || found->second) fail(std::string(setting) + " was left on");
    }
    return true;
  }
  if (op == "expect-profile-under") {
    if (narrow(rt.profile_folder.c_str()).find(arg(1)) == std::string::npos)
      fail("the web view's profile " + narrow(rt.profile_folder.c_str()) + " is not under " + arg(1));
    return true;
  }
  // Checks the current controller's parent window against the work area of the monitor it is
  // nearest to.
  if (op == "expect-in-work-area") {
    HWND parent = rt.current->parent;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT window{};
    GetWindowRect(parent, &window);
    const RECT& work = monitor.rcWork;
    log_line("window " + std::to_string(window.left) + "," + std::to_string(window.top) + " " +
             std::to_string(window.right - window.left) + "x" + std::to_string(window.bottom - window.top) +
             " in work area " + std::to_string(work.right - work.left) + "x" + std::to_string(work.bottom - work.top));
    if (window.left < work.left || window.top < work.top || window.right > work.right || window.bottom > work.bottom)
      fail("the window does not fit the monitor's work area");
    return true;
  }
  if (op == "mark-focus") {
    rt.focus_moves = 0;
    return true;
  }
  if (op == "expect-focus") return rt.focus_moves > 0;
  // The counter is cleared before the activation messages, so expect-focus sees only a MoveFocus
  // caused by this activation.
  if (op == "activate") {
    rt.focus_moves = 0;
    SendMessageW(rt.current->parent, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    SendMessageW(rt.current->parent, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    return true;
  }
  if (op == "minimize") {
    rt.visibility_changes = 0;
    ShowWindow(rt.current->parent, SW_MINIMIZE);
    return true;
  }
  if (op == "restore") {
    rt.visibility_changes = 0;
    ShowWindow(rt.current->parent, SW_RESTORE);
    return true;
  }
  if (op == "expect-visibility-change") return rt.visibility_changes > 0;
  // Moves the window 8 pixels right and down without resizing. The program should then call
  // NotifyParentWindowPositionChanged.
  if (op == "move") {
    rt.position_notes = 0;
    RECT window{};
    GetWindowRect(rt.current->parent, &window);
    SetWindowPos(rt.current->parent, nullptr, window.left + 8, window.top + 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return true;
  }
  if (op == "expect-position-noted") return rt.position_notes > 0;
  if (op == "request") {  // request PATH STATUS [script|image|fetch]
    const auto context = arg(3) == "script"  ? COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT
                         : arg(3) == "image" ? COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE
                         : arg(3) == "fetch" ? COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH
                                             : COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER;
    std::string uri = arg(1);
    if (uri[0] == '/') uri = rt.source.substr(0, rt.source.find('/', rt.source.find("//") + 2)) + uri;
    const Served served = serve_request(view(), uri, context);
    // Unanswered requests have already failed inside serve_request, so only answered ones are
    // compared with the expected status.
    if (served.answered && std::to_string(served.status) != arg(2))
      fail("the program answered " + uri + " with " + std::to_string(served.status) + ", not " + arg(2));
    return true;
  }
  if (op == "call") {  // call COMMAND ARGS
    const auto parts = words(line, 3);
    send_call(parts.at(1), parts.size() > 2 ? parts[2] : "{}");
    return true;
  }
  // The reload runs at once, not through deliver. An answer the program sends after this step
  // therefore reaches the new document, whose outstanding map no longer holds the call, and
  // receive_posted fails it.
  if (op == "call-then-reload") {  // the user presses F5 while a call is out
    const auto parts = words(line, 3);
    send_call(parts.at(1), parts.size() > 2 ? parts[2] : "{}");
    load_document(view(), rt.source);
    return true;
  }
  // Waits until the last call has an answer, then requires TEXT, which is the rest of the line and
  // may contain spaces, to appear in it.
  if (op == "expect-answer") {  // expect-answer TEXT: the last call's answer contains TEXT
    auto answer = rt.answers.find(last_call());
    if (answer == rt.answers.end()) return false;
    const std::string expected = words(line, 2).size() > 1 ? words(line, 2)[1] : "";
    if (answer->second.find(expected) == std::string::npos)
      fail("call " + std::to_string(last_call()) + " was answered " + answer->second + ", not with " + expected);
    return true;
  }
  if (op == "expect-served") {  // expect-served TEXT: some request so far had TEXT in its address
    for (const auto& uri : served_uris)
      if (uri.find(arg(1)) != std::string::npos) return true;
    return false;
  }
  // requested is static, so the relay is asked only once per step even though the step is retried.
  // Without a relay the step passes at once.
  if (op == "screenshot") {  // screenshot NAME: the engine's page, saved by the relay
    static bool requested = false;
    if (!requested) {
      requested = true;
      screenshot_saved = false;
      relay_send("screenshot\t" + arg(1));
    }
    if (!screenshot_saved && relay != INVALID_SOCKET) return false;
    requested = false;
    return true;
  }
  if (op == "expect-new-window") {  // expect-new-window TEXT: a handled pop-up's address had TEXT
    for (const auto& uri : rt.new_windows)
      if (uri.find(arg(1)) != std::string::npos) return true;
    return false;
  }
  // engine_answers entries read "command answer", so the prefix check matches the command and TEXT
  // is searched anywhere in the entry.
  if (op == "expect-engine-answer") {  // expect-engine-answer COMMAND TEXT: the page's call was answered
    const auto parts = words(line, 3);
    for (const auto& answer : rt.engine_answers)
      if (answer.rfind(parts.at(1) + " ", 0) == 0 && answer.find(parts.size() > 2 ? parts[2] : "") != std::string::npos)
        return true;
    return false;
  }
  // The first download whose address contains TEXT decides, and its recorded outcome must equal
  // the expected one.
  if (op == "expect-engine-download") {  // expect-engine-download TEXT cancel|allow
    for (const auto& download : rt.engine_downloads)
      if (download.find(arg(1)) != std::string::npos) {
        if (download.substr(download.rfind(' ') + 1) != arg(2)) fail("the engine's download " + download + ", expected " + arg(2));
        return true;
      }
    return false;
  }
  // Like screenshot, the click is sent once per step. The engine's reply must be exactly
  // "clicked".
  if (op == "click") {  // click page|frame BUTTON SELECTOR: the engine's mouse, once
    static bool sent = false;
    const auto parts = words(line, 4);
    if (!sent) {
      sent = true;
      frame_answered = false;
      relay_send("click\t" + parts.at(1) + "\t" + parts.at(2) + "\t" + parts.at(3));
    }
    if (!frame_answered && relay != INVALID_SOCKET) return false;
    sent = false;
    if (frame_result != "clicked") fail("the engine could not click " + parts.at(3) + ": " + frame_result);
    return true;
  }
  // Each program started through the system opener appends its command line to the file
  // QUILLMERE_OPENED_LOG names. This step waits until one line contains TEXT.
  if (op == "expect-opened") {  // expect-opened TEXT: the system's opener started a program with TEXT
    wchar_t path[MAX_PATH * 2];
    if (!GetEnvironmentVariableW(L"QUILLMERE_OPENED_LOG", path, MAX_PATH * 2)) {
      fail("QUILLMERE_OPENED_LOG is not set");
      return true;
    }
    std::ifstream in(path);
    std::string opened;
    while (std::getline(in, opened))
      if (opened.find(arg(1)) != std::string::npos) return true;
    return false;
  }
  // Sends the JS at most every 250 ms and passes only once an answer equals EXPECTED exactly.
  // Shortly before the timeout it logs the last answer. Without a relay it passes immediately.
  if (op == "frame" || op == "page") {  // frame|page EXPECTED JS: asks until JS gives EXPECTED
    static bool asked = false;
    static DWORD asked_at = 0;
    const auto parts = words(line, 3);
    if (asked && frame_answered) {
      asked = false;
      if (frame_result == parts.at(1)) return true;
    }
    if (!asked && GetTickCount() - asked_at > 250) {
      asked = true;
      asked_at = GetTickCount();
      frame_answered = false;
      relay_send("eval\t" + op + "\t" + parts.at(2));
    }
    if (GetTickCount() - rt.step_started > kStepTimeout - 100) log_line("note the frame last answered: " + frame_result);
    return relay == INVALID_SOCKET;
  }
  if (op == "mark-posted") {
    rt.posted.clear();
    return true;
  }
  // Searches all messages posted since the last mark-posted, or since the start.
  if (op == "expect-posted") {  // expect-posted TEXT: some message posted so far contains TEXT
    const std::string expected = words(line, 2).at(1);
    for (const auto& posted : rt.posted)
      if (posted.find(expected) != std::string::npos) return true;
    return false;
  }
  // The load runs at once, and the program must cancel it in NavigationStarting. If it does not,
  // the old source is restored, so later relative requests keep the original origin.
  if (op == "navigate-away") {
    const int before = rt.navigations_cancelled;
    const std::string source = rt.source;
    load_document(view(), arg(1));
    if (rt.navigations_cancelled == before) {
      fail("the program let the top-level document navigate to " + arg(1));
      rt.source = source;
    }
    return true;
  }
  // The program's decision must match the expected one: put_Cancel TRUE for "cancel", left unset
  // or FALSE for "allow".
  if (op == "download") {  // download URL cancel|allow
    Args* args = make_args(download_args_kind, "DownloadStarting args");
    Args* operation = make_args(download_kind, "download operation");
    operation->text["uri"] = arg(1);
    args->inner = operation;
    raise(view(), "DownloadStarting", args);
    const bool cancelled = args->number["cancel"] != 0;
    release_args(args);
    if (cancelled != (arg(2) == "cancel"))
      fail("the download of " + arg(1) + " was " + (cancelled ? "cancelled" : "allowed") + ", expected " + arg(2));
    return true;
  }
  if (op == "new-window") {  // new-window URL: a middle-click or target=_blank
    Args* args = make_args(new_window_args_kind, "NewWindowRequested args");
    args->text["uri"] = arg(1);
    args->number["user"] = TRUE;
    raise(view(), "NewWindowRequested", args);
    if (!args->number["handled"]) fail("NewWindowRequested for " + arg(1) + " was not handled: the runtime opens a pop-up");
    release_args(args);
    return true;
  }
  // The load and reload counts are cleared first, so expect-reload and expect-recreated count only
  // what the program does after the failure. A browser failure marks the current controller, which
  // the program must replace.
  if (op == "process-failed") {  // process-failed render|browser
    Args* args = make_args(process_failed_args_kind, "ProcessFailed args");
    args->number["kind"] = arg(1) == "browser" ? COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED
                                               : COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
    rt.reloads = 0;
    rt.loaded = 0;
    if (arg(1) == "browser") rt.current->crashed = true;
    raise(view(), "ProcessFailed", args);
    release_args(args);
    return true;
  }
  if (op == "expect-reload") return rt.reloads > 0 && rt.loaded > 0;
  if (op == "expect-recreated") return rt.current && !rt.current->crashed && rt.loaded > 0;
  // PagefileUsage is logged under the figure name "private-bytes-" followed by the step's label.
  if (op == "memory") {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    // The commit charge, which Windows also reports as PrivateUsage; Wine fills only this one.
    log_figure("private-bytes-" + arg(1), static_cast<long long>(counters.PagefileUsage));
    return true;
  }
  // Posted rather than sent, so the program's close handling runs after this step has returned.
  if (op == "close") {
    PostMessageW(rt.current->parent, WM_CLOSE, 0, 0);
    return true;
  }
  if (op == "expect-closed") return any_closed;
  // Unknown steps fail but do not block the run.
  fail("unknown session step: " + line);
  return true;
}

// Runs steps until one waits, then re-arms the timer. The first step to exceed kStepTimeout ends
// the session: the remaining steps are skipped and the program's window is asked to close, so the
// process can exit and give its verdict.
void run_steps() {
  if (!rt.in_handler.empty()) {
    fail("a message loop ran inside the program's " + rt.in_handler + " handler");
    return;  // the next wake-up continues, once the handler has returned
  }
  // The timer is stopped first, so only the SetTimer below can restart it and each wait keeps a
  // single pending timer.
  KillTimer(rt.pump, kStepTimer);
  while (rt.step < rt.steps.size()) {
    const std::string& line = rt.steps[rt.step];
    // A new step is logged and its clock started only on its first attempt.
    if (rt.waiting_for != line) {
      rt.waiting_for = line;
      rt.step_started = GetTickCount();
      log_line("step at " + std::to_string(milliseconds_since_process_start()) + " ms: " + line);
    }
    if (!run_step(line)) {
      if (GetTickCount() - rt.step_started > kStepTimeout) {
        fail("timed out at step: " + line);
        rt.step = rt.steps.size();
        if (rt.current) PostMessageW(rt.current->parent, WM_CLOSE, 0, 0);
        return;
      }
      SetTimer(rt.pump, kStepTimer, 20, nullptr);
      return;
    }
    rt.waiting_for.clear();
    ++rt.step;
  }
}

// Deliveries and step runs arrive here only from a message loop. Any of them seen while in_handler
// is set proves the program ran a message loop inside a handler.
LRESULT CALLBACK pump_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kProbe:
      if (!rt.in_handler.empty()) fail("a message loop ran inside the program's " + rt.in_handler + " handler");
      return 0;
    case kDeliver: {
      if (!rt.in_handler.empty()) {
        fail("a message loop ran inside the program's " + rt.in_handler + " handler");
        // The delivery is posted again so it runs after the handler returns instead of inside it.
        PostMessageW(window, kDeliver, 0, 0);
        return 0;
      }
      std::vector<std::function<void()>> batch;
      {
        std::lock_guard guard(deliveries_lock);
        // Takes everything queued so far. Work queued while the batch runs waits for a later
        // kDeliver.
        batch.swap(deliveries);
      }
      for (auto& work : batch) work();
      // A delivery may have satisfied the waiting step, so the steps are checked again.
      PostMessageW(window, kRunSteps, 0, 0);
      return 0;
    }
    case WM_TIMER:
    case kRunSteps:
      run_steps();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Reads the session; answers every dialog the program shows (after a moment, so a message loop
// run inside a handler is seen), and notes when the first window of the process became visible.
void start_session() {
  static bool started = false;
  if (started) return;
  started = true;
  const char* path = std::getenv("QUILLMERE_STANDIN_SESSION");
  if (path) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot read the session ") + path);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const auto word = words(line);
      if (word[0] == "option-environment-delay") rt.environment_delay = std::atoi(word.at(1).c_str());
      else if (word[0] == "option-controller-fails") rt.controller_failures.push_back(static_cast<HRESULT>(std::stoul(word.at(1), nullptr, 16)));
      else if (word[0] == "option-no-runtime") rt.no_runtime = true;
      else if (word[0] == "option-dialog-answer") rt.dialog_answer = word.at(1) == "yes" ? IDYES : word.at(1) == "no" ? IDNO : IDCANCEL;
      else rt.steps.push_back(line);
    }
  }
  // Polls this process's visible top-level windows every 10 ms. The first one seen logs the
  // window-visible figure. Each dialog of the system class "#32770" is logged with its static
  // texts, and answered with dialog_answer once it has stayed up longer than 400 ms.
  std::thread([] {
    bool visible_reported = false;
    std::map<HWND, DWORD> dialogs;
    for (;;) {
      Sleep(10);
      const auto windows = process_windows(true);
      if (!visible_reported && !windows.empty()) {
        visible_reported = true;
        log_figure("window-visible-ms", milliseconds_since_process_start());
      }
      for (HWND window : windows) {
        if (window_class(window) != "#32770") continue;
        auto seen = dialogs.find(window);
        if (seen == dialogs.end()) {
          std::string text = window_text(window);
          for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (window_class(child) == "Static") text += " | " + window_text(child);
          log_line("dialog " + text);
          dialogs[window] = GetTickCount();
        } else if (GetTickCount() - seen->second > 400) {
          log_line("answer dialog " + std::to_string(rt.dialog_answer));
          PostMessageW(window, WM_COMMAND, rt.dialog_answer, 0);
          seen->second = GetTickCount() + 1000;  // again later if it is still there
        }
      }
    }
  }).detach();
}

// ui_thread is set to the calling thread, which must be the one with the program's message loop.
// The pump window is message-only, and it must exist before the relay starts delivering to it.
void begin_runtime() {
  ui_thread = GetCurrentThreadId();
  build_kinds();
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = pump_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"QuillmereStandInRuntime";
  RegisterClassW(&window_class);
  rt.pump = CreateWindowW(window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  start_session();
  connect_relay();
}

// Runs once, at process detach. With no environment ever requested it stays silent, unless the
// session expected no runtime. It checks that each controller was closed and that every
// controller, view and environment is back to the fakes' single reference. Calls still unanswered
// are only noted.
void verdict() {
  static bool given = false;
  if (given) return;
  given = true;
  if (ui_thread == 0 && !rt.no_runtime) return;
  if (rt.controllers.empty() && !rt.steps.empty()) fail("no web view was created");
  for (Controller* controller : rt.controllers) {
    if (!controller->closed) fail(controller->label + " was never closed");
    if (controller->refs.load() != 1) fail("the program still held " + std::to_string(controller->refs.load() - 1) + " reference(s) to " + controller->label + " at exit");
    if (controller->view->refs.load() != 1) fail("the program still held " + std::to_string(controller->view->refs.load() - 1) + " reference(s) to " + controller->view->label + " at exit");
  }
  for (Object* environment : rt.environments)
    if (environment->refs.load() != 1) fail("the program still held " + std::to_string(environment->refs.load() - 1) + " reference(s) to the environment at exit");
  // The program may end before the stand-in sees its window close: that step is then done.
  if (rt.step + 1 == rt.steps.size() && rt.steps[rt.step] == "expect-closed" && any_closed) ++rt.step;
  if (rt.step < rt.steps.size()) fail("the program ended at step: " + rt.steps[rt.step]);
  for (const auto& [id, command] : rt.outstanding) log_line("note call " + std::to_string(id) + " (" + command + ") had no answer");
  log_line(failures ? "END failed" : "END ok");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The loader's exports

extern "C" {

// Starting the session here lets option-no-runtime be known before any environment is requested.
// In that case no version string is returned and the call reports file-not-found.
__declspec(dllexport) HRESULT STDMETHODCALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  if (!version) return E_POINTER;
  // The program asks first: a session without a runtime is decided here.
  start_session();
  log_line("call GetAvailableCoreWebView2BrowserVersionString");
  if (rt.no_runtime) {
    *version = nullptr;
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  *version = task_string("130.0.0.0 stand-in");
  return S_OK;
}

// The first request starts the runtime on the calling thread, and a later request from another
// thread fails. The completion runs through deliver, delayed by option-environment-delay for the
// first environment only. It records whether a program window was already visible when the
// environment became ready.
__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* raw_handler) {
  auto* handler = reinterpret_cast<Handler*>(raw_handler);
  if (ui_thread == 0) begin_runtime();
  else if (GetCurrentThreadId() != ui_thread) fail("a second environment was asked for on another thread");
  log_line("call CreateCoreWebView2EnvironmentWithOptions " + narrow(user_data_folder));
  if (browser_folder || options) log_line("note a browser folder or options were given");
  rt.profile_folder = user_data_folder ? user_data_folder : L"";
  if (!handler) return E_POINTER;
  handler->vtbl->add_ref(handler);
  deliver(
      [handler] {
        rt.window_visible_when_environment_ready = !process_windows(true).empty();
        Object* environment = make_object(environment_kind, "environment " + std::to_string(rt.environments.size() + 1));
        rt.environments.push_back(environment);
        log_line("complete CreateCoreWebView2EnvironmentWithOptions");
        rt.in_handler = "CreateCoreWebView2EnvironmentWithOptions completion";
        reinterpret_cast<CompletionInvoke>(handler->vtbl->invoke)(handler, S_OK, environment);
        rt.in_handler.clear();
        handler->vtbl->release(handler);
      },
      rt.environments.empty() ? rt.environment_delay : 0);
  return S_OK;
}

// Same as the options form with no browser folder, profile or options.
__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2Environment(
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler);
}

// Always reports the versions as equal.
__declspec(dllexport) HRESULT STDMETHODCALLTYPE CompareBrowserVersions(PCWSTR, PCWSTR, int* result) {
  *result = 0;
  return S_OK;
}

// The verdict is written when the library is unloaded at process exit.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) verdict();
  return TRUE;
}

}  // extern "C"
