// What every browser test shares: finding chromium and playwright-core (or skipping), seeding a device root,
// starting a program on a free loopback port, checks, and one headless chromium session whose outcome ends
// the process (0 passed, 1 failed, 77 skipped).
import {spawn} from 'node:child_process';
import {cpSync, existsSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {basename, join} from 'node:path';

export const SKIP = 77;

// Chromium and playwright-core (installed by npm ci in this folder); exits with SKIP when either is missing.
export async function browserOrSkip() {
  const chromiumPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));
  let chromium;
  try {
    ({chromium} = await import('playwright-core'));
  } catch {
    chromium = undefined;
  }
  if (!chromiumPath || !chromium) {
    console.log('chromium or playwright-core (npm ci in tests/e2e) is missing: skipping the browser tests');
    process.exit(SKIP);
  }
  return {chromium, chromiumPath};
}

// A device root as a new user gets it, under `parent`: the embedded tree, the application bundle and the
// folders git cannot carry, plus `extraDirs`.
export function seedRoot(sourceDir, parent, {prefix = 'root-', extraDirs = []} = {}) {
  const root = mkdtempSync(join(parent, prefix));
  cpSync(join(sourceDir, 'device'), root, {recursive: true});
  cpSync(join(sourceDir, 'app/bundle'), join(root, 'Applications/Togglepane.app'), {recursive: true});
  for (const dir of ['tmp', 'var/log', 'var/mobile/Documents', ...extraDirs]) {
    mkdirSync(join(root, dir), {recursive: true});
  }
  return root;
}

