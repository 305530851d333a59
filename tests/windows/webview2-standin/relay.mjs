// The engine behind the stand-in WebView2 runtime: Debian's Chromium, headless, driven through
// playwright-core's CDP session. The stand-in (inside quillmere.exe under Wine) connects over
// loopback; lines are tab-separated:
//   stand-in -> relay:  script SOURCE(base64) | navigate URL | response ID STATUS HEADERS(JSON) BODY(base64)
//                       | post JSON | screenshot NAME | eval page|frame JS | click page|frame BUTTON SELECTOR
//                       | download-cancel ID | download-allow ID | quit
//   relay -> stand-in:  request ID TYPE URL | message URL TEXT | new-window URL | loaded URL MS
//                       | download ID URL | screenshot-saved PATH
//                       | result TEXT (of eval or click, in the page or the catalog site's frame)
// The page gets window.chrome.webview: postMessage from the top document reaches the stand-in as
// a message with the document's real URL; what the program posts arrives as a message event.
// Every request to the asset origin, from any frame and of any type, is paused and answered by
// the program through the stand-in. Prints the port it listens on, then runs until the stand-in
// disconnects. QUILLMERE_RELAY_HOST_RULES (Chromium's host resolver rules) sends the engine's
// requests for package hosts to the tier's loopback server, whose test authority the engine is
// told to accept: the program checks the packages it downloads itself.
import net from 'node:net';
import { chromium } from 'playwright-core';

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  handleSIGTERM: false,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run',
    // A public name answered on loopback would meet the local-network checks, which the real
    // name never does.
    ...(process.env.QUILLMERE_RELAY_HOST_RULES ? [`--host-resolver-rules=${process.env.QUILLMERE_RELAY_HOST_RULES}`,
      '--disable-features=LocalNetworkAccessChecks,PrivateNetworkAccessChecks'] : [])]
});
// Ended by the tier (a session that failed or hung): the listening server alone would keep this
// process alive after the browser closed.
process.on('SIGTERM', () => browser.close().finally(() => process.exit(0)));
const page = await browser.newPage({
  viewport: { width: 1280, height: 741 }, acceptDownloads: true,
  ignoreHTTPSErrors: Boolean(process.env.QUILLMERE_RELAY_HOST_RULES)
});
const cdp = await page.context().newCDPSession(page);

// Messages from frames go to their own CoreWebView2Frame in WebView2, which the program never
// hears: only the main frame's reach the stand-in.
let onMessage = () => {};
let onNewWindow = () => {};
await page.exposeBinding('__standinPost', (source, url, text) => {
  if (source.frame === page.mainFrame()) onMessage(url, text);
});
// window.open, a target=_blank link and a middle-click the page did not take for itself ask the
// runtime for a new window (NewWindowRequested); the engine never opens one.
await page.exposeBinding('__standinNewWindow', (source, url) => onNewWindow(url));
await page.addInitScript(() => {
  const listeners = new Set();
  const webview = {
    postMessage(message) {
      window.__standinPost(location.href, typeof message === 'string' ? message : JSON.stringify(message));
    },
    addEventListener(type, listener) { if (type === 'message') listeners.add(listener); },
    removeEventListener(type, listener) { listeners.delete(listener); }
  };
  window.chrome = window.chrome || {};
  Object.defineProperty(window.chrome, 'webview', { value: webview });
  Object.defineProperty(window, '__standinDeliver', {
    value(json) { const data = JSON.parse(json); for (const listener of [...listeners]) listener({ data }); }
  });
  window.open = (url) => {
    window.__standinNewWindow(new URL(String(url), location.href).href);
    return null;
  };
  const asksForWindow = (event) => {
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link || event.defaultPrevented) return;
    if (event.type === 'auxclick' ? event.button !== 1 : link.target !== '_blank') return;
    event.preventDefault();
    window.__standinNewWindow(link.href);
  };
  // Bubbling listeners on the window run last: the page has had its say.
  window.addEventListener('click', asksForWindow);
  window.addEventListener('auxclick', asksForWindow);
});

const frameOf = (which) => (which === 'page' ? page.mainFrame()
  : page.frames().find((candidate) => candidate !== page.mainFrame() && candidate.url().includes('/site/')));

// A click at the element's place, and whether the element is what the event reached: a page
// that moved between finding the element and pressing the button would have taken the click
// elsewhere, which the session would only see later as something that never happened.
async function clickAndSee(frame, selector, button) {
  const type = button === 'left' ? 'click' : 'auxclick';
  // By the selector, not the element: a list drawn again in between has a new one. The last
  // event counts: playwright-core stops one that missed and clicks again.
  await frame.evaluate(([wanted, eventType]) => {
    window.__standinClickReached = '';
    window.__standinClickSeen = (event) => {
      const reached = event.target instanceof Element ? event.target : null;
      window.__standinClickReached = reached?.closest(wanted) ? 'target'
        : reached ? reached.outerHTML.slice(0, 160) : String(event.target);
    };
    window.addEventListener(eventType, window.__standinClickSeen, { capture: true });
  }, [selector, type]);
  await frame.click(selector, { button, timeout: 20000 });
  // A document that went away with the click, or came in its place, took it.
  const reached = await frame.evaluate((eventType) => {
    if (!window.__standinClickSeen) return 'target';
    window.removeEventListener(eventType, window.__standinClickSeen, { capture: true });
    return window.__standinClickReached;
  }, type).catch(() => 'target');
  if (reached === 'target') return 'clicked';
  return `error: the ${type} did not reach ${selector} but ${reached || 'nothing in its document'}`;
}

