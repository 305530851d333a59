// The measure both window benchmarks take: a script for executeAsyncScript that runs some work
// beside a 16 ms timer and beside get_platform calls made back to back (the window's thread
// answers them), and answers the longest gap between two ticks, the longest get_platform round
// trip, how long the work took, how many downloads lists arrived and what the work answered.
// The page allows no eval, so `work` is script text: a function of (job, wait) giving a promise,
// where job and wait are the first two arguments passed with the script.
export function withTimer(work) {
  return `const [job, wait, done] = arguments;
  const ipc = window.__QUILLMERE_IPC__;
  const work = ${work};
  let last = performance.now(), longest = 0, slowest = 0, running = true, lists = 0;
  ipc.listen('downloads:changed', () => { lists += 1; });
  const timer = setInterval(() => { const now = performance.now(); longest = Math.max(longest, now - last); last = now; }, 16);
  (async () => {
    while (running) {
      const asked = performance.now();
      await ipc.invoke('get_platform', {});
      slowest = Math.max(slowest, performance.now() - asked);
    }
  })();
  const started = performance.now();
  work(job, wait).then((ok) => ({ ok }), (err) => ({ err: String(err) })).then((answer) => {
    const took = performance.now() - started;
    running = false;
    clearInterval(timer);
    done({ longest: Math.max(longest, performance.now() - last), slowest, took, lists, answer });
  });`;
}
