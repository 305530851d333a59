/*
 * Builds the scripts that link the shell page to the host. Each one is wrapped in a function that
 * takes the asset origin as ORIGIN, and it returns early outside the top frame of that origin. A
 * call goes from the page as a 'quillmere-ipc:call' event, through the relay, to the host handler.
 * The answer comes back as a 'quillmere-ipc:answer' event that is matched by id, and event batches
 * reach the page through window.__quillmereDeliver.
 */
#include "host/window/gtk/bridge_scripts.hpp"

#include "host/json/json.hpp"

namespace quillmere {
namespace {

// to_compact_json makes the origin a quoted, escaped JavaScript string, so any quotes or
// backslashes in it stay inside the literal that is passed as ORIGIN.
std::string with_origin(const char* script, const std::string& asset_origin) {
  return "(function (ORIGIN) {" + std::string(script) + "})(" + to_compact_json(Json(asset_origin)) + ");";
}

// Calls travel as DOM events on the top document with JSON text as detail, since the two
// script worlds share the DOM but no objects.
constexpr const char* kRelay = R"JS(
  'use strict';
  if (window.top !== window || location.origin !== ORIGIN) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillmere;
  if (!handler) return;
  const doc = document;
  doc.addEventListener('quillmere-ipc:call', (event) => {
    if (typeof event.detail !== 'string' || location.origin !== ORIGIN) return;
    const answer = (text) => doc.dispatchEvent(new CustomEvent('quillmere-ipc:answer', { detail: text }));
    handler.postMessage(event.detail).then(answer, (error) => answer(JSON.stringify({ id: null, err: String(error) })));
  });
  window.__quillmereDeliver = (batch) => doc.dispatchEvent(new CustomEvent('quillmere-ipc:events', { detail: batch }));
)JS";

// Keeps pending calls by id and settles each with ok, or rejects it with err when ok is absent;
// unparsable answers and unknown ids are dropped. Each listener set is copied before its handlers
// run, so a handler may unsubscribe in the middle of a batch, and a handler that throws is logged
// without stopping the others.
constexpr const char* kPage = R"JS(
  'use strict';
  if (window.top !== window || location.origin !== ORIGIN) return;
  const doc = document;
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  doc.addEventListener('quillmere-ipc:answer', (event) => {
    let answer;
    try { answer = JSON.parse(event.detail); } catch { return; }
    const call = pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    if ('ok' in answer) call.resolve(answer.ok); else call.reject(answer.err);
  });
  doc.addEventListener('quillmere-ipc:events', (event) => {
    let batch;
    try { batch = JSON.parse(event.detail); } catch { return; }
    for (const [name, payload] of batch) {
      for (const handler of [...(listeners.get(name) || [])]) {
        try { handler(payload); } catch (error) { console.error(error); }
      }
    }
  });
  const ipc = {
    invoke(command, args) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { resolve, reject });
        const detail = JSON.stringify({ id, cmd: String(command), args: args === undefined ? {} : args });
        doc.dispatchEvent(new CustomEvent('quillmere-ipc:call', { detail }));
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

std::string bridge_relay_script(const std::string& asset_origin) { return with_origin(kRelay, asset_origin); }

std::string page_ipc_script(const std::string& asset_origin) { return with_origin(kPage, asset_origin); }

// The batch goes in as a JSON string, not as a parsed value, so the relay forwards it unchanged as
// the event detail. Where the relay never installed its hook, the guard makes this a no-op.
std::string deliver_events_script(const std::string& batch_json) {
  return "window.__quillmereDeliver && window.__quillmereDeliver(" + to_compact_json(Json(batch_json)) + ");";
}

}  // namespace quillmere