const server = net.createServer((socket) => {
  socket.setEncoding('utf8');
  const paused = new Map();
  let next = 1;
  let navigatedAt = 0;
  const debug = process.env.QUILLMERE_RELAY_DEBUG ? (line) => console.error(line.slice(0, 160)) : () => {};
  const send = (...fields) => {
    debug(`> ${fields.join(' ')}`);
    // After "quit" the page may still post; nothing is listening any more.
    if (socket.writableEnded) return;
    socket.write(fields.join('\t') + '\n');
  };
  cdp.on('Fetch.requestPaused', (event) => {
    const id = next++;
    paused.set(String(id), event.requestId);
    send('request', id, event.resourceType, event.request.url);
  });
  page.on('load', () => send('loaded', page.url(), Date.now() - navigatedAt));
  page.on('requestfailed', (r) => debug(`failed ${r.url()} ${r.failure()?.errorText}`));
  page.on('framenavigated', (f) => debug(`frame ${f.url()}`));
  // A download the engine began, from the page or any frame: the program's DownloadStarting
  // handler decides, and a cancel stops it here as the runtime would.
  const downloads = new Map();
  page.on('download', (download) => {
    const id = String(next++);
    downloads.set(id, download);
    send('download', id, download.url());
  });
  onMessage = (url, text) => send('message', url, text);
  onNewWindow = (url) => send('new-window', url);
  let buffered = '';
  // Lines are handled one after another, in the order sent: a chunk arriving while an earlier
  // line awaits the engine (an init script, a response) waits its turn, so a navigation never
  // overtakes the script meant for its document.
  let turn = Promise.resolve();
  socket.on('data', (chunk) => {
    buffered += chunk;
    let end;
    while ((end = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, end);
      buffered = buffered.slice(end + 1);
      turn = turn.then(() => handle(line));
    }
  });
  const handle = async (line) => {
    const [kind, ...fields] = line.split('\t');
    debug(`< ${kind} ${fields[0]}`);
    try {
      if (kind === 'script') {
        await page.addInitScript(Buffer.from(fields[0], 'base64').toString('utf8'));
      } else if (kind === 'post') {
        page.evaluate((json) => window.__standinDeliver(json), fields[0]).catch((error) => console.error(`post: ${error.message}`));
      } else if (kind === 'navigate') {
        navigatedAt = Date.now();
        page.goto(fields[0]).catch((error) => console.error(`navigation: ${error.message}`));
      } else if (kind === 'response') {
        const [id, status, headers, body] = fields;
        const requestId = paused.get(id);
        paused.delete(id);
        const responseHeaders = Object.entries(JSON.parse(headers)).map(([name, value]) => ({ name, value }));
        await cdp.send('Fetch.fulfillRequest', { requestId, responseCode: Number(status), responseHeaders, body });
      } else if (kind === 'screenshot') {
        const path = `${process.env.QUILLMERE_RELAY_SHOTS || '/tmp'}/${fields[0].replace(/[^a-z0-9-]/gi, '')}.png`;
        // Not awaited: the screenshot may wait for requests only later lines answer.
        page.screenshot({ path }).then(() => send('screenshot-saved', path), (error) => console.error(`screenshot: ${error.message}`));
      } else if (kind === 'download-cancel' || kind === 'download-allow') {
        const download = downloads.get(fields[0]);
        downloads.delete(fields[0]);
        if (kind === 'download-cancel') await download?.cancel();
      } else if (kind === 'click') {
        // The engine's own mouse (CDP input events), so the page sees click or auxclick as from a user.
        const frame = frameOf(fields[0]);
        const clicked = frame ? clickAndSee(frame, fields[2], fields[1]).catch((error) => `error: ${error.message}`)
          : Promise.resolve('no frame');
        clicked.then((text) => send('result', text.replace(/[\t\n]/g, ' ')));
      } else if (kind === 'eval') {
        const frame = frameOf(fields[0]);
        const result = frame ? frame.evaluate(fields[1]).then(String, (error) => `error: ${error.message}`) : Promise.resolve('no frame');
        result.then((text) => send('result', text.replace(/[\t\n]/g, ' ')));
      } else if (kind === 'quit') {
        socket.end();
      }
    } catch (error) {
      console.error(`relay: ${kind}: ${error.message}`);
    }
  };
  socket.on('close', async () => {
    await browser.close();
    server.close();
  });
});
await cdp.send('Fetch.enable', {
  patterns: [{ urlPattern: 'http://quillmere.localhost/*' }, { urlPattern: 'https://quillmere.localhost/*' }]
});
server.listen(0, '127.0.0.1', () => console.log(server.address().port));
