// One browser per test file; each page gets the shell with a scripted fake host.
import { chromium } from 'playwright-core';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startStaticServer } from './static-server.mjs';
import { readFile } from 'node:fs/promises';
import { generateShippedSite, shippedCatalog } from './generated-site.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const axePath = path.resolve(here, '../../../node_modules/axe-core/axe.min.js');

// With { site: 'generated' } the shell frames the real catalog site, generated from the shipped
// catalog; otherwise a small fixture page that records what it is sent.
export async function startHarness(options = {}) {
  const site = options.site === 'generated' ? await generateShippedSite() : null;
  const generatedSite = site ? site.out : null;
  // The host answers the versions of the catalog it holds: with the generated site, the shipped one.
  const catalogVersions = site
    ? Object.fromEntries(JSON.parse(await readFile(shippedCatalog, 'utf8'))
      .filter((listing) => listing.release?.version).map((listing) => [listing.id, String(listing.release.version)]))
    : null;
  const [server, foreign, browser] = await Promise.all([
    startStaticServer({ generatedSite }),
    startStaticServer({ generatedSite }),
    chromium.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run']
    })
  ]);
  return {
    origin: server.origin,
    // Same files, another port: a second origin for cross-origin cases.
    foreignOrigin: foreign.origin,
    browser,
    catalogVersions,
    async close() {
      await browser.close();
      await Promise.all([server.close(), foreign.close()]);
      if (site) await site.remove();
    }
  };
}

// Runs in the page before any of its scripts. Answers are {value}, {reject}, {hold} or a list of
// them used in turn (the last one repeats); held calls wait for host.release().
function installFakeHost(answers) {
  const calls = [];
  const listeners = {};
  const held = {};
  const turns = {};
  function nextAnswer(command) {
    const answer = answers[command];
    if (!Array.isArray(answer)) return answer;
    const turn = turns[command] || 0;
    turns[command] = turn + 1;
    return answer[Math.min(turn, answer.length - 1)];
  }
  function settle(answer, resolve, reject) {
    if (answer && 'reject' in answer) reject(answer.reject);
    else resolve(answer && 'value' in answer ? structuredClone(answer.value) : null);
  }
  window.__fakeHost = {
    calls,
    answers,
    emit(event, payload) {
      for (const handler of listeners[event] || []) handler(payload);
    },
    release(command, answer) {
      const waiting = (held[command] || []).shift();
      if (!waiting) throw new Error(`no held call of ${command}`);
      settle(answer, waiting.resolve, waiting.reject);
    }
  };
  window.__QUILLMERE_IPC__ = {
    invoke(command, args) {
      calls.push({ command, args: args === undefined ? null : structuredClone(args), keys: args ? Object.keys(args) : [] });
      const answer = nextAnswer(command);
      return new Promise((resolve, reject) => {
        if (answer && answer.hold) (held[command] ||= []).push({ resolve, reject });
        else settle(answer, resolve, reject);
      });
    },
    listen(event, handler) {
      (listeners[event] ||= []).push(handler);
    }
  };
}

export function localAnswers(origin, extra = {}) {
  return {
    get_platform: { value: 'windows' },
    get_architecture: { value: 'x64' },
    get_app_config: { value: { mode: 'html', siteUrl: 'https://quillmere.example/', databaseUrl: null, configVersion: null, version: '1.0.0', code: null, refreshSeconds: 3600, edition: null } },
    get_site_url: { value: `${origin}/site/` },
    list_downloads: { value: [] },
    list_installs: { value: [] },
    ...extra
  };
}

// Opens the shell. Options: answers (merged over the local-mode defaults), locale (stored before
// load), languages (the browser's preferred languages), clock (install a controlled clock), viewport,
// withoutHost (no injected host API at all).
export async function openShell(harness, options = {}) {
  const context = await harness.browser.newContext({
    viewport: options.viewport || { width: 1280, height: 820 },
    locale: options.browserLocale || 'en-US'
  });
  const page = await context.newPage();
  // A paused clock: timers fire only when a test moves time on.
  if (options.clock) {
    await page.clock.install({ time: new Date('2026-12-01T09:00:00Z') });
    await page.clock.pauseAt(new Date('2026-12-01T09:10:00Z'));
  }
  const answers = localAnswers(harness.origin,
    harness.catalogVersions ? { get_catalog_versions: { value: harness.catalogVersions }, ...options.answers } : options.answers);
  if (!options.withoutHost) await page.addInitScript(installFakeHost, answers);
  if (options.languages) {
    await page.addInitScript((languages) => {
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => languages });
      Object.defineProperty(Navigator.prototype, 'language', { get: () => languages[0] || '' });
    }, options.languages);
  }
  if (options.locale) {
    await page.addInitScript((locale) => {
      if (!sessionStorage.getItem('test.locale-seeded')) {
        localStorage.setItem('quillmere.locale', locale);
        sessionStorage.setItem('test.locale-seeded', '1');
      }
    }, options.locale);
  }
  await page.goto(`${harness.origin}/index.html`, { waitUntil: 'domcontentloaded' });
  return { page, context, close: () => context.close() };
}

export function hostCalls(page, command) {
  return page.evaluate((name) => window.__fakeHost.calls.filter((call) => !name || call.command === name), command);
}

export function setAnswer(page, command, answer) {
  return page.evaluate(([name, value]) => { window.__fakeHost.answers[name] = value; }, [command, answer]);
}

export function emitHostEvent(page, event, payload) {
  return page.evaluate(([name, value]) => window.__fakeHost.emit(name, value), [event, payload]);
}

export function releaseHeld(page, command, answer) {
  return page.evaluate(([name, value]) => window.__fakeHost.release(name, value), [command, answer]);
}

export async function waitForCall(page, command, count = 1) {
  await page.waitForFunction(([name, n]) => window.__fakeHost.calls.filter((call) => call.command === name).length >= n,
    [command, count]);
}

export async function catalogFrame(page) {
  const handle = await page.waitForSelector('#catalog-frame', { state: 'attached' });
  return handle.contentFrame();
}

export async function frameAddress(page) {
  return page.evaluate(() => document.getElementById('catalog-frame').getAttribute('src'));
}

// Lets pending promise chains and queued tasks run; not tied to the page's (possibly fake) timers.
export async function settle(page) {
  for (let round = 0; round < 2; round += 1) {
    await page.evaluate(() => new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(0);
    }));
  }
}

// Waits until the frame shows a page of the site whose script has run and which has the shell's
// click interceptor, so the shell's load-time work is done; answers the frame.
export async function siteFrame(page, pathname) {
  await page.waitForFunction((wanted) => {
    const win = document.getElementById('catalog-frame').contentWindow;
    const doc = win && win.document;
    return doc && win.location.pathname === wanted && doc.documentElement?.dataset.siteReady === 'true' && doc.__quillmereDownloadInterceptor;
  }, pathname);
  return catalogFrame(page);
}

// Presses a row's button by its text as a user reaches it: an action kept behind the row's More
// is reached by opening More first.
export async function pressRowButton(page, scope, label) {
  const button = page.locator(`${scope} button`, { hasText: label }).first();
  if (!(await button.isVisible())) {
    await button.locator('xpath=ancestor::div[contains(concat(" ", @class, " "), " row-more ")][1]/button[@data-action="moreActions"]').click();
  }
  await button.click();
}
