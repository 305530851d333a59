// The real program under Xvfb, driven through WebKitGTK's WebDriver (WebKitWebDriver) with
// selenium-webdriver. Uses the test-only variant of the program, which accepts automation.
import { spawn } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';

export const root = resolve(import.meta.dirname, '../../..');
export const build = join(root, 'build');
export const program = join(build, 'quillmere-webdriver-test');

function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.once('error', failed);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// Xvfb picks a free display itself and writes its number to the given descriptor.
function startDisplay() {
  return new Promise((done, failed) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    xvfb.once('error', failed);
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done({ process: xvfb, display: `:${text.trim()}` });
    });
  });
}

async function waitForDriver(url, driverProcess) {
  for (let i = 0; i < 100; i++) {
    if (driverProcess.exitCode !== null) throw new Error('WebKitWebDriver exited');
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {}
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver did not start');
}

// One display and one driver for a test file; each `open` starts the program afresh. `env` is
// added to the environment the driver and the programs it starts run in.
export class WindowHarness {
  async start({ env = {} } = {}) {
    this.folder = mkdtempSync(join(tmpdir(), 'quillmere-window-'));
    // nginx's workers run as another user when the tests run as root.
    chmodSync(this.folder, 0o755);
    this.xvfb = await startDisplay();
    const port = await freePort();
    this.driverProcess = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env: { ...process.env, ...env, DISPLAY: this.xvfb.display },
      stdio: ['ignore', 'ignore', process.env.QUILLMERE_TEST_VERBOSE ? 'inherit' : 'ignore'],
    });
    this.url = `http://127.0.0.1:${port}`;
    await waitForDriver(this.url, this.driverProcess);
    return this;
  }

  // Starts the program with these folders and options and answers a WebDriver session on it.
  async open({ resources = build, data, args = [] } = {}) {
    data ??= mkdtempSync(join(this.folder, 'data-'));
    const capabilities = new Capabilities({
      'webkitgtk:browserOptions': {
        binary: program,
        args: ['--resources', resources, '--data', data, '--temp', join(this.folder, 'tmp'), ...args],
      },
    });
    const driver = WebDriver.createSession(new Executor(new HttpClient(this.url)), capabilities);
    // A program stopped at start (its failure dialog waits for a click nobody makes) fails the
    // test with what it was waiting on, instead of holding the whole run.
    const session = driver.getSession().then(() => true);
    session.catch(() => {});
    if (!(await Promise.race([session, sleep(SESSION_START_MS).then(() => false)]))) {
      const ended = this.killPrograms(data);
      throw new Error(`the program on ${data} did not start a session within ${SESSION_START_MS / 1000} s (ended ${ended})`);
    }
    await driver.manage().setTimeouts({ script: 20000 });
    return { driver, data };
  }

  // Kills every program started on this data folder; answers their process ids.
  killPrograms(data) {
    const ended = [];
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      let argv;
      try {
        argv = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
      } catch {
        continue;
      }
      const dataAt = argv.indexOf('--data');
      if (argv[0] === program && dataAt > 0 && argv[dataAt + 1] === data) {
        process.kill(Number(pid), 'SIGKILL');
        ended.push(Number(pid));
      }
    }
    return ended;
  }

  // Ends the program running on this data folder at once, as a closed window or a crash would: it
  // writes nothing on its way out either. Its session is gone with it.
  async endProgram(data) {
    const ended = this.killPrograms(data);
    if (ended.length !== 1) throw new Error(`expected one program on ${data}, ended ${ended.length}`);
    // Gone once it is reaped or a zombie: its files, and so its instance lock, are closed by then.
    const running = () => {
      try {
        return !/^State:\s+Z/m.test(readFileSync(`/proc/${ended[0]}/status`, 'utf8'));
      } catch {
        return false;
      }
    };
    for (let i = 0; running(); i += 1) {
      if (i === 100) throw new Error('the program did not end');
      await sleep(50);
    }
  }

  async stop() {
    this.driverProcess?.kill();
    this.xvfb?.process.kill();
    // The web view's helper processes may still be writing their last files as they go.
    if (this.folder) rmSync(this.folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Long enough for a cold start on a busy machine.
const SESSION_START_MS = 90000;

// Waits until `check` (run in the current browsing context) answers a truthy value.
export async function waitForScript(driver, check, timeoutMs = 15000, ...args) {
  const started = Date.now();
  for (;;) {
    let value = null;
    try {
      value = await driver.executeScript(check, ...args);
    } catch (error) {
      // A document that is navigating away cannot answer yet.
      if (Date.now() - started > timeoutMs) throw error;
    }
    if (value) return value;
    if (Date.now() - started > timeoutMs) throw new Error(`timed out waiting for: ${check}`);
    await sleep(100);
  }
}

// Clicks once the element has stopped moving: rows are rebuilt as the host's lists arrive or the
// language changes, and WebDriver refuses a click on a button whose place changed under it.
export async function clickSettled(driver, element) {
  for (let attempt = 0; ; attempt += 1) {
    try {
      return await element.click();
    } catch (error) {
      if (error.name !== 'ElementNotInteractableError' || attempt === 50) throw error;
      await sleep(100);
    }
  }
}