// Starts `binary args... --serve 127.0.0.1:0` and reads the address it prints. `url` rejects when nothing is
// printed within 15 s or the program ends first; `exited` resolves to {code, signal}.
export function startServing(binary, args = []) {
  const child = spawn(binary, [...args, '--serve', '127.0.0.1:0'], {stdio: ['ignore', 'pipe', 'pipe']});
  let output = '';
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({code, signal})));
  const url = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address printed: ${output}`)), 15000);
    child.stdout.on('data', (data) => {
      output += data;
      const found = output.match(/https?:\/\/\S+/);
      if (found) {
        clearTimeout(timer);
        resolve(found[0]);
      }
    });
    child.stderr.on('data', (data) => { output += data; });
    exited.then(({code}) => reject(new Error(`${basename(binary)} ended (${code}) before serving: ${output}`)));
  });
  return {child, url, exited, output: () => output};
}

export function check(condition, what) {
  if (!condition) throw new Error(`failed: ${what}`);
  console.log(`ok - ${what}`);
}

// Waits up to `ms` for `promise`; null when it has not settled by then.
export function within(promise, ms = 10000) {
  return Promise.race([promise, new Promise((r) => setTimeout(() => r(null), ms))]);
}

// Runs `steps({page, pageErrors, context})` in headless chromium with a fresh profile under `outDir`; a throw
// (a failed check) fails the test and prints the program's output. Afterwards the browser is closed, the
// program ended if it still runs, the profile and `leftovers` removed, and the process exits. Unless a test
// asks for `motion`, the browser asks for reduced motion, so what a test measures is never caught mid-slide.
export async function runInBrowser({browser, outDir, program, leftovers = [], motion = false}, steps) {
  const profile = mkdtempSync(join(outDir, 'chromium-profile-'));
  let context;
  let failed = false;
  try {
    context = await browser.chromium.launchPersistentContext(profile, {
      executablePath: browser.chromiumPath,
      headless: true,
      viewport: {width: 420, height: 760},
      reducedMotion: motion ? 'no-preference' : 'reduce',
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
    const page = context.pages()[0] || await context.newPage();
    page.setDefaultTimeout(10000);
    const pageErrors = [];
    page.on('pageerror', (err) => pageErrors.push(String(err)));
    await steps({page, pageErrors, context});
  } catch (err) {
    failed = true;
    console.error(err.stack || String(err));
    console.error(program.output());
  } finally {
    await context?.close().catch(() => {});
    if (program.child.exitCode === null) program.child.kill('SIGTERM');
    for (const path of [profile, ...leftovers]) rmSync(path, {recursive: true, force: true});
  }
  console.log(failed ? 'FAILED' : 'PASSED');
  process.exit(failed ? 1 : 0);
}

// The arguments an application browser test takes (the program, the source tree, the output folder), with
// the output folder made. Exits 2 with the usage when the program is missing.
export function programArguments(script) {
  const [binary, sourceDir, outDir = process.cwd(), ...rest] = process.argv.slice(2);
  if (!binary || !existsSync(binary)) {
    console.error(`usage: node ${script} TOGGLEPANE_BINARY SOURCE_DIR OUTPUT_DIR (no program at "${binary}")`);
    process.exit(2);
  }
  mkdirSync(outDir, {recursive: true});
  return {binary, sourceDir, outDir, rest};
}

// Waits until what `selector` shows has settled: its pictures (and those of the web views in it) loaded and
// decoded, the fonts it uses loaded, every finite animation or transition on the page finished, and two
// frames drawn after that. When a new scene replaced the element meanwhile, what is drawn then is waited for.
export function settled(page, selector = 'body') {
  return page.evaluate(async (sel) => {
    const pictures = (root) => Promise.all([...root.querySelectorAll('img')].map((i) => i.decode().catch(() => {})));
    const loaded = (frame) => {
      const doc = frame.contentDocument;
      if (doc && doc.readyState === 'complete' && doc.location.href !== 'about:blank') return Promise.resolve();
      return new Promise((r) => frame.addEventListener('load', r, {once: true}));
    };
    let host;
    do {
      host = document.querySelector(sel);
      if (!host) throw new Error(`nothing on the page matches ${sel}`);
      host.getBoundingClientRect();  // a layout now asks for the fonts the text needs
      await pictures(host);
      for (const frame of host.querySelectorAll('iframe')) {
        await loaded(frame);
        if (frame.contentDocument) await pictures(frame.contentDocument);
      }
      await document.fonts.ready;
      const finite = document.getAnimations().filter((a) => a.effect?.getComputedTiming().endTime !== Infinity);
      await Promise.all(finite.map((a) => a.finished.catch(() => {})));
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    } while (document.querySelector(sel) !== host);
  }, selector);
}

// Waits until every event the page has sent so far (a scroll the browser has not reported yet included) has
// been answered and its answer drawn, with the frame after it (a new table takes its scroll position there):
// the application's and the home screen's pages send their events one at a time, in order, and `page.queue`
// ends with the last one.
export function answered(page) {
  return page.evaluate(async () => {
    if (typeof flushScroll === 'function') flushScroll();  // eslint-disable-line no-undef
    await page.queue;  // eslint-disable-line no-undef
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  });
}

// The application's window on `page`: the screen, the navigation title, the back button, a row by its exact
// text (or by `row`, when given), `menuRow(text)`, which finds a home-menu row (the table is scrolled to
// either end: rows below the fold are asked for only once they come into view; each scroll waits for the
// application's answer), and `open(text, screenTitle)`, which taps that row on the home menu and waits for the
// screen's title.
export function appWindow(page, {row} = {}) {
  const title = page.locator('.nav-title');
  row ??= (text) => page.locator('.row', {has: page.locator('.row-text', {hasText: new RegExp(`^${text}$`)})});
  const menuRow = async (text) => {
    for (const end of ['top', 'bottom']) {
      if (await row(text).count() > 0) break;
      await page.locator('.v-table').first().evaluate((t, e) => { t.scrollTop = e === 'top' ? 0 : t.scrollHeight; }, end);
      await answered(page);
    }
    return row(text).first();
  };
  const open = async (text, screenTitle) => {
    await title.filter({hasText: 'Togglepane'}).waitFor();
    await (await menuRow(text)).click();
    await title.filter({hasText: screenTitle}).waitFor();
  };
  return {screen: page.locator('#screen'), title, back: page.locator('.bar-button.back'), row, menuRow, open};
}
