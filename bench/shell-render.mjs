// Longest main-thread task while the Downloads view renders 500 records and then re-renders them
// on 20 "downloads:changed" events per second, in Debian's Chromium.
// Usage: node bench/shell-render.mjs [runs=5] [seconds=5]
import os from 'node:os';
import { startHarness, openShell } from '../tests/shell/support/shell-page.mjs';

const runs = Number(process.argv[2] || 5);
const seconds = Number(process.argv[3] || 5);
const RECORDS = 500;
const EVENTS_PER_SECOND = 20;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Runs in the page: host-shaped payloads (parsed from JSON, as the bridge delivers them), the
// first full render, then timed change events; long tasks come from the Long Tasks API.
function measure({ records, eventsPerSecond, seconds }) {
  const states = ['downloading', 'downloading', 'downloading', 'queued', 'verifying', 'ready', 'failed', 'canceled', 'stopping'];
  const template = Array.from({ length: records }, (_, index) => ({
    id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`,
    productId: `product-${index}`,
    name: `Application number ${index}`,
    version: `${index % 9}.${index % 13}.${index % 7}`,
    platform: ['windows', 'macos', 'android'][index % 3],
    architecture: 'x64',
    filename: `app-${index}.exe`,
    state: states[index % states.length],
    bytes: index * 1000,
    totalBytes: 100000000,
    error: index % states.length === 6 ? 'HTTP 503 Service Unavailable' : null,
    filePath: null
  }));
  // The poll would otherwise replace the list with the fake host's own; keep its fetch pending.
  window.__fakeHost.answers.list_downloads = { hold: true };
  const longTasks = [];
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longTasks.push(entry.duration);
  });
  observer.observe({ type: 'longtask' });

  const updates = [];
  function deliver(step) {
    for (const item of template) if (item.state === 'downloading') item.bytes += 250000 + step;
    const payload = JSON.stringify(template);
    const started = performance.now();
    window.__fakeHost.emit('downloads:changed', JSON.parse(payload));
    document.getElementById('download-list').getBoundingClientRect();
    void document.body.offsetHeight;
    updates.push(performance.now() - started);
  }

  return new Promise((resolve) => {
    deliver(0);
    const firstRender = updates[0];
    let step = 1;
    const total = eventsPerSecond * seconds;
    const timer = setInterval(() => {
      deliver(step);
      step += 1;
      if (step > total) {
        clearInterval(timer);
        // Let the last frame paint so that its task is observed too.
        requestAnimationFrame(() => setTimeout(() => {
          observer.disconnect();
          resolve({
            // Only the first batch of rows is built in this task; the rest follow in short tasks.
            firstRender,
            updateMax: Math.max(...updates.slice(1)),
            updateMedian: updates.slice(1).sort((a, b) => a - b)[Math.floor((updates.length - 1) / 2)],
            longTaskCount: longTasks.length,
            longestTask: longTasks.length ? Math.max(...longTasks) : 0,
            series: updates.map(Math.round).join(","),
            rows: document.querySelectorAll('#download-list .download-row').length
          });
        }, 100));
      }
    }, 1000 / eventsPerSecond);
  });
}

const harness = await startHarness();
const results = [];
try {
  for (let run = 0; run < runs; run += 1) {
    const shell = await openShell(harness);
    // The fixture catalog page keeps every message for the tests; here it only receives them.
    await shell.page.waitForFunction(() => document.getElementById('catalog-frame').contentWindow.receivedMessages);
    await shell.page.evaluate(() => { document.getElementById('catalog-frame').contentWindow.receivedMessages = { push() {} }; });
    await shell.page.click('button[data-view="downloads"]');
    results.push(await shell.page.evaluate(measure, { records: RECORDS, eventsPerSecond: EVENTS_PER_SECOND, seconds }));
    await shell.close();
  }
} finally {
  await harness.close();
}

const fixed = (value) => value.toFixed(1);
console.log(`command: node bench/shell-render.mjs ${runs} ${seconds}`);
console.log(`machine: ${os.cpus().length} cores, load average ${os.loadavg().map((value) => value.toFixed(1)).join(' ')} (other work on the machine inflates the figures)`);
console.log(`${RECORDS} records, ${EVENTS_PER_SECOND} change events per second for ${seconds} s, Downloads view shown, ${runs} runs`);
console.log('run  rows  first render ms  update median ms  update max ms  long tasks  longest task ms');
results.forEach((result, index) => {
  if (process.env.SHOW_SERIES) console.log(result.series);
  console.log(`${String(index + 1).padStart(3)}  ${String(result.rows).padStart(4)}  ${fixed(result.firstRender).padStart(15)}  ${fixed(result.updateMedian).padStart(16)}  ${fixed(result.updateMax).padStart(13)}  ${String(result.longTaskCount).padStart(10)}  ${fixed(result.longestTask).padStart(15)}`);
});
console.log(`median of runs: first render ${fixed(median(results.map((r) => r.firstRender)))} ms, update max ${fixed(median(results.map((r) => r.updateMax)))} ms, longest task ${fixed(median(results.map((r) => r.longestTask)))} ms (target: no task over 50 ms)`);
