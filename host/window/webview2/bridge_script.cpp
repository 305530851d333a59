/*
 * Builds the page-side bridge script by wrapping kBridge in a function that takes ORIGIN. The
 * origin is passed as a JSON string, which the script reads as a string literal.
 */
#include "host/window/webview2/bridge_script.hpp"

#include "host/json/json.hpp"

namespace quillmere {
namespace {

// The top-level returns work only because webview2_bridge_script wraps this text in a function.
// Answers whose id is not pending are dropped. The listener set is copied before each event, so a
// handler that unsubscribes does not disturb the loop. A handler that throws is logged and the
// rest still run.
constexpr const char* kBridge = R"JS(
  'use strict';
  if (window.top !== window || location.origin !== ORIGIN) return;
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  webview.addEventListener('message', (event) => {
    const message = event.data;
    if (!message || typeof message !== 'object') return;
    if (Array.isArray(message.events)) {
      for (const [name, payload] of message.events) {
        for (const handler of [...(listeners.get(name) || [])]) {
          try { handler(payload); } catch (error) { console.error(error); }
        }
      }
      return;
    }
    const call = pending.get(message.id);
    if (!call) return;
    pending.delete(message.id);
    if ('ok' in message) call.resolve(message.ok); else call.reject(message.err);
  });
  const ipc = {
    invoke(command, args) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { resolve, reject });
        webview.postMessage(JSON.stringify({ id, cmd: String(command), args: args === undefined ? {} : args }));
      });
    },
    listen(event, handler) {
      if (typeof handler !== 'function') return () => {};
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return () => listeners.get(event).delete(handler);
    }
  };
  Object.defineProperty(window, '__QUILLMERE_IPC__', { value: Object.freeze(ipc), enumerable: false });
)JS";

}  // namespace

std::string webview2_bridge_script(const std::string& asset_origin) {
  return "(function (ORIGIN) {" + std::string(kBridge) + "})(" + to_compact_json(Json(asset_origin)) + ");";
}

}  // namespace quillmere
